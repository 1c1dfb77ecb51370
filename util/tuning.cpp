#include "util/tuning.hpp"

namespace vorlin::internal {

Tuning tuning;

}  // namespace vorlin::internal
