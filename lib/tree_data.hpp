// What the public API (include/vorlin/vorlin.hpp) holds and calls, in terms
// that need none of the layers' own types: their BuiltTree, Edge and Question
// share names with the public ones, so the two never meet in one file. Faults
// throw the layers' Failure.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "util/column.hpp"
#include "util/end_set.hpp"
#include "util/quantities.hpp"

namespace vorlin::detail {

// A built tree, and the question of the header it was read with, if any.
struct TreeData;

// A column of an array of edges, or an array of its own (util/column.hpp).
template <class T>
using Column = internal::Column<T>;

// The public API's ids, weights and names: ids of 32 bits, weights and sums
// of 64, as the layers take them.
static_assert(sizeof(internal::VertexId) == 4, "the id columns hold 32-bit ids");
static_assert(std::is_same_v<internal::Weight, std::int64_t> &&
                  std::is_same_v<internal::RequiredSum, std::int64_t>,
              "the weight columns and the questions' sums are the layers' own");
using IdColumn = Column<internal::VertexId>;
using WeightColumn = Column<std::int64_t>;
using NameColumn = Column<std::string_view>;

// The tree of `count` edges u[i]-v[i] of weight w[i], checked as the reader
// checks edges without a header. Faults name the edge by its index:
// "edges[2]: edge 4-4 joins a vertex to itself"; faults of the whole set
// "edges: ...".
std::shared_ptr<const TreeData> tree_from_columns(IdColumn u, IdColumn v, WeightColumn w,
                                                  std::size_t count, int threads);

// The same for named vertices, checked as the reader checks named edges.
std::shared_ptr<const TreeData> tree_from_named_columns(NameColumn u, NameColumn v, WeightColumn w,
                                                        std::size_t count, int threads);

// How a file is read: with its header, its vertices named, their names
// UTF-8 only.
struct FileRules {
  bool header = true;
  bool names = false;
  bool utf8_names = false;
};

// The tree of the file at `path`, in the input format.
std::shared_ptr<const TreeData> tree_from_file(const std::string& path, const FileRules& rules,
                                               int threads);

internal::VertexCount vertex_count(const TreeData& data);

// Whether the tree's vertices have names, and the name of vertex `id` (1 to
// vertex_count) then.
bool has_names(const TreeData& data);
std::string_view vertex_name(const TreeData& data, internal::VertexId id);

// Whether the tree was read with a header, and its question then.
bool header_question(const TreeData& data, internal::RequiredSum& sum, internal::EdgeCount& edges);

struct Found {
  std::pair<internal::VertexId, internal::VertexId> pair;  // (0, 0) for none
  internal::PairCount count;
  std::vector<internal::VertexId> path;
  // With a count of pairs to list (`listed`): those pairs, and their paths.
  std::vector<std::pair<internal::VertexId, internal::VertexId>> pairs = {};
  std::vector<std::vector<internal::VertexId>> pair_paths = {};
};

// A question as the API asks it (util/question.hpp's fields).
struct Asked {
  std::int64_t sum;
  internal::EdgeCount edges;
  std::optional<std::int64_t> sum_to;
  std::optional<internal::EdgeCount> edges_to;
};

// Answers the (sum, edges) questions in order, one call at a time in the
// whole process: the search's state is global. A sum the search cannot take
// is a fault "questions[INDEX]: ...". Once `stop` (may be nullptr) is true,
// whether the call still waits for its turn or searches, it throws
// SearchStopped (search/stop_request.hpp) soon after.
// Only pairs of two of `ends` qualify: an id the tree does not have throws
// UnknownEnd (util/end_set.hpp). With `listed`, each answer lists that many
// of the smallest qualifying pairs (internal::kAllPairs for all).
std::vector<Found> answer(const TreeData& data, std::span<const Asked> questions, bool count,
                          bool paths, int threads, const std::atomic<bool>* stop,
                          const internal::EndSet& ends, internal::PairCount listed = 0);

// The id of the vertex named `name`, 0 for none. Precondition: has_names.
internal::VertexId vertex_of_name(const TreeData& data, std::string_view name);

}  // namespace vorlin::detail
