// vorlin as a library: which pair of vertices of a weighted tree is joined by
// a path of exactly a given weight sum and a given number of edges.
//
//   #include <vorlin/vorlin.hpp>
//
//   const vorlin::Tree tree = vorlin::Tree::read("tree.txt");
//   const vorlin::Question questions[] = {{9, 2}, {9, 3}};
//   for (const vorlin::Answer& a : vorlin::answer(tree, questions, {.count = true}))
//     if (a.pair) std::printf("%d %d, %llu pairs\n", a.pair->first, a.pair->second,
//                             static_cast<unsigned long long>(a.count));
//
// Named trees, whose vertices are names rather than ids, as `vorlin --names`
// reads them: from memory (Tree::from_names) or from a file (Tree::read with
// ReadOptions::names). Their ids are their names' ranks, 1 for the smallest
// name by bytes, so that the smallest pair of ids is the smallest pair of
// names; Tree::name gives each id's name:
//
//   const vorlin::NamedEdge roads[] = {{"oslo", "bergen", 4}, {"bergen", "molde", 3}};
//   const vorlin::Tree tree = vorlin::Tree::from_names(roads);
//   const vorlin::Question question{7, 2};
//   const vorlin::Answer a = vorlin::answer(tree, {&question, 1})[0];
//   // tree.name(a.pair->first) is "molde", tree.name(a.pair->second) "oslo"
//
// Link with vorlin::vorlin (CMake: find_package(vorlin CONFIG REQUIRED)) or
// `pkg-config --cflags --libs vorlin`. Nothing else of the library is public.
//
// Faults throw vorlin::Error, whose what() is the program's message without
// its "vorlin: " prefix: "tree.txt:3: expected a vertex id, found "x"" for a
// file, "edges[2]: edge 4-4 joins a vertex to itself" for edges from memory
// (0-based, the index into the span or the arrays), names quoted as the
// program quotes tokens ("edges[1]: edge "a"-"a" joins a vertex to itself").
// Running out of memory throws std::bad_alloc, as anywhere else.
#pragma once

// MSVC keeps __cplusplus at 199711L unless /Zc:__cplusplus; _MSVC_LANG is its
// standard. The rest of the header is left out below C++20, so that this
// line is all such a compiler says.
#if (defined(_MSVC_LANG) ? _MSVC_LANG : __cplusplus) < 202002L
#error "vorlin/vorlin.hpp needs C++20 (g++ -std=c++20, CMake: cxx_std_20)"
#else

#include <atomic>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#if defined(VORLIN_BUILDING) && defined(__GNUC__)
#define VORLIN_API __attribute__((visibility("default")))
#else
#define VORLIN_API
#endif

namespace vorlin {

// The API's quantities, each type spelled once.
using VertexId = std::int32_t;     // a vertex's id: 1 to 2147483647
using VertexCount = std::int32_t;  // a number of vertices
using Weight = std::int64_t;       // an edge's weight, and a question's sum
using EdgeCount = std::int32_t;    // a number of edges
using PairCount = std::uint64_t;   // a number of pairs of vertices, exact

// Weights and sums take any 64-bit value; path sums are exact whatever their
// size (a path of 2^31 - 2 edges of -2^63 weighs about -2^94).

// An edge between the vertices with ids u and v (any values from 1 to
// 2147483647), of weight w.
struct Edge {
  VertexId u, v;
  Weight w;
};

// An edge between the vertices named u and v, of weight w. A name is any
// bytes but white space (the C locale's: space, \t, \n, \v, \f, \r), from 1
// to 1048576 of them, as the program reads names from a file; names are
// compared byte by byte, so "007" and "7" are two vertices. The tree keeps
// its own copy of the names: the views need only last for the call.
struct NamedEdge {
  std::string_view u, v;
  Weight w;
};

// The smallest pair of vertices joined by a path of weight sum `sum` and
// exactly `edges` edges. Sums are exact: a path may weigh far more than any
// one weight. Either may be a range, both ends included: with `sum_to`, a
// sum from `sum` to `*sum_to`; with `edges_to`, an edge count from `edges`
// (then at least 0) to `*edges_to`. An edge range that holds 0, with a sum
// range that holds 0, takes each vertex with itself as edges = 0 and
// sum = 0 does. A range whose upper end is below its lower end, or an edge
// range from below 0, is an Error naming its place ("questions[2]: ...").
struct Question {
  Weight sum;
  EdgeCount edges;
  std::optional<Weight> sum_to = std::nullopt;
  std::optional<EdgeCount> edges_to = std::nullopt;
};

// Which vertices may end a qualifying pair's path (Options::ends), as
// vorlin --ends takes them; the path between two ends may pass through any
// vertex.
struct Ends {
  // The vertices of degree 1 (in a tree of one vertex, that vertex), with
  // `ids` and `names` empty.
  bool leaves = false;
  // Else these vertices, in any order, repeats allowed: ids of the tree (of
  // a named tree, its names' ranks), or, of a named tree, names.
  std::vector<VertexId> ids = {};
  std::vector<std::string> names = {};
};

// Options::pairs for every qualifying pair.
inline constexpr PairCount all_pairs = ~PairCount{0};

struct Options {
  // Threads the search runs on: 0 for one per processor the process may run
  // on, else 1 to 1024. Answers never depend on it.
  int threads = 0;
  bool path = false;   // fill Answer::path
  bool count = false;  // fill Answer::count
  // When given, only pairs of two ends qualify, and the answer of edges = 0
  // and sum = 0 is the smallest end with itself (none for no end; its count
  // the ends'). An id or name the tree does not have is an Error naming its
  // place: "ends[2]: the tree has no vertex 7".
  std::optional<Ends> ends = std::nullopt;
  // When given, fill Answer::pairs with this many of the smallest qualifying
  // pairs (all_pairs for every one), as vorlin --pairs=K does: 1 or more, 0
  // is an Error, for questions with ranges too. Time and memory grow with
  // it, not with the pairs there are (README.md, "Ranges", says what a
  // question with ranges costs).
  std::optional<PairCount> pairs = std::nullopt;
};

// How Tree::read reads a file.
struct ReadOptions {
  // "n NS NL" and n - 1 edges, the tree holding vertex 1; else the edges
  // alone (vorlin --no-header).
  bool header = true;
  // The edges' vertices are names (vorlin --names; see NamedEdge), which
  // need not include any particular one.
  bool names = false;
  // With names: each must be valid UTF-8, as the program's JSON output
  // needs; any other is a fault at the line where it first appears.
  bool utf8_names = false;
  // As in Options, for reading, the checks and the renumbering.
  int threads = 0;
};

struct Answer {
  // The lexicographically smallest qualifying pair, smaller id first; none
  // where the program writes "0 0". For edges = 0 and sum = 0 it is the
  // smallest id with itself (its path that vertex alone, its count the
  // vertex count); for edges = 0 and any other sum there is none.
  std::optional<std::pair<VertexId, VertexId> > pair;
  // With Options::path: the ids on the pair's path from pair->first to
  // pair->second; empty when there is no pair.
  std::vector<VertexId> path;
  // With Options::count: the unordered pairs of distinct vertices whose path
  // qualifies, exact in 64 bits.
  PairCount count = 0;
  // With Options::pairs: the smallest qualifying pairs, as many as asked for
  // or as there are, in increasing order (each smaller id first; pair is the
  // first); for edges = 0 and sum = 0, the smallest ids each with itself.
  std::vector<std::pair<VertexId, VertexId> > pairs;
  // With Options::pairs and Options::path: the path of each of `pairs`, in
  // their order.
  std::vector<std::vector<VertexId> > paths;
};

class VORLIN_API Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Thrown by the answer that takes a stop flag when the flag was set before
// the answers were complete.
class VORLIN_API Stopped : public Error {
 public:
  using Error::Error;
};

namespace detail {
struct TreeData;
}

// A checked tree, ready to be answered any number of times, from any number
// of threads. Copies are cheap and share the same immutable tree.
class VORLIN_API Tree {
 public:
  // The tree of `edges`, checked as the program checks a file's edges without
  // a header (--no-header): at least one edge, ids at least 1, no loop, no
  // edge twice, no cycle, one tree; vertex 1 need not be in it. `threads` as
  // in Options, for the checks and the renumbering of a large tree.
  //
  // Every builder (from_edges, from_names, read) of a tree of 65536 edges or
  // more (read: a file of 65536 lines of 19 bytes) first sets malloc to keep
  // freed memory for reuse, as the program does for itself: no trimming,
  // nothing below 1 GiB mapped on its own, one arena; on one thread it calls
  // prepare_heap for the tree, marking its heap for huge pages too.
  // Process-wide and lasting; VORLIN_PREPARE_HEAP=0 in the environment
  // leaves the heap as it is, which made 10^7 edges' build twice as slow.
  static Tree from_edges(std::span<const Edge> edges, int threads = 0);
  // The same from three columns of equal length (edge i is u[i]-v[i] of
  // weight w[i]), read where they are: no copy of the caller's arrays.
  static Tree from_edges(std::span<const VertexId> u, std::span<const VertexId> v,
                         std::span<const Weight> w, int threads = 0);
  // The named tree of `edges`, checked as the program checks a file's named
  // edges without a header (--names --no-header): names as NamedEdge says,
  // no loop, no edge twice, no cycle, one tree. Vertex ids are the names'
  // ranks (see name()).
  static Tree from_names(std::span<const NamedEdge> edges, int threads = 0);
  // The same from three columns of equal length: edge i is u[i]-v[i] of
  // weight w[i].
  static Tree from_names(std::span<const std::string_view> u, std::span<const std::string_view> v,
                         std::span<const Weight> w, int threads = 0);
  // The tree of a file in the program's input format: with a header, "n NS
  // NL" then n - 1 edges, and the tree must hold vertex 1; without it, the
  // edges alone; with names, as vorlin --names reads it:
  // read(file, {.header = false, .names = true}). Faults name the file and
  // line, as the program does.
  static Tree read(const std::filesystem::path& file, const ReadOptions& options = {});
  // The same with the header and threads alone: read(file, false). A bool
  // only, so that read(file, {}) takes the default ReadOptions.
  template <std::same_as<bool> Header>
  static Tree read(const std::filesystem::path& file, Header header, int threads = 0) {
    return read(file, ReadOptions{.header = header, .threads = threads});
  }

  VertexCount vertex_count() const;
  // The header's question (NS, NL), for a tree read with a header.
  std::optional<Question> question() const;
  // Whether the vertices have names: built by from_names or read with names.
  bool named() const;
  // The name of vertex `id` of a named tree, 1 to vertex_count(), where id 1
  // is the smallest name by bytes (as `LC_ALL=C sort` orders them) and each
  // next id the next name: the ids of answers and paths are these. The view
  // lasts as long as the tree or a copy of it. Throws Error for a tree
  // without names or an id out of range.
  std::string_view name(VertexId id) const;

 private:
  explicit Tree(std::shared_ptr<const detail::TreeData> data);
  std::shared_ptr<const detail::TreeData> data_;
  friend std::vector<Answer> answer(const Tree&, std::span<const Question>, const Options&);
  friend std::vector<Answer> answer(const Tree&, std::span<const Question>, const Options&,
                                    const std::atomic<bool>&);
};

// Answers `questions` in order, as the program answers its -Q questions.
// The search's state is process-wide: calls from several threads at once are
// taken one at a time, each getting its right answers (a call's own search
// runs on Options::threads threads). Each search reads the tree in place
// and makes afresh only what it changes, the subtree sizes and removed flags
// (O(n) time, five bytes a vertex); the tree itself is never changed. A
// question asked several times is searched once. Throws Error for a thread
// count out of range.
VORLIN_API std::vector<Answer> answer(const Tree& tree, std::span<const Question> questions,
                                      const Options& options = {});

// The same, stopped early once `stop` becomes true, which another thread (a
// signal handler, a deadline) may set at any time: the search reads it
// before each component it splits and each question it matches at a
// centroid, and a call still waiting for its turn reads it every millisecond.
// Then throws Stopped, leaving the tree as it was, ready for the next call.
// A stop that comes after the answers are complete may still throw.
VORLIN_API std::vector<Answer> answer(const Tree& tree, std::span<const Question> questions,
                                      const Options& options, const std::atomic<bool>& stop);

// Sets this process's heap up as the command-line program sets up its own,
// for its speed on large trees: malloc keeps freed memory for reuse (one
// arena, no trimming, nothing below 1 GiB mapped on its own), and the next
// `bytes` of heap (at most 1 GiB) are marked for transparent huge pages, so
// that the tables of the trees built next take far fewer page faults. For a
// tree of E edges, about 128 * E bytes. Touches no memory. Process-wide and
// lasting: only for a process whose heap this suits. The builders of a large
// tree set malloc so by themselves (see Tree::from_edges), and mark the heap
// only on one thread: on 15, first touches of huge pages made the build
// slower.
VORLIN_API void prepare_heap(std::size_t bytes);

}  // namespace vorlin

#endif  // C++20
