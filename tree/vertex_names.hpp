// The vertices' names, for input that names its vertices (vorlin --names):
// the names one after another in one string, and where each starts. While
// the edges are read, vertex i is the i-th name to appear; once they are
// read, the reader numbers the vertices by their names' bytewise order
// (read/read_names.hpp), so that the smallest pair of ids is the smallest
// pair of names, and the table is laid out in that order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tree/fill_vector.hpp"
#include "util/quantities.hpp"
#include "util/room_to_grow.hpp"
#include "util/whole_pages.hpp"

namespace vorlin::internal {

class VertexNames {
 public:
  VertexNames() : start_{0, 0} {}

  // How many names the table holds.
  VertexCount size() const { return static_cast<VertexCount>(start_.size()) - 2; }

  // The name of vertex `id`, from 1 to size().
  std::string_view name(VertexId id) const {
    const auto at = static_cast<std::size_t>(id);
    return {bytes_.data() + start_[at], static_cast<std::size_t>(start_[at + 1] - start_[at])};
  }

  // The id whose name is `name`, 0 for none, in a table numbered by the
  // names' bytewise order, as the reader leaves it: O(log n) names compared.
  VertexId find(std::string_view name) const {
    VertexId low = 1;
    VertexId high = size();
    while (low <= high) {
      const VertexId mid = low + (high - low) / 2;
      const int order = this->name(mid).compare(name);
      if (order == 0) return mid;
      if (order < 0) {
        low = mid + 1;
      } else {
        high = mid - 1;
      }
    }
    return 0;
  }

  // Asks for the memory that tells where vertex `id`'s name lies.
  void prefetch_start(VertexId id) const {
    __builtin_prefetch(&start_[static_cast<std::size_t>(id)]);
  }

  // Drops the table's pages, before it is freed into a heap that keeps them
  // (util/room_to_grow.hpp); it reads as empty names after.
  void release() {
    release_pages(bytes_.data(), bytes_.data() + bytes_.capacity());
    release_pages(start_.data(), start_.data() + start_.capacity());
  }

  // Adds the name of vertex size() + 1.
  void add(std::string_view name) {
    room_to_grow(bytes_, name.size());
    bytes_.insert(bytes_.end(), name.begin(), name.end());
    room_to_grow(start_);
    start_.push_back(bytes_.size());
  }

  // A table of names yet to be placed, vertex id's of lengths[id + 1]
  // bytes (lengths[0] and lengths[1] are 0), which become the starts. Its
  // bytes are left as they come, for place() to write every one: the
  // threads that place the names then take the first touch of the pages.
  explicit VertexNames(FillVector<std::uint64_t>&& lengths) : start_(std::move(lengths)) {
    for (std::size_t at = 1; at < start_.size(); ++at) start_[at] += start_[at - 1];
    bytes_.resize(static_cast<std::size_t>(start_.back()));
  }

  // A table of names yet to be placed whose starts are given: vertex id's
  // from starts[id] to starts[id + 1] (starts[0] and starts[1] are 0), for
  // a caller that sums the lengths on threads.
  struct Summed {};
  static constexpr Summed kSummed{};
  VertexNames(FillVector<std::uint64_t>&& starts, Summed) : start_(std::move(starts)) {
    bytes_.resize(static_cast<std::size_t>(start_.back()));
  }

  // Writes vertex `id`'s name, of the length given for it.
  void place(VertexId id, std::string_view name) {
    name.copy(bytes_.data() + start_[static_cast<std::size_t>(id)], name.size());
  }

 private:
  FillVector<char> bytes_;
  // start_[id] is where vertex id's name starts, start_[id + 1] where it
  // ends; start_[0] = start_[1] = 0, as there is no vertex 0.
  FillVector<std::uint64_t> start_;
};

}  // namespace vorlin::internal
