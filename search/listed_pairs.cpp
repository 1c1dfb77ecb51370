/*
 * Feeds finds, a single offered pair or another task's whole list, through list_pair, which
 * applies the size limit and the shared bar.
 */
#include "search/listed_pairs.hpp"

#include "search/split_state.hpp"

namespace vorlin::internal::inline VORLIN_SUMS {

void merge_listed(std::vector<ListedPair>& into, const std::vector<ListedPair>& other) {
  for (const ListedPair& pair : other) list_pair(into, pair);
}

void merge_listed(std::vector<ListedPair>& into, std::vector<ListedPair>&& other) {
  // Swapped first so that the shorter list is re-added: 3 pairs, not 1,000.
  if (into.size() < other.size()) into.swap(other);
  merge_listed(into, other);
  std::vector<ListedPair>().swap(other);
}

void list_offered(FoundPairs& found, ListedPair pair) {
  list_pair(found.listed.pairs(), pair);
}

}  // namespace vorlin::internal::VORLIN_SUMS
