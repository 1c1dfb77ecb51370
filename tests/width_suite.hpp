// The name of a test suite compiled in every width (tree/sum_width.hpp): as
// written in the narrow width, with "LongWeights" or "WideSums" after it in
// the others, so that every copy is registered and listed.
#pragma once

#include "tree/sum_width.hpp"

#if defined(VORLIN_WIDE_SUMS)
#define VORLIN_WIDTH_SUITE(name) name##WideSums
#elif defined(VORLIN_LONG_WEIGHTS)
#define VORLIN_WIDTH_SUITE(name) name##LongWeights
#else
#define VORLIN_WIDTH_SUITE(name) name
#endif
