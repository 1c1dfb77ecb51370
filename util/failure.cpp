#include "util/failure.hpp"

#include <cstring>

namespace vorlin {

void fail_system(const std::string& file, int errnum) {
  throw Failure(file + ": " + std::strerror(errnum));
}

void fail_at(const std::string& file, long line, const std::string& what) {
  throw Failure(file + ":" + std::to_string(line) + ": " + what);
}

}  // namespace vorlin
