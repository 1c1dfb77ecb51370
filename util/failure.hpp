// The one error type of the program: a message, already in the form
// "FILE:LINE: what" or "FILE: reason", that main prints after "vorlin: "
// before exiting with status 1. FILE is the name as given, or quoted when
// it may not print as it is (message_text.hpp), so that every message
// stays on one line.
#pragma once

#include <stdexcept>
#include <string>

namespace vorlin::internal {

class Failure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "FILE: <strerror(errnum)>"
[[noreturn]] void fail_system(const std::string& file, int errnum);

// "FILE:LINE: what"
[[noreturn]] void fail_at(const std::string& file, long line, const std::string& what);

// "FILE: what"
[[noreturn]] void fail_about(const std::string& file, const std::string& what);

}  // namespace vorlin::internal
