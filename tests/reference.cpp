#include "reference.hpp"

#include <algorithm>
#include <array>
#include <numeric>
#include <random>
#include <unordered_map>
#include <vector>

namespace vorlin::internal::test {
namespace {

using gen::Sum;

void keep_smaller(Pair& best, std::int32_t a, std::int32_t b) {
  const Pair p{std::min(a, b), std::max(a, b)};
  if (best.first == 0 || p < best) best = p;
}

using Adjacent =
    std::unordered_map<std::int32_t, std::vector<std::pair<std::int32_t, std::int64_t>>>;

Adjacent adjacent_of(const gen::GenTree& tree) {
  Adjacent adj;
  adj[1];
  for (const auto& e : tree.edges) {
    adj[e.u].emplace_back(e.v, e.w);
    adj[e.v].emplace_back(e.u, e.w);
  }
  return adj;
}

// Calls visit(v, sum, len) for every vertex v, with its path's weight sum and
// edges from `from`, from itself on.
template <class Visit>
void walk_from(const Adjacent& adj, std::int32_t from, Visit&& visit) {
  struct Step {
    std::int32_t u, parent;
    Sum sum;
    std::int64_t len;
  };
  std::vector<Step> todo{{from, 0, 0, 0}};
  while (!todo.empty()) {
    const Step s = todo.back();
    todo.pop_back();
    visit(s.u, s.sum, s.len);
    for (auto [v, w] : adj.at(s.u)) {
      if (v != s.parent) todo.push_back({v, s.u, s.sum + w, s.len + 1});
    }
  }
}

// The smallest pair of distinct vertices that `is_end` takes whose path
// `takes` (its sum and edge count), and their count.
template <class Takes, class IsEnd>
Expected brute_force_where(const gen::GenTree& tree, Takes&& takes, IsEnd&& is_end) {
  const Adjacent adj = adjacent_of(tree);
  Expected best;
  for (const auto& [from, unused] : adj) {
    if (!is_end(from)) continue;
    walk_from(adj, from, [&, from = from](std::int32_t u, Sum sum, std::int64_t len) {
      if (from < u && takes(sum, len) && is_end(u)) {
        keep_smaller(best.pair, from, u);
        ++best.count;
      }
    });
  }
  return best;
}

}  // namespace

bool needs_wide_sums(const gen::GenTree& tree) {
  Sum total = 0;
  Sum heaviest = 0;
  for (const gen::GenEdge& e : tree.edges) {
    const Sum magnitude = e.w < 0 ? -Sum{e.w} : Sum{e.w};
    total += magnitude;
    heaviest = std::max(heaviest, magnitude);
  }
  std::int64_t height = 0;
  walk_from(adjacent_of(tree), 1,
            [&height](std::int32_t, Sum, std::int64_t len) { height = std::max(height, len); });
  const Sum limit = Sum{1} << 62;
  return total >= limit && 2 * height * heaviest >= limit;
}

Expected brute_force(const gen::GenTree& tree, std::int64_t NS, std::int32_t NL) {
  if (NL == 0) {
    return NS == 0 ? Expected{{1, 1}, static_cast<std::uint64_t>(tree.n)} : Expected{};
  }
  return brute_force_where(
      tree, [NS, NL](Sum sum, std::int64_t len) { return sum == NS && len == NL; },
      [](std::int32_t) { return true; });
}

Expected brute_force_between(const gen::GenTree& tree, std::int64_t NS, std::int32_t NL,
                             const std::set<std::int32_t>& ends) {
  if (NL == 0) {
    if (NS != 0 || ends.empty()) return {};
    return {{*ends.begin(), *ends.begin()}, ends.size()};
  }
  return brute_force_where(
      tree, [NS, NL](Sum sum, std::int64_t len) { return sum == NS && len == NL; },
      [&ends](std::int32_t id) { return ends.contains(id); });
}

Expected brute_force_in(const gen::GenTree& tree, const Ranges& ranges,
                        const std::set<std::int32_t>* ends) {
  const auto is_end = [ends](std::int32_t id) { return ends == nullptr || ends->contains(id); };
  Expected best = brute_force_where(
      tree,
      [&ranges](Sum sum, std::int64_t len) {
        return sum >= ranges.sum_lo && sum <= ranges.sum_hi && len >= ranges.len_lo &&
               len <= ranges.len_hi;
      },
      is_end);
  if (ranges.len_lo > 0 || ranges.len_hi < 0 || ranges.sum_lo > 0 || ranges.sum_hi < 0) {
    return best;
  }
  // The paths of no edges: each end with itself, the smallest end's the
  // smallest pair of all.
  std::set<std::int32_t> all;
  if (ends == nullptr) {
    if (tree.edges.empty()) all.insert(1);
    for (const gen::GenEdge& e : tree.edges) all.insert({e.u, e.v});
    ends = &all;
  }
  if (ends->empty()) return best;
  return {{*ends->begin(), *ends->begin()}, best.count + ends->size()};
}

std::vector<Pair> all_pairs(const gen::GenTree& tree, std::int64_t NS, std::int32_t NL,
                            const std::set<std::int32_t>* ends) {
  return all_pairs_in(tree, {NS, NS, NL, NL}, ends);
}

std::vector<Pair> all_pairs_in(const gen::GenTree& tree, const Ranges& ranges,
                               const std::set<std::int32_t>* ends) {
  const Adjacent adj = adjacent_of(tree);
  const auto is_end = [ends](std::int32_t id) { return ends == nullptr || ends->contains(id); };
  std::vector<Pair> pairs;
  for (const auto& [from, next] : adj) {
    // adjacent_of's vertex 1 of a tree that lacks it has no edge.
    if (!is_end(from) || (tree.n > 1 && next.empty())) continue;
    walk_from(adj, from, [&, from = from](std::int32_t u, Sum sum, std::int64_t len) {
      if (from <= u && sum >= ranges.sum_lo && sum <= ranges.sum_hi && len >= ranges.len_lo &&
          len <= ranges.len_hi && is_end(u)) {
        pairs.emplace_back(from, u);
      }
    });
  }
  std::sort(pairs.begin(), pairs.end());
  return pairs;
}

gen::PathFact path_between(const gen::GenTree& tree, std::int32_t a, std::int32_t b) {
  gen::PathFact found{0, 0};
  walk_from(adjacent_of(tree), a, [&found, b](std::int32_t u, Sum sum, std::int64_t len) {
    if (u == b) found = {sum, static_cast<std::int32_t>(len)};
  });
  return found;
}

std::set<std::int32_t> leaves_of(const gen::GenTree& tree) {
  if (tree.n == 1) return {1};
  std::unordered_map<std::int32_t, int> degree;
  for (const gen::GenEdge& e : tree.edges) {
    ++degree[e.u];
    ++degree[e.v];
  }
  std::set<std::int32_t> leaves;
  for (const auto& [id, d] : degree) {
    if (d == 1) leaves.insert(id);
  }
  return leaves;
}

std::vector<std::int32_t> ids_for(std::size_t n, int style, std::mt19937_64& rng) {
  std::vector<std::int32_t> ids(n);
  std::iota(ids.begin(), ids.end(), 1);
  if (style >= 1) std::shuffle(ids.begin(), ids.end(), rng);
  if (style == 2) {
    // A product modulo the prime 2^31 - 1 is a bijection that never gives 0,
    // so the ids stay distinct and none of them becomes 1.
    constexpr std::uint64_t kPrime = 2147483647;
    for (std::int32_t& id : ids) {
      if (id != 1)
        id = static_cast<std::int32_t>(static_cast<std::uint64_t>(id) * 2'000'003 % kPrime) + 1;
    }
  }
  return ids;
}

gen::GenTree Caterpillar::to_tree(std::mt19937_64& rng) const {
  gen::GenTree tree;
  tree.n = static_cast<std::int32_t>(spine.size() + legs.size());
  for (std::size_t i = 0; i + 1 < spine.size(); ++i) {
    tree.edges.push_back({spine[i], spine[i + 1], spine_w[i]});
  }
  for (const Leg& leg : legs) tree.edges.push_back({spine[leg.at], leg.id, leg.w});
  for (gen::GenEdge& e : tree.edges) {
    if (rng() & 1) std::swap(e.u, e.v);
  }
  std::shuffle(tree.edges.begin(), tree.edges.end(), rng);
  return tree;
}

Expected caterpillar_brute_force(const Caterpillar& tree, std::int64_t NS, std::int32_t NL) {
  const std::uint64_t n = tree.spine.size() + tree.legs.size();
  if (NL == 0) return NS == 0 ? Expected{{1, 1}, n} : Expected{};
  if (NL < 0) return {};
  const std::size_t count = tree.spine.size();
  std::vector<Sum> prefix(count, 0);  // weight from spine[0]
  for (std::size_t i = 1; i < count; ++i) prefix[i] = prefix[i - 1] + tree.spine_w[i - 1];
  // Per spine vertex, by leg weight: the two smallest leg ids (0: none), and
  // how many legs have it.
  struct Legs {
    std::array<std::int32_t, 2> two{0, 0};
    std::uint64_t count = 0;
  };
  std::vector<std::unordered_map<std::int64_t, Legs>> legs(count);
  std::vector<std::vector<const Caterpillar::Leg*>> legs_at(count);
  for (const Caterpillar::Leg& leg : tree.legs) {
    legs_at[leg.at].push_back(&leg);
    Legs& here = legs[leg.at][leg.w];
    ++here.count;
    std::array<std::int32_t, 2>& two = here.two;
    if (two[0] == 0 || leg.id < two[0]) {
      two = {leg.id, two[0]};
    } else if (two[1] == 0 || leg.id < two[1]) {
      two[1] = leg.id;
    }
  }
  // The smallest end at spine vertex j, on a leg when `on_leg`, whose own
  // weight (0 for the spine vertex) is `w`, other than `not_this`, and how
  // many such ends there are; `not_this` is among them when `among`.
  struct Ends {
    std::int32_t smallest;
    std::uint64_t count;
  };
  const auto ends_at = [&](std::size_t j, bool on_leg, Sum w, std::int32_t not_this,
                           bool among) -> Ends {
    if (!on_leg) return w == 0 && tree.spine[j] != not_this ? Ends{tree.spine[j], 1} : Ends{0, 0};
    // A leg's weight fits 64 bits, so a rest that does not is on none.
    if (w != static_cast<std::int64_t>(w)) return {0, 0};
    const auto at = legs[j].find(static_cast<std::int64_t>(w));
    if (at == legs[j].end()) return {0, 0};
    const Legs& found = at->second;
    return {found.two[0] != not_this ? found.two[0] : found.two[1], found.count - among};
  };
  Expected best;
  // Pairs at one spine vertex (a leg and the vertex, or two legs) are found
  // from both ends: counted here, and halved.
  std::uint64_t twice_at_one = 0;
  for (std::size_t i = 0; i < count; ++i) {
    // One end at spine vertex i (on it, or on one of its legs) with the
    // weight `wa` from it, `la` edges; the other `lb` edges off spine vertex
    // j = i + NL - la - lb, or off i itself.
    struct End {
      std::int32_t id;
      std::int64_t w;
      int len;
    };
    std::vector<End> ends{{tree.spine[i], 0, 0}};
    for (const Caterpillar::Leg* leg : legs_at[i]) ends.push_back({leg->id, leg->w, 1});
    for (const End& a : ends) {
      for (const int lb : {0, 1}) {
        const std::int64_t along = std::int64_t{NL} - a.len - lb;  // spine edges between
        if (along < 0 || i + static_cast<std::size_t>(along) >= count) continue;
        const std::size_t j = i + static_cast<std::size_t>(along);
        const Sum rest = Sum{NS} - (prefix[j] - prefix[i]) - a.w;
        const bool among = along == 0 && a.len == 1 && lb == 1 && a.w == rest;
        const Ends b = ends_at(j, lb == 1, rest, a.id, among);
        if (b.smallest != 0) keep_smaller(best.pair, a.id, b.smallest);
        (along == 0 ? twice_at_one : best.count) += b.count;
      }
    }
  }
  best.count += twice_at_one / 2;
  return best;
}

}  // namespace vorlin::internal::test
