// Every qualifying pair through one centroid between two of its subtrees,
// in increasing order as far as the list of the smallest (listed_pairs.hpp)
// takes them, for --pairs: the table of the usual search keeps one vertex a
// key, the smallest, where a list needs them all.
//
// The records that may meet another subtree's are first put in the table,
// which then tells those whose partner's key is there at all, and the
// smallest vertex of that key: the smaller of it and the record's own
// bounds the first vertex of every pair the record is in (its `low`). Only
// those whose low can still start a pair below the list's bar are kept, and
// of them, a round at a time, those of the smallest lows, twice as many
// each round (the first centroid of a random tree of 10^6 vertices has 10^8
// pairs, and its records, sorted whole, took as long as the whole search):
// the records of low at most L hold every pair whose first vertex is at
// most L, which a round lists, and once the list's bar starts at L or below,
// no later round can list more. Each round's records are sorted by key and
// vertex. A key's records
// meet those of its complement, each pair of such groups once, a group with
// itself when it is its own complement. For each x of one group, in
// increasing order, the other group is read from its first vertex above x,
// over x's own subtree in one step (the next place whose subtree differs),
// until a pair no smaller than the list's largest: so each pair (x, y),
// x < y, is met once, from x, and the reading stops at the list's bar.
// O(m log m) for the m records kept, plus the pairs listed; O(m) table
// operations and selections for the records with partners.
//
// The centroid's own pairs are offered as the usual search finds them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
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

// The records of the first round: enough for a few lists' worth of pairs.
inline constexpr std::size_t kFirstRoundRecords = 1024;

// The calling thread's records kept for listing and, for each place, the
// next place whose subtree differs; reused centroid after centroid.
struct ListingScratch {
  std::vector<VertexId> lows;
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
inline void list_groups(SplitState& state, const ListingScratch& s, VertexId after, std::size_t a,
                        std::size_t a_end, std::size_t b, std::size_t b_end) {
  std::vector<ListedPair>& listed = state.at->listed.pairs();
  std::size_t above = b;  // the first place of b's group above x, as x grows
  for (; a < a_end; ++a) {
    const VertexId x = s.kept[a].r.vertex;
    if (x <= after) continue;  // listed by an earlier round
    // Every later x starts a pair larger than the bar.
    if (x > bar_start(listed)) return;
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

// Calls visit(r, i) for each record r, of subtree i, of the subtrees
// `takes` says may meet another, that has fewer than q.NL edges.
template <class Size, class RecordsOf, class Visit>
void for_each_meeting(const Question& q, std::size_t count, const std::vector<std::uint8_t>& takes,
                      Size&& size, RecordsOf&& records_of, Visit&& visit) {
  for (std::size_t i = 0; i < count; ++i) {
    if ((takes[i] & (kMatches | kMerges)) == 0) continue;
    const auto record = records_of(i);
    for (std::size_t j = 0, end = size(i); j < end; ++j) {
      const path_rec& r = record(j);
      if (r.len < q.NL) visit(r, i);
    }
  }
}

// Calls keep(r, i, low) for each record r, of subtree i, whose complement's
// key the table holds, low being the smaller of r's vertex and that key's.
template <class Value, class Size, class RecordsOf, class Keep>
void for_each_with_partner(SplitTables<Value>& state, const Question& q, std::size_t count,
                           const std::vector<std::uint8_t>& takes, Size&& size,
                           RecordsOf&& records_of, Keep&& keep) {
  for_each_meeting(q, count, takes, size, records_of, [&](const path_rec& r, std::size_t i) {
    const Value partner = state.table.find(complement(r, q));
    if (!partner.empty()) keep(r, i, std::min(r.vertex, partner.vertex));
  });
}

// Lists the pairs among kept[0, end) whose first vertex is above `after`.
inline void list_round(SplitState& state, const Question& q, std::size_t end, VertexId after) {
  ListingScratch& s = listing_scratch;
  std::sort(s.kept.begin(), s.kept.begin() + static_cast<std::ptrdiff_t>(end),
            [](const ListingRecord& a, const ListingRecord& b) {
              return key_less(a.r, b.r) || (same_key(a.r, b.r) && a.r.vertex < b.r.vertex);
            });
  s.next_other.resize(end);
  for (std::size_t at = end; at-- > 0;) {
    const bool same = at + 1 < end && s.kept[at + 1].subtree == s.kept[at].subtree;
    s.next_other[at] = same ? s.next_other[at + 1] : static_cast<std::uint32_t>(at + 1);
  }
  for (std::size_t group = 0; group < end;) {
    std::size_t group_end = group + 1;
    while (group_end < end && same_key(s.kept[group_end].r, s.kept[group].r)) ++group_end;
    const path_rec& first = s.kept[group].r;
    const PathKey other_key = complement(first, q);
    const path_rec other{other_key.sum, other_key.len, 0};
    if (same_key(other, first)) {
      list_groups(state, s, after, group, group_end, group, group_end);
    } else if (key_less(first, other)) {
      // Its complement's group lies after it, and pairs with it here alone.
      const auto from = std::lower_bound(
          s.kept.begin() + static_cast<std::ptrdiff_t>(group_end),
          s.kept.begin() + static_cast<std::ptrdiff_t>(end), other,
          [](const ListingRecord& a, const path_rec& key) { return key_less(a.r, key); });
      const auto other_first = static_cast<std::size_t>(from - s.kept.begin());
      std::size_t other_end = other_first;
      while (other_end < end && same_key(s.kept[other_end].r, other)) ++other_end;
      list_groups(state, s, after, group, group_end, other_first, other_end);
      list_groups(state, s, after, other_first, other_end, group, group_end);
    }
    group = group_end;
  }
}

// Lists the pairs through a centroid between two of its `count` subtrees
// for question `q`: those `takes` (choose_subtrees) says may meet another,
// subtree i of size(i) records, records_of(i) giving its j-th. Leaves the
// table empty.
template <class Value, class Size, class RecordsOf>
void list_subtrees(SplitTables<Value>& state, const Question& q, std::size_t count,
                   const std::vector<std::uint8_t>& takes, Size&& size, RecordsOf&& records_of) {
  ListingScratch& s = listing_scratch;
  std::size_t room = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if ((takes[i] & (kMatches | kMerges)) != 0) room += size(i);
  }
  if (room == 0) return;
  prepare_for(state.table, q.NL, room);
  for_each_meeting(q, count, takes, size, records_of, [&](const path_rec& r, std::size_t) {
    state.table.merge({r.sum, r.len}, Value::of_path(r.vertex));
  });
  // The lows alone first, four bytes a record, to choose each round's.
  const std::vector<ListedPair>& listed = state.at->listed.pairs();
  const VertexId bar = bar_start(listed);
  s.lows.clear();
  for_each_with_partner(state, q, count, takes, size, records_of,
                        [&](const path_rec&, std::size_t, VertexId low) {
                          if (low <= bar) s.lows.push_back(low);
                        });
  std::size_t take = std::max<std::size_t>(
      kFirstRoundRecords, static_cast<std::size_t>(2 * std::min<PairCount>(listed_most, room)));
  // The pairs that start at most `after` are listed.
  for (VertexId after = 0; after < bar && !s.lows.empty();) {
    VertexId through = bar;
    if (take < s.lows.size()) {
      std::nth_element(s.lows.begin(), s.lows.begin() + static_cast<std::ptrdiff_t>(take - 1),
                       s.lows.end());
      through = s.lows[take - 1];
    }
    s.kept.clear();
    for_each_with_partner(state, q, count, takes, size, records_of,
                          [&](const path_rec& r, std::size_t i, VertexId low) {
                            if (low <= through) {
                              s.kept.push_back({r, static_cast<std::uint32_t>(i)});
                            }
                          });
    list_round(state, q, s.kept.size(), after);
    if (bar_start(listed) <= through) break;
    after = through;
    take = 2 * s.kept.size();
  }
  done_with_table(state);
}

}  // namespace vorlin::internal::inline VORLIN_SUMS
