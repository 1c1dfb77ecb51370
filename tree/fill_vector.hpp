// Vectors whose new elements are left as they come when they grow, for
// tables of which every slot is written before it is read: the pages are
// then first touched by the threads that fill them, rather than cleared by
// one thread first.
#pragma once

#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace vorlin::internal {

template <class T>
struct LeftUnset : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = LeftUnset<U>;
  };
  LeftUnset() = default;
  template <class U>
  explicit LeftUnset(const LeftUnset<U>&) noexcept {}

  template <class U>
  void construct(U* at) noexcept {
    ::new (static_cast<void*>(at)) U;
  }
  template <class U, class... Args>
  void construct(U* at, Args&&... args) {
    ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
  }
};

template <class T>
using FillVector = std::vector<T, LeftUnset<T>>;

}  // namespace vorlin::internal
