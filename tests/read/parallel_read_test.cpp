// The parallel reader against the sequential one: on every input, either
// the very same edges, lines and header, or (on anything but the common
// case) no result, so that the sequential reader names the fault. Slices of
// a few bytes put tokens, edges and CRLF pairs across every range and window
// boundary.
#include "read/parallel_read.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "fixtures.hpp"
#include "read/read_input.hpp"
#include "read/token_scanner.hpp"
#include "tree/build_tree.hpp"
#include "tree/line_steps.hpp"
#include "tuning_override.hpp"
#include "util/failure.hpp"

namespace vorlin::internal {
namespace {

constexpr int kThreads[] = {1, 2, 8};
constexpr std::size_t kSlices[] = {1, 2, 3, 7, 16, 4096};
constexpr std::size_t kFewerSlices[] = {1, 3, 16, 4096};

// The edges by the input's ids, each dense index in range: the tree is
// built from them, whatever numbers the ids got. The threaded reader
// numbers the ids of a large file bucket by bucket of their hash, not in
// the order they first appear.
std::vector<std::array<std::int64_t, 3>> edges_of(const EdgeList& list) {
  std::vector<std::array<std::int64_t, 3>> edges;
  for (const Edge& e : list.edges) {
    EXPECT_TRUE(e.u >= 1 && e.u <= list.vertex_count() && e.v >= 1 && e.v <= list.vertex_count());
    edges.push_back({list.input_id(e.u), list.input_id(e.v), e.w});
  }
  return edges;
}

// The ids sorted: with the edges by their ids, the same ids each with one
// number make the same tree.
std::vector<std::int32_t> ids_of(const EdgeList& list) {
  std::vector<std::int32_t> ids(list.id_of.begin(), list.id_of.end());
  std::sort(ids.begin(), ids.end());
  return ids;
}

void expect_same(const EdgeList& actual, const EdgeList& expected) {
  EXPECT_EQ(actual.n, expected.n);
  EXPECT_EQ(actual.NS, expected.NS);
  EXPECT_EQ(actual.NL, expected.NL);
  EXPECT_EQ(actual.vertex_count(), expected.vertex_count());
  EXPECT_EQ(edges_of(actual), edges_of(expected));
  EXPECT_TRUE(actual.lines == expected.lines);
  EXPECT_EQ(actual.last_line, expected.last_line);
  EXPECT_EQ(actual.ids_are_indices, expected.ids_are_indices);
  EXPECT_EQ(ids_of(actual), ids_of(expected));
  const auto start_id = [](const EdgeList& list) {
    return list.search_start == 0 ? 0 : list.input_id(list.search_start);
  };
  EXPECT_EQ(start_id(actual), start_id(expected));
}

// The sequential reader's edges, or nullopt when it refuses the text or
// finds them to name too many vertices, which the builder then names.
std::optional<EdgeList> sequential(const std::string& text) {
  try {
    TokenScanner scanner = TokenScanner::over_text(text);
    EdgeList list = read_edges(scanner, "in");
    if (list.too_many_vertices) return std::nullopt;
    return list;
  } catch (const Failure&) {
    return std::nullopt;
  }
}

using test::InputFile;

// Reads `text` on every thread count and slice: the sequential reader's
// edges, numbering and all, when it takes the text, no result otherwise.
template <std::size_t kCount>
void expect_as_sequential(const std::string& text, const std::size_t (&slices)[kCount]) {
  const std::optional<EdgeList> expected = sequential(text);
  const bool common = expected.has_value();
  InputFile file(text);
  for (const int threads : kThreads) {
    for (const std::size_t slice : slices) {
      SCOPED_TRACE(testing::Message() << threads << " threads, slices of " << slice);
      const std::optional<EdgeList> actual = read_edges_parallel(file.fd(), 0, threads, slice);
      ASSERT_EQ(actual.has_value(), common);
      if (common) expect_same(*actual, *expected);
    }
  }
}

struct NamedInput {
  const char* name;
  std::string text;
};

const std::string kLongest = std::string(TokenScanner::kMaxToken - 1, '0') + "2";

const NamedInput kInputs[] = {
    {"plain", "3 3 2\n1 2 1\n2 3 2\n"},
    {"crlf", "3 3 2\r\n1 2 1\r\n2 3 2\r\n"},
    {"every_kind_of_space", "\t 4\v5\f2 \r\n1\t2\t1\v\f2 3 -2\r\r 4\t\t1 6"},
    {"edges_over_many_lines", "4 1 1\n\n\n1\n\n2\n\n\n5\n3 2\n\n7 4\n\n1\n\n\n\n9\n\n"},
    {"no_line_break_at_the_end", "3 3 2\n1 2 1\n2 3 2"},
    {"leading_blank_lines", "\n\n\n  \r\n3 3 2\n1 2 1\n2 3 2\n"},
    {"signs_and_leading_zeros", "+3 -0 +02\n0001 +2 -1\n00000000000000000002 3 +000000000005\n"},
    {"extreme_weights", "3 -2147483648 2147483647\n3 1 -2147483648\n2 1 2147483647\n"},
    {"long_numbers_for_the_fast_path", "3 1 1\n1 2 1234567\n2 3 12345678\n"},
    {"garbage_after_the_last_edge", "3 3 2\n1 2 1\n2 3 2\nnot read: x 0 -1 3x\n"},
    {"garbage_glued_after_a_space", "2 1 1\n1 2 1 x"},
    {"nul_bytes_after_the_last_edge", std::string("2 1 1\n1 2 1\n\0\0\0", 15)},
    {"one_vertex", "1 0 0\n"},
    {"one_vertex_without_line_break", "1 0 0"},
    {"one_vertex_then_garbage", "1 0 0 x y z"},
    {"longest_token", "2 1 1\n1 2 " + kLongest + "\n"},
    // Faults: each must make the parallel reader give up.
    {"too_long_token", "2 1 1\n1 2 0" + kLongest + "\n"},
    {"empty", ""},
    {"blank", " \n\t\r\n"},
    {"short_header", "3 1"},
    {"word_for_count", "x 1 1\n"},
    {"no_vertices", "0 1 1\n"},
    {"negative_vertex_count", "-5 1 1\n"},
    {"count_out_of_range", "2147483648 1 1\n1 2 3\n"},
    {"word_for_id", "3 1 1\n1 2 1\n2 y 1\n"},
    {"number_glued_to_text", "3 1 1\n1 2 1\n2 3x 1\n"},
    {"fraction_for_weight", "3 1 1\n1 2 1.5\n2 3 1\n"},
    {"sign_alone", "3 1 1\n1 2 1\n2 3 -\n"},
    {"id_out_of_range", "3 1 1\n1 99999999999 1\n2 3 1\n"},
    {"weight_out_of_range", "3 1 1\n1 2 1\n2 3 -9223372036854775809\n"},
    {"vertex_zero", "3 1 1\n1 2 1\n0 3 1\n"},
    {"negative_vertex", "3 1 1\n1 2 1\n3 -3 1\n"},
    {"self_loop", "3 1 1\n1 2 1\n3 3 1\n"},
    {"too_few_edges", "4 1 1\n1 2 1\n2 3 1\n"},
    {"edge_cut_short", "3 1 1\n1 2 1\n2 3"},
    {"huge_promised_count", "2000000000 1 1\n1 2 3\n2 3 4\n"},
    {"nul_inside_an_edge", std::string("2 1 1\n1 2\0 1\n", 13)},
    // Ids past n: numbered as they first appear, on the team too.
    {"id_past_n", "3 1 1\n1 2 1\n2 5 1\n"},
    {"last_id_past_n", "3 1 1\n1 2 1\n2 1000000 1\n"},
    {"first_id_past_n", "3 1 1\n2147483647 2 1\n2 1 1\n"},
    {"no_vertex_1", "3 1 1\n7 9 1\n9 8 1\n"},
    {"repeated_ids_past_n", "4 1 1\n9 8 1\n8 7 1\n9 7 1\n"},
    {"ids_past_n_then_within", "4 1 1\n100 1 1\n1 2 1\n2 3 1\n"},
    // As many names as n allows, and one more: the sequential reader's
    // fault, so the parallel reader gives up.
    {"five_names_for_four", "4 1 1\n10 20 1\n30 40 1\n50 10 1\n"},
    {"four_names_for_three", "3 1 1\n10 20 1\n30 40 1\n"},
};

TEST(ParallelRead, SameEdgesAsTheSequentialReader) {
  for (const NamedInput& input : kInputs) {
    SCOPED_TRACE(input.name);
    expect_as_sequential(input.text, kSlices);
  }
}

// Random trees in random spellings, with a random fault at a random place
// in most of them.
std::string random_input(std::mt19937_64& rng) {
  const auto pick = [&rng](int count) { return static_cast<int>(rng() % count); };
  const std::int32_t n = 1 + pick(25);
  std::vector<std::int32_t> ids(static_cast<std::size_t>(n));
  std::iota(ids.begin(), ids.end(), 1);
  std::shuffle(ids.begin(), ids.end(), rng);
  // A third of the trees have scattered ids, any value up to 2^31 - 1, a
  // few of them still within 1..n.
  if (rng() % 3 == 0) {
    for (std::int32_t& id : ids) {
      if (rng() % 4 != 0) id = static_cast<std::int32_t>(1 + rng() % INT32_MAX);
    }
  }
  std::vector<std::string> tokens = {std::to_string(n), std::to_string(pick(50) - 10),
                                     std::to_string(pick(n + 1))};
  for (std::int32_t i = 1; i < n; ++i) {
    std::string u = std::to_string(ids[static_cast<std::size_t>(pick(i))]);
    std::string v = std::to_string(ids[static_cast<std::size_t>(i)]);
    if (rng() % 2) std::swap(u, v);
    tokens.push_back(u);
    tokens.push_back(v);
    // Some weights past 32 bits, of every length up to 19 digits.
    tokens.push_back(rng() % 4 == 0
                         ? std::to_string(static_cast<std::int64_t>(rng() >> (1 + pick(40))))
                         : std::to_string(pick(2000) - 1000));
  }
  for (std::string& token : tokens) {
    if (rng() % 8 == 0) token = std::string(1 + pick(12), '0') + token;
    if (rng() % 8 == 0 && token[0] != '-') token = "+" + token;
  }
  const std::size_t at = rng() % tokens.size();
  const bool is_id = at >= 3 && (at - 3) % 3 < 2;
  switch (pick(12)) {
    case 0:
      tokens[at] = "x";
      break;
    case 1:
      tokens[at] += "x";
      break;
    case 2:
      tokens[at] = rng() % 2 ? "2147483648" : "-2147483649";
      break;
    case 3:
      tokens[at] = is_id ? std::to_string(n + 1 + pick(3)) : "1.5";
      break;
    case 4:
      tokens[at] = is_id ? "0" : "-";
      break;
    case 5:
      if (is_id) tokens[at] = tokens[(at - 3) % 3 == 0 ? at + 1 : at - 1];  // a loop
      break;
    case 6:
      tokens.resize(at);  // the file ends early
      break;
    default:
      break;  // no fault
  }
  const char* const gaps[] = {" ", " ", " ", "\n", "\t", "\r\n", "\n\n\n", " \v\f ", "  \t "};
  std::string text = rng() % 4 == 0 ? gaps[pick(9)] : "";
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    text += tokens[i];
    text += i % 3 == 2 ? (rng() % 3 == 0 ? "\r\n" : "\n") : gaps[pick(9)];
  }
  switch (pick(4)) {
    case 0:
      text.pop_back();  // no white space after the last token
      break;
    case 1:
      text += "9 x\n0 -1 junk";
      break;
    default:
      break;
  }
  return text;
}

TEST(ParallelRead, RandomInputsWithFaultsAnywhere) {
  std::mt19937_64 rng(2026);
  for (int i = 0; i < 100; ++i) {
    const std::string text = random_input(rng);
    SCOPED_TRACE(text);
    expect_as_sequential(text, kFewerSlices);
  }
}

// A tree of 200,000 vertices with ids spread over all 31 bits, whose edges
// name a few heavy vertices again and again in every thread's run, so that
// the threads race to number the same ids: the sequential reader's edges,
// ids and start, whatever the thread count and slice.
TEST(ParallelRead, ScatteredIdsOfALargeTreeGiveTheSequentialReadersEdges) {
  std::mt19937_64 rng(18);
  constexpr std::int32_t kVertices = 200000;
  std::vector<std::int32_t> ids;
  std::vector<char> taken(std::size_t{1} << 21, 0);  // a filter against repeats, by the low bits
  while (ids.size() < kVertices) {
    const auto id = static_cast<std::int32_t>(1 + rng() % INT32_MAX);
    if (id == 1 || taken[static_cast<std::size_t>(id) & (taken.size() - 1)]) continue;
    taken[static_cast<std::size_t>(id) & (taken.size() - 1)] = 1;
    ids.push_back(id);
  }
  ids[kVertices / 2] = 1;  // the search's start, first seen half way down the file
  std::string text = std::to_string(kVertices) + " 5 3\n";
  for (std::int32_t i = 1; i < kVertices; ++i) {
    // A parent among the first eight vertices half the time.
    const auto parent = static_cast<std::size_t>(rng() % 2 ? rng() % 8 : rng() % i);
    std::string u = std::to_string(ids[parent]);
    std::string v = std::to_string(ids[static_cast<std::size_t>(i)]);
    if (rng() % 2) std::swap(u, v);
    text += u + ' ' + v + ' ' + std::to_string(rng() % 100) + '\n';
  }
  const std::optional<EdgeList> expected = sequential(text);
  ASSERT_TRUE(expected);
  ASSERT_FALSE(expected->ids_are_indices);
  InputFile file(text);
  for (const int threads : {2, 3, 8, 15}) {
    for (const std::size_t slice : {std::size_t{4096}, std::size_t{1} << 20}) {
      SCOPED_TRACE(testing::Message() << threads << " threads, slices of " << slice);
      const std::optional<EdgeList> actual = read_edges_parallel(file.fd(), 0, threads, slice);
      ASSERT_TRUE(actual);
      expect_same(*actual, *expected);
    }
  }
  // One name more than n, the last edge's ends made new: no tree, so the
  // team gives up and the sequential reader names the fault.
  const std::size_t last_line = text.rfind('\n', text.size() - 2) + 1;
  const std::string too_many = text.substr(0, last_line) + "2 3 1\n";
  ASSERT_FALSE(sequential(too_many));
  InputFile too_many_file(too_many);
  for (const int threads : {2, 15}) {
    EXPECT_FALSE(read_edges_parallel(too_many_file.fd(), 0, threads, std::size_t{1} << 20))
        << threads << " threads";
  }
}

// Sends even tiny files down the parallel path, in slices of a few bytes,
// for the life of the object.
test::TuningOverride small_parallel_reads(std::size_t slice) {
  return test::TuningOverride([slice](Tuning& t) {
    t.read_slice = slice;
    t.parallel_read_bytes = 0;
  });
}

// What the reader hands on from `text`, and the tree built from it, or the
// message either fails with.
struct Outcome {
  std::optional<EdgeList> edges;
  std::optional<BuiltTree> tree;
  std::string failure;
};

template <typename Read>
Outcome outcome_of(Read read, const std::string& name, int threads) {
  Outcome outcome;
  try {
    outcome.edges = read();
    outcome.tree = build_tree(*outcome.edges, name, threads);
  } catch (const Failure& failure) {
    outcome.failure = failure.what();
  }
  return outcome;
}

void expect_same(const BuiltTree& actual, const BuiltTree& expected) {
  EXPECT_EQ(actual.id_of, expected.id_of);
  EXPECT_TRUE(actual.links.links() == expected.links.links());
}

void expect_same(const Outcome& actual, const Outcome& expected) {
  ASSERT_EQ(actual.failure, expected.failure);
  ASSERT_EQ(actual.edges.has_value(), expected.edges.has_value());
  if (expected.edges) expect_same(*actual.edges, *expected.edges);
  ASSERT_EQ(actual.tree.has_value(), expected.tree.has_value());
  if (expected.tree) expect_same(*actual.tree, *expected.tree);
}

// Through the program's own entry point, faults included that only the
// whole tree shows (a cycle): the same edges, weights, lines and ids, and
// from them the same tree (links, weights, ids), or the same message,
// line and all, whichever reader took the file; and from where the file's offset
// stands, as with a file given on standard input.
TEST(ParallelRead, FileEntryGivesTheSequentialTreeOrMessage) {
  const test::TuningOverride small = small_parallel_reads(3);
  std::vector<std::string> texts;
  for (const NamedInput& input : kInputs) texts.push_back(input.text);
  texts.push_back("4 1 1\n1 2 1\n2 3 1\n3 1 1\n");
  texts.push_back("3 1 1\n1 2 1\n\n\n2 1 1\n");
  texts.push_back("3 1 1\n2 3 1\n3 2 1\n");
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.substr(0, 100));
    for (const std::string skipped : {"", "junk "}) {
      InputFile file(skipped + text);
      const std::string name = file.path().string();
      for (const int threads : {2, 8}) {
        const Outcome expected = outcome_of(
            [&] {
              TokenScanner scanner = TokenScanner::over_text(text);
              return read_edges(scanner, name);
            },
            name, threads);
        std::uint64_t calls = 0;
        const Outcome actual = outcome_of(
            [&] {
              EXPECT_EQ(::lseek(file.fd(), static_cast<off_t>(skipped.size()), SEEK_SET),
                        static_cast<off_t>(skipped.size()));
              return read_input_fd(
                  file.fd(), name,
                  [&](std::uint64_t bytes_read, std::uint64_t file_size) {
                    ++calls;
                    EXPECT_EQ(file_size, skipped.size() + text.size());
                    EXPECT_LE(bytes_read, file_size);
                  },
                  threads);
            },
            name, threads);
        expect_same(actual, expected);
        if (!text.empty()) {
          EXPECT_GT(calls, 0u);
        }
      }
    }
  }
}

// Pieces filled apart and joined in order give the lines that adding them
// one by one gives, wherever the pieces split the edges and whichever pieces
// are empty: lines one apart (kept as a count), steps either side of what a
// byte holds, and steps past 2^32.
TEST(ParallelRead, LineStepsJoinedFromPiecesAreExact) {
  const std::vector<std::vector<long>> cases = {
      {2, 3, 4, 5, 6, 7},                      // an edge a line
      {1, 2, 3, 4, 4, 5, 6},                   // two edges on one line
      {2, 3, 4, 5, 6, 8},                      // a blank line before the last
      {5, 259, 260, 515, 516, 772, 773, 774},  // steps of 254, 255 and 256
      {2, 2, 2, 2},                            // every edge on one line
      test::kFarApartLines,                    // steps past 2^32
  };
  for (const std::vector<long>& lines : cases) {
    LineSteps expected;
    for (const long line : lines) expected.add(line);
    LineSteps::Cursor expected_lines(expected);
    for (const long line : lines) ASSERT_EQ(expected_lines.next(), line);
    const std::size_t count = lines.size();
    for (std::size_t i = 0; i <= count; ++i) {
      for (std::size_t j = i; j <= count; ++j) {
        SCOPED_TRACE(testing::Message()
                     << "lines from " << lines[0] << ", pieces end at " << i << " and " << j);
        LineSteps steps;
        LineSteps pieces[3];
        for (std::size_t k = 0; k < count; ++k) pieces[(k >= i) + (k >= j)].add(lines[k]);
        for (LineSteps& piece : pieces) {
          steps.join(piece);
          EXPECT_EQ(piece.size(), 0u);
        }
        EXPECT_EQ(steps.size(), count);
        EXPECT_TRUE(steps == expected);
        LineSteps::Cursor cursor(steps);
        for (const long line : lines) EXPECT_EQ(cursor.next(), line);
        // More lines after the join go on from where it left off.
        steps.add(lines.back() + 1);
        expected.add(lines.back() + 1);
        EXPECT_TRUE(steps == expected);
        expected = LineSteps();
        for (const long line : lines) expected.add(line);
      }
    }
  }
}

}  // namespace
}  // namespace vorlin::internal
