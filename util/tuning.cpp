#include "util/tuning.hpp"

namespace vorlin {

Tuning tuning;

}  // namespace vorlin
