// Seeded generator of test and benchmark trees in the input's shapes, with a
// query planted on a real path or given, and the text of the input file:
// held in memory (GenTree), or made as it is written (StreamedTree), for
// trees of any size the input allows.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace vorlin::gen {

enum class Shape {
  random,       // each vertex's parent uniform among the earlier ones
  path,         // a single chain
  star,         // every vertex on one centre
  caterpillar,  // a spine of half the vertices, the rest hung on it at random
  binary,       // complete binary tree
  broom,        // a chain of half the vertices ending in a star
  deep,         // each parent among the previous five: long random chains
  short_paths,  // many paths of four vertices off one centre
};

inline constexpr Shape kAllShapes[] = {Shape::random,      Shape::path,       Shape::star,
                                       Shape::caterpillar, Shape::binary,     Shape::broom,
                                       Shape::deep,        Shape::short_paths};

std::string_view shape_name(Shape shape);
std::optional<Shape> shape_from_name(std::string_view name);

// A path's weight sum, exact for any tree the input allows: up to 2^31 - 2
// edges of up to 2^63 in magnitude.
__extension__ typedef __int128 Sum;

struct Query {
  std::int64_t NS;
  std::int32_t NL;
};

struct PathFact {
  Sum sum;
  std::int32_t len;
};

struct GenEdge {
  std::int32_t u, v;  // input ids
  std::int64_t w;
};

// Whether a path's sum may be planted as a question: within 32 bits while
// every weight fits 32 bits, as the files of such trees have always been
// made (and as a reader of 32-bit questions takes them), else within 64.
inline bool plantable(Sum sum, bool narrow_weights) {
  const Sum high = narrow_weights ? Sum{std::numeric_limits<std::int32_t>::max()}
                                  : Sum{std::numeric_limits<std::int64_t>::max()};
  return sum >= -high - 1 && sum <= high;
}

struct GenTree {
  std::int32_t n = 0;
  std::vector<GenEdge> edges;  // n - 1 edges, in the order they are to be written
};

// A tree of `n` >= 1 vertices with ids 1..n, weights uniform in [wmin, wmax],
// edges in shuffled order with shuffled ends.
GenTree make_tree(Shape shape, std::int32_t n, std::int64_t wmin, std::int64_t wmax,
                  std::mt19937_64& rng);

// Gives the vertices distinct random ids in [1, 2^31 - 1], keeping one of them
// as vertex 1 so that the tree still contains it.
void scatter_ids(GenTree& tree, std::mt19937_64& rng);

// The tree rooted at its first edge's first end, walked breadth first, for
// drawing random paths. Building it takes no draws, and the ids do not
// change it: one built before scatter_ids serves the scattered tree too.
class PathSampler {
 public:
  explicit PathSampler(const GenTree& tree);

  std::int32_t vertex_count() const { return n_; }
  // Whether every weight of the tree fits 32 bits (see plantable).
  bool narrow_weights() const { return narrow_; }

  // The exact weight sum and edge count of the path between two distinct
  // random vertices. Precondition: vertex_count() >= 2.
  PathFact draw(std::mt19937_64& rng) const;

 private:
  struct Info {
    std::int32_t parent, depth;  // the parent's position in the walk, -1 at the root
    Sum sum;                     // of the weights from the root
  };

  std::int32_t n_;
  bool narrow_;
  std::vector<Info> info_;  // by position in the walk
};

// PathSampler(tree).draw(rng). Precondition: n >= 2.
PathFact random_path(const GenTree& tree, std::mt19937_64& rng);

// A random path's sum and edge count, drawn until the sum is plantable
// (nullopt when 20 draws are not, or n = 1).
std::optional<Query> planted_query(const GenTree& tree, std::mt19937_64& rng);
std::optional<Query> planted_query(const PathSampler& sampler, std::mt19937_64& rng);

// The input file's text: header, then one edge per line.
std::string render(const GenTree& tree, Query query);

// Writes render's text to `out` without holding all of it; false when a
// write fails.
bool write_input(const GenTree& tree, Query query, std::FILE* out);

// A keyed pseudorandom permutation of [0, m), m >= 1: a four-round Feistel
// network (`scramble`) over the fewest bits, at least two, that hold m - 1,
// walked again from its own output until that falls inside [0, m). It takes
// constant memory and under two scrambles per value on average, so a shuffle
// of 2^31 items need never be held.
class Permutation {
 public:
  Permutation(std::uint64_t m, std::uint64_t key);

  std::uint64_t size() const { return m_; }
  std::uint64_t operator()(std::uint64_t x) const;

  // The network itself: a bijection of [0, domain()), domain() >= m.
  std::uint64_t domain() const { return std::uint64_t{1} << (low_bits_ + high_bits_); }
  std::uint64_t scramble(std::uint64_t x) const;

 private:
  std::uint64_t m_;
  int low_bits_, high_bits_;  // of the two halves, high_bits_ - low_bits_ <= 1
  std::array<std::uint64_t, 4> keys_;
};

// A tree of any n from 1 to 2^31 - 1 that is never held: each vertex's parent,
// its edge's weight, the place of its edge in the file, which end comes first
// and its id are functions of its index and of keys drawn from the seed.
// Vertex indices run from 0 (the root) to n - 1, and every vertex's parent
// has a smaller index. The shapes are make_tree's. Preconditions: n >= 1,
// wmin <= wmax, max_id >= n.
class StreamedTree {
 public:
  StreamedTree(Shape shape, std::int32_t n, std::int64_t wmin, std::int64_t wmax,
               std::uint64_t seed, bool scatter,
               std::int32_t max_id = std::numeric_limits<std::int32_t>::max());

  std::int32_t vertex_count() const { return n_; }
  // Whether [wmin, wmax] lies within 32 bits (see plantable).
  bool narrow_weights() const;

  // Of vertex i >= 1: its parent, and the weight of the edge between them.
  std::int32_t parent(std::int32_t i) const;
  std::int64_t weight(std::int32_t i) const;

  // Vertex i's id: i + 1, or with scattered ids a distinct one in
  // [1, max_id] (max_id >= n), one vertex having id 1.
  std::int32_t id(std::int32_t i) const;

  // The edge between vertex `child` >= 1 and its parent, in ids, with its
  // ends in the order they are written.
  GenEdge edge_to(std::int32_t child) const;

  // The file has the edges in the order in which places() scrambles 0, 1,
  // 2, ... to values below n - 1, edge_to(value + 1) for each. That order
  // is cut into runs of kRun values of the scramble's domain, which may
  // be made on threads and written in turn.
  static constexpr std::uint64_t kRun = 1 << 15;
  const Permutation& places() const { return places_; }
  std::uint64_t run_count() const { return n_ < 2 ? 0 : (places_.domain() + kRun - 1) / kRun; }

  // The sum and edge count of the path between vertices a and b, walked up
  // from both; with weights of one sign it gives up (nullopt) once the sum
  // is no longer plantable, which no further edge can make it again.
  std::optional<PathFact> path(std::int32_t a, std::int32_t b) const;

  // A path between two distinct vertices drawn from the seed, drawn until
  // its sum is plantable (nullopt when 20 draws are not, or n = 1).
  std::optional<Query> planted_query() const;

 private:
  std::uint64_t hash(std::uint64_t key, std::uint64_t x) const;
  std::uint64_t vertex_hash(std::int32_t i) const;
  std::int32_t parent_from(std::int32_t i, std::uint64_t hash) const;
  std::int64_t weight_from(std::int32_t i, std::uint64_t hash) const;

  Shape shape_;
  std::int32_t n_, half_;
  std::int64_t wmin_;
  std::uint64_t wspan_;  // wmax - wmin, up to 2^64 - 1
  bool scatter_;
  std::uint64_t vertex_key_, query_key_, weight_key_;
  Permutation places_;     // scrambles to the edges' child ends, less one
  Permutation ids_;        // vertex index -> id - 1, before vertex `keep_` takes 0
  std::uint64_t kept_id_;  // what ids_ gives `keep_`, handed to the vertex ids_ gives 0
  std::int32_t keep_;
};

// The streamed tree's input file: its text, and the same text written to
// `out` a run at a time, the runs made on the OpenMP team (false when a
// write fails). The text does not depend on the number of threads. With
// `names`, each vertex is named "v" and its id, for vorlin --names.
std::string render(const StreamedTree& tree, Query query, bool names = false);
bool write_input(const StreamedTree& tree, Query query, std::FILE* out, bool names = false);

}  // namespace vorlin::gen
