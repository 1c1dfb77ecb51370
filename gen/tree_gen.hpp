// Seeded generator of test and benchmark trees in the input's shapes, with a
// query planted on a real path or given, and the text of the input file.
#pragma once

#include <cstdint>
#include <cstdio>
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

struct GenEdge {
  std::int32_t u, v, w;  // input ids and weight
};

struct GenTree {
  std::int32_t n = 0;
  std::vector<GenEdge> edges;  // n - 1 edges, in the order they are to be written
};

// A tree of `n` >= 1 vertices with ids 1..n, weights uniform in [wmin, wmax],
// edges in shuffled order with shuffled ends.
GenTree make_tree(Shape shape, std::int32_t n, std::int32_t wmin, std::int32_t wmax,
                  std::mt19937_64& rng);

// Gives the vertices distinct random ids in [1, 2^31 - 1], keeping one of them
// as vertex 1 so that the tree still contains it.
void scatter_ids(GenTree& tree, std::mt19937_64& rng);

struct Query {
  std::int32_t NS, NL;
};

struct PathFact {
  std::int64_t sum;
  std::int32_t len;
};

// The tree rooted at its first edge's first end, walked breadth first, for
// drawing random paths. Building it takes no draws, and the ids do not
// change it: one built before scatter_ids serves the scattered tree too.
class PathSampler {
 public:
  explicit PathSampler(const GenTree& tree);

  std::int32_t vertex_count() const { return n_; }

  // The exact weight sum and edge count of the path between two distinct
  // random vertices. Precondition: vertex_count() >= 2.
  PathFact draw(std::mt19937_64& rng) const;

 private:
  struct Info {
    std::int32_t parent, depth;  // the parent's position in the walk, -1 at the root
    std::int64_t sum;            // of the weights from the root
  };

  std::int32_t n_;
  std::vector<Info> info_;  // by position in the walk
};

// PathSampler(tree).draw(rng). Precondition: n >= 2.
PathFact random_path(const GenTree& tree, std::mt19937_64& rng);

// A random path's sum and edge count, drawn until the sum fits 32 bits
// (nullopt when 20 draws do not, or n = 1).
std::optional<Query> planted_query(const GenTree& tree, std::mt19937_64& rng);
std::optional<Query> planted_query(const PathSampler& sampler, std::mt19937_64& rng);

// The input file's text: header, then one edge per line.
std::string render(const GenTree& tree, Query query);

// Writes render's text to `out` without holding all of it; false when a
// write fails.
bool write_input(const GenTree& tree, Query query, std::FILE* out);

}  // namespace vorlin::gen
