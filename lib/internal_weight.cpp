/*
 * Builds and throws the fault for internal_weight's inline check, which calls it only where Weight
 * is narrower than 64 bits.
 */
#include "lib/internal_weight.hpp"

#include <limits>
#include <string>

#include "util/failure.hpp"
#include "util/message_text.hpp"

namespace vorlin::internal {

void fail_weight_range(const char* list, std::size_t index, const char* what, std::int64_t value) {
  // The bounds are read from Weight itself, so the message stays true if its width changes; index
  // is printed as passed.
  throw Failure(std::string(list) + "[" + std::to_string(index) + "]: " +
                out_of_range_text(what, std::numeric_limits<Weight>::min(),
                                  std::numeric_limits<Weight>::max(), std::to_string(value)));
}

}  // namespace vorlin::internal
