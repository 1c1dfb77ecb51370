// The threaded reader of names against the sequential one: on every input,
// either the very same edges, lines, names and ids, or (on anything but the
// common case) no result, so that the sequential reader names the fault.
// Slices of a few bytes put names, edges and CRLF pairs across every range
// and window boundary; a large tree whose few names recur in every thread's
// share makes the threads race to add the same names.
#include "read/parallel_names.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <omp.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "fixtures.hpp"
#include "read/name_blocks.hpp"
#include "read/read_input.hpp"
#include "read/read_names.hpp"
#include "read/shared_name_index.hpp"
#include "read/token_scanner.hpp"
#include "tree/build_tree.hpp"
#include "tuning_override.hpp"
#include "util/failure.hpp"

namespace vorlin::internal {
namespace {

std::vector<std::string> names_of(const EdgeList& list) {
  std::vector<std::string> names;
  for (VertexId id = 1; id <= list.names->size(); ++id) names.emplace_back(list.names->name(id));
  return names;
}

void expect_same(const EdgeList& actual, const EdgeList& expected) {
  EXPECT_EQ(actual.n, expected.n);
  EXPECT_EQ(actual.NS, expected.NS);
  EXPECT_EQ(actual.NL, expected.NL);
  ASSERT_EQ(actual.edges.size(), expected.edges.size());
  for (std::size_t i = 0; i < expected.edges.size(); ++i) {
    const Edge& a = actual.edges[i];
    const Edge& e = expected.edges[i];
    EXPECT_TRUE(a.u == e.u && a.v == e.v && a.w == e.w) << "edge " << i;
  }
  EXPECT_TRUE(actual.lines == expected.lines);
  EXPECT_EQ(actual.last_line, expected.last_line);
  EXPECT_EQ(actual.ids_are_indices, expected.ids_are_indices);
  EXPECT_TRUE(std::equal(actual.id_of.begin(), actual.id_of.end(), expected.id_of.begin(),
                         expected.id_of.end()));
  EXPECT_EQ(actual.search_start, expected.search_start);
  EXPECT_EQ(names_of(actual), names_of(expected));
}

// The sequential reader's edges, or nullopt when it refuses the text or
// finds them to name too many vertices, which the builder then names.
std::optional<EdgeList> sequential(const std::string& text, const NameRules& rules) {
  try {
    TokenScanner scanner = TokenScanner::over_text(text);
    EdgeList list = read_named_edges(scanner, "in", true, rules);
    if (list.too_many_vertices) return std::nullopt;
    return list;
  } catch (const Failure&) {
    return std::nullopt;
  }
}

using test::InputFile;

// Reads `text` on each thread count and slice, with and without the rule
// of UTF-8: the sequential reader's edges when it takes the text, no result
// otherwise.
void expect_as_sequential(const std::string& text, const std::vector<std::size_t>& slices,
                          const std::vector<int>& threads = {1, 2, 8}) {
  InputFile file(text);
  for (const bool utf8 : {false, true}) {
    const NameRules rules{utf8, 1};
    const std::optional<EdgeList> expected = sequential(text, rules);
    for (const int team : threads) {
      for (const std::size_t slice : slices) {
        SCOPED_TRACE(testing::Message()
                     << team << " threads, slices of " << slice << (utf8 ? ", UTF-8 only" : ""));
        const std::optional<EdgeList> actual =
            read_named_edges_parallel(file.fd(), 0, team, slice, rules);
        ASSERT_EQ(actual.has_value(), expected.has_value());
        if (expected) expect_same(*actual, *expected);
      }
    }
  }
}

struct NamedInput {
  const char* name;
  std::string text;
};

const std::string kLongest(TokenScanner::kMaxToken, 'n');

const std::vector<NamedInput> kInputs = {
    {"plain", "3 3 2\nb a 1\na c 2\n"},
    {"crlf", "3 3 2\r\nb a 1\r\na c 2\r\n"},
    {"every_kind_of_space", "\t 4\v5\f2 \r\nx\ty\t1\v\fy z -2\r\r w\t\tx 6"},
    {"edges_over_many_lines", "4 1 1\n\n\nq\n\nr\n\n\n5\ns r\n\n7 t\n\n1\n\n\n\n9\n\n"},
    {"no_line_break_at_the_end", "3 3 2\nb a 1\na c 2"},
    {"numbers_as_names", "4 0 0\n7 007 1\n70 7 2\n+7 70 -3\n"},
    {"names_that_share_eight_bytes",
     "5 1 1\nabcdefgh1 abcdefgh 1\nabcdefgh abcdefgh0 2\n"
     "abcdefghij abcdefgh1 3\nabcdefgi abcdefgh 4\n"},
    {"nul_bytes_in_and_after_names", std::string("4 1 1\na b 1\na\0 a 2\nb\0\0 a\0 3\n", 28)},
    {"high_bytes_and_utf8", "4 1 1\n\xc3\xa9 \xe6\x97\xa5 1\n\xe6\x97\xa5 \xff 2\n\xff \xc3 3\n"},
    {"long_names", "3 1 1\n" + std::string(40, 'x') + " " + std::string(17, 'x') + " 1\n" +
                       std::string(17, 'x') + " " + std::string(16, 'x') + " 2\n"},
    {"longest_name", "2 1 1\n" + kLongest + " b 1\n"},
    {"extreme_weights", "3 -2147483648 2147483647\nc a -2147483648\nb a 2147483647\n"},
    {"signs_and_leading_zeros_in_weights", "3 1 1\na b +0001\nb c -000\n"},
    {"garbage_after_the_last_edge", "3 3 2\nb a 1\na c 2\nnot read: x 0 -1 3x\n"},
    {"fewer_names_than_n", "4 1 1\na b 1\nb c 1\nc a 1\n"},
    // Faults: each must make the threaded reader give up.
    {"name_too_long", "2 1 1\nb " + kLongest + "n 1\n"},
    {"empty", ""},
    {"short_header", "3 1"},
    {"word_for_count", "x 1 1\na b 1\n"},
    {"one_vertex", "1 0 0\n"},
    {"word_for_weight", "3 1 1\na b 1\nb c x\n"},
    {"fraction_for_weight", "3 1 1\na b 1.5\nb c 1\n"},
    {"weight_out_of_range", "3 1 1\na b 1\nb c -2147483649\n"},
    {"self_loop", "3 1 1\na b 1\nc c 1\n"},
    {"self_loop_across_a_line", "3 1 1\na b 1\nc\nc 1\n"},
    {"too_few_edges", "4 1 1\na b 1\nb c 1\n"},
    {"edge_cut_short", "3 1 1\na b 1\nb c"},
    {"huge_promised_count", "2000000000 1 1\na b 3\nb c 4\n"},
    {"five_names_for_four", "4 1 1\na b 1\nc d 1\ne a 1\n"},
};

TEST(ParallelNames, SameEdgesAsTheSequentialReader) {
  for (const NamedInput& input : kInputs) {
    SCOPED_TRACE(input.name);
    expect_as_sequential(input.text, {1, 2, 3, 7, 16, 4096});
  }
}

// Twice as many names as n, each edge naming two new ones: the table, sized
// for n, fills before the edges end, and its probes give up rather than go
// round it for ever.
TEST(ParallelNames, GivesUpOnATableFilledPastN) {
  std::string text = "21 1 1\n";
  for (int i = 0; i < 20; ++i) {
    text += 'a';
    text += std::to_string(2 * i);
    text += " a";
    text += std::to_string(2 * i + 1);
    text += " 1\n";
  }
  ASSERT_FALSE(sequential(text, {}));
  expect_as_sequential(text, {3, 4096});
}

// Random trees of random names (prefixes of one another, the same first
// eight bytes, NUL and high bytes, long ones), in random spellings, with a
// random fault at a random place in most of them.
std::string random_name(std::mt19937_64& rng) {
  static const std::vector<std::string> kStems = {"a",
                                                  "ab",
                                                  "abcdefgh",
                                                  "abcdefghi",
                                                  "7",
                                                  "007",
                                                  std::string("z\0", 2),
                                                  "\xc3\xa9",
                                                  "\xff",
                                                  "v1234567",
                                                  "v12345678",
                                                  std::string(20, 'q')};
  std::string name = kStems[rng() % kStems.size()];
  if (rng() % 2) name += std::to_string(rng() % 50);
  return name;
}

std::string random_input(std::mt19937_64& rng) {
  const auto pick = [&rng](int count) { return static_cast<int>(rng() % count); };
  const int n = 2 + pick(24);
  std::set<std::string> taken;
  std::vector<std::string> names;
  while (static_cast<int>(names.size()) < n) {
    std::string name = random_name(rng);
    if (taken.insert(name).second) names.push_back(name);
  }
  std::vector<std::string> tokens = {std::to_string(n), std::to_string(pick(50) - 10),
                                     std::to_string(pick(n + 1))};
  for (int i = 1; i < n; ++i) {
    std::string u = names[static_cast<std::size_t>(pick(i))];
    std::string v = names[static_cast<std::size_t>(i)];
    if (rng() % 2) std::swap(u, v);
    tokens.insert(tokens.end(), {u, v, std::to_string(pick(2000) - 1000)});
  }
  const std::size_t at = 3 + rng() % (tokens.size() - 3);
  const bool is_name = (at - 3) % 3 < 2;
  switch (pick(10)) {
    case 0:
      if (!is_name) tokens[at] = "x";
      break;
    case 1:
      if (!is_name) tokens[at] = rng() % 2 ? "2147483648" : "-2147483649";
      break;
    case 2:
      if (is_name) tokens[at] = tokens[(at - 3) % 3 == 0 ? at + 1 : at - 1];  // a loop
      break;
    case 3:
      if (is_name) tokens[at] = "new" + std::to_string(pick(3));  // one name too many
      break;
    case 4:
      tokens.resize(at);  // the file ends early
      break;
    default:
      break;  // no fault
  }
  const char* const gaps[] = {" ", " ", "\n", "\t", "\r\n", "\n\n\n", " \v\f ", "  \t "};
  std::string text;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    text += tokens[i];
    text += i % 3 == 2 ? (rng() % 3 == 0 ? "\r\n" : "\n") : gaps[pick(8)];
  }
  if (rng() % 4 == 0) text.pop_back();  // no white space after the last token
  return text;
}

TEST(ParallelNames, RandomInputsWithFaultsAnywhere) {
  std::mt19937_64 rng(2027);
  for (int i = 0; i < 150; ++i) {
    const std::string text = random_input(rng);
    SCOPED_TRACE(text);
    expect_as_sequential(text, {1, 5, 4096}, {1, 3});
  }
}

// A tree of 200,000 vertices whose edges name a few heavy vertices again and
// again in every thread's share, so that the threads race to add the same
// names: the sequential reader's edges, names and lines, whatever the
// thread count and slice.
TEST(ParallelNames, ThreadsRacingForTheSameNamesGiveTheSequentialReadersEdges) {
  std::mt19937_64 rng(19);
  constexpr int kVertices = 200000;
  std::string text = std::to_string(kVertices) + " 5 3\n";
  for (int i = 1; i < kVertices; ++i) {
    // A parent among the first eight vertices half the time.
    const auto parent = static_cast<int>(rng() % 2 ? rng() % 8 : rng() % i);
    std::string u = "vertex" + std::to_string(parent * 7919 % kVertices);
    std::string v = "vertex" + std::to_string(i * 7919 % kVertices);
    if (rng() % 2) std::swap(u, v);
    text += u + ' ' + v + ' ' + std::to_string(rng() % 100) + '\n';
  }
  expect_as_sequential(text, {4096, std::size_t{1} << 20}, {2, 3, 8, 15});
}

// Through the program's own entry point, with the threaded path taken by
// even tiny files: the same tree, or the same message, line and all, as the
// sequential reader's, from where the file's offset stands.
TEST(ParallelNames, FileEntryGivesTheSequentialTreeOrMessage) {
  const test::TuningOverride small([](Tuning& t) {
    t.read_slice = 3;
    t.parallel_read_bytes = 0;
  });
  std::vector<std::string> texts;
  for (const NamedInput& input : kInputs) texts.push_back(input.text);
  texts.push_back("4 1 1\na b 1\nb c 1\nc a 1\n");
  texts.push_back("3 1 1\nb c 1\nc b 1\n");
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.substr(0, 100));
    const std::string skipped = "junk ";
    InputFile file(skipped + text);
    const std::string name = file.path().string();
    for (const bool utf8 : {false, true}) {
      const NameRules rules{utf8, 2};
      std::string expected;
      std::string actual;
      try {
        TokenScanner scanner = TokenScanner::over_text(text);
        build_tree(read_named_edges(scanner, name, true, rules), name, 2);
      } catch (const Failure& failure) {
        expected = failure.what();
      }
      try {
        ASSERT_EQ(::lseek(file.fd(), static_cast<off_t>(skipped.size()), SEEK_SET),
                  static_cast<off_t>(skipped.size()));
        build_tree(read_input_fd(file.fd(), name, {}, 2, true, &rules), name, 2);
      } catch (const Failure& failure) {
        actual = failure.what();
      }
      EXPECT_EQ(actual, expected);
    }
  }
}

// Names chosen to share one home slot, as someone who knew the key could
// choose them: past the probe's bound the index gives up (the reader then
// reads the file on one thread, whose index draws a new key), and still
// finds every name it took.
TEST(SharedNameIndex, GivesUpOnNamesThatShareASlot) {
  constexpr std::size_t kMost = 2000;
  std::vector<SharedNameIndex::Slot> slots(SharedNameIndex::slots_for(kMost));
  SharedNameIndex index(slots.data(), kMost, 1, 42);
  const std::uint64_t mask = slots.size() - 1;
  NameBlocks blocks;
  NameBlocks::Writer pen(blocks);
  std::vector<std::string> chosen;
  for (int i = 0; chosen.size() < 450; ++i) {
    std::string name = "c" + std::to_string(i);
    if ((index.hash(name) & mask) == 0) chosen.push_back(name);
  }
  std::size_t taken = 0;
  for (; taken < chosen.size(); ++taken) {
    const std::string& name = chosen[taken];
    bool added = false;
    const std::uint32_t id = index.find_or_add(name, index.hash(name), blocks, pen, added);
    if (id == 0) break;
    ASSERT_TRUE(added);
    // The slots from the home one on, in turn.
    ASSERT_EQ(id, taken + 1);
  }
  EXPECT_GT(taken, 300u);
  EXPECT_LT(taken, chosen.size());
  for (std::size_t i = 0; i < taken; ++i) {
    const std::string& name = chosen[i];
    bool added = false;
    EXPECT_EQ(index.find_or_add(name, index.hash(name), blocks, pen, added), i + 1);
    EXPECT_FALSE(added);
  }
}

// Threads that add the same names in different orders at once: each name
// gets one id, the one every thread finds, and a long one is written once.
TEST(SharedNameIndex, ThreadsAddingTheSameNamesAgreeOnTheirIds) {
  constexpr int kThreads = 8;
  constexpr std::size_t kNames = 20000;
  // "name1000" to "name9999" fit a slot; "name10000" on do not.
  std::vector<std::string> names;
  std::size_t long_names = 0;
  for (std::size_t i = 0; i < kNames; ++i) {
    names.push_back("name" + std::to_string(i));
    long_names += names.back().size() > SharedNameIndex::kShortest;
  }
  std::vector<SharedNameIndex::Slot> slots(SharedNameIndex::slots_for(kNames));
  SharedNameIndex index(slots.data(), kNames, kThreads, 7);
  NameBlocks blocks;
  std::vector<std::vector<std::uint32_t>> ids(kThreads, std::vector<std::uint32_t>(kNames));
  std::atomic<std::size_t> added_in_all{0};
#pragma omp parallel num_threads(kThreads)
  {
    const auto t = static_cast<std::size_t>(omp_get_thread_num());
    NameBlocks::Writer pen(blocks);
    std::mt19937_64 rng(t);
    std::vector<std::size_t> order(kNames);
    for (std::size_t i = 0; i < kNames; ++i) order[i] = i;
    std::shuffle(order.begin(), order.end(), rng);
    for (const std::size_t i : order) {
      const std::string& name = names[i];
      bool added = false;
      ids[t][i] = index.find_or_add(name, index.hash(name), blocks, pen, added);
      if (added) ++added_in_all;
    }
    pen.finish();
  }
  EXPECT_EQ(added_in_all.load(), kNames);
  std::set<std::uint32_t> distinct;
  for (std::size_t i = 0; i < kNames; ++i) {
    for (int t = 1; t < kThreads; ++t) ASSERT_EQ(ids[t][i], ids[0][i]) << i;
    EXPECT_NE(ids[0][i], 0u);
    distinct.insert(ids[0][i]);
  }
  EXPECT_EQ(distinct.size(), kNames);
  std::size_t records = 0;
  for (std::size_t b = 1; b < blocks.blocks(); ++b) records += blocks.records(b);
  EXPECT_EQ(records, long_names);
}

}  // namespace
}  // namespace vorlin::internal
