#include "lib/solve.hpp"

#include <algorithm>
#include <type_traits>

#include "lib/listed_outcomes.hpp"
#include "lib/range_answers.hpp"
#include "search/listed_pairs.hpp"
#include "search/state.hpp"
#include "search/stop_request.hpp"
#include "tree/end_flags.hpp"
#include "tree/sum_width.hpp"
#include "tree/tree_path.hpp"
#include "util/quantities.hpp"

namespace vorlin::internal::inline VORLIN_SUMS {

Outcome solve(const BuiltTree& tree, RequiredSum required_sum, EdgeCount required_len, bool count,
              int thread_count) {
  if (required_len == 0) {
    if (required_sum != 0) return {{0, 0}, false, 0};
    return {{1, 1}, false, static_cast<PairCount>(tree.vertex_count())};
  }
  if (!sum_reachable(required_sum, tree.vertex_count())) return {{0, 0}, false, 0};
  load(tree, required_sum, required_len, count, thread_count);
  get(1);  // the input's vertex 1, the top of the numbering
  return {ans, true, pairs};
}

std::vector<VertexId> answer_path(const Outcome& outcome) {
  const auto [first, second] = outcome.answer;
  if (first == 0) return {};
  if (!outcome.searched) return {first};
  // The pair holds input ids; the walk needs their dense indices.
  Vertex from = 0;
  Vertex to = 0;
  for (Vertex v = 1; v <= n; ++v) {
    if (id_of[v] == first) from = v;
    if (id_of[v] == second) to = v;
  }
  std::vector<Vertex> path = tree_path(g, from, to);
  // The walk's dense vertices become the input's ids in place.
  static_assert(std::is_same_v<Vertex, VertexId>);
  for (Vertex& v : path) v = id_of[v];
  return path;
}

namespace {

// Whether a question needs the exact search: NL = 0 does not, nor a sum
// that no path of the tree can reach (sum_reachable), nor one with a range,
// which range_answers.hpp answers.
bool searched(const Question& question, VertexCount vertices) {
  return !question.ranged() && question.NL != 0 && sum_reachable(question.NS, vertices);
}

// The questions that need a search, each once however often it was asked,
// and for each question asked its place among them (unused for the others).
struct DistinctQuestions {
  std::vector<Question> list;
  std::vector<std::uint32_t> place;
};

// Sorted by (NL, NS) rather than hashed: a file of questions is input, and
// a sort has no worst case that input can choose. O(k log k) for k asked.
DistinctQuestions distinct_searched(std::span<const Question> questions, VertexCount vertices) {
  std::vector<std::uint32_t> order;
  for (std::size_t i = 0; i < questions.size(); ++i) {
    if (searched(questions[i], vertices)) order.push_back(static_cast<std::uint32_t>(i));
  }
  const auto key = [&questions](std::uint32_t i) {
    return std::pair{questions[i].NL, questions[i].NS};
  };
  std::sort(order.begin(), order.end(),
            [&key](std::uint32_t a, std::uint32_t b) { return key(a) < key(b); });
  DistinctQuestions distinct{{}, std::vector<std::uint32_t>(questions.size(), 0)};
  for (std::size_t k = 0; k < order.size(); ++k) {
    if (k == 0 || key(order[k]) != key(order[k - 1])) distinct.list.push_back(questions[order[k]]);
    distinct.place[order[k]] = static_cast<std::uint32_t>(distinct.list.size() - 1);
  }
  return distinct;
}

// The path of each distinct question's pair, each walked once.
std::vector<std::vector<VertexId>> searched_paths(const std::vector<FoundPairs>& found) {
  std::vector<std::vector<VertexId>> paths;
  paths.reserve(found.size());
  for (const FoundPairs& f : found) {
    if (stop_asked()) throw SearchStopped();
    paths.push_back(answer_path({f.best, true, f.counted}));
  }
  return paths;
}

}  // namespace

namespace {

// The answer of a question that needs no search: NL = 0 and NS = 0 pairs
// the smallest end with itself, counted once an end; any other none.
Outcome unsearched(const Question& question, const EndFlags& ends, bool paths) {
  if (question.NL != 0 || question.NS != 0 || ends.count == 0) return {{0, 0}, false, 0};
  Outcome outcome{{ends.smallest, ends.smallest}, false, static_cast<PairCount>(ends.count)};
  if (paths) outcome.path = {ends.smallest};
  return outcome;
}

// The ends' flags; for every vertex, the smallest id only where a question
// takes the paths of no edges, a pass over the ids.
EndFlags flags_of(const BuiltTree& tree, std::span<const Question> questions, const EndSet& ends,
                  int threads) {
  if (ends.kind != EndSet::Kind::every) return end_flags(tree, ends, threads);
  EndFlags every{{}, tree.vertex_count(), 0};
  if (std::any_of(questions.begin(), questions.end(),
                  [](const Question& q) { return q.takes_no_edges(); })) {
    every.smallest = *std::min_element(tree.id_of.begin() + 1, tree.id_of.end());
  }
  return every;
}

}  // namespace

std::vector<Outcome> solve(const BuiltTree& tree, std::span<const Question> questions, bool count,
                           bool paths, int threads, const std::atomic<bool>* stop,
                           const EndSet& ends, PairCount listed) {
  const WatchedStop watched(stop);
  // The search reads the caller's tree in place: once the answers and their
  // paths are made, it lets go of it, which the caller may free.
  struct LetGo {
    ~LetGo() {
      listed_most = 0;
      g = {};
      id_of = {};
      is_end = {};
    }
  } const let_go;
  if (stop_asked()) throw SearchStopped();
  const VertexCount vertices = tree.vertex_count();
  const EndFlags end_flags_of_tree = flags_of(tree, questions, ends, threads);
  // Without two ends no pair of distinct vertices qualifies: not looked for.
  const bool pairs_possible = ends.kind == EndSet::Kind::every || end_flags_of_tree.count >= 2;
  const auto needs_search = [vertices, pairs_possible](const Question& question) {
    return pairs_possible && searched(question, vertices);
  };
  // One decomposition answers every question that needs a search, and a
  // question asked many times costs one.
  const DistinctQuestions distinct = distinct_searched(questions, vertices);
  std::vector<FoundPairs> found;
  std::vector<std::vector<VertexId>> found_paths;
  if (!distinct.list.empty() && pairs_possible) {
    listed_most = listed;
    reset_listing_bar();
    load(tree, distinct.list, count, threads, end_flags_of_tree.flag);
    found = get_all(1);
    if (stop_asked()) throw SearchStopped();
    if (paths) found_paths = searched_paths(found);
  }
  // Questions with ranges are searched after the exact ones, in a
  // decomposition of their own.
  std::vector<Outcome> ranged;
  if (std::any_of(questions.begin(), questions.end(),
                  [](const Question& q) { return q.ranged(); })) {
    ranged = answer_ranges(tree, questions, count, paths, threads, end_flags_of_tree, listed);
  }
  std::vector<Outcome> outcomes;
  outcomes.reserve(questions.size());
  std::vector<std::uint32_t> asked_of(found.size(), 0);
  for (std::size_t i = 0; i < questions.size(); ++i) {
    if (needs_search(questions[i])) ++asked_of[distinct.place[i]];
  }
  for (std::size_t i = 0; i < questions.size(); ++i) {
    const Question& question = questions[i];
    if (question.ranged()) {
      outcomes.push_back(std::move(ranged[i]));
    } else if (needs_search(question)) {
      const std::uint32_t k = distinct.place[i];
      outcomes.push_back({found[k].best, true, found[k].counted});
      if (paths) outcomes.back().path = found_paths[k];
      // The last question asked of a distinct one takes its list.
      if (listed != 0 && --asked_of[k] == 0) {
        outcomes.back().pairs = listed_in_order(std::move(found[k].listed.pairs()));
      } else if (listed != 0) {
        outcomes.back().pairs = listed_in_order(found[k].listed.pairs());
      }
    } else {
      outcomes.push_back(unsearched(question, end_flags_of_tree, paths));
      if (listed != 0 && outcomes.back().answer.first != 0) {
        outcomes.back().pairs = self_pairs(tree, end_flags_of_tree.flag, listed);
      }
    }
  }
  if (listed != 0 && paths) walk_listed_paths(outcomes);
  return outcomes;
}

}  // namespace vorlin::internal::VORLIN_SUMS
