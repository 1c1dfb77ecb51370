#include "app/token_scanner.hpp"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace vorlin
