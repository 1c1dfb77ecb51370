#include "search/decompose.hpp"

#include <algorithm>

#include "search/walk.hpp"

namespace vorlin {
namespace {

// How many records ahead a table probe is prefetched.
constexpr std::size_t kAhead = 8;

// The key a partner of `r` must have; records have len < NL, which keeps
// NL - len within 32 bits.
PathKey complement(const path_rec& r) {
  return {std::int64_t{NS} - r.sum, NL - r.len};
}

// The most edges on any path in `have`: a record whose partner would need
// more cannot match, and is not looked up.
std::int32_t have_max_len = 0;

// Merges the records nw[first, last), none longer than `deepest`, into `have`.
void merge_into_have(std::size_t first, std::size_t last, std::int32_t deepest) {
  have_max_len = std::max(have_max_len, deepest);
  for (std::size_t i = first; i < last; ++i) {
    if (i + kAhead < last) have.prefetch({nw[i + kAhead].sum, nw[i + kAhead].len});
    have.keep_smallest({nw[i].sum, nw[i].len}, nw[i].vertex);
  }
}

// Offers each record of nw[first, last) its best partner in `have`.
void match_against_have(std::size_t first, std::size_t last) {
  // A partner's path has at least one edge and at most have_max_len.
  const auto may_have_partner = [](const path_rec& r) { return NL - r.len <= have_max_len; };
  for (std::size_t i = first; i < last; ++i) {
    if (i + kAhead < last && may_have_partner(nw[i + kAhead])) {
      have.prefetch(complement(nw[i + kAhead]));
    }
    const path_rec& r = nw[i];
    if (!may_have_partner(r)) continue;
    const std::int32_t x = have.find(complement(r));
    if (x != 0) offer(r.vertex, x);
  }
}

void empty_have() {
  have.clear();
  have_max_len = 0;
}

// The vertices find_start passed on its way down, from the start vertex to
// the one above the centroid.
std::vector<std::int32_t> way_down;

// One subtree's records in nw (from the end of the one before), and how far
// they reach.
struct Segment {
  std::uint32_t last;          // one past its last record
  std::int32_t deepest;        // most edges of a record's path
  std::int32_t deepest_after;  // the same over the subtrees after this one
};
std::vector<Segment> segments;

// The most edges of a path recorded by the current dfs.
std::int32_t deepest_recorded = 0;

// Collects every subtree of centroid c into nw, one segment each, in list
// order, pairing c with the vertices exactly NS and NL away on the way.
void collect_subtrees(std::int32_t c, std::int32_t size) {
  segments.clear();
  // Reserved once at the size of the component, so that growing does not
  // touch fresh memory (the largest component comes first).
  segments.reserve(g[c].size());
  nw.reserve(static_cast<std::size_t>(size));
  for (const auto& [v, w] : g[c]) {
    if (del[v] != 0) continue;
    deepest_recorded = 0;
    dfs(v, w, 1, c);
    segments.push_back({static_cast<std::uint32_t>(nw.size()), deepest_recorded, 0});
  }
}

// Splits the component rooted at `a` whose sizes, in that rooting, S holds.
//
// Sizes are kept up to date rather than walked again: removing the centroid
// c leaves each subtree below c with its sizes as they are, rooted at its
// top, and the rest of the component, still rooted at `a`, smaller by S[c]
// only along the way from `a` down to c. So the only sizing walk is the
// first one, in `get` (none when the tree comes with its sizes), and the
// collecting walks need not go deeper than NL edges.
void split(std::int32_t a) {
  const std::int32_t size = S[a];
  if (size == 1) {  // a lone vertex has no pairs
    del[a] = 1;
    return;
  }
  ROOT = a;
  const std::int32_t c = find_start(a, -1);
  const std::int32_t above = way_down.empty() ? -1 : way_down.back();
  for (std::int32_t x : way_down) S[x] -= S[c];
  del[c] = 1;
  // No path in a component is longer than its vertex count less one.
  if (NL >= 1 && size - 1 >= NL) {
    collect_subtrees(c, size);
    // Subtree i can meet an earlier one only if their depths add up to NL,
    // and is worth merging only if a later one reaches far enough: in a
    // bushy component most centroids need no table at all.
    //
    // There are at most as many keys as records to merge, but many paths may
    // share one (a star of 100,000 leaves has one per weight): the table
    // starts small and, past that, grows at once to room for them all.
    std::int32_t later = 0;
    std::size_t to_merge = 0;
    for (std::size_t i = segments.size(); i-- > 0;) {
      segments[i].deepest_after = later;
      later = std::max(later, segments[i].deepest);
      if (segments[i].deepest + segments[i].deepest_after >= NL) {
        to_merge += segments[i].last - (i == 0 ? 0 : segments[i - 1].last);
      }
    }
    have.prepare(std::min(to_merge, std::size_t{4096}), to_merge);
    std::int32_t earlier = 0;
    std::size_t first = 0;
    for (const Segment& part : segments) {
      if (part.deepest + earlier >= NL) match_against_have(first, part.last);
      if (part.deepest + part.deepest_after >= NL) merge_into_have(first, part.last, part.deepest);
      earlier = std::max(earlier, part.deepest);
      first = part.last;
    }
    nw.clear();
    empty_have();
  }
  for (const auto& [v, w] : g[c]) {
    if (del[v] == 0) split(v == above ? a : v);
  }
}

}  // namespace

std::int32_t make_size(std::int32_t u, std::int32_t parent) {
  walk(
      u, 0, 0, parent,
      [](std::int32_t v, std::int64_t, std::int32_t) {
        S[v] = 1;
        return true;
      },
      [](std::int32_t v, std::int32_t above) { S[above] += S[v]; });
  return S[u];
}

std::int32_t find_start(std::int32_t u, std::int32_t parent) {
  const std::int32_t half = S[ROOT] / 2;
  way_down.clear();
  for (;;) {
    std::int32_t next = -1;
    for (const auto& [v, w] : g[u]) {
      if (del[v] == 0 && v != parent && S[v] >= half) {
        next = v;
        break;
      }
    }
    if (next < 0) return u;
    way_down.push_back(u);
    parent = u;
    u = next;
  }
}

void dfs(std::int32_t u, std::int64_t sum, std::int32_t len, std::int32_t parent) {
  const auto enter = [parent](std::int32_t v, std::int64_t path_sum, std::int32_t path_len) {
    // A path of NL edges can only end at the centroid (the walk starts below
    // it, so `parent` is the centroid); two subtrees' paths meet there with
    // fewer edges each. Nothing deeper can be part of an answer.
    if (path_len == NL) {
      if (path_sum == NS) offer(id_of[parent], id_of[v]);
      return false;
    }
    nw.push_back({path_sum, path_len, id_of[v]});
    deepest_recorded = std::max(deepest_recorded, path_len);
    return true;
  };
  walk(u, sum, len, parent, enter, [](std::int32_t, std::int32_t) {});
}

void get(std::int32_t a) {
  if (a != S_root) make_size(a, -1);
  S_root = 0;  // split changes S
  split(a);
}

}  // namespace vorlin
