// The generator's own contracts that the benchmark and the other tests lean
// on: the streamed text is the rendered text, a sampler built before the ids
// are scattered draws what one built after would, and a drawn path is real;
// and for the trees vorlin-gen writes without holding them, that the
// permutations behind them are permutations, that the text is a tree of the
// shape asked for, the same for a seed on any number of threads, and that
// its planted question has an answer.
#include "tree_gen.hpp"

#include <gtest/gtest.h>
#include <omp.h>

#include <cstdio>
#include <limits>
#include <map>
#include <numeric>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace vorlin::internal {
namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();

// Texts of megabytes compared without GoogleTest's line-by-line difference
// of them, which would take gigabytes: where they first part.
::testing::AssertionResult same_text(const std::string& a, const std::string& b) {
  if (a == b) return ::testing::AssertionSuccess();
  const auto at = std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin();
  return ::testing::AssertionFailure()
         << "sizes " << a.size() << " and " << b.size() << ", first apart at byte " << at;
}

std::string streamed(const gen::GenTree& tree, gen::Query query) {
  std::FILE* file = std::tmpfile();
  EXPECT_NE(file, nullptr);
  if (file == nullptr) return {};
  EXPECT_TRUE(gen::write_input(tree, query, file));
  std::rewind(file);
  std::string text;
  char piece[4096];
  for (std::size_t got; (got = std::fread(piece, 1, sizeof piece, file)) > 0;) {
    text.append(piece, got);
  }
  std::fclose(file);
  return text;
}

// Sizes from a single vertex to several of write_input's buffers, and
// numbers of every width up to the longest, so that lines end right at a
// buffer's end and the widest ones straddle where it would be.
TEST(TreeGenText, WriteInputStreamsExactlyTheRenderedText) {
  struct Case {
    gen::Shape shape;
    std::int32_t n;
    std::int64_t wmin, wmax;
    bool scatter;
    gen::Query query;
  };
  const Case cases[] = {
      {gen::Shape::path, 1, 0, 0, false, {0, 0}},
      {gen::Shape::star, 2, -1, 1, false, {kMin, kMax}},
      {gen::Shape::random, 1000, 0, 100, true, {3, 2}},
      {gen::Shape::random, 20000, kMin, kMax, true, {kMin, -1}},
      {gen::Shape::deep, 20000, kMin, kMin + 1, false, {0, 7}},
      {gen::Shape::binary, 30000, -9, 9, false, {-5, 3}},
      {gen::Shape::random, 20000, kMin64, kMax64, true, {kMin64, kMax}},
  };
  std::mt19937_64 rng(5);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(gen::shape_name(c.shape)) + " " + std::to_string(c.n));
    gen::GenTree tree = gen::make_tree(c.shape, c.n, c.wmin, c.wmax, rng);
    if (c.scatter) gen::scatter_ids(tree, rng);
    const std::string text = gen::render(tree, c.query);
    EXPECT_TRUE(same_text(streamed(tree, c.query), text));
    const std::string header = std::to_string(c.n) + " " + std::to_string(c.query.NS) + " " +
                               std::to_string(c.query.NL) + "\n";
    EXPECT_EQ(text.substr(0, header.size()), header);
  }
}

// vorlin-gen builds its sampler before scatter_ids: the query and the tree
// must come out as when the scattered tree is sampled afterwards.
TEST(TreeGenSampler, BuiltBeforeScatteringDrawsAsAfter) {
  for (const gen::Shape shape : gen::kAllShapes) {
    for (const std::int32_t n : {1, 2, 3, 9, 500}) {
      for (const auto& [wmin, wmax] :
           {std::pair<std::int64_t, std::int64_t>{-5, 5}, {kMax - 1, kMax}, {kMin64, kMax64}}) {
        SCOPED_TRACE(std::string(gen::shape_name(shape)) + " " + std::to_string(n) + " " +
                     std::to_string(wmin));
        std::mt19937_64 rng(static_cast<std::uint64_t>(n) * 31 + static_cast<std::uint64_t>(shape));
        gen::GenTree before = gen::make_tree(shape, n, wmin, wmax, rng);
        gen::GenTree after = before;
        std::mt19937_64 rng_after = rng;

        const gen::PathSampler sampler(before);
        gen::scatter_ids(before, rng);
        const std::optional<gen::Query> early = gen::planted_query(sampler, rng);
        gen::scatter_ids(after, rng_after);
        const std::optional<gen::Query> late = gen::planted_query(after, rng_after);

        ASSERT_EQ(early.has_value(), late.has_value());
        if (early) {
          EXPECT_EQ(early->NS, late->NS);
          EXPECT_EQ(early->NL, late->NL);
        }
        EXPECT_EQ(rng, rng_after);  // the same number of draws
        ASSERT_EQ(before.edges.size(), after.edges.size());
        for (std::size_t i = 0; i < before.edges.size(); ++i) {
          EXPECT_EQ(before.edges[i].u, after.edges[i].u);
          EXPECT_EQ(before.edges[i].v, after.edges[i].v);
        }
      }
    }
  }
}

// Every (sum, length) of a path between two distinct vertices, by a walk
// from each one.
std::set<std::pair<gen::Sum, std::int32_t>> all_paths(const gen::GenTree& tree) {
  std::map<std::int32_t, std::vector<std::pair<std::int32_t, std::int64_t>>> adj;
  for (const gen::GenEdge& e : tree.edges) {
    adj[e.u].emplace_back(e.v, e.w);
    adj[e.v].emplace_back(e.u, e.w);
  }
  std::set<std::pair<gen::Sum, std::int32_t>> paths;
  for (const auto& [from, unused] : adj) {
    struct Step {
      std::int32_t u, parent;
      gen::Sum sum;
      std::int32_t len;
    };
    std::vector<Step> todo{{from, 0, 0, 0}};
    while (!todo.empty()) {
      const Step s = todo.back();
      todo.pop_back();
      if (s.len > 0) paths.insert({s.sum, s.len});
      for (const auto& [v, w] : adj[s.u]) {
        if (v != s.parent) todo.push_back({v, s.u, s.sum + w, s.len + 1});
      }
    }
  }
  return paths;
}

// Sums far past 64 bits too, exact; the planted question is a path whose
// sum fits the question's width (32 bits for 32-bit weights, else 64).
TEST(TreeGenSampler, DrawsPathsTheTreeHas) {
  std::mt19937_64 rng(17);
  for (const gen::Shape shape : gen::kAllShapes) {
    for (const std::int32_t n : {2, 3, 40}) {
      for (const std::int64_t low : {std::int64_t{kMax} - 3, kMax64 - 3}) {
        const bool scatter = n % 2 == 1;
        SCOPED_TRACE(std::string(gen::shape_name(shape)) + " " + std::to_string(n) + " " +
                     std::to_string(low) + (scatter ? " scattered" : ""));
        gen::GenTree tree = gen::make_tree(shape, n, low, low + 3, rng);
        if (scatter) gen::scatter_ids(tree, rng);
        const auto paths = all_paths(tree);
        const gen::PathSampler sampler(tree);
        EXPECT_EQ(sampler.narrow_weights(), low < kMax64 - 3);
        for (int draw = 0; draw < 20; ++draw) {
          const gen::PathFact fact = sampler.draw(rng);
          EXPECT_TRUE(paths.count({fact.sum, fact.len}))
              << static_cast<double>(fact.sum) << " " << fact.len;
        }
        const std::optional<gen::Query> planted = gen::planted_query(sampler, rng);
        EXPECT_TRUE(planted || n > 2);  // one edge's sum always fits
        if (!planted) continue;
        EXPECT_TRUE(paths.count({planted->NS, planted->NL})) << planted->NS;
        EXPECT_TRUE(low == kMax64 - 3 || planted->NS <= kMax) << planted->NS;
      }
    }
  }
}

// Permutation: every value of [0, m) reached once, by the walk and by the
// network over its whole domain, at sizes around powers of two where the
// halves' widths change.
TEST(TreeGenPermutation, IsABijection) {
  for (const std::uint64_t m : {1,  2,  3,  4,   5,   7,   8,   9,    15,   16,   17,
                                31, 32, 33, 100, 255, 256, 257, 1000, 4095, 4096, 4097}) {
    for (const std::uint64_t key : {0ull, 1ull, 0xDEADBEEFCAFEull}) {
      SCOPED_TRACE(std::to_string(m) + " " + std::to_string(key));
      const gen::Permutation perm(m, key);
      EXPECT_GE(perm.domain(), m);
      EXPECT_LT(perm.domain(), std::max<std::uint64_t>(4, 2 * m) + (m <= 2 ? 1 : 0));
      std::vector<int> walked(m, 0), scrambled(perm.domain(), 0);
      for (std::uint64_t x = 0; x < m; ++x) {
        const std::uint64_t y = perm(x);
        ASSERT_LT(y, m);
        ++walked[y];
      }
      for (std::uint64_t x = 0; x < perm.domain(); ++x) {
        const std::uint64_t y = perm.scramble(x);
        ASSERT_LT(y, perm.domain());
        ++scrambled[y];
      }
      EXPECT_EQ(std::count(walked.begin(), walked.end(), 1), static_cast<std::ptrdiff_t>(m));
      EXPECT_EQ(std::count(scrambled.begin(), scrambled.end(), 1),
                static_cast<std::ptrdiff_t>(perm.domain()));
    }
  }
}

// The orders shuffle: not the identity, and another key gives another one.
// Over all 31 bits, as the scattered ids use it, the values stay inside and
// apart.
TEST(TreeGenPermutation, ShufflesAndKeepsLargeRanges) {
  for (const std::uint64_t m : {16, 1000, 65537}) {
    const gen::Permutation a(m, 1), b(m, 2);
    std::uint64_t fixed = 0, same = 0;
    for (std::uint64_t x = 0; x < m; ++x) {
      fixed += a(x) == x;
      same += a(x) == b(x);
    }
    EXPECT_LT(fixed, m / 4 + 1) << m;
    EXPECT_LT(same, m / 4 + 1) << m;
  }
  const gen::Permutation wide(std::uint64_t{kMax}, 3);
  std::set<std::uint64_t> seen;
  for (std::uint64_t x = 0; x < 100000; ++x) {
    const std::uint64_t at = x * 21473 % kMax;  // spread over the range
    const std::uint64_t y = wide(at);
    EXPECT_LT(y, std::uint64_t{kMax});
    seen.insert(y);
  }
  EXPECT_EQ(seen.size(), 100000u);
}

struct ParsedInput {
  std::int64_t n = -1;
  gen::Query query{};
  std::vector<gen::GenEdge> edges;
  bool well_formed = false;  // n - 1 full lines of three numbers and nothing after
};

ParsedInput parse(const std::string& text) {
  ParsedInput in;
  std::istringstream stream(text);
  if (!(stream >> in.n >> in.query.NS >> in.query.NL) || in.n < 1) return in;
  for (std::int64_t k = 0; k + 1 < in.n; ++k) {
    gen::GenEdge e{};
    if (!(stream >> e.u >> e.v >> e.w)) return in;
    in.edges.push_back(e);
  }
  std::string rest;
  in.well_formed = !(stream >> rest);
  return in;
}

// Whether the edges make one tree over exactly n distinct ids, vertex 1
// among them: n - 1 edges none of which closes a cycle.
::testing::AssertionResult is_tree(const ParsedInput& in) {
  if (!in.well_formed) return ::testing::AssertionFailure() << "not n - 1 edges of three numbers";
  std::map<std::int32_t, std::int32_t> index{{1, 0}};
  for (const gen::GenEdge& e : in.edges) {
    for (const std::int32_t id : {e.u, e.v}) {
      if (id < 1) return ::testing::AssertionFailure() << "id " << id;
      index.emplace(id, static_cast<std::int32_t>(index.size()));
    }
  }
  if (static_cast<std::int64_t>(index.size()) != in.n) {
    return ::testing::AssertionFailure() << index.size() << " ids for " << in.n << " vertices";
  }
  std::vector<std::int32_t> root(index.size());
  std::iota(root.begin(), root.end(), 0);
  const auto find = [&](std::int32_t x) {
    while (root[x] != x) x = root[x] = root[root[x]];
    return x;
  };
  for (const gen::GenEdge& e : in.edges) {
    const std::int32_t a = find(index[e.u]), b = find(index[e.v]);
    if (a == b)
      return ::testing::AssertionFailure() << "edge " << e.u << "-" << e.v << " closes a cycle";
    root[a] = b;
  }
  return ::testing::AssertionSuccess();
}

constexpr std::uint64_t kSeed = 11;

gen::StreamedTree streamed_tree(gen::Shape shape, std::int32_t n, bool scatter,
                                std::uint64_t seed = kSeed, std::int32_t wmin = -3,
                                std::int32_t wmax = 3) {
  return gen::StreamedTree(shape, n, wmin, wmax, seed, scatter);
}

// Sizes from one vertex to several runs of the text, the smallest ones where
// the shapes' halves and the permutations' widths are degenerate.
TEST(TreeGenStreamed, WritesATreeOfEveryShapeAndSize) {
  for (const gen::Shape shape : gen::kAllShapes) {
    for (const std::int32_t n : {1, 2, 3, 4, 5, 6, 9, 100, 1001, 70001}) {
      for (const bool scatter : {false, true}) {
        SCOPED_TRACE(std::string(gen::shape_name(shape)) + " " + std::to_string(n) +
                     (scatter ? " scattered" : ""));
        const ParsedInput in = parse(gen::render(streamed_tree(shape, n, scatter), {4, 2}));
        EXPECT_EQ(in.n, n);
        EXPECT_EQ(in.query.NS, 4);
        EXPECT_EQ(in.query.NL, 2);
        EXPECT_TRUE(is_tree(in));
        for (const gen::GenEdge& e : in.edges) {
          EXPECT_TRUE(scatter || (e.u <= n && e.v <= n)) << e.u << " " << e.v;
          EXPECT_TRUE(e.w >= -3 && e.w <= 3) << e.w;
        }
      }
    }
  }
}

// With ids 1..n, id v is the vertex made v-th, so each vertex's parent,
// found from vertex 1 through the text, tells the shape apart.
std::vector<std::int32_t> parents_from_text(const ParsedInput& in) {
  std::vector<std::vector<std::int32_t>> adj(static_cast<std::size_t>(in.n) + 1);
  for (const gen::GenEdge& e : in.edges) {
    adj[e.u].push_back(e.v);
    adj[e.v].push_back(e.u);
  }
  std::vector<std::int32_t> parent(adj.size(), 0), todo{1};
  parent[1] = -1;
  while (!todo.empty()) {
    const std::int32_t u = todo.back();
    todo.pop_back();
    for (const std::int32_t v : adj[u]) {
      if (v != parent[u]) parent[v] = u, todo.push_back(v);
    }
  }
  return parent;
}

TEST(TreeGenStreamed, HasTheShapesStructure) {
  // Whether vertex v's parent p is where the shape puts it, in a tree of n
  // vertices whose first half (at least one) is h.
  using Rule = bool (*)(std::int32_t v, std::int32_t p, std::int32_t h);
  const std::map<gen::Shape, Rule> rules = {
      {gen::Shape::random, [](std::int32_t v, std::int32_t p, std::int32_t) { return p < v; }},
      {gen::Shape::path, [](std::int32_t v, std::int32_t p, std::int32_t) { return p == v - 1; }},
      {gen::Shape::star, [](std::int32_t, std::int32_t p, std::int32_t) { return p == 1; }},
      {gen::Shape::caterpillar,
       [](std::int32_t v, std::int32_t p, std::int32_t h) { return v <= h ? p == v - 1 : p <= h; }},
      {gen::Shape::binary, [](std::int32_t v, std::int32_t p, std::int32_t) { return p == v / 2; }},
      {gen::Shape::broom,
       [](std::int32_t v, std::int32_t p, std::int32_t h) { return p == (v <= h ? v - 1 : h); }},
      {gen::Shape::deep,
       [](std::int32_t v, std::int32_t p, std::int32_t) { return p < v && p >= v - 5; }},
      {gen::Shape::short_paths, [](std::int32_t v, std::int32_t p,
                                   std::int32_t) { return p == ((v - 2) % 4 == 0 ? 1 : v - 1); }},
  };
  for (const auto& [shape, rule] : rules) {
    for (const std::int32_t n : {2, 3, 10, 4097}) {
      SCOPED_TRACE(std::string(gen::shape_name(shape)) + " " + std::to_string(n));
      const ParsedInput in = parse(gen::render(streamed_tree(shape, n, false), {0, 1}));
      ASSERT_TRUE(is_tree(in));
      const std::vector<std::int32_t> parent = parents_from_text(in);
      const std::int32_t half = std::max(1, n / 2);
      for (std::int32_t v = 2; v <= n; ++v) {
        EXPECT_TRUE(rule(v, parent[v], half)) << v << " under " << parent[v];
      }
      if (n < 4097) continue;
      // The drawn parents spread: many distinct ones, a shallow random
      // tree and a deep one.
      std::set<std::int32_t> parents(parent.begin() + 2, parent.end());
      std::vector<std::int32_t> depth(parent.size(), 0);
      for (std::int32_t v = 2; v <= n; ++v) depth[v] = depth[parent[v]] + 1;
      const std::int32_t height = *std::max_element(depth.begin(), depth.end());
      if (shape == gen::Shape::random) {
        EXPECT_GT(parents.size(), static_cast<std::size_t>(n / 4));
        EXPECT_LT(height, 60);
      }
      if (shape == gen::Shape::deep) {
        EXPECT_GT(height, n / 5);
      }
      if (shape == gen::Shape::caterpillar) {
        EXPECT_GT(parents.size(), static_cast<std::size_t>(half / 2));
      }
      // Shuffled: the lines not in the order the vertices were made, and
      // either end first about as often.
      std::int32_t rising = 0, child_first = 0;
      for (std::size_t k = 0; k < in.edges.size(); ++k) {
        const gen::GenEdge& e = in.edges[k];
        child_first += parent[e.u] == e.v ? 0 : 1;
        if (k > 0) rising += std::max(e.u, e.v) > std::max(in.edges[k - 1].u, in.edges[k - 1].v);
      }
      EXPECT_NEAR(rising, n / 2, n / 10);
      EXPECT_NEAR(child_first, n / 2, n / 10);
    }
  }
}

// The scattered tree is the same tree under other ids: the same lines with
// each id v read as id(v - 1).
TEST(TreeGenStreamed, ScatteredIdsRenameTheSameTree) {
  for (const gen::Shape shape : gen::kAllShapes) {
    for (const std::int32_t n : {1, 2, 7, 3000}) {
      SCOPED_TRACE(std::string(gen::shape_name(shape)) + " " + std::to_string(n));
      const gen::StreamedTree scattered = streamed_tree(shape, n, true);
      const ParsedInput plain = parse(gen::render(streamed_tree(shape, n, false), {1, 1}));
      const ParsedInput renamed = parse(gen::render(scattered, {1, 1}));
      ASSERT_EQ(plain.edges.size(), renamed.edges.size());
      std::set<std::int32_t> ids;
      for (std::size_t k = 0; k < plain.edges.size(); ++k) {
        const gen::GenEdge& e = plain.edges[k];
        EXPECT_EQ(renamed.edges[k].u, scattered.id(e.u - 1));
        EXPECT_EQ(renamed.edges[k].v, scattered.id(e.v - 1));
        EXPECT_EQ(renamed.edges[k].w, e.w);
        ids.insert(renamed.edges[k].u);
        ids.insert(renamed.edges[k].v);
      }
      EXPECT_TRUE(n == 1 || ids.count(1));
      // Spread over the whole range, not bunched at its start.
      if (n == 3000) {
        EXPECT_GT(*ids.rbegin(), kMax / 2);
      }
    }
  }
}

// Ids drawn from no more than there are vertices are a permutation of 1..n:
// the vertex that the draw gives id 1 to must make way for the one kept as
// vertex 1, whichever it is.
TEST(TreeGenStreamed, ScatteredIdsStayDistinctWhenTheyFillTheirRange) {
  for (const std::int32_t n : {1, 2, 3, 4, 5, 17, 64, 65, 1000}) {
    for (const std::uint64_t seed : {1, 2, 3, 4}) {
      SCOPED_TRACE(std::to_string(n) + " " + std::to_string(seed));
      const gen::StreamedTree tree(gen::Shape::random, n, 0, 9, seed, true, n);
      std::vector<std::int32_t> ids;
      for (std::int32_t i = 0; i < n; ++i) ids.push_back(tree.id(i));
      std::sort(ids.begin(), ids.end());
      std::vector<std::int32_t> all(static_cast<std::size_t>(n));
      std::iota(all.begin(), all.end(), 1);
      EXPECT_EQ(ids, all);
      EXPECT_TRUE(is_tree(parse(gen::render(tree, {0, 1}))));
    }
  }
}

std::string written(const gen::StreamedTree& tree, gen::Query query, int threads) {
  const int before = omp_get_max_threads();
  omp_set_num_threads(threads);
  std::FILE* file = std::tmpfile();
  EXPECT_NE(file, nullptr);
  if (file == nullptr) return {};
  EXPECT_TRUE(gen::write_input(tree, query, file));
  omp_set_num_threads(before);
  std::rewind(file);
  std::string text;
  char piece[65536];
  for (std::size_t got; (got = std::fread(piece, 1, sizeof piece, file)) > 0;) {
    text.append(piece, got);
  }
  std::fclose(file);
  return text;
}

// A seed gives the same bytes every time and on any number of threads
// (runs written out of turn would reorder the lines), and another seed
// another tree. Over many runs, with numbers of every width.
TEST(TreeGenStreamed, SameSeedSameBytesOnAnyThreads) {
  const gen::StreamedTree tree(gen::Shape::random, 300000, kMin, kMax, 5, true);
  const std::string text = gen::render(tree, {kMin, kMax});
  EXPECT_GT(tree.run_count(), 8u);
  EXPECT_TRUE(same_text(
      gen::render(gen::StreamedTree(gen::Shape::random, 300000, kMin, kMax, 5, true), {kMin, kMax}),
      text));
  for (const int threads : {1, 3, 8}) {
    EXPECT_TRUE(same_text(written(tree, {kMin, kMax}, threads), text)) << threads;
  }
  EXPECT_FALSE(same_text(
      gen::render(gen::StreamedTree(gen::Shape::random, 300000, kMin, kMax, 6, true), {kMin, kMax}),
      text));
  const ParsedInput in = parse(text);
  EXPECT_TRUE(is_tree(in));
  bool low = false, high = false;  // the widest numbers come out whole
  for (const gen::GenEdge& e : in.edges) {
    low = low || e.w < kMin / 2;
    high = high || e.w > kMax / 2;
  }
  EXPECT_TRUE(low && high);
  // Over the whole 64-bit range each weight is drawn from 64 bits of its own.
  const ParsedInput wide = parse(gen::render(
      gen::StreamedTree(gen::Shape::random, 3000, kMin64, kMax64, 5, true), {kMin64, 1}));
  EXPECT_TRUE(is_tree(wide));
  EXPECT_EQ(wide.query.NS, kMin64);
  std::set<std::int64_t> weights;
  for (const gen::GenEdge& e : wide.edges) weights.insert(e.w);
  EXPECT_EQ(weights.size(), wide.edges.size());
  EXPECT_LT(*weights.begin(), kMin64 / 2);
  EXPECT_GT(*weights.rbegin(), kMax64 / 2);
}

// The sum and edge count of the path between two ids, by a walk over the
// text's edges.
std::map<std::int32_t, std::pair<gen::Sum, std::int32_t>> walk_from(const ParsedInput& in,
                                                                    std::int32_t from) {
  std::map<std::int32_t, std::vector<std::pair<std::int32_t, std::int64_t>>> adj;
  for (const gen::GenEdge& e : in.edges) {
    adj[e.u].emplace_back(e.v, e.w);
    adj[e.v].emplace_back(e.u, e.w);
  }
  std::map<std::int32_t, std::pair<gen::Sum, std::int32_t>> reached{{from, {0, 0}}};
  std::vector<std::int32_t> todo{from};
  while (!todo.empty()) {
    const std::int32_t u = todo.back();
    todo.pop_back();
    for (const auto& [v, w] : adj[u]) {
      if (reached.count(v)) continue;
      reached[v] = {reached[u].first + w, reached[u].second + 1};
      todo.push_back(v);
    }
  }
  return reached;
}

// path() against the walk for every pair, and the planted question among
// the paths the tree has. Weights near either end of the range make most
// sums leave 32 bits (64 for 64-bit weights), where path() may stop early
// but only then: weights of both signs can take a sum out and back in.
TEST(TreeGenStreamed, PathsAndPlantedQuestionAreTheTreesOwn) {
  const std::pair<std::int64_t, std::int64_t> weights[] = {{-5, 5},
                                                           {0, 100},
                                                           {kMax - 3, kMax},
                                                           {kMin, kMin + 3},
                                                           {0, 0},
                                                           {kMin, kMax},
                                                           {kMax64 - 3, kMax64},
                                                           {kMin64, kMin64 + 3},
                                                           {kMin64, kMax64},
                                                           {1LL << 62, 1LL << 62},
                                                           {-(1LL << 40), 1LL << 40}};
  for (const gen::Shape shape : gen::kAllShapes) {
    for (const std::int32_t n : {2, 3, 30}) {
      for (const auto& [wmin, wmax] : weights) {
        SCOPED_TRACE(std::string(gen::shape_name(shape)) + " " + std::to_string(n) + " " +
                     std::to_string(wmin));
        const gen::StreamedTree tree(shape, n, wmin, wmax, kSeed + static_cast<unsigned>(n), true);
        const ParsedInput in = parse(gen::render(tree, {0, 1}));
        ASSERT_TRUE(is_tree(in));
        std::set<std::pair<gen::Sum, std::int32_t>> paths;
        EXPECT_EQ(tree.narrow_weights(), wmin >= kMin && wmax <= kMax);
        for (const gen::GenEdge& e : in.edges) EXPECT_TRUE(e.w >= wmin && e.w <= wmax) << e.w;
        for (std::int32_t a = 0; a < n; ++a) {
          const auto reached = walk_from(in, tree.id(a));
          for (std::int32_t b = 0; b < n; ++b) {
            const auto [sum, len] = reached.at(tree.id(b));
            const std::optional<gen::PathFact> fact = tree.path(a, b);
            const bool fits = gen::plantable(sum, tree.narrow_weights());
            if (fact) {
              EXPECT_TRUE(fact->sum == sum) << a << "-" << b;
              EXPECT_EQ(fact->len, len);
            } else {
              EXPECT_FALSE(fits) << a << "-" << b;
            }
            if (a != b && fits) paths.insert({sum, len});
          }
        }
        const std::optional<gen::Query> query = tree.planted_query();
        if (query) {
          EXPECT_TRUE(paths.count({query->NS, query->NL})) << query->NS << " " << query->NL;
        } else {
          // Twenty draws all missed: only likely when few paths fit.
          EXPECT_LT(paths.size(), static_cast<std::size_t>(n));
        }
      }
    }
  }
  EXPECT_FALSE(streamed_tree(gen::Shape::path, 1, false).planted_query());
}

// At the largest n, a vertex's edge and the planted question need no more
// than the walk up its parents: a shallow random tree answers at once.
TEST(TreeGenStreamed, LargestTreeAnswersWithoutBeingMade) {
  const gen::StreamedTree tree(gen::Shape::random, kMax, 0, 100, 3, true);
  const std::optional<gen::Query> query = tree.planted_query();
  ASSERT_TRUE(query);
  EXPECT_GT(query->NL, 0);
  EXPECT_GE(tree.places().domain(), std::uint64_t{kMax} - 1);
  EXPECT_GE(tree.run_count() * gen::StreamedTree::kRun, tree.places().domain());
  std::set<std::int32_t> ids;
  for (std::int32_t c = 1; c < 200000; ++c) ids.insert(tree.id(kMax - c));
  EXPECT_EQ(ids.size(), 199999u);
  for (const std::int32_t c : {1, 2, 1000, kMax - 1}) {
    EXPECT_LT(tree.parent(c), c);
    const gen::GenEdge e = tree.edge_to(c);
    EXPECT_TRUE((e.u == tree.id(c)) != (e.v == tree.id(c)));
    EXPECT_TRUE(e.w >= 0 && e.w <= 100);
  }
}

}  // namespace
}  // namespace vorlin::internal
