#include "util/failure.hpp"

#include <cstring>

#include "util/message_text.hpp"

namespace vorlin::internal {

void fail_system(const std::string& file, int errnum) {
  fail_about(file, std::strerror(errnum));
}

void fail_at(const std::string& file, long line, const std::string& what) {
  throw Failure(name_in_message(file) + ":" + std::to_string(line) + ": " + what);
}

void fail_about(const std::string& file, const std::string& what) {
  throw Failure(name_in_message(file) + ": " + what);
}

}  // namespace vorlin::internal
