#include "search/decompose.hpp"

#include <algorithm>
#include <memory>
#include <mutex>

#include "search/walk.hpp"
#include "util/bucket_offsets.hpp"
#include "util/team_error.hpp"

namespace vorlin {
namespace {

// How many records ahead a table probe is prefetched.
constexpr std::size_t kAhead = 8;

// A task keeps the room of its record buffer for the next up to this size
// (16 MiB).
constexpr std::size_t kKeptRecords = std::size_t{1} << 20;

// What a task of the search found: its best pair and the pairs it counted.
struct Found {
  std::pair<std::int32_t, std::int32_t> best{0, 0};
  std::uint64_t counted = 0;

  void add(std::pair<std::int32_t, std::int32_t> pair, std::uint64_t count) {
    if (pair.first != 0 && (best.first == 0 || pair < best)) best = pair;
    counted += count;
  }
};

// The pieces waiting for a task, and what the tasks of a search on several
// threads found, each task adding its own when it ends. A task carries no
// data of its own: it takes a piece from here. (The OpenMP runtime reuses a
// finished task's memory for the next without a synchronisation the thread
// sanitizer can see, so data carried in a task reads as a race; a mutex it
// does see.) Tasks are made only for pieces of task_min_size vertices and
// more, so the lock is taken seldom.
struct TaskBoard {
  std::mutex lock;
  std::vector<std::int32_t> pieces;
  Found found;
  // Set only while a team of threads runs the search: tasks made outside
  // one would run at once, and what they found would be lost.
  bool in_team = false;
  // What a task threw, thrown again once the team is done.
  TeamError error;
};
TaskBoard board;

// The calling thread's own state for a split, looked up once rather than per
// subtree or record: a star has a subtree per leaf, a binary tree a split per
// vertex. What it finds goes to `ans` and `pairs`, or, in a task, to the
// task's own Found.
struct OwnState {
  std::vector<path_rec>& records = nw;
  SplitScratch& scratch = vorlin::scratch;
  std::int32_t& root = ROOT;
  std::pair<std::int32_t, std::int32_t>& best;
  std::uint64_t& counted;

  OwnState() : best(ans), counted(pairs) {}
  explicit OwnState(Found& found) : best(found.best), counted(found.counted) {}

  // offer, on `best`.
  void offer(std::int32_t u, std::int32_t x) {
    const std::pair<std::int32_t, std::int32_t> p{std::min(u, x), std::max(u, x)};
    if (best.first == 0 || p < best) best = p;
  }
};

// dfs, with the thread's own state at hand, handing each record to
// `keep(record)`.
template <class Keep>
void collect_with(OwnState& own, std::int32_t u, std::int64_t sum, std::int32_t len,
                  std::int32_t parent, Keep&& keep);

// dfs, with the thread's own state at hand.
void collect(OwnState& own, std::int32_t u, std::int64_t sum, std::int32_t len,
             std::int32_t parent) {
  collect_with(own, u, sum, len, parent, [&own](const path_rec& r) { own.records.push_back(r); });
}

// The key a partner of `r` must have; records have len < NL, which keeps
// NL - len within 32 bits.
PathKey complement(const path_rec& r) {
  return {std::int64_t{NS} - r.sum, NL - r.len};
}

// The two questions, each with its own kind of table: the best pair alone
// (`have`), or the best pair and how many pairs qualify (`have_counted`).
// The decomposition below is one, whichever table it fills.
template <class Value>
HaveTable<Value>& table();

template <>
HaveTable<SmallestVertex>& table() {
  return have;
}

template <>
HaveTable<VertexAndCount>& table() {
  return have_counted;
}

SmallestVertex value_of(const path_rec& r, SmallestVertex) {
  return {r.vertex};
}

VertexAndCount value_of(const path_rec& r, VertexAndCount) {
  return {r.vertex, 1};
}

// `r` meets the paths of value `x` at the centroid: a pair for each.
void matched(OwnState& own, const path_rec& r, SmallestVertex x) {
  own.offer(r.vertex, x.vertex);
}

void matched(OwnState& own, const path_rec& r, VertexAndCount x) {
  own.offer(r.vertex, x.vertex);
  own.counted += static_cast<std::uint64_t>(x.count);
}

// The calling thread's own state for a split, looked up once rather than per
// subtree or record: a star has a subtree per leaf.
template <class Value>
struct Own : OwnState {
  using OwnState::OwnState;
  HaveTable<Value>& table = vorlin::table<Value>();
};

// find_start's walk, for a component of S[root] vertices, keeping the
// vertices it passes in `way_down`.
std::int32_t descend(std::int32_t root, std::int32_t u, std::int32_t parent,
                     std::vector<std::int32_t>& way_down) {
  const std::int32_t half = S[root] / 2;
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

// Merges `count` records, record(0) to record(count - 1), into the table.
// Writes scratch.have_max_len.
template <class Value, class Record>
void merge_records(Own<Value>& own, std::size_t count, Record&& record) {
  HaveTable<Value>& into = own.table;
  std::int32_t deepest = own.scratch.have_max_len;
  for (std::size_t i = 0; i < count; ++i) {
    if (i + kAhead < count) into.prefetch({record(i + kAhead).sum, record(i + kAhead).len});
    const path_rec& r = record(i);
    into.merge({r.sum, r.len}, value_of(r, Value{}));
    deepest = std::max(deepest, r.len);
  }
  own.scratch.have_max_len = deepest;
}

// Offers each of `count` records, record(0) to record(count - 1), its best
// partner in the table (and counts its partners). Reads scratch.have_max_len.
template <class Value, class Record>
void match_records(Own<Value>& own, std::size_t count, Record&& record) {
  const HaveTable<Value>& in = own.table;
  // A partner's path has at least one edge and at most have_max_len.
  const std::int32_t longest = own.scratch.have_max_len;
  const auto may_have_partner = [longest](const path_rec& r) { return NL - r.len <= longest; };
  for (std::size_t i = 0; i < count; ++i) {
    if (i + kAhead < count && may_have_partner(record(i + kAhead))) {
      in.prefetch(complement(record(i + kAhead)));
    }
    const path_rec& r = record(i);
    if (!may_have_partner(r)) continue;
    const Value x = in.find(complement(r));
    if (!x.empty()) matched(own, r, x);
  }
}

// The records nw[first, last), as merge_records and match_records take them.
inline auto records_in(const std::vector<path_rec>& records, std::size_t first) {
  return [&records, first](std::size_t i) -> const path_rec& { return records[first + i]; };
}

// Collects every subtree of centroid c into nw, one segment each, in list
// order, pairing c with the vertices exactly NS and NL away on the way.
// Writes scratch.segments and, through dfs, scratch.deepest_recorded.
template <class Value>
void collect_subtrees(Own<Value>& own, std::int32_t c, std::int32_t size) {
  std::vector<path_rec>& records = own.records;
  std::vector<Segment>& segments = own.scratch.segments;
  segments.clear();
  // Reserved once at the size of the component, so that growing does not
  // touch fresh memory (the largest component comes first).
  segments.reserve(g[c].size());
  records.reserve(static_cast<std::size_t>(size));
  for (const auto& [v, w] : g[c]) {
    if (del[v] != 0) continue;
    own.scratch.deepest_recorded = 0;
    collect(own, v, w, 1, c);
    segments.push_back(
        {static_cast<std::uint32_t>(records.size()), own.scratch.deepest_recorded, 0});
  }
}

// Finds the pairs through centroid c of a component of `size` vertices:
// collects its subtrees, then matches and merges them in turn. Leaves the
// table and nw empty.
template <class Value>
void pair_through(Own<Value>& own, std::int32_t c, std::int32_t size) {
  collect_subtrees(own, c, size);
  std::vector<Segment>& segments = own.scratch.segments;
  // Subtree i can meet an earlier one only if their depths add up to NL, and
  // is worth merging only if a later one reaches far enough: in a bushy
  // component most centroids need no table at all. In 64 bits: two depths
  // below 2^31 may not add up within 32.
  //
  // There are at most as many keys as records to merge, but many paths may
  // share one (a star of 100,000 leaves has one per weight): the table starts
  // small and, past that, grows at once to room for them all.
  std::int32_t later = 0;
  std::size_t to_merge = 0;
  for (std::size_t i = segments.size(); i-- > 0;) {
    segments[i].deepest_after = later;
    later = std::max(later, segments[i].deepest);
    if (std::int64_t{segments[i].deepest} + segments[i].deepest_after >= NL) {
      to_merge += segments[i].last - (i == 0 ? 0 : segments[i - 1].last);
    }
  }
  HaveTable<Value>& have_here = own.table;
  have_here.prepare(std::min(to_merge, std::size_t{4096}), to_merge);
  std::int32_t earlier = 0;
  std::size_t first = 0;
  for (const Segment& part : segments) {
    if (std::int64_t{part.deepest} + earlier >= NL) {
      match_records(own, part.last - first, records_in(own.records, first));
    }
    if (std::int64_t{part.deepest} + part.deepest_after >= NL) {
      merge_records(own, part.last - first, records_in(own.records, first));
    }
    earlier = std::max(earlier, part.deepest);
    first = part.last;
  }
  own.records.clear();
  have_here.clear();
  own.scratch.have_max_len = 0;
}

// The least vertices a centroid's subtrees must have on average for the
// team to share its pairs.
constexpr std::int32_t kMinSharedSubtree = 64;

// How many records ahead the parts' scattered records are asked for.
constexpr std::size_t kRecordsAhead = 32;

// How many parts the work at a centroid is cut into per thread, so that a
// thread that finishes early takes another.
constexpr std::size_t kPartsPerThread = 4;
// The count table is runs times parts, and there are about as many runs as
// parts: 4 a thread at -j 1024 made it 128 MiB, summed on one thread.
constexpr std::size_t kMostParts = 256;

// The key of `r`, or of the partner it needs, whichever comes first: a
// record and its partners share it, so a table that holds only the keys
// of one share can match them.
PathKey shared_key(const path_rec& r) {
  const PathKey own{r.sum, r.len};
  const PathKey partner = complement(r);
  return std::min(own, partner);
}

// pair_through on every thread, for the largest components, whose centroid
// would otherwise keep the rest of the team waiting.
//
// The subtrees are collected at once, each into its own stretch of one
// array (a subtree has no more records than vertices). The records are then
// dealt into parts by a keyed hash of shared_key, each part keeping them in
// the order of the array; a part is matched and merged as pair_through would
// the whole, subtree after subtree, in a table of its own. A record's
// partners all lie in its part, so every qualifying pair is found in exactly
// one; the best pair is the smallest found and the count the sum, whatever
// the order the parts ran in. `above` is the vertex above c (-1 for none),
// whose piece is the component less c's subtree.
template <class Value>
void pair_through_on_threads(Own<Value>& own, std::int32_t c, std::int32_t above,
                             std::int32_t size) {
  TeamError errors;
  struct Subtree {
    std::int32_t top;
    std::int32_t weight;
    std::uint32_t first;  // where its stretch starts
    std::uint32_t room;   // its vertices
    std::uint32_t count = 0;
    std::int32_t deepest = 0;
    bool match = false;
    bool merge = false;
  };
  std::vector<Subtree> subtrees;
  std::uint32_t room = 0;
  for (const auto& [v, w] : g[c]) {
    if (del[v] != 0) continue;
    const std::int32_t vertices = v == above ? size - S[c] : S[v];
    subtrees.push_back({v, w, room, static_cast<std::uint32_t>(vertices)});
    room += static_cast<std::uint32_t>(vertices);  // at most size - 1 in all
  }
  // Runs of neighbouring subtrees of about equal room, one task each: a
  // star's leaves are many, a path's two halves few.
  const std::size_t parts =
      std::min(kPartsPerThread * static_cast<std::size_t>(search_threads), kMostParts);
  const std::uint32_t run_room =
      std::max<std::uint32_t>(static_cast<std::uint32_t>(room / parts), 1);
  std::vector<std::size_t> runs{0};  // each run's first subtree, then the end
  for (std::size_t i = 0; i < subtrees.size();) {
    std::uint32_t taken = 0;
    while (i < subtrees.size() && taken < run_room) taken += subtrees[i++].room;
    runs.push_back(i);
  }
  const std::size_t run_count = runs.size() - 1;
  // The records are dealt into parts by a keyed hash of shared_key, each
  // part keeping them in the order of the array: each is counted, per run
  // and part, as it is collected and its part noted beside it; then the
  // counts give each run its offsets in each part, and it places its own.
  const PathKeyHash spread;
  const auto part_of = [&spread, parts](const path_rec& rec) {
    return static_cast<std::uint16_t>(((spread(shared_key(rec)) >> 32) * parts) >> 32);
  };
  // Left unwritten until the thread that collects a stretch fills it.
  const auto records = std::make_unique_for_overwrite<path_rec[]>(room);
  const auto part = std::make_unique_for_overwrite<std::uint16_t[]>(room);
  std::vector<std::uint64_t> at(run_count * parts, 0);  // per run, per part
  std::vector<Found> run_found(run_count);
#pragma omp parallel for num_threads(search_threads) schedule(dynamic, 1)
  for (std::size_t r = 0; r < run_count; ++r) {
    errors.run([&] {
      ready_thread();
      OwnState mine(run_found[r]);
      std::uint64_t* const in_part = at.data() + r * parts;
      for (std::size_t i = runs[r]; i < runs[r + 1]; ++i) {
        Subtree& t = subtrees[i];
        std::uint32_t k = t.first;
        mine.scratch.deepest_recorded = 0;
        collect_with(mine, t.top, t.weight, 1, c, [&](const path_rec& rec) {
          records[k] = rec;
          ++in_part[part[k++] = part_of(rec)];
        });
        t.count = k - t.first;
        t.deepest = mine.scratch.deepest_recorded;
      }
    });
  }
  errors.rethrow();
  // Which subtrees can meet an earlier one, and which a later one, as in
  // pair_through; those that can do neither are dealt all the same, and
  // passed over.
  std::int32_t later = 0;
  for (std::size_t i = subtrees.size(); i-- > 0;) {
    subtrees[i].merge = std::int64_t{subtrees[i].deepest} + later >= NL;
    later = std::max(later, subtrees[i].deepest);
  }
  std::int32_t earlier = 0;
  for (Subtree& t : subtrees) {
    t.match = std::int64_t{t.deepest} + earlier >= NL;
    earlier = std::max(earlier, t.deepest);
  }
  // The same, a byte a subtree, for the parts: each reads a few of a star's
  // leaves, a cache miss apiece in `subtrees`.
  constexpr std::uint8_t kMatches = 1;
  constexpr std::uint8_t kMerges = 2;
  std::vector<std::uint8_t> takes(subtrees.size());
  for (std::size_t i = 0; i < subtrees.size(); ++i) {
    takes[i] = static_cast<std::uint8_t>((subtrees[i].match ? kMatches : 0) |
                                         (subtrees[i].merge ? kMerges : 0));
  }
  std::vector<std::uint64_t> part_first;
  bucket_offsets(at, run_count, parts, part_first);
  const std::uint64_t placed = part_first[parts];
  // Parts list their records by place in the array, four bytes each rather
  // than a copy of sixteen: at 10^7 vertices a copy was the run's peak.
  const auto dealt = std::make_unique_for_overwrite<std::uint32_t[]>(placed);
#pragma omp parallel for num_threads(search_threads) schedule(dynamic, 1)
  for (std::size_t r = 0; r < run_count; ++r) {
    errors.run([&] {
      std::uint64_t* const in_part = at.data() + r * parts;
      for (std::size_t i = runs[r]; i < runs[r + 1]; ++i) {
        const Subtree& t = subtrees[i];
        for (std::uint32_t k = t.first; k < t.first + t.count; ++k) dealt[in_part[part[k]]++] = k;
      }
    });
  }
  errors.rethrow();
  std::vector<Found> part_found(parts);
#pragma omp parallel for num_threads(search_threads) schedule(dynamic, 1)
  for (std::size_t p = 0; p < parts; ++p) {
    errors.run([&] {
      ready_thread();
      Own<Value> mine(part_found[p]);
      const std::uint64_t end = part_first[p + 1];
      const auto to_merge = static_cast<std::size_t>(end - part_first[p]);
      mine.table.prepare(std::min(to_merge, std::size_t{4096}), to_merge);
      std::size_t i = 0;  // the subtree of the last record taken
      for (std::uint64_t from = part_first[p]; from < end;) {
        // The next record's subtree, looked for from the last one's by steps
        // that double, and its records in this part.
        std::size_t step = 1;
        while (i + step < subtrees.size() && subtrees[i + step].first <= dealt[from]) {
          i += step;
          step *= 2;
        }
        const auto after = std::upper_bound(
            subtrees.begin() + static_cast<std::ptrdiff_t>(i),
            subtrees.begin() + static_cast<std::ptrdiff_t>(std::min(i + step, subtrees.size())),
            dealt[from], [](std::uint32_t k, const Subtree& t) { return k < t.first; });
        i = static_cast<std::size_t>(after - subtrees.begin()) - 1;
        const std::uint32_t past = subtrees[i].first + subtrees[i].count;
        std::uint64_t stop = from + 1;
        while (stop < end && dealt[stop] < past) ++stop;
        // The records lie apart in the array: each is asked for well ahead.
        const auto record = [&records, &dealt, from, stop](std::size_t j) -> const path_rec& {
          if (from + j + kRecordsAhead < stop) {
            __builtin_prefetch(&records[dealt[from + j + kRecordsAhead]]);
          }
          return records[dealt[from + j]];
        };
        const auto count = static_cast<std::size_t>(stop - from);
        if ((takes[i] & kMatches) != 0) match_records(mine, count, record);
        if ((takes[i] & kMerges) != 0) merge_records(mine, count, record);
        from = stop;
      }
      mine.table.clear();
      mine.scratch.have_max_len = 0;
    });
  }
  errors.rethrow();
  for (const std::vector<Found>* found : {&run_found, &part_found}) {
    for (const Found& f : *found) {
      if (f.best.first != 0) own.offer(f.best.first, f.best.second);
      own.counted += f.counted;
    }
  }
}

// Splits the component entered at `entry`, whose sizes, rooted there, S
// holds. Reads scratch.way_down after find_start.
//
// Sizes are kept up to date rather than walked again: removing the centroid
// c leaves each subtree below c with its sizes as they are, rooted at its
// top, and the rest of the component, still rooted at `entry`, smaller by
// S[c] only along the way from `entry` down to c. So the only sizing walk is
// the first one, in `get` (none when the tree comes with its sizes), and the
// collecting walks need not go deeper than NL edges.
template <class Value>
void split(Own<Value>& own, std::int32_t entry);

template <class Value>
void split_a_waiting_piece();

// Removes the centroid of the component entered at `entry` and finds the
// pairs through it; returns it, or -1 for a lone vertex, and in `above` the
// vertex above it, rooted at `entry` (-1 for none).
template <class Value>
std::int32_t remove_centroid(Own<Value>& own, std::int32_t entry, std::int32_t& above,
                             bool on_threads = false) {
  const std::int32_t size = S[entry];
  if (size == 1) {  // a lone vertex has no pairs
    del[entry] = 1;
    return -1;
  }
  own.root = entry;
  const std::vector<std::int32_t>& way_down = own.scratch.way_down;
  const std::int32_t c = descend(entry, entry, -1, own.scratch.way_down);
  above = way_down.empty() ? -1 : way_down.back();
  for (std::int32_t x : way_down) S[x] -= S[c];
  del[c] = 1;
  // No path in a component is longer than its vertex count less one.
  if (NL >= 1 && size - 1 >= NL) {
    // Many small subtrees (a star's leaves) cost the team more to share
    // out than one thread takes over them.
    const auto few_subtrees = [c, size] {
      return std::count_if(g[c].begin(), g[c].end(), [](const Adjacency& a) {
               return del[a.neighbour] == 0;
             }) <= size / kMinSharedSubtree;
    };
    if (on_threads && few_subtrees()) {
      pair_through_on_threads(own, c, above, size);
    } else {
      pair_through(own, c, size);
    }
  }
  return c;
}

// The pieces left by removing c from the component entered at `entry`: each
// neighbour's, entered at it, but the one above c, entered at `entry`.
template <class Fn>
void for_each_piece(std::int32_t entry, std::int32_t c, std::int32_t above, Fn&& fn) {
  for (const auto& [v, w] : g[c]) {
    if (del[v] == 0) fn(v == above ? entry : v);
  }
}

// Splits a piece: a large one, when several threads run, as a task of its
// own, with the tables of the thread that runs it and a Found of its own.
// Each task writes S and del of its piece only, and reads them elsewhere
// only of removed vertices, whose flags were set before it was made. Whatever
// thread runs a task, and in whatever order, the best pair is the smallest
// of all found and the count their sum.
template <class Value>
void split_piece(Own<Value>& own, std::int32_t piece) {
  if (board.in_team && S[piece] >= task_min_size) {
    {
      const std::lock_guard<std::mutex> hold(board.lock);
      board.pieces.push_back(piece);
    }
#pragma omp task
    split_a_waiting_piece<Value>();
  } else {
    split(own, piece);
  }
}

// A task's work: one of the pieces waiting (each task made has one).
template <class Value>
void split_a_waiting_piece() {
  std::int32_t piece = 0;
  {
    const std::lock_guard<std::mutex> hold(board.lock);
    piece = board.pieces.back();
    board.pieces.pop_back();
  }
  board.error.run([piece] {
    ready_thread();
    Found found;
    Own<Value> mine(found);
    split(mine, piece);
    // Pieces split at the same time are apart, so their records together
    // are no more than the tree's; a thread that kept the room of every
    // large piece it had split would hold more. Let it go for the next
    // piece, on whatever thread (main has malloc share its memory among
    // threads).
    if (mine.records.capacity() >= kKeptRecords) std::vector<path_rec>().swap(mine.records);
    const std::lock_guard<std::mutex> hold(board.lock);
    board.found.add(found.best, found.counted);
  });
}

// Splits the component entered at `entry`, whose sizes, rooted there, S
// holds.
//
// Sizes are kept up to date rather than walked again: removing the centroid
// c leaves each subtree below c with its sizes as they are, rooted at its
// top, and the rest of the component, still rooted at `entry`, smaller by
// S[c] only along the way from `entry` down to c. So the only sizing walk is
// the first one, in `get` (none when the tree comes with its sizes), and the
// collecting walks need not go deeper than NL edges.
template <class Value>
void split(Own<Value>& own, std::int32_t entry) {
  std::int32_t above = -1;
  const std::int32_t c = remove_centroid(own, entry, above);
  if (c < 0) return;
  for_each_piece(entry, c, above, [&own](std::int32_t piece) { split_piece(own, piece); });
}

// Splits the component entered at `entry` on `search_threads` threads when its
// pieces are large enough to be worth them, else on the calling thread
// alone: its first centroid is removed here, and a team of threads started
// only if one of the pieces it leaves is to be a task (not for a star, whose
// pieces are its leaves). What the tasks found is added to the calling
// thread's `ans` and `pairs` once all have ended.
template <class Value>
void split_on_threads(std::int32_t entry) {
  Own<Value> own;
  // Starting a team costs about as much as splitting 10,000 vertices: below
  // 16 times the smallest task, one thread is as fast (bench/README.md).
  if (search_threads <= 1 || S[entry] / 16 < task_min_size) {
    split(own, entry);
    return;
  }
  // The first centroid's pairs are found by the whole team from 128 times
  // the smallest task on: below that its dozens of parts cost more than they
  // save (a star of 100,099 leaves took twice as long on 15 threads as on
  // one).
  const bool team_pairs = S[entry] / 128 >= task_min_size;
  std::int32_t above = -1;
  const std::int32_t c = remove_centroid(own, entry, above, team_pairs);
  if (c < 0) return;
  bool worth_tasks = false;
  for_each_piece(entry, c, above,
                 [&](std::int32_t piece) { worth_tasks |= S[piece] >= task_min_size; });
  const auto split_pieces = [&] {
    for_each_piece(entry, c, above, [&own](std::int32_t piece) { split_piece(own, piece); });
  };
  if (!worth_tasks) {
    split_pieces();
    return;
  }
  {
    const std::lock_guard<std::mutex> hold(board.lock);
    board.found = {};
  }
  board.in_team = true;  // read by the team's tasks, made after it is set
#pragma omp parallel num_threads(search_threads)
#pragma omp master
  {
#pragma omp taskgroup
    split_pieces();
  }  // every task, and every task those made, has ended here
  board.in_team = false;
  board.error.rethrow();
  const std::lock_guard<std::mutex> hold(board.lock);
  if (board.found.best.first != 0) offer(board.found.best.first, board.found.best.second);
  pairs += board.found.counted;
}

}  // namespace

std::int32_t make_size(std::int32_t u, std::int32_t parent) {
  walk(
      scratch.walk_stack, u, 0, 0, parent,
      [](std::int32_t v, std::int64_t, std::int32_t) {
        S[v] = 1;
        return true;
      },
      [](std::int32_t v, std::int32_t above) { S[above] += S[v]; });
  return S[u];
}

std::int32_t find_start(std::int32_t u, std::int32_t parent) {
  return descend(ROOT, u, parent, scratch.way_down);
}

void dfs(std::int32_t u, std::int64_t sum, std::int32_t len, std::int32_t parent) {
  OwnState own;
  collect(own, u, sum, len, parent);
}

namespace {

template <class Keep>
void collect_with(OwnState& own, std::int32_t u, std::int64_t sum, std::int32_t len,
                  std::int32_t parent, Keep&& keep) {
  std::int32_t& deepest = own.scratch.deepest_recorded;
  const auto enter = [parent, &own, &keep, &deepest](std::int32_t v, std::int64_t path_sum,
                                                     std::int32_t path_len) {
    // A path of NL edges can only end at the centroid (the walk starts below
    // it, so `parent` is the centroid); two subtrees' paths meet there with
    // fewer edges each. Nothing deeper can be part of an answer.
    if (path_len == NL) {
      if (path_sum == NS) {
        own.offer(id_of[parent], id_of[v]);
        if (counting) ++own.counted;
      }
      return false;
    }
    keep(path_rec{path_sum, path_len, id_of[v]});
    deepest = std::max(deepest, path_len);
    return true;
  };
  walk_pre_order(own.scratch.walk_stack, u, sum, len, parent, enter);
}

}  // namespace

void get(std::int32_t entry) {
  if (entry != sized_from) make_size(entry, -1);
  sized_from = 0;  // split changes S
  if (counting) {
    split_on_threads<VertexAndCount>(entry);
  } else {
    split_on_threads<SmallestVertex>(entry);
  }
}

}  // namespace vorlin
