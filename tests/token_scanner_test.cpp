#include "app/token_scanner.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "app/parse_int.hpp"
#include "fixtures.hpp"

namespace vorlin {
namespace {

// Tokens and their lines must not depend on where the refills cut the text.
TEST(TokenScanner, SameTokensAndLinesForEveryChunkSize) {
  const std::string text = "  12 -3\r\n\n+4\tx9\v\f\n 1234567 \n\nlast";
  for (std::size_t chunk = 1; chunk <= text.size() + 1; ++chunk) {
    SCOPED_TRACE(chunk);
    TokenScanner scanner = TokenScanner::over_text(text, chunk);
    std::vector<std::pair<std::string, long>> seen;
    for (std::string_view t = scanner.next(); !t.empty(); t = scanner.next()) {
      seen.emplace_back(std::string(t), scanner.line());
    }
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, long>>{
                        {"12", 1}, {"-3", 1}, {"+4", 3}, {"x9", 3}, {"1234567", 4}, {"last", 6}}));
    EXPECT_EQ(scanner.line(), 6);  // the end is reported on the last token's line
  }
}

TEST(TokenScanner, CutsAnOverlongTokenAndGoesOnAfterIt) {
  const std::string text = "1\n" + std::string(2 * TokenScanner::kMaxToken + 5, '7') + "\n 42";
  for (std::size_t chunk : {std::size_t{1000}, std::size_t{1} << 18}) {
    TokenScanner scanner = TokenScanner::over_text(text, chunk);
    EXPECT_EQ(scanner.next(), "1");
    EXPECT_FALSE(scanner.cut());
    const std::string_view cut = scanner.next();
    EXPECT_TRUE(scanner.cut());
    EXPECT_EQ(cut, std::string(TokenScanner::kMaxToken, '7'));
    EXPECT_EQ(scanner.next(), "42");
    EXPECT_FALSE(scanner.cut());
    EXPECT_EQ(scanner.line(), 3);
    EXPECT_TRUE(scanner.next().empty());
  }
}

// The word-at-a-time number path must take exactly the plain numbers that fit
// 32 bits and leave everything else, with the scanner unmoved, to `next`.
TEST(TokenScanner, PlainNumberPathAgreesWithTheGeneralParser) {
  struct Case {
    std::string token;
    bool taken;  // by the fast path, when white space follows it
  };
  const Case cases[] = {
      {"0", true},
      {"7", true},
      {"-7", true},
      {"+7", true},
      {"1234567", true},
      {"12345678", true},
      {"123456789", true},
      {"2147483647", true},
      {"-2147483648", true},
      {"0000000001", true},
      {"2147483648", false},
      {"-2147483649", false},
      {"99999999999", false},
      {"00000000001", false},
      {"12a", false},
      {"1-", false},
      {"-", false},
      {"+", false},
      {"--1", false},
      {"9:", false},
      {"0/", false},
      {"\x80"
       "1",
       false},
      {"12\xb9", false},
      {"1\xb0", false},
      {"1234567\xb9", false},
      {"12345678\xb0", false},
  };
  for (const Case& c : cases) {
    for (const std::string follow : {" ", "\n", ""}) {
      SCOPED_TRACE(c.token + "|" + follow);
      // The fast path works on bytes already held: a first token fills them.
      const std::string text = "0 " + c.token + follow + "5";
      TokenScanner scanner = TokenScanner::over_text(text);
      ASSERT_EQ(scanner.next(), "0");
      std::int32_t value = 0;
      const std::string_view fast = scanner.next_plain_number(value);
      if (fast.empty()) {
        EXPECT_FALSE(c.taken && !follow.empty());
        EXPECT_EQ(scanner.next(), follow.empty() ? c.token + "5" : c.token);
        continue;
      }
      EXPECT_TRUE(c.taken);
      EXPECT_EQ(fast, c.token);
      std::int32_t expected = 0;
      ASSERT_EQ(parse_int32(c.token, expected), Parsed::ok);
      EXPECT_EQ(value, expected);
      EXPECT_EQ(scanner.next(), "5");
    }
  }
}

TEST(TokenScanner, SeveralPlainNumbersAreTakenAllOrNone) {
  std::int32_t values[3] = {};
  long first_line = 0;
  {
    TokenScanner scanner = TokenScanner::over_text("0\n\n 12\n-3 +4\n9");
    ASSERT_EQ(scanner.next(), "0");
    ASSERT_TRUE(scanner.next_plain_numbers(values, 3, first_line));
    EXPECT_EQ(values[0], 12);
    EXPECT_EQ(values[1], -3);
    EXPECT_EQ(values[2], 4);
    EXPECT_EQ(first_line, 3);
    EXPECT_EQ(scanner.line(), 4);
    EXPECT_EQ(scanner.next(), "9");
    EXPECT_EQ(scanner.line(), 5);
  }
  for (const char* text : {"0\n1 2 x\n", "0\n1 2 3", "0\n1 2\n", "0\n1 99999999999 3\n"}) {
    SCOPED_TRACE(text);
    TokenScanner scanner = TokenScanner::over_text(text);
    ASSERT_EQ(scanner.next(), "0");
    EXPECT_FALSE(scanner.next_plain_numbers(values, 3, first_line));
    EXPECT_EQ(scanner.next(), "1");
    EXPECT_EQ(scanner.line(), 2);
  }
  // A mark taken before them brings back what they took.
  TokenScanner scanner = TokenScanner::over_text("0 1 2 3\n\n4 5 6\n");
  ASSERT_EQ(scanner.next(), "0");
  ASSERT_TRUE(scanner.next_plain_numbers(values, 3, first_line));
  const TokenScanner::Mark mark = scanner.mark();
  ASSERT_TRUE(scanner.next_plain_numbers(values, 3, first_line));
  EXPECT_EQ(scanner.line(), 3);
  scanner.rewind(mark);
  EXPECT_EQ(scanner.line(), 1);
  EXPECT_EQ(scanner.next(), "4");
  EXPECT_EQ(scanner.line(), 3);
}

// Whatever the bytes, three numbers taken at once are the three tokens that
// come next, with their values and lines, and the scanner stands after them;
// refused, they are all still there. Random text from pieces that sit on the
// edges of every path: numbers of every length and sign, bytes that are
// neither, every kind of white space and runs of it longer than a block.
TEST(TokenScanner, PlainNumbersAgreeWithTokenByToken) {
  const std::vector<std::string> numbers = {
      "0",  "7",  "42",         "100099",     "1234567",     "12345678",
      "-5", "+6", "2147483647", "2147483648", "-2147483648", "0000000",
      "x",  "1x", "\x80",       "9:",         "/0",          "12345678901"};
  const std::vector<std::string> spaces = {
      " ", "\n", "\t", "\r\n", "\v", "\f", "  ", " \n ", std::string(40, ' ')};
  std::mt19937 rng(11);
  auto pick = [&](const std::vector<std::string>& from) {
    return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(rng)];
  };
  for (int round = 0; round < 200; ++round) {
    std::string text;
    for (int i = 0; i < 60; ++i) {
      // Mostly short plain numbers, as in real input.
      text += rng() % 3 != 0 ? std::to_string(rng() % 200000) : pick(numbers);
      text += rng() % 3 != 0 ? (i % 3 == 2 ? "\n" : " ") : pick(spaces);
    }
    const std::size_t chunk = std::size_t{1} << (rng() % 10);  // 1 to 512 bytes
    SCOPED_TRACE(testing::Message() << "round " << round << ", chunk " << chunk);
    TokenScanner fast = TokenScanner::over_text(text, chunk);
    TokenScanner slow = TokenScanner::over_text(text, chunk);
    ASSERT_EQ(fast.next(), slow.next());  // the fast path works on bytes already held
    for (;;) {
      std::int32_t values[3] = {};
      long first_line = 0;
      if (!fast.next_plain_numbers(values, 3, first_line)) {
        const std::string_view token = fast.next();
        ASSERT_EQ(token, slow.next());
        if (token.empty()) break;
        ASSERT_EQ(fast.line(), slow.line());
        continue;
      }
      for (int k = 0; k < 3; ++k) {
        const std::string token(slow.next());
        std::int32_t expected = 0;
        ASSERT_EQ(parse_int32(token, expected), Parsed::ok) << token;
        EXPECT_EQ(values[k], expected);
        if (k == 0) {
          EXPECT_EQ(first_line, slow.line());
        }
      }
      ASSERT_EQ(fast.line(), slow.line());
    }
  }
}

}  // namespace
}  // namespace vorlin
