// Every qualifying pair through one centroid between two of its subtrees,
// in increasing order as far as the list of the smallest (listed_pairs.hpp)
// takes them, for --pairs: the table of the usual search keeps one vertex a
// key, the smallest, where a list needs them all.
//
// The records that may meet another subtree's are first put in the table,
// which then tells the few whose partner's key is there at all (in a random
// tree almost none); those are sorted by key and vertex. A key's records
// meet those of its complement, each pair of such groups once, a group with
// itself when it is its own complement. For each x of one group, in
// increasing order, the other group is read from its first vertex above x,
// over x's own subtree in one step (the next place whose subtree differs),
// until a pair no smaller than the list's largest: so each pair (x, y),
// x < y, is met once, from x, and the reading stops at the list's bar.
// O(m log m) for the m records kept, plus the pairs listed.
//
// The centroid's own pairs are offered as the usual search finds them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "search/centroid_pairs.hpp"
#include "search/listed_pairs.hpp"
#include "search/split_state.hpp"
#include "tree/sum_width.hpp"
#include "util/quantities.hpp"

namespace vorlin::internal::inline VORLIN_SUMS {

// A record kept for listing, with the subtree it came from.
struct ListingRecord {
  path_rec r;
  std::uint32_t subtree;
};

// The calling thread's records kept for listing and, for each place, the
// next place whose subtree differs; reused centroid after centroid.
struct ListingScratch {
  std::vector<ListingRecord> kept;
  std::vector<std::uint32_t> next_other;
};
inline thread_local ListingScratch listing_scratch;

inline bool key_less(const path_rec& a, const path_rec& b) {
  return a.sum < b.sum || (a.sum == b.sum && a.len < b.len);
}

inline bool same_key(const path_rec& a, const path_rec& b) {
  return a.sum == b.sum && a.len == b.len;
}

// Lists the pairs of each x of kept[a, a_end) with the vertices above x of
// kept[b, b_end) (one group, or a group and its complement) not in x's
// subtree, each x's until the list's bar.
inline void list_groups(SplitState& state, const ListingScratch& s, std::size_t a,
                        std::size_t a_end, std::size_t b, std::size_t b_end) {
  std::vector<ListedPair>& listed = state.at->listed;
  std::size_t above = b;  // the first place of b's group above x, as x grows
  for (; a < a_end; ++a) {
    const VertexId x = s.kept[a].r.vertex;
    // Every later x starts a pair larger than the bar.
    if (listing_full(listed) && x > listed.front().first) return;
    while (above < b_end && s.kept[above].r.vertex <= x) ++above;
    for (std::size_t at = above; at < b_end;) {
      if (s.kept[at].subtree == s.kept[a].subtree) {
        at = s.next_other[at];
        continue;
      }
      const ListedPair pair{x, s.kept[at].r.vertex};
      if (!list_pair(listed, pair)) break;
      keep_smaller_pair(state.at->best, pair);
      ++at;
    }
  }
}

// Keeps in listing_scratch those records, of the subtrees `takes` says may
// meet another, whose complement's key some record has, sorted by key and
// vertex.
template <class Value, class Size, class RecordsOf>
void keep_for_listing(SplitTables<Value>& state, const Question& q, std::size_t count,
                      const std::vector<std::uint8_t>& takes, Size&& size,
                      RecordsOf&& records_of) {
  const auto meets = [&takes](std::size_t i) { return (takes[i] & (kMatches | kMerges)) != 0; };
  std::size_t room = 0;
  for (std::size_t i = 0; i < count; ++i) room += meets(i) ? size(i) : 0;
  std::vector<ListingRecord>& kept = listing_scratch.kept;
  kept.clear();
  if (room == 0) return;
  prepare_for(state.table, q.NL, room);
  const auto for_each = [&](auto&& visit) {
    for (std::size_t i = 0; i < count; ++i) {
      if (!meets(i)) continue;
      const auto record = records_of(i);
      for (std::size_t j = 0, end = size(i); j < end; ++j) {
        const path_rec& r = record(j);
        if (r.len < q.NL) visit(r, i);
      }
    }
  };
  for_each([&](const path_rec& r, std::size_t) {
    state.table.merge({r.sum, r.len}, Value::of_path(r.vertex));
  });
  for_each([&](const path_rec& r, std::size_t i) {
    if (!state.table.find(complement(r, q)).empty()) {
      kept.push_back({r, static_cast<std::uint32_t>(i)});
    }
  });
  done_with_table(state);
  std::sort(kept.begin(), kept.end(), [](const ListingRecord& a, const ListingRecord& b) {
    return key_less(a.r, b.r) || (same_key(a.r, b.r) && a.r.vertex < b.r.vertex);
  });
}

// Lists the pairs through a centroid between two of its `count` subtrees
// for question `q`: those `takes` (choose_subtrees) says may meet another,
// subtree i of size(i) records, records_of(i) giving its j-th. Leaves the
// table empty.
template <class Value, class Size, class RecordsOf>
void list_subtrees(SplitTables<Value>& state, const Question& q, std::size_t count,
                   const std::vector<std::uint8_t>& takes, Size&& size, RecordsOf&& records_of) {
  ListingScratch& s = listing_scratch;
  keep_for_listing(state, q, count, takes, size, records_of);
  const std::size_t kept = s.kept.size();
  if (kept < 2) return;
  s.next_other.resize(kept);
  for (std::size_t at = kept; at-- > 0;) {
    const bool same = at + 1 < kept && s.kept[at + 1].subtree == s.kept[at].subtree;
    s.next_other[at] = same ? s.next_other[at + 1] : static_cast<std::uint32_t>(at + 1);
  }
  for (std::size_t group = 0; group < kept;) {
    std::size_t group_end = group + 1;
    while (group_end < kept && same_key(s.kept[group_end].r, s.kept[group].r)) ++group_end;
    const path_rec& first = s.kept[group].r;
    const PathKey other_key = complement(first, q);
    const path_rec other{other_key.sum, other_key.len, 0};
    if (same_key(other, first)) {
      list_groups(state, s, group, group_end, group, group_end);
    } else if (key_less(first, other)) {
      // Its complement's group lies after it, and pairs with it here alone.
      const auto from = std::lower_bound(
          s.kept.begin() + static_cast<std::ptrdiff_t>(group_end), s.kept.end(), other,
          [](const ListingRecord& a, const path_rec& key) { return key_less(a.r, key); });
      const auto other_first = static_cast<std::size_t>(from - s.kept.begin());
      std::size_t other_end = other_first;
      while (other_end < kept && same_key(s.kept[other_end].r, other)) ++other_end;
      list_groups(state, s, group, group_end, other_first, other_end);
      list_groups(state, s, other_first, other_end, group, group_end);
    }
    group = group_end;
  }
}

}  // namespace vorlin::internal::VORLIN_SUMS
