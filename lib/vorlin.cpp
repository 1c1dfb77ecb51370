// The public API over the library's own calls (tree_data.hpp), which speak
// the layers' types; this file sees only the public ones.
#include "vorlin/vorlin.hpp"

#include <string>

#include "lib/outcome.hpp"
#include "lib/tree_data.hpp"
#include "lib/tree_heap.hpp"
#include "search/stop_request.hpp"
#include "util/failure.hpp"
#include "util/message_text.hpp"
#include "util/thread_supply.hpp"

namespace vorlin {
namespace {

// Runs `call`, turning the layers' faults into the public Error.
template <class Call>
auto translated(Call call) {
  try {
    return call();
  } catch (const internal::Failure& failure) {
    // Only the message text crosses over, so a caller of the public API needs no internal header.
    // An UnknownEnd passes through for answer_watching to handle, since turning it into a place in
    // the list needs the caller's ends.
    throw Error(failure.what());
  } catch (const internal::SearchStopped& stopped) {
    throw Stopped(stopped.what());
  }
}

// The threads of Options and of the builders, as the program's -j takes them.
int checked_threads(int threads) {
  if (threads < 0 || threads > 1024) {
    throw Error("threads: expected 0 (one per processor) to 1024, found " +
                std::to_string(threads));
  }
  // Callers pass this result on and not the raw number: set_up_heap_for_edges takes anything up to
  // 1 as one thread, so a raw 0 would count as one.
  return internal::threads_for(threads);
}

// A column of `stride` bytes a value, starting at `first`: the field of the
// first edge of an array, or an array of its own.
template <class T>
detail::Column<T> column(const T* first, std::ptrdiff_t stride = sizeof(T)) {
  // The column points into the caller's array, which must stay alive for the whole call. The
  // stride is in bytes, hence the char pointer.
  return {reinterpret_cast<const char*>(first), stride};
}

// No edges: no element to point into, and a fault before any is read.
template <class T>
detail::Column<T> no_column() {
  return {nullptr, sizeof(T)};
}

// Must run before the columns are handed on: the builders get a single count, u.size(), so a
// shorter v or w would be read past its end. Lengths 3, 3 and 2 throw with "(3, 3, 2)".
void check_lengths(std::size_t u, std::size_t v, std::size_t w) {
  if (u != v || u != w) {
    throw Error("edges: u, v and w differ in length (" + std::to_string(u) + ", " +
                std::to_string(v) + ", " + std::to_string(w) + ")");
  }
}

// The fault of Options::ends' end at place i, one the tree does not have.
template <class End>
[[noreturn]] void fail_end(std::size_t i, const End& end) {
  throw Error("ends[" + std::to_string(i) + "]: " + internal::unknown_end_text(end));
}

// The ends of Options::ends, as the search takes them; a fault names the
// place of the end at fault.
internal::EndSet end_set(const detail::TreeData& tree, const std::optional<Ends>& ends,
                         int threads) {
  internal::EndSet set;
  // Absent ends give the default set, the same value solve takes when none are passed. Ends that
  // are present but empty go on to set_listed_ends with an empty list instead.
  if (!ends) return set;
  if (ends->leaves) {
    if (!ends->ids.empty() || !ends->names.empty()) {
      throw Error("ends: leaves and listed vertices cannot both be given");
    }
    set.kind = internal::EndSet::Kind::leaves;
    return set;
  }
  if (!ends->ids.empty() && !ends->names.empty()) {
    throw Error("ends: ids and names cannot both be given");
  }
  // Must come before the lookups below: vertex_of_name goes through the tree's name table, which
  // is null for numbered vertices.
  if (!ends->names.empty() && !detail::has_names(tree)) {
    throw Error("ends: names given for a tree whose vertices have only ids");
  }
  // At most one of the two lists has entries by now, so a place in `ids` is also the place in the
  // caller's list, and "ends[i]" is right in both loops.
  std::vector<VertexId> ids = ends->ids;
  for (std::size_t i = 0; i < ends->names.size(); ++i) {
    const VertexId id = detail::vertex_of_name(tree, ends->names[i]);
    if (id == 0) fail_end(i, std::string_view(ends->names[i]));
    ids.push_back(id);
  }
  // Only ids below 1 are caught here: {3, 0} fails as ends[1]. An id too large for the tree is
  // found later, by the search, as UnknownEnd.
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (ids[i] < 1) fail_end(i, ids[i]);
  }
  internal::set_listed_ends(set, ids, threads);
  return set;
}

// The fault of the first of `ends` that the tree does not have.
[[noreturn]] void fail_unknown_end(const Ends& ends, const internal::UnknownEnd& unknown) {
  // Goes in the caller's order, so the lowest place is named when several ends are unknown or one
  // is repeated. Names need no look: end_set has already resolved each to an id of the tree.
  for (std::size_t i = 0; i < ends.ids.size(); ++i) {
    if (unknown.names(ends.ids[i])) fail_end(i, ends.ids[i]);
  }
  throw Error("ends: " + internal::unknown_end_text(unknown.ids.front()));  // not reached
}

// A question's ranges as the program's command line takes them.
void check_ranges(std::size_t index, const Question& question) {
  const auto range = [](auto lo, auto hi) {
    return std::to_string(lo) + ".." + std::to_string(hi);
  };
  const std::string where = "questions[" + std::to_string(index) + "]: ";
  // Equal bounds pass: 5..5 is a valid range, 5..4 is not.
  if (question.sum_to && *question.sum_to < question.sum) {
    throw Error(where + "expected a sum range LO..HI with LO <= HI, found " +
                range(question.sum, *question.sum_to));
  }
  if (!question.edges_to) return;
  if (*question.edges_to < question.edges) {
    throw Error(where + "expected an edge count range LO..HI with LO <= HI, found " +
                range(question.edges, *question.edges_to));
  }
  // With the order already checked, testing the low bound covers both: -3..-1 is in order and
  // fails here, while 2..-1 has failed above.
  if (question.edges < 0) {
    throw Error(where + "expected an edge count range from 0 up, found " +
                range(question.edges, *question.edges_to));
  }
}

// Both answers: `stop` null for a caller that cannot stop, which then waits
// for its turn on the lock rather than looking at a flag every millisecond.
std::vector<Answer> answer_watching(const detail::TreeData& tree,
                                    std::span<const Question> questions, const Options& options,
                                    const std::atomic<bool>* stop) {
  const int team = checked_threads(options.threads);
  std::vector<detail::Asked> asked;
  asked.reserve(questions.size());
  for (std::size_t i = 0; i < questions.size(); ++i) {
    const Question& q = questions[i];
    // One bad range fails the whole call before any question is searched.
    check_ranges(i, q);
    asked.push_back({q.sum, q.edges, q.sum_to, q.edges_to});
  }
  const internal::EndSet ends = end_set(tree, options.ends, team);
  // Further in, 0 means that no pairs are listed, so an explicit 0 would pass silently as a
  // request for none.
  if (options.pairs && *options.pairs == 0) {
    throw Error("pairs: expected 1 or more (all_pairs for every one), found 0");
  }
  static_assert(all_pairs == internal::kAllPairs, "all pairs is one count in both");
  const internal::PairCount listed = options.pairs.value_or(0);
  std::vector<detail::Found> found;
  try {
    found = translated([&] {
      return detail::answer(tree, asked, options.count, options.path, team, stop, ends, listed);
    });
  } catch (const internal::UnknownEnd& unknown) {
    // The search throws this only for a listed id, so options.ends holds a value here.
    fail_unknown_end(*options.ends, unknown);
  }
  std::vector<Answer> answers(found.size());
  for (std::size_t i = 0; i < found.size(); ++i) {
    // Vertex ids start at 1, so a first id of 0 can only be the (0, 0) of no pair; the answer's
    // pair then keeps its default.
    if (found[i].pair.first != 0) answers[i].pair = found[i].pair;
    answers[i].path = std::move(found[i].path);
    answers[i].count = found[i].count;
    answers[i].pairs = std::move(found[i].pairs);
    answers[i].paths = std::move(found[i].pair_paths);
  }
  return answers;
}

}  // namespace

Tree::Tree(std::shared_ptr<const detail::TreeData> data) : data_(std::move(data)) {}

Tree Tree::from_edges(std::span<const Edge> edges, int threads) {
  const int team = checked_threads(threads);
  constexpr auto stride = static_cast<std::ptrdiff_t>(sizeof(Edge));
  const Edge* first = edges.data();
  return Tree(translated([&] {
    // With no edges data() may be null, and &first->u must not be formed from it. Otherwise the
    // three columns start at the fields of the first edge and step sizeof(Edge) bytes to the same
    // field of the next.
    return edges.empty()
               ? detail::tree_from_columns(no_column<VertexId>(), no_column<VertexId>(),
                                           no_column<Weight>(), 0, team)
               : detail::tree_from_columns(column(&first->u, stride), column(&first->v, stride),
                                           column(&first->w, stride), edges.size(), team);
  }));
}

Tree Tree::from_edges(std::span<const VertexId> u, std::span<const VertexId> v,
                      std::span<const Weight> w, int threads) {
  const int team = checked_threads(threads);
  check_lengths(u.size(), v.size(), w.size());
  return Tree(translated([&] {
    // Empty spans need no branch here: their pointers are only converted, and the count is 0.
    return detail::tree_from_columns(column(u.data()), column(v.data()), column(w.data()), u.size(),
                                     team);
  }));
}

Tree Tree::from_names(std::span<const NamedEdge> edges, int threads) {
  const int team = checked_threads(threads);
  constexpr auto stride = static_cast<std::ptrdiff_t>(sizeof(NamedEdge));
  const NamedEdge* first = edges.data();
  return Tree(translated([&] {
    return edges.empty() ? detail::tree_from_named_columns(no_column<std::string_view>(),
                                                           no_column<std::string_view>(),
                                                           no_column<Weight>(), 0, team)
                         : detail::tree_from_named_columns(
                               column(&first->u, stride), column(&first->v, stride),
                               column(&first->w, stride), edges.size(), team);
  }));
}

Tree Tree::from_names(std::span<const std::string_view> u, std::span<const std::string_view> v,
                      std::span<const Weight> w, int threads) {
  const int team = checked_threads(threads);
  check_lengths(u.size(), v.size(), w.size());
  return Tree(translated([&] {
    return detail::tree_from_named_columns(column(u.data()), column(v.data()), column(w.data()),
                                           u.size(), team);
  }));
}

Tree Tree::read(const std::filesystem::path& file, const ReadOptions& options) {
  const int team = checked_threads(options.threads);
  // utf8_names has an effect only together with names: tree_from_file drops the name rules
  // otherwise.
  const detail::FileRules rules{options.header, options.names, options.utf8_names};
  return Tree(translated([&] { return detail::tree_from_file(file.string(), rules, team); }));
}

VertexCount Tree::vertex_count() const {
  return detail::vertex_count(*data_);
}

std::optional<Question> Tree::question() const {
  internal::RequiredSum sum = 0;
  Question question{};
  // header_question fills both outputs even when it returns false, so its result must decide
  // whether they are used.
  if (!detail::header_question(*data_, sum, question.edges)) return std::nullopt;
  question.sum = sum;
  return question;
}

bool Tree::named() const {
  return detail::has_names(*data_);
}

std::string_view Tree::name(VertexId id) const {
  // Both checks guard detail::vertex_name, which uses the name table and the id unchecked. In a
  // tree of 4 vertices ids 1 to 4 pass, and 0 and 5 throw.
  if (!named()) throw Error("name: the tree's vertices have no names, only ids");
  if (id < 1 || id > vertex_count()) {
    throw Error("name: " +
                internal::out_of_range_text("a vertex id", 1, vertex_count(), std::to_string(id)));
  }
  return detail::vertex_name(*data_, id);
}

std::vector<Answer> answer(const Tree& tree, std::span<const Question> questions,
                           const Options& options) {
  return answer_watching(*tree.data_, questions, options, nullptr);
}

std::vector<Answer> answer(const Tree& tree, std::span<const Question> questions,
                           const Options& options, const std::atomic<bool>& stop) {
  // The flag is read while the call runs, so another thread may set it, and it must outlive the
  // call.
  return answer_watching(*tree.data_, questions, options, &stop);
}

void prepare_heap(std::size_t bytes) {
  // Goes straight to set_up_heap, so neither the edge threshold nor VORLIN_PREPARE_HEAP, which the
  // builders heed, holds this back.
  internal::set_up_heap(bytes);
}

}  // namespace vorlin
