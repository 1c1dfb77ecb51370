// Values of one type laid out at a fixed distance from each other: a column
// of an array of records, or an array of its own, read where it lies.
#pragma once

#include <cstddef>

namespace vorlin::internal {

// Values of type T `stride` bytes apart from `data` on.
template <class T>
struct Column {
  const char* data;
  std::ptrdiff_t stride;
  T operator[](std::size_t i) const {
    T value;
    __builtin_memcpy(&value, data + static_cast<std::ptrdiff_t>(i) * stride, sizeof value);
    return value;
  }
};

}  // namespace vorlin::internal
