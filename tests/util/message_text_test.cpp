// How names, arguments and tokens appear in messages, and how compressed
// data is told from a tree's text: names and arguments that may print as
// they are stay exactly as they were, everything else is quoted so that no
// message spreads over lines or sends a control to the terminal.
#include "util/message_text.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "read/compressed_input.hpp"
#include "read/token_scanner.hpp"
#include "util/failure.hpp"

namespace vorlin::internal {
namespace {

struct NameCase {
  const char* label;
  std::string name;
  std::string in_message;  // name_in_message
  std::string argument;    // argument_in_message
  std::string shell;       // shell_word
};

void PrintTo(const NameCase& c, std::ostream* os) {
  *os << c.label;
}

class NameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(NameTest, PrintsAsIsOnlyWhatCannotUpsetALineOrATerminal) {
  const NameCase& c = GetParam();
  EXPECT_EQ(name_in_message(c.name), c.in_message);
  EXPECT_EQ(argument_in_message(c.name), c.argument);
  EXPECT_EQ(shell_word(c.name), c.shell);
  for (const std::string& shown : {name_in_message(c.name), argument_in_message(c.name)}) {
    for (const char byte : shown) {
      const auto b = static_cast<unsigned char>(byte);
      EXPECT_FALSE(b < 0x20 || b == 0x7f) << static_cast<int>(b);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Names, NameTest,
    ::testing::Values(
        NameCase{"plain", "tree.txt", "tree.txt", "'tree.txt'", "tree.txt"},
        NameCase{"path", "data/t-1_a+b,c:d@e%f.in", "data/t-1_a+b,c:d@e%f.in",
                 "'data/t-1_a+b,c:d@e%f.in'", "data/t-1_a+b,c:d@e%f.in"},
        NameCase{"space_and_quote", "my tree's.gz", "my tree's.gz", "'my tree's.gz'",
                 "'my tree'\\''s.gz'"},
        NameCase{"shell_specials", "$HOME;`x`&*", "$HOME;`x`&*", "'$HOME;`x`&*'", "'$HOME;`x`&*'"},
        NameCase{"tilde_and_equals_at_the_start", "~x=y", "~x=y", "'~x=y'", "'~x=y'"},
        NameCase{"dash_first", "-q", "-q", "'-q'", "./-q"},
        NameCase{"dash_first_quoted", "-a b", "-a b", "'-a b'", "./'-a b'"},
        NameCase{"empty", "", "", "''", "''"},
        NameCase{"utf8", "b\xc3\xa4um \xe2\x82\xac.txt", "b\xc3\xa4um \xe2\x82\xac.txt",
                 "'b\xc3\xa4um \xe2\x82\xac.txt'", "'b\xc3\xa4um \xe2\x82\xac.txt'"},
        NameCase{"four_byte_utf8", "\xf0\x9f\x8c\xb3", "\xf0\x9f\x8c\xb3", "'\xf0\x9f\x8c\xb3'",
                 "'\xf0\x9f\x8c\xb3'"},
        NameCase{"line_break", "a\nb", "\"a\\x0ab\"", "\"a\\x0ab\"", "$'a\\x0ab'"},
        NameCase{"carriage_return", "a\rb", "\"a\\x0db\"", "\"a\\x0db\"", "$'a\\x0db'"},
        NameCase{"escape_sequence", "\x1b[31mred", "\"\\x1b[31mred\"", "\"\\x1b[31mred\"",
                 "$'\\x1b[31mred'"},
        NameCase{"tab", "a\tb", "\"a\\x09b\"", "\"a\\x09b\"", "$'a\\x09b'"},
        NameCase{"delete", "a\x7f", "\"a\\x7f\"", "\"a\\x7f\"", "$'a\\x7f'"},
        // Once quoted, the quotes and backslashes inside are escaped, and so
        // is every byte from 0x7f on, UTF-8 or not.
        NameCase{"quotes_with_a_control", "\"'\\\n\xc3\xa4", "\"\\\"'\\\\\\x0a\\xc3\\xa4\"",
                 "\"\\\"'\\\\\\x0a\\xc3\\xa4\"", "$'\"\\'\\\\\\x0a\\xc3\\xa4'"},
        NameCase{"dash_first_with_a_control", "-\n", "\"-\\x0a\"", "\"-\\x0a\"", "./$'-\\x0a'"},
        // A terminal in a one-byte encoding takes 0x9b as the start of an
        // escape sequence; UTF-8 that encodes U+009B is the same control.
        NameCase{"lone_csi_byte",
                 "a\x9b"
                 "31m",
                 "\"a\\x9b31m\"", "\"a\\x9b31m\"", "$'a\\x9b31m'"},
        NameCase{"c1_control_in_utf8", "a\xc2\x9b", "\"a\\xc2\\x9b\"", "\"a\\xc2\\x9b\"",
                 "$'a\\xc2\\x9b'"},
        NameCase{"first_character_past_c1", "\xc2\xa0", "\xc2\xa0", "'\xc2\xa0'", "'\xc2\xa0'"},
        NameCase{"overlong_slash", "\xc0\xaf", "\"\\xc0\\xaf\"", "\"\\xc0\\xaf\"", "$'\\xc0\\xaf'"},
        NameCase{"overlong_three_bytes", "\xe0\x80\xaf", "\"\\xe0\\x80\\xaf\"",
                 "\"\\xe0\\x80\\xaf\"", "$'\\xe0\\x80\\xaf'"},
        NameCase{"surrogate", "\xed\xa0\x80", "\"\\xed\\xa0\\x80\"", "\"\\xed\\xa0\\x80\"",
                 "$'\\xed\\xa0\\x80'"},
        NameCase{"past_the_last_code_point", "\xf4\x90\x80\x80", "\"\\xf4\\x90\\x80\\x80\"",
                 "\"\\xf4\\x90\\x80\\x80\"", "$'\\xf4\\x90\\x80\\x80'"},
        NameCase{"cut_short", "a\xe2\x82", "\"a\\xe2\\x82\"", "\"a\\xe2\\x82\"", "$'a\\xe2\\x82'"},
        NameCase{"continuation_missing", "\xe2\x28\xa1", "\"\\xe2(\\xa1\"", "\"\\xe2(\\xa1\"",
                 "$'\\xe2(\\xa1'"}),
    [](const auto& param) { return param.param.label; });

TEST(Quoted, CutsLongTextAndEscapesEveryByteThatNeedsIt) {
  EXPECT_EQ(vorlin::internal::quoted("12345", 3), "\"123...\"");
  EXPECT_EQ(vorlin::internal::quoted("123", 3), "\"123\"");
  EXPECT_EQ(vorlin::internal::quoted(std::string("a\0b", 3)), "\"a\\x00b\"");
  EXPECT_EQ(vorlin::internal::quoted("\xff"), "\"\\xff\"");
}

// A name goes through the one rule in every message that carries it.
TEST(Failure, QuotesTheFileNameOnlyWhenItMayNotPrintAsItIs) {
  const auto message = [](auto fail) -> std::string {
    try {
      fail();
    } catch (const Failure& failure) {
      return failure.what();
    }
    return "no failure";
  };
  EXPECT_EQ(message([] { fail_at("tree.txt", 3, "x"); }), "tree.txt:3: x");
  EXPECT_EQ(message([] { fail_at("a\nb", 3, "x"); }), "\"a\\x0ab\":3: x");
  EXPECT_EQ(message([] {
              fail_system(
                  "a\x1b"
                  "b",
                  ENOENT);
            }),
            "\"a\\x1bb\": No such file or directory");
  EXPECT_EQ(message([] { fail_about("<stdin>", "x"); }), "<stdin>: x");
}

// The place stays apart from the reason; a line read as an index changes
// only how the place is written, and a place with no line stays as it is.
TEST(Failure, KeepsItsPlaceAndWritesALineAsAnIndexOnlyWhenAsked) {
  using At = FaultPlace::At;
  const Failure at_line({"a\nb", At::line, 7}, "x");
  EXPECT_STREQ(at_line.what(), "\"a\\x0ab\":7: x");
  EXPECT_EQ(at_line.reason(), "x");
  const Failure indexed = at_line.line_as_index();
  EXPECT_STREQ(indexed.what(), "\"a\\x0ab\"[7]: x");
  EXPECT_EQ(indexed.place().at, At::index);
  EXPECT_STREQ(Failure({"edges", At::whole, 0}, "y").line_as_index().what(), "edges: y");
}

// What the input's first bytes make of it, whatever chunks they come in:
// the message, or none and the tokens read from the first byte as ever.
struct StartCase {
  const char* label;
  std::string text;
  std::string message;      // empty: no compressed data
  std::string first_token;  // what the scanner then reads first
};

void PrintTo(const StartCase& c, std::ostream* os) {
  *os << c.label;
}

class StartTest : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartTest, TellsCompressedDataByItsWholeMagic) {
  const StartCase& c = GetParam();
  for (const std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{1} << 18}) {
    SCOPED_TRACE(chunk);
    TokenScanner scanner = TokenScanner::over_text(c.text, chunk);
    std::string message;
    try {
      fail_if_compressed(scanner, "t.in", "dir/t.in");
    } catch (const Failure& failure) {
      message = failure.what();
    }
    EXPECT_EQ(message, c.message);
    if (c.message.empty()) {
      EXPECT_EQ(scanner.next_int32().text, c.first_token);
    }
  }
}

std::string compressed(const char* format) {
  return std::string("t.in: compressed data (") + format + "); decompress it first: " + format +
         " -dc dir/t.in | vorlin -";
}

const std::string kXzMagic("\xfd\x37\x7a\x58\x5a\x00", 6);

INSTANTIATE_TEST_SUITE_P(
    Starts, StartTest,
    ::testing::Values(StartCase{"gzip", "\x1f\x8b\x08\x08tree", compressed("gzip"), ""},
                      StartCase{"gzip_magic_alone", "\x1f\x8b", compressed("gzip"), ""},
                      StartCase{"bzip2", "BZh91AY&SY", compressed("bzip2"), ""},
                      StartCase{"bzip2_smallest_blocks", "BZh1", compressed("bzip2"), ""},
                      StartCase{"xz", kXzMagic + "\x04\xe6", compressed("xz"), ""},
                      StartCase{"zstd", "\x28\xb5\x2f\xfd\x24", compressed("zstd"), ""},
                      // Fewer bytes than a magic, or one byte off, are text, refused as
                      // the token they are.
                      StartCase{"gzip_first_byte", "\x1f", "", "\x1f"},
                      StartCase{"gzip_first_byte_then_space", "\x1f 1", "", "\x1f"},
                      StartCase{"bzip2_without_block_size", "BZh", "", "BZh"},
                      StartCase{"bzip2_block_size_0", "BZh0", "", "BZh0"},
                      StartCase{"bzip2_block_size_not_a_digit", "BZhx", "", "BZhx"},
                      StartCase{"xz_cut_short", kXzMagic.substr(0, 5), "", kXzMagic.substr(0, 5)},
                      StartCase{"xz_last_byte_wrong", kXzMagic.substr(0, 5) + "\x01", "",
                                kXzMagic.substr(0, 5) + "\x01"},
                      StartCase{"zstd_cut_short", "\x28\xb5\x2f", "", "\x28\xb5\x2f"},
                      // Only the very start counts.
                      StartCase{"gzip_after_white_space", " \x1f\x8b", "", "\x1f\x8b"},
                      StartCase{"tree", "12 0 0\n", "", "12"}, StartCase{"empty", "", "", ""}),
    [](const auto& param) { return param.param.label; });

TEST(Compression, NamesTheStreamsFileAsFile) {
  TokenScanner scanner = TokenScanner::over_text("\x1f\x8b");
  try {
    fail_if_compressed(scanner, "<stdin>", "");
    ADD_FAILURE() << "no failure";
  } catch (const Failure& failure) {
    EXPECT_STREQ(failure.what(),
                 "<stdin>: compressed data (gzip); decompress it first: gzip -dc FILE | vorlin -");
  }
}

}  // namespace
}  // namespace vorlin::internal
