// Whether two calls' answers are the same, field by field: the public
// Answer has no == of its own.
#pragma once

#include <vector>
#include <vorlin/vorlin.hpp>

inline bool same(const std::vector<vorlin::Answer>& a, const std::vector<vorlin::Answer>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].pair != b[i].pair || a[i].path != b[i].path || a[i].count != b[i].count ||
        a[i].pairs != b[i].pairs || a[i].paths != b[i].paths) {
      return false;
    }
  }
  return true;
}
