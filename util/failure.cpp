/*
 * Turns a place and a reason into a thrown Failure, whose constructor has fault_message compose
 * the text; fail_system goes through fail_about.
 */
#include "util/failure.hpp"

#include <cstring>

#include "util/message_text.hpp"

namespace vorlin::internal {

std::string fault_message(const FaultPlace& place, const std::string& what) {
  std::string message = name_in_message(place.name);
  switch (place.at) {
    case FaultPlace::At::whole:
      break;
    case FaultPlace::At::line:
      message.append(":").append(std::to_string(place.number));
      break;
    case FaultPlace::At::index:
      message.append("[").append(std::to_string(place.number)).append("]");
      break;
  }
  return message.append(": ").append(what);
}

Failure Failure::line_as_index() const {
  if (place_.at != FaultPlace::At::line) return *this;
  // Built from reason_, since what() already holds the old place: edges:3: bad becomes edges[3]:
  // bad.
  return Failure({place_.name, FaultPlace::At::index, place_.number}, reason_);
}

void fail_system(const std::string& file, int errnum) {
  fail_about(file, std::strerror(errnum));
}

void fail_at(const std::string& file, long line, const std::string& what) {
  throw Failure({file, FaultPlace::At::line, line}, what);
}

void fail_about(const std::string& file, const std::string& what) {
  throw Failure({file, FaultPlace::At::whole, 0}, what);
}

}  // namespace vorlin::internal
