#include "app/write_answer.hpp"

#include <cerrno>
#include <cstdio>

#include "app/failure.hpp"

namespace vorlin {

void write_answer(const std::string& path, std::pair<std::int32_t, std::int32_t> answer) {
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (file == nullptr) fail_system(path, errno);
  const bool written = std::fprintf(file, "%d %d", answer.first, answer.second) > 0;
  const int write_errno = errno;
  if (std::fclose(file) != 0) fail_system(path, errno);
  if (!written) fail_system(path, write_errno);
}

}  // namespace vorlin
