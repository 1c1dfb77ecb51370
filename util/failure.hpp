// The one error type of the program: a fault and its place, a file name (as
// given) with a line of it, or an index into the caller's input, or
// neither. Its message, which main prints after "vorlin: " before exiting
// with status 1, is made from the two in one place (fault_message):
// "FILE:LINE: what", "FILE[INDEX]: what" or "FILE: what", FILE quoted when
// it may not print as it is (message_text.hpp), so that every message stays
// on one line.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace vorlin::internal {

// Where a fault lies: in `name` as a whole, at a line of it, or at an index
// into what the caller passed under that name (the library's edges).
struct FaultPlace {
  enum class At { whole, line, index };
  std::string name;
  At at = At::whole;
  long number = 0;  // the line or the index
};

// "NAME: what", "NAME:LINE: what" or "NAME[INDEX]: what".
std::string fault_message(const FaultPlace& place, const std::string& what);

class Failure : public std::runtime_error {
 public:
  Failure(FaultPlace place, const std::string& what)
      : std::runtime_error(fault_message(place, what)), place_(std::move(place)), reason_(what) {}

  const FaultPlace& place() const { return place_; }
  const std::string& reason() const { return reason_; }

  // The same fault with its line taken as an index into the caller's input,
  // for input from memory whose edges' lines are their indices.
  Failure line_as_index() const;

 private:
  FaultPlace place_;
  std::string reason_;
};

// "FILE: <strerror(errnum)>"
[[noreturn]] void fail_system(const std::string& file, int errnum);

// "FILE:LINE: what"
[[noreturn]] void fail_at(const std::string& file, long line, const std::string& what);

// "FILE: what"
[[noreturn]] void fail_about(const std::string& file, const std::string& what);

}  // namespace vorlin::internal
