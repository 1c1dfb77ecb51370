#include "search/decompose.hpp"

#include "search/walk.hpp"

namespace vorlin {
namespace {

// How many records ahead a table probe is prefetched.
constexpr std::size_t kAhead = 8;

// The key a partner of `r` must have, NL - len kept within 32 bits by len < NL.
PathKey complement(const path_rec& r) {
  return {std::int64_t{NS} - r.sum, NL - r.len};
}

void merge_into_have() {
  for (std::size_t i = 0; i < nw.size(); ++i) {
    if (i + kAhead < nw.size()) have.prefetch({nw[i + kAhead].sum, nw[i + kAhead].len});
    have.keep_smallest({nw[i].sum, nw[i].len}, nw[i].vertex);
  }
  nw.clear();
}

// Splits the component of `a` whose sizes, rooted at `a`, S already holds:
// the walks that collect one centroid's subtrees size them too, rooted where
// the next level starts, so each level costs one walk instead of two.
void split(std::int32_t a) {
  ROOT = a;
  const std::int32_t c = find_start(a, -1);
  del[c] = 1;
  have.prepare(static_cast<std::size_t>(S[a]));
  for (const auto& [v, w] : g[c]) {
    if (del[v] != 0) continue;
    dfs(v, w, 1, c);
    merge_into_have();
  }
  const std::int32_t x = have.find({NS, NL});
  if (x != 0) offer(id_of[c], x);
  have.clear();
  for (const auto& [v, w] : g[c]) {
    if (del[v] == 0) split(v);
  }
}

}  // namespace

std::int32_t make_size(std::int32_t u, std::int32_t parent) {
  walk(
      u, 0, 0, parent, [](std::int32_t v, std::int64_t, std::int32_t) { S[v] = 1; },
      [](std::int32_t v, std::int32_t above) { S[above] += S[v]; });
  return S[u];
}

std::int32_t find_start(std::int32_t u, std::int32_t parent) {
  const std::int32_t half = S[ROOT] / 2;
  for (;;) {
    std::int32_t next = -1;
    for (const auto& [v, w] : g[u]) {
      if (del[v] == 0 && v != parent && S[v] >= half) {
        next = v;
        break;
      }
    }
    if (next < 0) return u;
    parent = u;
    u = next;
  }
}

void dfs(std::int32_t u, std::int64_t sum, std::int32_t len, std::int32_t parent) {
  const std::size_t first = nw.size();
  walk(
      u, sum, len, parent,
      [](std::int32_t v, std::int64_t path_sum, std::int32_t path_len) {
        S[v] = 1;
        // Only paths of at most NL edges can be part of an answer: the
        // centroid pairs with len = NL, two subtrees' paths with len < NL.
        // Deeper vertices are still walked, for their sizes.
        if (path_len <= NL) nw.push_back({path_sum, path_len, id_of[v]});
      },
      [](std::int32_t v, std::int32_t above) { S[above] += S[v]; });
  if (have.empty()) return;
  // Matching after the walk rather than during it finds the same partners,
  // as `have` does not change in between, and lets each probe be fetched
  // ahead of its turn instead of waiting on a cache miss per record.
  for (std::size_t i = first; i < nw.size(); ++i) {
    if (i + kAhead < nw.size() && nw[i + kAhead].len < NL)
      have.prefetch(complement(nw[i + kAhead]));
    const path_rec& r = nw[i];
    // A partner's path has at least one edge.
    if (r.len == NL) continue;
    const std::int32_t x = have.find(complement(r));
    if (x != 0) offer(r.vertex, x);
  }
}

void get(std::int32_t a) {
  make_size(a, -1);
  split(a);
}

}  // namespace vorlin
