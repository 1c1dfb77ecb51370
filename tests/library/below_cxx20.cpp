// The public header included below C++20 (test header_needs_cxx20).
#include <vorlin/vorlin.hpp>
