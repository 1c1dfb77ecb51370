#include "tree_gen.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <charconv>
#include <cstring>
#include <limits>
#include <memory>

namespace vorlin::gen {
namespace {

constexpr std::array<std::string_view, 8> kNames = {"random", "path",  "star", "caterpillar",
                                                    "binary", "broom", "deep", "short_paths"};

std::int32_t uniform(std::mt19937_64& rng, std::int32_t lo, std::int32_t hi) {
  return std::uniform_int_distribution<std::int32_t>(lo, hi)(rng);
}

// Parent (0-based) of vertex i >= 1 in the given shape.
std::int32_t parent_of(Shape shape, std::int32_t i, std::int32_t n, std::mt19937_64& rng) {
  const std::int32_t half = std::max(1, n / 2);
  switch (shape) {
    case Shape::random:
      return uniform(rng, 0, i - 1);
    case Shape::path:
      return i - 1;
    case Shape::star:
      return 0;
    case Shape::caterpillar:
      return i < half ? i - 1 : uniform(rng, 0, half - 1);
    case Shape::binary:
      return (i - 1) / 2;
    case Shape::broom:
      return i < half ? i - 1 : half - 1;
    case Shape::deep:
      return uniform(rng, std::max(0, i - 5), i - 1);
    case Shape::short_paths:
      return (i - 1) % 4 == 0 ? 0 : i - 1;
  }
  return 0;
}

// Open addressing over positive ids, 0 marking a free slot. Scattered ids
// are what it holds; std::unordered_set and std::unordered_map spent most of
// a 10M-vertex run on their nodes.
class IdTable {
 public:
  explicit IdTable(std::size_t count)
      : slots_(std::bit_ceil(std::max<std::size_t>(16, count + count / 2))),
        shift_(64 - std::countr_zero(slots_.size())) {}

  // False when `id` was there already.
  bool insert(std::int32_t id) {
    Slot& slot = find(id);
    if (slot.id == id) return false;
    slot.id = id;
    return true;
  }

  // A dense index for `id`: the next unused one the first time it is seen.
  std::int32_t index_of(std::int32_t id) {
    Slot& slot = find(id);
    if (slot.id != id) slot = {id, count_++};
    return slot.index;
  }

  // Fetches the slots where `id` would be looked for.
  void prefetch(std::int32_t id) const { __builtin_prefetch(&slots_[home(id)]); }

  std::int32_t count() const { return count_; }

 private:
  struct Slot {
    std::int32_t id = 0, index = 0;
  };

  // Fibonacci hashing: the top bits of the product, so that runs of
  // consecutive ids spread out.
  std::size_t home(std::int32_t id) const {
    return static_cast<std::size_t>((static_cast<std::uint64_t>(id) * 0x9E3779B97F4A7C15u) >>
                                    shift_);
  }

  Slot& find(std::int32_t id) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = home(id);
    while (slots_[at].id != 0 && slots_[at].id != id) at = (at + 1) & mask;
    return slots_[at];
  }

  std::vector<Slot> slots_;
  int shift_;
  std::int32_t count_ = 0;
};

// How far ahead the loops below prefetch. On 10M vertices any distance
// from 8 to 64 measured the same: what is left is memory traffic.
constexpr std::size_t kAhead = 16;

// The longest text of a 32-bit and of a 64-bit number, and a separator.
constexpr std::size_t kText32 = 12, kText64 = 21;

// The number's text and `after`; `out` has room for them.
template <class Int>
[[gnu::always_inline]] inline char* put(char* out, Int x, char after) {
  out = std::to_chars(out, out + kText64 - 1, x).ptr;  // "-9223372036854775808" is the longest
  *out++ = after;
  return out;
}

// The input file's text, handed to `flush(data, size)` a buffer at a time.
// Holding all of it at once cost more in page faults than formatting it.
template <class Flush>
void render_in_pieces(const GenTree& tree, Query query, Flush flush) {
  constexpr std::size_t kSize = 1 << 16, kLine = 2 * kText32 + kText64;  // ids, weight
  std::array<char, kSize> buffer;
  char* out = buffer.data();
  out = put(out, tree.n, ' ');
  out = put(out, query.NS, ' ');
  out = put(out, query.NL, '\n');
  for (const GenEdge& e : tree.edges) {
    if (out > buffer.data() + kSize - kLine) {
      flush(buffer.data(), static_cast<std::size_t>(out - buffer.data()));
      out = buffer.data();
    }
    out = put(out, e.u, ' ');
    out = put(out, e.v, ' ');
    out = put(out, e.w, '\n');
  }
  flush(buffer.data(), static_cast<std::size_t>(out - buffer.data()));
}

// The bits of splitmix64's output step: every bit of x moves about half of
// the result's.
std::uint64_t mix(std::uint64_t x) {
  x ^= x >> 30;
  x *= 0xBF58476D1CE4E5B9u;
  x ^= x >> 27;
  x *= 0x94D049BB133111EBu;
  return x ^ (x >> 31);
}

constexpr std::uint64_t kGolden = 0x9E3779B97F4A7C15u;

// The j-th key drawn from a seed.
std::uint64_t key_of(std::uint64_t seed, std::uint64_t j) {
  return mix(seed + (j + 1) * kGolden);
}

// A uniform value in [0, k) from the top 32 bits of a hash, k <= 2^32.
std::uint64_t below(std::uint64_t hash, std::uint64_t k) {
  return ((hash >> 32) * k) >> 32;
}

// An edge of the sampler's adjacency: the vertex at its other end.
struct Neighbour {
  std::int32_t v;
  std::int64_t w;
};

}  // namespace

// The draws index the walk's order, so it must stay the breadth-first order
// over the adjacency lists in edge order. Each vertex is known by its
// position in it, which makes the walk write its records one after another
// instead of all over memory.
PathSampler::PathSampler(const GenTree& tree)
    : n_(tree.n), narrow_(std::all_of(tree.edges.begin(), tree.edges.end(), [](const GenEdge& e) {
        return e.w == static_cast<std::int32_t>(e.w);
      })) {
  if (tree.edges.empty()) return;
  // Dense indices for the ids: the ids less one while they are 1..n, as
  // before scatter_ids, and from a table otherwise.
  const std::vector<GenEdge>& edges = tree.edges;
  const bool dense = std::all_of(edges.begin(), edges.end(), [&](const GenEdge& e) {
    return e.u >= 1 && e.u <= n_ && e.v >= 1 && e.v <= n_;
  });
  std::vector<std::int32_t> mapped;  // the ends' indices when not dense
  std::int32_t count = n_;
  if (!dense) {
    mapped.resize(2 * edges.size());
    IdTable table(static_cast<std::size_t>(n_));
    for (std::size_t i = 0; i < edges.size(); ++i) {
      if (i + kAhead < edges.size()) {
        table.prefetch(edges[i + kAhead].u);
        table.prefetch(edges[i + kAhead].v);
      }
      mapped[2 * i] = table.index_of(edges[i].u);
      mapped[2 * i + 1] = table.index_of(edges[i].v);
    }
    count = std::max(count, table.count());
  }
  const auto end_of = [&](std::size_t i, int side) {
    return dense ? (side == 0 ? edges[i].u : edges[i].v) - 1 : mapped[2 * i + side];
  };

  // Adjacency in one array. Each vertex's range is filled from its end
  // with the edges taken last to first, which leaves its neighbours in edge
  // order and `start` at the beginnings.
  std::vector<std::int32_t> start(static_cast<std::size_t>(count) + 1, 0);
  for (std::size_t i = 0; i < edges.size(); ++i) {
    if (i + kAhead < edges.size()) {
      __builtin_prefetch(&start[end_of(i + kAhead, 0)], 1);
      __builtin_prefetch(&start[end_of(i + kAhead, 1)], 1);
    }
    ++start[end_of(i, 0)];
    ++start[end_of(i, 1)];
  }
  for (std::int32_t i = 1; i < count; ++i) start[i] += start[i - 1];
  start[count] = static_cast<std::int32_t>(2 * edges.size());
  std::vector<Neighbour> adj(2 * edges.size());
  for (std::size_t i = edges.size(); i-- > 0;) {
    if (i >= kAhead) {
      __builtin_prefetch(&start[end_of(i - kAhead, 0)], 1);
      __builtin_prefetch(&start[end_of(i - kAhead, 1)], 1);
    }
    const std::int32_t u = end_of(i, 0), v = end_of(i, 1);
    adj[--start[u]] = {v, edges[i].w};
    adj[--start[v]] = {u, edges[i].w};
  }
  const std::int32_t root = end_of(0, 0);
  mapped = {};

  // The walk. The queue ahead of the current vertex is known, so its
  // lists are fetched early: first `start`, then the list it points to.
  // A vertex's parent is found in the queue, where its siblings just
  // looked it up.
  std::vector<std::int32_t> order;
  order.reserve(static_cast<std::size_t>(count));
  info_.reserve(static_cast<std::size_t>(count));
  order.push_back(root);
  info_.push_back({-1, 0, 0});
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (i + 2 * kAhead < order.size()) __builtin_prefetch(&start[order[i + 2 * kAhead]]);
    if (i + kAhead < order.size()) __builtin_prefetch(&adj[start[order[i + kAhead]]]);
    const std::int32_t u = order[i];
    const Info at = info_[i];
    const std::int32_t from = at.parent < 0 ? -1 : order[at.parent];
    for (std::int32_t k = start[u]; k < start[u + 1]; ++k) {
      const auto [v, w] = adj[k];
      if (v == from) continue;
      order.push_back(v);
      info_.push_back({static_cast<std::int32_t>(i), at.depth + 1, at.sum + w});
    }
  }
}

PathFact PathSampler::draw(std::mt19937_64& rng) const {
  // Positions stand for the vertices: equal exactly when they are.
  std::int32_t a, b;
  do {
    a = uniform(rng, 0, n_ - 1);
    b = uniform(rng, 0, n_ - 1);
  } while (a == b);
  const Info ia = info_[a], ib = info_[b];
  while (info_[a].depth > info_[b].depth) a = info_[a].parent;
  while (info_[b].depth > info_[a].depth) b = info_[b].parent;
  while (a != b) a = info_[a].parent, b = info_[b].parent;
  const Info top = info_[a];
  return {ia.sum + ib.sum - 2 * top.sum, ia.depth + ib.depth - 2 * top.depth};
}

std::string_view shape_name(Shape shape) {
  return kNames[static_cast<std::size_t>(shape)];
}

std::optional<Shape> shape_from_name(std::string_view name) {
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (kNames[i] == name) return static_cast<Shape>(i);
  }
  return std::nullopt;
}

// The 64-bit draw gives the values the 32-bit one gave for a range that fits
// 32 bits (libstdc++ draws both through the generator's 64 bits), so the
// trees of such ranges are as before; the whole 64-bit range is one draw.
GenTree make_tree(Shape shape, std::int32_t n, std::int64_t wmin, std::int64_t wmax,
                  std::mt19937_64& rng) {
  GenTree tree;
  tree.n = n;
  tree.edges.reserve(n > 0 ? n - 1 : 0);
  for (std::int32_t i = 1; i < n; ++i) {
    std::int32_t u = parent_of(shape, i, n, rng) + 1;
    std::int32_t v = i + 1;
    if (rng() & 1) std::swap(u, v);
    tree.edges.push_back({u, v, std::uniform_int_distribution<std::int64_t>(wmin, wmax)(rng)});
  }
  std::shuffle(tree.edges.begin(), tree.edges.end(), rng);
  return tree;
}

void scatter_ids(GenTree& tree, std::mt19937_64& rng) {
  IdTable used(static_cast<std::size_t>(tree.n) + 1);
  used.insert(1);
  std::vector<std::int32_t> id(tree.n + 1);
  const std::int32_t keep_one = uniform(rng, 1, tree.n);
  id[keep_one] = 1;
  // Each vertex but keep_one takes the next drawn id not taken yet, in
  // vertex order. The draws come in batches so that their slots can be
  // fetched ahead; a batch is never larger than the number of vertices
  // still without an id, so no draw is taken that one at a time would not.
  constexpr std::size_t kBatch = 4096;
  std::vector<std::int32_t> drawn;
  drawn.reserve(kBatch);
  std::int32_t next = keep_one == 1 ? 2 : 1;  // the next vertex without an id
  std::size_t missing = static_cast<std::size_t>(tree.n) - 1;
  while (missing > 0) {
    drawn.clear();
    while (drawn.size() < std::min(missing, kBatch)) {
      drawn.push_back(uniform(rng, 2, std::numeric_limits<std::int32_t>::max()));
    }
    for (std::size_t k = 0; k < drawn.size(); ++k) {
      if (k + kAhead < drawn.size()) used.prefetch(drawn[k + kAhead]);
      if (!used.insert(drawn[k])) continue;
      id[next] = drawn[k];
      --missing;
      if (++next == keep_one) ++next;
    }
  }
  std::vector<GenEdge>& edges = tree.edges;
  for (std::size_t i = 0; i < edges.size(); ++i) {
    if (i + kAhead < edges.size()) {
      __builtin_prefetch(&id[edges[i + kAhead].u]);
      __builtin_prefetch(&id[edges[i + kAhead].v]);
    }
    edges[i].u = id[edges[i].u];
    edges[i].v = id[edges[i].v];
  }
}

PathFact random_path(const GenTree& tree, std::mt19937_64& rng) {
  return PathSampler(tree).draw(rng);
}

std::optional<Query> planted_query(const GenTree& tree, std::mt19937_64& rng) {
  if (tree.n < 2) return std::nullopt;
  return planted_query(PathSampler(tree), rng);
}

std::optional<Query> planted_query(const PathSampler& sampler, std::mt19937_64& rng) {
  if (sampler.vertex_count() < 2) return std::nullopt;
  for (int attempt = 0; attempt < 20; ++attempt) {
    const PathFact path = sampler.draw(rng);
    if (plantable(path.sum, sampler.narrow_weights())) {
      return Query{static_cast<std::int64_t>(path.sum), path.len};
    }
  }
  return std::nullopt;
}

std::string render(const GenTree& tree, Query query) {
  std::string text;
  render_in_pieces(tree, query,
                   [&](const char* data, std::size_t size) { text.append(data, size); });
  return text;
}

bool write_input(const GenTree& tree, Query query, std::FILE* out) {
  bool written = true;
  render_in_pieces(tree, query, [&](const char* data, std::size_t size) {
    written = written && std::fwrite(data, 1, size, out) == size;
  });
  return written && std::fflush(out) == 0;
}

Permutation::Permutation(std::uint64_t m, std::uint64_t key) : m_(m) {
  // At least one bit in each half; then the domain is below twice m, or
  // four for m <= 2, and a walk takes under two scrambles on average.
  const int bits = std::max(2, static_cast<int>(std::bit_width(m - 1)));
  low_bits_ = bits / 2;
  high_bits_ = bits - low_bits_;
  for (std::size_t r = 0; r < keys_.size(); ++r) keys_[r] = key_of(key, r);
}

std::uint64_t Permutation::scramble(std::uint64_t x) const {
  // An unbalanced network: the halves trade places each round, so after an
  // even number of rounds each is back at its own width.
  int left_bits = high_bits_, right_bits = low_bits_;
  std::uint64_t left = x >> right_bits, right = x & ((std::uint64_t{1} << right_bits) - 1);
  for (const std::uint64_t key : keys_) {
    // The round's function: the top bits of a multiplicative hash, which
    // every bit of `right` reaches.
    const std::uint64_t next = left ^ (((right ^ key) * kGolden) >> (64 - left_bits));
    left = right;
    right = next;
    std::swap(left_bits, right_bits);
  }
  return (left << right_bits) | right;
}

std::uint64_t Permutation::operator()(std::uint64_t x) const {
  // Every cycle of `scramble` through x < m comes back to x, so the walk
  // ends, and two values inside [0, m) never walk to the same one.
  do x = scramble(x);
  while (x >= m_);
  return x;
}

StreamedTree::StreamedTree(Shape shape, std::int32_t n, std::int64_t wmin, std::int64_t wmax,
                           std::uint64_t seed, bool scatter, std::int32_t max_id)
    : shape_(shape),
      n_(n),
      half_(std::max(1, n / 2)),
      wmin_(wmin),
      wspan_(static_cast<std::uint64_t>(wmax) - static_cast<std::uint64_t>(wmin)),
      scatter_(scatter),
      vertex_key_(key_of(seed, 0)),
      query_key_(key_of(seed, 2)),
      weight_key_(key_of(seed, 6)),
      places_(static_cast<std::uint64_t>(std::max(1, n - 1)), key_of(seed, 3)),
      ids_(static_cast<std::uint64_t>(max_id), key_of(seed, 4)),
      kept_id_(0),
      keep_(static_cast<std::int32_t>(below(key_of(seed, 5), static_cast<std::uint64_t>(n)))) {
  if (scatter_) kept_id_ = ids_(static_cast<std::uint64_t>(keep_));
}

std::uint64_t StreamedTree::hash(std::uint64_t key, std::uint64_t x) const {
  return mix(x * kGolden + key);
}

std::uint64_t StreamedTree::vertex_hash(std::int32_t i) const {
  return hash(vertex_key_, static_cast<std::uint64_t>(i));
}

std::int32_t StreamedTree::parent(std::int32_t i) const {
  return parent_from(i, vertex_hash(i));
}

// A vertex's hash serves its parent (the top 32 bits), its weight (the low
// 32) and its edge's first end (bit 32): one hash where three cost a
// seventh of the time.
std::int32_t StreamedTree::parent_from(std::int32_t i, std::uint64_t h) const {
  const auto drawn = [&](std::int32_t k) {
    return static_cast<std::int32_t>(below(h, static_cast<std::uint64_t>(k)));
  };
  switch (shape_) {
    case Shape::random:
      return drawn(i);
    case Shape::path:
      return i - 1;
    case Shape::star:
      return 0;
    case Shape::caterpillar:
      return i < half_ ? i - 1 : drawn(half_);
    case Shape::binary:
      return (i - 1) / 2;
    case Shape::broom:
      return i < half_ ? i - 1 : half_ - 1;
    case Shape::deep:
      return i - 1 - drawn(std::min(i, 5));
    case Shape::short_paths:
      return (i - 1) % 4 == 0 ? 0 : i - 1;
  }
  return 0;
}

bool StreamedTree::narrow_weights() const {
  const std::int64_t wmax = static_cast<std::int64_t>(static_cast<std::uint64_t>(wmin_) + wspan_);
  return wmin_ >= std::numeric_limits<std::int32_t>::min() &&
         wmax <= std::numeric_limits<std::int32_t>::max();
}

std::int64_t StreamedTree::weight(std::int32_t i) const {
  return weight_from(i, vertex_hash(i));
}

// A range of up to 2^32 weights takes the vertex hash's low 32 bits, as it
// always has; a wider one a hash of its own, all 64 bits of it (the hash
// costs only the trees that need it).
std::int64_t StreamedTree::weight_from(std::int32_t i, std::uint64_t h) const {
  std::uint64_t offset;
  if (wspan_ <= 0xFFFFFFFFu) {
    const std::uint64_t low = h & 0xFFFFFFFFu, range = wspan_ + 1;
    offset = range >> 32 ? low : (low * range) >> 32;
  } else {
    const std::uint64_t wide = hash(weight_key_, static_cast<std::uint64_t>(i));
    __extension__ using Bits = unsigned __int128;
    offset = wspan_ == ~std::uint64_t{0}
                 ? wide
                 : static_cast<std::uint64_t>((Bits{wide} * (Bits{wspan_} + 1)) >> 64);
  }
  // Modulo 2^64, where wmin + offset <= wmax lands on the weight itself.
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(wmin_) + offset);
}

std::int32_t StreamedTree::id(std::int32_t i) const {
  if (!scatter_) return i + 1;
  // ids_ is a bijection onto [0, max_id); swapping 0 with what keep_
  // draws keeps it one and gives keep_ the id 1.
  std::uint64_t drawn = i == keep_ ? 0 : ids_(static_cast<std::uint64_t>(i));
  if (drawn == 0 && i != keep_) drawn = kept_id_;
  return static_cast<std::int32_t>(drawn + 1);
}

GenEdge StreamedTree::edge_to(std::int32_t child) const {
  const std::uint64_t h = vertex_hash(child);
  GenEdge e{id(parent_from(child, h)), id(child), weight_from(child, h)};
  if ((h >> 32) & 1) std::swap(e.u, e.v);
  return e;
}

std::optional<PathFact> StreamedTree::path(std::int32_t a, std::int32_t b) const {
  const bool narrow = narrow_weights();
  const bool one_sign =
      wmin_ >= 0 || static_cast<std::int64_t>(static_cast<std::uint64_t>(wmin_) + wspan_) <= 0;
  PathFact fact{0, 0};
  // A parent's index is below its child's, so the larger of the two ends
  // is never their meeting point until they are equal.
  while (a != b) {
    std::int32_t& up = a > b ? a : b;
    fact.sum += weight(up);
    up = parent(up);
    ++fact.len;
    if (one_sign && !plantable(fact.sum, narrow)) return std::nullopt;
  }
  return fact;
}

std::optional<Query> StreamedTree::planted_query() const {
  if (n_ < 2) return std::nullopt;
  std::uint64_t draw = 0;
  const auto vertex = [&] {
    return static_cast<std::int32_t>(
        below(hash(query_key_, draw++), static_cast<std::uint64_t>(n_)));
  };
  for (int attempt = 0; attempt < 20; ++attempt) {
    std::int32_t a, b;
    do {
      a = vertex();
      b = vertex();
    } while (a == b);
    const std::optional<PathFact> fact = path(a, b);
    if (fact && plantable(fact->sum, narrow_weights())) {
      return Query{static_cast<std::int64_t>(fact->sum), fact->len};
    }
  }
  return std::nullopt;
}

namespace {

// Room for a run's text: a line of three numbers and their separators for
// each value of the run.
constexpr std::size_t kRunBytes =
    StreamedTree::kRun * (2 * kText32 + kText64 + 2);  // 2: the names' "v"s

// The text of run k into `out`, which has kRunBytes of room; its size.
// A vertex's id, as "v" and the id when the vertices are named.
[[gnu::always_inline]] inline char* put_vertex(char* out, std::int32_t id, bool names) {
  *out = 'v';
  return put(out + names, id, ' ');
}

[[gnu::flatten]] std::size_t render_run(const StreamedTree& tree, std::uint64_t k, char* out,
                                        bool names) {
  const Permutation& places = tree.places();
  const std::uint64_t m = places.size(), domain = places.domain();
  const std::uint64_t begin = k * StreamedTree::kRun;
  const std::uint64_t end = std::min(domain, begin + StreamedTree::kRun);
  char* at = out;
  // The values at m and more are skipped a block at a time: the loop that
  // finds them has no branch to miss.
  constexpr std::uint64_t kBlock = 1024;
  std::array<std::int32_t, kBlock> children;
  for (std::uint64_t from = begin; from < end; from += kBlock) {
    const std::uint64_t to = std::min(end, from + kBlock);
    std::size_t kept = 0;
    for (std::uint64_t x = from; x < to; ++x) {
      const std::uint64_t y = places.scramble(x);
      children[kept] = static_cast<std::int32_t>(y + 1);
      kept += y < m;
    }
    for (std::size_t c = 0; c < kept; ++c) {
      const GenEdge e = tree.edge_to(children[c]);
      at = put_vertex(at, e.u, names);
      at = put_vertex(at, e.v, names);
      at = put(at, e.w, '\n');
    }
  }
  return static_cast<std::size_t>(at - out);
}

std::string header(std::int32_t n, Query query) {
  char text[2 * kText32 + kText64];
  char* at = put(text, n, ' ');
  at = put(at, query.NS, ' ');
  at = put(at, query.NL, '\n');
  return {text, at};
}

}  // namespace

std::string render(const StreamedTree& tree, Query query, bool names) {
  std::string text = header(tree.vertex_count(), query);
  const std::unique_ptr<char[]> buffer(new char[kRunBytes]);
  for (std::uint64_t k = 0; k < tree.run_count(); ++k) {
    text.append(buffer.get(), render_run(tree, k, buffer.get(), names));
  }
  return text;
}

bool write_input(const StreamedTree& tree, Query query, std::FILE* out, bool names) {
  const std::string head = header(tree.vertex_count(), query);
  std::atomic<bool> written = std::fwrite(head.data(), 1, head.size(), out) == head.size();
  const auto runs = static_cast<std::int64_t>(tree.run_count());
  // Each thread makes its runs in its own buffer and writes them when the
  // ones before them are out: the text is the same on any number of
  // threads, and memory is a buffer per thread at any n.
#pragma omp parallel
  {
    const std::unique_ptr<char[]> buffer(new char[kRunBytes]);
#pragma omp for ordered schedule(static, 1)
    for (std::int64_t k = 0; k < runs; ++k) {
      const std::size_t size =
          written ? render_run(tree, static_cast<std::uint64_t>(k), buffer.get(), names) : 0;
#pragma omp ordered
      if (written && std::fwrite(buffer.get(), 1, size, out) != size) written = false;
    }
  }
  return written && std::fflush(out) == 0;
}

}  // namespace vorlin::gen
