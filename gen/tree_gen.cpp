#include "tree_gen.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <unordered_map>
#include <unordered_set>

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

}  // namespace

std::string_view shape_name(Shape shape) {
  return kNames[static_cast<std::size_t>(shape)];
}

std::optional<Shape> shape_from_name(std::string_view name) {
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (kNames[i] == name) return static_cast<Shape>(i);
  }
  return std::nullopt;
}

GenTree make_tree(Shape shape, std::int32_t n, std::int32_t wmin, std::int32_t wmax,
                  std::mt19937_64& rng) {
  GenTree tree;
  tree.n = n;
  tree.edges.reserve(n > 0 ? n - 1 : 0);
  for (std::int32_t i = 1; i < n; ++i) {
    std::int32_t u = parent_of(shape, i, n, rng) + 1;
    std::int32_t v = i + 1;
    if (rng() & 1) std::swap(u, v);
    tree.edges.push_back({u, v, uniform(rng, wmin, wmax)});
  }
  std::shuffle(tree.edges.begin(), tree.edges.end(), rng);
  return tree;
}

void scatter_ids(GenTree& tree, std::mt19937_64& rng) {
  std::unordered_set<std::int32_t> used{1};
  std::vector<std::int32_t> id(tree.n + 1);
  const std::int32_t keep_one = uniform(rng, 1, tree.n);
  for (std::int32_t i = 1; i <= tree.n; ++i) {
    if (i == keep_one) {
      id[i] = 1;
      continue;
    }
    do {
      id[i] = uniform(rng, 2, std::numeric_limits<std::int32_t>::max());
    } while (!used.insert(id[i]).second);
  }
  for (GenEdge& e : tree.edges) {
    e.u = id[e.u];
    e.v = id[e.v];
  }
}

PathFact random_path(const GenTree& tree, std::mt19937_64& rng) {
  // Root the tree at the first edge's end and record parent, depth and sum.
  std::unordered_map<std::int32_t, std::vector<std::pair<std::int32_t, std::int32_t>>> adj;
  for (const GenEdge& e : tree.edges) {
    adj[e.u].emplace_back(e.v, e.w);
    adj[e.v].emplace_back(e.u, e.w);
  }
  struct Info {
    std::int32_t parent, depth;
    std::int64_t sum;
  };
  std::unordered_map<std::int32_t, Info> info;
  std::vector<std::int32_t> order{tree.edges.front().u};
  info[order[0]] = {0, 0, 0};
  for (std::size_t i = 0; i < order.size(); ++i) {
    const std::int32_t u = order[i];
    for (auto [v, w] : adj[u]) {
      if (v == info[u].parent) continue;
      info[v] = {u, info[u].depth + 1, info[u].sum + w};
      order.push_back(v);
    }
  }
  std::int32_t a = 0, b = 0;
  while (a == b) {
    a = order[uniform(rng, 0, tree.n - 1)];
    b = order[uniform(rng, 0, tree.n - 1)];
  }
  const Info ia = info[a], ib = info[b];
  while (info[a].depth > info[b].depth) a = info[a].parent;
  while (info[b].depth > info[a].depth) b = info[b].parent;
  while (a != b) a = info[a].parent, b = info[b].parent;
  const Info top = info[a];
  return {ia.sum + ib.sum - 2 * top.sum, ia.depth + ib.depth - 2 * top.depth};
}

std::optional<Query> planted_query(const GenTree& tree, std::mt19937_64& rng) {
  if (tree.n < 2) return std::nullopt;
  for (int attempt = 0; attempt < 20; ++attempt) {
    const PathFact path = random_path(tree, rng);
    if (path.sum >= std::numeric_limits<std::int32_t>::min() &&
        path.sum <= std::numeric_limits<std::int32_t>::max()) {
      return Query{static_cast<std::int32_t>(path.sum), path.len};
    }
  }
  return std::nullopt;
}

std::string render(const GenTree& tree, Query query) {
  std::string text = std::to_string(tree.n) + " " + std::to_string(query.NS) + " " +
                     std::to_string(query.NL) + "\n";
  for (const GenEdge& e : tree.edges) {
    text += std::to_string(e.u);
    text += ' ';
    text += std::to_string(e.v);
    text += ' ';
    text += std::to_string(e.w);
    text += '\n';
  }
  return text;
}

}  // namespace vorlin::gen
