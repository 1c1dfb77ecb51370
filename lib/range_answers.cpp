#include "lib/range_answers.hpp"

#include <algorithm>

#include "lib/listed_outcomes.hpp"
#include "lib/solve.hpp"
#include "search/listed_pairs.hpp"
#include "search/range_split.hpp"
#include "search/state.hpp"
#include "search/stop_request.hpp"

namespace vorlin::internal::inline VORLIN_SUMS {
namespace {

// The pairs of distinct vertices a question asks for, as the search takes
// them; none when its edge range holds no path of one edge or more.
std::optional<RangeAsked> distinct_pairs(const Question& question, VertexCount vertices) {
  const EdgeCount most = std::min(question.edges_to(), vertices - 1);
  const EdgeCount least = std::max(question.NL, EdgeCount{1});
  if (least > most) return std::nullopt;
  return RangeAsked{question.NS, question.sum_to(), least, most};
}

// With --pairs: the pairs `through` listed, each end with itself among them
// when the question takes paths of no edges, the first `listed` of all.
void list_with_selves(const BuiltTree& tree, const Question& question, const EndFlags& ends,
                      const FoundPairs& through, Outcome& outcome, PairCount listed) {
  std::vector<ListedPair> pairs = listed_in_order(through.listed.pairs());
  if (question.takes_no_edges() && ends.count > 0) {
    const std::vector<ListedPair> selves = self_pairs(tree, ends.flag, listed);
    std::vector<ListedPair> both(pairs.size() + selves.size());
    std::merge(pairs.begin(), pairs.end(), selves.begin(), selves.end(), both.begin());
    if (both.size() > listed) both.resize(static_cast<std::size_t>(listed));
    pairs = std::move(both);
  }
  outcome.pairs = std::move(pairs);
}

}  // namespace

std::vector<Outcome> answer_ranges(const BuiltTree& tree, std::span<const Question> questions,
                                   bool count, bool paths, int threads, const EndFlags& ends,
                                   PairCount listed) {
  const VertexCount end_count = ends.count;
  // Each distinct search once: the place of each question's among them.
  std::vector<RangeAsked> asked;
  std::vector<std::size_t> place(questions.size(), 0);
  std::vector<bool> searched(questions.size(), false);
  for (std::size_t i = 0; i < questions.size(); ++i) {
    if (!questions[i].ranged() || end_count < 2) continue;
    // The smallest end with itself beats every other pair: searched only
    // for the count, or for the pairs listed after it.
    if (!count && listed == 0 && questions[i].takes_no_edges()) continue;
    if (const std::optional<RangeAsked> wanted =
            distinct_pairs(questions[i], tree.vertex_count())) {
      asked.push_back(*wanted);
      searched[i] = true;
    }
  }
  std::sort(asked.begin(), asked.end());
  asked.erase(std::unique(asked.begin(), asked.end()), asked.end());
  for (std::size_t i = 0; i < questions.size(); ++i) {
    if (!searched[i]) continue;
    place[i] = static_cast<std::size_t>(
        std::lower_bound(asked.begin(), asked.end(),
                         *distinct_pairs(questions[i], tree.vertex_count())) -
        asked.begin());
  }
  std::vector<FoundPairs> found;
  if (!asked.empty()) {
    load(tree, std::span<const Question>{}, false, threads, ends.flag);
    listed_most = listed;
    found = split_ranges(1, asked, count);
    if (stop_asked()) throw SearchStopped();
  }
  std::vector<Outcome> outcomes(questions.size(), Outcome{{0, 0}, false, 0});
  for (std::size_t i = 0; i < questions.size(); ++i) {
    if (!questions[i].ranged()) continue;
    Outcome& outcome = outcomes[i];
    if (questions[i].takes_no_edges() && end_count > 0) {
      outcome = {{ends.smallest, ends.smallest}, false, static_cast<PairCount>(end_count)};
      if (paths) outcome.path = {ends.smallest};
    }
    if (!searched[i]) {
      if (listed != 0 && outcome.answer.first != 0) {
        outcome.pairs = self_pairs(tree, ends.flag, listed);
      }
      continue;
    }
    const FoundPairs& through = found[place[i]];
    outcome.count += through.counted;
    if (listed != 0) list_with_selves(tree, questions[i], ends, through, outcome, listed);
    const std::pair<VertexId, VertexId> best =
        listed != 0 && !outcome.pairs.empty() ? outcome.pairs.front() : through.best;
    if (outcome.answer.first != 0 || best.first == 0) continue;
    outcome.answer = best;
    outcome.searched = true;
    if (paths) outcome.path = answer_path(outcome);
  }
  return outcomes;
}

}  // namespace vorlin::internal::inline VORLIN_SUMS
