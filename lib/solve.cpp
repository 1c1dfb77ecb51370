#include "lib/solve.hpp"

#include <algorithm>

#include "search/state.hpp"
#include "tree/tree_path.hpp"

namespace vorlin::internal {

Outcome solve(BuiltTree tree, std::int32_t required_sum, std::int32_t required_len, bool count,
              int thread_count) {
  if (required_len == 0) {
    if (required_sum != 0) return {{0, 0}, false, 0};
    return {{1, 1}, false, static_cast<std::uint64_t>(tree.vertex_count())};
  }
  const std::int32_t start = tree.search_start;
  load(std::move(tree), required_sum, required_len, count, thread_count);
  get(start);
  return {ans, true, pairs};
}

std::vector<std::int32_t> answer_path(const Outcome& outcome) {
  const auto [first, second] = outcome.answer;
  if (first == 0) return {};
  if (!outcome.searched) return {first};
  // The pair holds input ids; the walk needs their dense indices.
  std::int32_t from = 0;
  std::int32_t to = 0;
  for (std::int32_t v = 1; v <= n; ++v) {
    if (id_of[v] == first) from = v;
    if (id_of[v] == second) to = v;
  }
  std::vector<std::int32_t> path = tree_path(g, from, to);
  for (std::int32_t& v : path) v = id_of[v];
  return path;
}

std::vector<Outcome> solve(BuiltTree tree, std::span<const Question> questions, bool count, bool paths,
                           int threads) {
  const std::int32_t vertices = tree.vertex_count();
  std::int32_t smallest_id = 0;
  std::vector<Question> searched;
  for (const Question& question : questions) {
    if (question.NL != 0) searched.push_back(question);
    if (question.NL == 0 && question.NS == 0 && smallest_id == 0) {
      smallest_id = *std::min_element(tree.id_of.begin() + 1, tree.id_of.end());
    }
  }
  // One decomposition answers every question that needs a search.
  std::vector<FoundPairs> found;
  if (!searched.empty()) {
    const std::int32_t start = tree.search_start;
    load(std::move(tree), searched, count, threads);
    found = get_all(start);
  }
  std::vector<Outcome> outcomes;
  outcomes.reserve(questions.size());
  std::size_t next = 0;
  for (const Question& question : questions) {
    Outcome outcome;
    if (question.NL == 0) {
      if (question.NS != 0) {
        outcome = {{0, 0}, false, 0};
      } else {
        outcome = {{smallest_id, smallest_id}, false, static_cast<std::uint64_t>(vertices)};
        if (paths) outcome.path = {smallest_id};
      }
    } else {
      outcome = {found[next].best, true, found[next].counted};
      ++next;
      if (paths) outcome.path = answer_path(outcome);
    }
    outcomes.push_back(std::move(outcome));
  }
  return outcomes;
}

}  // namespace vorlin::internal
