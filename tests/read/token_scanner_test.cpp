#include "read/token_scanner.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "fixtures.hpp"
#include "read/parse_int.hpp"

namespace vorlin::internal {
namespace {

using Status = TokenScanner::Number::Status;

// The status parse_int32 gives a whole token.
Status status_of(const std::string& token, std::int32_t& value) {
  switch (parse_int32(token, value)) {
    case Parsed::ok:
      return Status::ok;
    case Parsed::not_a_number:
      return Status::not_a_number;
    case Parsed::out_of_range:
      break;
  }
  return Status::out_of_range;
}

// Tokens and their lines must not depend on where the refills cut the text.
TEST(TokenScanner, SameTokensAndLinesForEveryChunkSize) {
  const std::string text = "  12 -3\r\n\n+4\tx9\v\f\n 1234567 \n\nlast";
  for (std::size_t chunk = 1; chunk <= text.size() + 1; ++chunk) {
    SCOPED_TRACE(chunk);
    TokenScanner scanner = TokenScanner::over_text(text, chunk);
    std::vector<std::pair<std::string, long>> seen;
    TokenScanner::Number number = scanner.next_int32();
    for (; number.status != Status::end; number = scanner.next_int32()) {
      seen.emplace_back(std::string(number.text), number.line);
    }
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, long>>{
                        {"12", 1}, {"-3", 1}, {"+4", 3}, {"x9", 3}, {"1234567", 4}, {"last", 6}}));
    EXPECT_EQ(number.line, 6);  // the end is reported on the last token's line
    EXPECT_EQ(scanner.bytes_read(), text.size());
  }
}

// One rule for the longest token, wherever it ends: exactly kMaxToken bytes
// are read as a token, one more is refused at once, and nothing after the
// refused token's first kMaxToken + 1 bytes is read.
TEST(TokenScanner, LongestTokenIsOneRuleAtEveryBoundary) {
  constexpr std::size_t kMax = TokenScanner::kMaxToken;
  constexpr std::size_t kChunk = std::size_t{1} << 18;
  // The token starts at byte 2 ("1 "), so that with kChunk-byte refills it
  // ends on a refill's last byte when its length is a whole number of
  // chunks less 2.
  for (const std::size_t length : {kMax - 2, kMax - 1, kMax, kMax + 1, kMax + 2}) {
    for (const std::string after : {"", " ", "\n7", "x"}) {
      const std::string text = "1 " + std::string(length - 1, '0') + "5" + after;
      for (const std::size_t chunk : {kChunk, kChunk + 2, std::size_t{1000}, text.size()}) {
        SCOPED_TRACE(testing::Message()
                     << "length " << length << ", after \"" << after << "\", chunk " << chunk);
        TokenScanner scanner = TokenScanner::over_text(text, chunk);
        ASSERT_EQ(scanner.next_int32().value, 1);
        const TokenScanner::Number big = scanner.next_int32();
        const bool fits = length + (after == "x") <= kMax;
        if (!fits) {
          EXPECT_EQ(big.status, Status::too_long);
          EXPECT_EQ(big.text.size(), kMax);
          EXPECT_EQ(scanner.next_int32().status, Status::end);
          EXPECT_LE(scanner.bytes_read(), 2 + kMax + 1 + chunk);
          continue;
        }
        EXPECT_EQ(big.status, after == "x" ? Status::not_a_number : Status::ok);
        EXPECT_EQ(big.text.size(), length + (after == "x"));
        if (after == "x") continue;
        EXPECT_EQ(big.value, 5);
        const TokenScanner::Number next = scanner.next_int32();
        EXPECT_EQ(next.status, after == "\n7" ? Status::ok : Status::end);
        EXPECT_EQ(next.line, after == "\n7" ? 2 : 1);
      }
    }
  }
}

// Whatever the token and what follows it, and whether or not it lies
// wholly in the bytes held, next_int32 reads it as parse_int32 reads it.
TEST(TokenScanner, NumbersAgreeWithTheGeneralParser) {
  const std::string tokens[] = {"0",
                                "7",
                                "-7",
                                "+7",
                                "1234567",
                                "12345678",
                                "123456789",
                                "2147483647",
                                "-2147483648",
                                "0000000001",
                                "2147483648",
                                "-2147483649",
                                "99999999999",
                                "00000000001",
                                "12a",
                                "1-",
                                "-",
                                "+",
                                "--1",
                                "9:",
                                "0/",
                                "\x80"
                                "1",
                                "12\xb9",
                                "1\xb0",
                                "1234567\xb9",
                                "12345678\xb0"};
  for (const std::string& token : tokens) {
    for (const std::string follow : {" ", "\n", ""}) {
      for (const std::size_t chunk : {std::size_t{1}, std::size_t{3}, std::size_t{1} << 18}) {
        SCOPED_TRACE(token + "|" + follow + "|" + std::to_string(chunk));
        const std::string text = "0 " + token + follow + "5";
        TokenScanner scanner = TokenScanner::over_text(text, chunk);
        ASSERT_EQ(scanner.next_int32().value, 0);
        const std::string whole = follow.empty() ? token + "5" : token;
        std::int32_t expected = 0;
        const Status status = status_of(whole, expected);
        const TokenScanner::Number number = scanner.next_int32();
        EXPECT_EQ(number.status, status);
        EXPECT_EQ(number.text, whole);
        if (status == Status::ok) {
          EXPECT_EQ(number.value, expected);
        }
        if (!follow.empty()) {
          EXPECT_EQ(scanner.next_int32().value, 5);
        }
      }
    }
  }
}

TEST(TokenScanner, EdgeStopsAtTheFirstFaultOrIdBelowOne) {
  struct Case {
    const char* text;
    int stopped_at;
    Status status;  // of the token stopped at
  };
  const Case cases[] = {
      {"1 2 x 9", 2, Status::not_a_number},
      {"1 y 3 9", 1, Status::not_a_number},
      {"0 2 3 9", 0, Status::ok},
      {"1 -2 3 9", 1, Status::ok},
      {"1 2 -3 9", 3, Status::ok},
      {"1 2", 2, Status::end},
      {"", 0, Status::end},
      {"1 99999999999 3", 1, Status::out_of_range},
      {"1 2 99999999999", 3, Status::ok},
      {"1 2 9223372036854775808", 2, Status::out_of_range},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TokenScanner scanner = TokenScanner::over_text(c.text);
    const TokenScanner::EdgeNumbers edge = scanner.next_edge();
    EXPECT_EQ(edge.stopped_at, c.stopped_at);
    if (!edge.complete()) {
      EXPECT_EQ(edge.stop.status, c.status);
    }
  }
}

// Whatever the bytes, an edge's three numbers are the three tokens that
// come next, with their texts, values and lines, and the scanner stands
// after them. Random text from pieces that sit on the edges of every path:
// numbers of every length and sign (of ten digits and up to twenty, past 32
// and 64 bits too), bytes
// that are neither, every kind of white space and runs of it longer than a
// block, refills of 1 to 512 bytes.
TEST(TokenScanner, EdgesAgreeWithNumberByNumber) {
  const std::vector<std::string> numbers = {
      "0", "7", "42", "100099", "1234567", "12345678", "-5", "+6", "2147483647", "2147483648",
      "-2147483648", "0000000", "x", "1x", "\x80", "9:", "/0", "12345678901", "123456789",
      "1000000000", "0000000001", "2147483646", "4294967295", "9999999999",
      // Weights past 32 bits, up to 64 and one past: the longest a block
      // of 32 bytes takes beside two ids, and longer.
      "4294967296", "184683593728", "1234567890123456", "12345678901234567", "9223372036854775807",
      "9223372036854775808", "9999999999999999999", "18446744073709551616", "-9223372036854775808",
      "00000000000000000001"};
  const std::vector<std::string> spaces = {
      " ", "\n", "\t", "\r\n", "\v", "\f", "  ", " \n ", std::string(40, ' ')};
  std::mt19937 rng(11);
  auto pick = [&](const std::vector<std::string>& from) {
    return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(rng)];
  };
  for (int round = 0; round < 200; ++round) {
    std::string text;
    for (int i = 0; i < 60; ++i) {
      // Mostly plain numbers, as in real input: short ones, and ids spread
      // over all 31 bits.
      const std::uint32_t most = rng() % 2 != 0 ? 200000 : INT32_MAX;
      text += rng() % 3 != 0 ? std::to_string(1 + rng() % most) : pick(numbers);
      text += rng() % 3 != 0 ? (i % 3 == 2 ? "\n" : " ") : pick(spaces);
    }
    const std::size_t chunk = std::size_t{1} << (rng() % 10);  // 1 to 512 bytes
    SCOPED_TRACE(testing::Message() << "round " << round << ", chunk " << chunk);
    TokenScanner edges = TokenScanner::over_text(text, chunk);
    TokenScanner numbers_one_by_one = TokenScanner::over_text(text, chunk);
    for (bool more = true; more;) {
      const TokenScanner::EdgeNumbers edge = edges.next_edge();
      for (int k = 0; k < 3; ++k) {
        const TokenScanner::Number expected =
            k < 2 ? numbers_one_by_one.next_int32() : numbers_one_by_one.next_int64();
        if (k == 0) {
          ASSERT_EQ(edge.line, expected.line);
        }
        if (expected.status != Status::ok || (k < 2 && expected.value < 1)) {
          // The edge stopped here: go on from the same place.
          ASSERT_EQ(edge.stopped_at, k);
          ASSERT_EQ(edge.stop.status, expected.status);
          ASSERT_EQ(edge.stop.text, expected.text);
          ASSERT_EQ(edge.stop.line, expected.line);
          more = expected.status != Status::end;
          break;
        }
        ASSERT_EQ(k < 2 ? edge.ids[k] : edge.weight, expected.value) << k;
      }
      ASSERT_EQ(edges.line(), numbers_one_by_one.line());
    }
    EXPECT_EQ(edges.bytes_read(), numbers_one_by_one.bytes_read());
  }
}

}  // namespace
}  // namespace vorlin::internal
