// Files of ends read on threads, each its share of a file past a mebibyte,
// and from memory, against the ids they were made of: the same ids, kept
// as bits or sorted as they were, or the same fault at the same line, on
// any number of threads. The files' separators vary so that the shares'
// starts and the chunks' ends fall inside tokens and runs of white space.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "fixtures.hpp"
#include "read/read_ends.hpp"
#include "util/end_set.hpp"
#include "util/failure.hpp"

namespace vorlin::internal {
namespace {

constexpr int kThreads[] = {1, 3, 15};

// The separators written after each token in turn.
const char* const kSeparators[] = {"\n", " ", "\t", "\r\n", "  \n\n", "\n"};

// A file of `tokens`, each followed by a separator, and the line of each.
struct EndsFile {
  std::string text;
  std::vector<long> lines;
};

EndsFile ends_file(const std::vector<std::string>& tokens) {
  EndsFile file;
  long line = 1;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    file.text += tokens[i];
    file.lines.push_back(line);
    const std::string separator = kSeparators[i % std::size(kSeparators)];
    file.text += separator;
    line += static_cast<long>(std::count(separator.begin(), separator.end(), '\n'));
  }
  return file;
}

// The ids written with at least `width` digits, zeros before them.
std::vector<std::string> tokens_of(const std::vector<VertexId>& ids, std::size_t width = 0) {
  std::vector<std::string> tokens;
  for (const VertexId id : ids) {
    const std::string digits = std::to_string(id);
    tokens.push_back(std::string(width - std::min(width, digits.size()), '0') + digits);
  }
  return tokens;
}

// `count` ids drawn from 1 to `most`, some drawn twice.
std::vector<VertexId> drawn_ids(std::size_t count, VertexId most, std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::uniform_int_distribution<VertexId> id(1, most);
  std::vector<VertexId> ids(count);
  for (VertexId& drawn : ids) drawn = id(rng);
  return ids;
}

struct FileCase {
  std::string name;
  std::vector<VertexId> ids;
  std::size_t width;  // the digits of each token at least
  bool sorted;        // the ids kept sorted, too sparse for bits
};

std::vector<FileCase> file_cases() {
  return {
      {"dense", drawn_ids(300000, 400000, 1), 0, false},
      // Bits for the list, but more than the threads' shares may each hold.
      {"sparse_for_the_shares", drawn_ids(150000, 5000000, 2), 0, false},
      {"too_sparse_for_bits", drawn_ids(150000, 2147483647, 3), 0, true},
      // Ten digits are a plain id; longer ones, and tokens longer than a
      // share's start looks past, are left to the scanner.
      {"ten_digits", drawn_ids(120000, 400000, 4), 10, false},
      {"eleven_digits", drawn_ids(120000, 400000, 5), 11, false},
      {"forty_digits", drawn_ids(40000, 400000, 6), 40, false},
  };
}

// The set as the reading left it, or the fault it threw.
struct Read {
  EndSet set;
  std::string fault;
};

Read read_as_file(const std::string& path, int threads) {
  try {
    return {read_ends_file(path, false, threads).set, ""};
  } catch (const Failure& failure) {
    return {{}, failure.what()};
  }
}

Read read_as_stream(const test::InputFile& file, int threads) {
  try {
    return {read_ends_fd(file.fd(), "ends.txt", false, threads).set, ""};
  } catch (const Failure& failure) {
    return {{}, failure.what()};
  }
}

void expect_ids(const Read& read, const FileCase& c) {
  ASSERT_EQ(read.fault, "");
  const std::set<VertexId> ids(c.ids.begin(), c.ids.end());
  EXPECT_EQ(read.set.kind, EndSet::Kind::listed);
  EXPECT_EQ(read.set.distinct, ids.size());
  EXPECT_EQ(read.set.bits.empty(), c.sorted);
  EXPECT_EQ(read.set.sorted,
            c.sorted ? std::vector<VertexId>(ids.begin(), ids.end()) : std::vector<VertexId>{});
  for (const VertexId id : ids) ASSERT_TRUE(read.set.has(id)) << id;
  for (VertexId id = 1; id <= 2000; ++id) EXPECT_EQ(read.set.has(id), ids.count(id) == 1) << id;
  EXPECT_FALSE(read.set.has(2147483647) && ids.count(2147483647) == 0);
}

TEST(ReadEnds, SharesOfAFileHoldEveryIdOnce) {
  for (const FileCase& c : file_cases()) {
    const EndsFile file = ends_file(tokens_of(c.ids, c.width));
    ASSERT_GT(file.text.size(), std::size_t{1} << 20) << c.name;
    const test::InputFile input(file.text);
    for (const int threads : kThreads) {
      SCOPED_TRACE(c.name + " on " + std::to_string(threads) + " threads");
      expect_ids(read_as_file(input.path(), threads), c);
      expect_ids(read_as_stream(input, threads), c);
    }
  }
}

// A fault near the end of a file of 200,000 ids, in the last share on every
// number of threads, at the line of the first of it.
TEST(ReadEnds, FaultInALaterShareNamesItsLine) {
  const std::vector<VertexId> ids = drawn_ids(200000, 400000, 6);
  const std::size_t at = ids.size() - 7;
  struct Fault {
    std::string token;
    std::string reason;
  };
  const Fault faults[] = {
      {"x", "expected a vertex id, found \"x\""},
      {"12a", "expected a vertex id, found \"12a\""},
      {"0", "the tree has no vertex 0"},
      {"-4", "the tree has no vertex -4"},
  };
  for (const Fault& fault : faults) {
    std::vector<std::string> tokens = tokens_of(ids);
    tokens[at] = fault.token;
    const EndsFile file = ends_file(tokens);
    const test::InputFile input(file.text);
    const std::string line = std::to_string(file.lines[at]);
    for (const int threads : kThreads) {
      SCOPED_TRACE(fault.token + " on " + std::to_string(threads) + " threads");
      EXPECT_EQ(read_as_file(input.path(), threads).fault,
                input.path().string() + ":" + line + ": " + fault.reason);
      EXPECT_EQ(read_as_stream(input, threads).fault, "ends.txt:" + line + ": " + fault.reason);
    }
  }
}

// Ids that the tree turns out not to have are found again at their line
// in the file, read on threads without being held.
TEST(ReadEnds, UnknownEndInALaterShareIsFoundAtItsLine) {
  const std::vector<VertexId> ids = drawn_ids(200000, 400000, 7);
  const std::size_t at = ids.size() - 3;
  std::vector<std::string> tokens = tokens_of(ids);
  // An id of its own, listed once.
  constexpr VertexId kUnknown = 400001;
  tokens[at] = std::to_string(kUnknown);
  const EndsFile file = ends_file(tokens);
  const test::InputFile input(file.text);
  const long line = file.lines[at];
  for (const int threads : kThreads) {
    const ListedEnds ends = read_ends_file(input.path(), false, threads);
    EXPECT_TRUE(ends.bytes.empty());
    EXPECT_TRUE(ends.set.has(kUnknown));
    EXPECT_EQ(ends.first_unknown(UnknownEnd({kUnknown})), std::make_pair(line, kUnknown));
  }
}

}  // namespace
}  // namespace vorlin::internal
