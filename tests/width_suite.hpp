// The name of a test suite compiled in both widths of sums
// (tree/sum_width.hpp): as written in the narrow width, with "WideSums"
// after it in the wide one, so that both copies are registered and listed.
#pragma once

#include "tree/sum_width.hpp"

#if defined(VORLIN_WIDE_SUMS)
#define VORLIN_WIDTH_SUITE(name) name##WideSums
#else
#define VORLIN_WIDTH_SUITE(name) name
#endif
