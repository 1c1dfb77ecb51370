// What the public API (include/vorlin/vorlin.hpp) holds and calls, in terms
// that need none of the layers' own types: their BuiltTree, Edge and Question
// share names with the public ones, so the two never meet in one file. Faults
// throw the layers' Failure.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "util/quantities.hpp"

namespace vorlin::detail {

// A built tree, and the question of the header it was read with, if any.
struct TreeData;

// 32-bit values `stride` bytes apart from `data` on: a column of an array of
// edges, or an array of its own.
static_assert(sizeof(internal::VertexId) == 4 && sizeof(internal::Weight) >= 4,
              "the columns hold 32-bit ids and weights, which the tree's weights hold");
struct Column {
  const char* data;
  std::ptrdiff_t stride;
  std::int32_t operator[](std::size_t i) const {
    std::int32_t value;
    __builtin_memcpy(&value, data + static_cast<std::ptrdiff_t>(i) * stride, sizeof value);
    return value;
  }
};

// The tree of `count` edges u[i]-v[i] of weight w[i], checked as the reader
// checks edges without a header. Faults name the edge by its index:
// "edges[2]: edge 4-4 joins a vertex to itself"; faults of the whole set
// "edges: ...".
std::shared_ptr<const TreeData> tree_from_columns(Column u, Column v, Column w, std::size_t count,
                                                  int threads);

// The tree of the file at `path`, in the input format.
std::shared_ptr<const TreeData> tree_from_file(const std::string& path, bool header, int threads);

internal::VertexCount vertex_count(const TreeData& data);

// Whether the tree was read with a header, and its question then.
bool header_question(const TreeData& data, internal::RequiredSum& sum, internal::EdgeCount& edges);

struct Found {
  std::pair<internal::VertexId, internal::VertexId> pair;  // (0, 0) for none
  internal::PairCount count;
  std::vector<internal::VertexId> path;
};

// Answers the (sum, edges) questions in order, one call at a time in the
// whole process: the search's state is global. Once `stop` (may be nullptr)
// is true, whether the call still waits for its turn or searches, it throws
// SearchStopped (search/stop_request.hpp) soon after.
std::vector<Found> answer(const TreeData& data,
                          std::span<const std::pair<internal::RequiredSum, internal::EdgeCount>> questions,
                          bool count, bool paths, int threads, const std::atomic<bool>* stop);

// `requested` threads, or for 0 one per processor the process may run on.
int thread_count(int requested);

}  // namespace vorlin::detail
