// Reading UTF-8 one scalar at a time, trimming and mending malformed text.
#include "lib/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace qt {
namespace {

struct ScalarCase {
  std::string text;
  char32_t code_point;
  std::size_t length;
  bool valid;
};

TEST(Utf8, DecodesWellFormedScalarsAndRefusesTheRest) {
  const ScalarCase cases[] = {
      {"a", 'a', 1, true},
      {std::string(1, '\0'), 0, 1, true},
      {"\x7F", 0x7F, 1, true},
      {"\xC2\x80", 0x80, 2, true},
      {"\xC3\xA9x", 0xE9, 2, true},
      {"\xDF\xBF", 0x7FF, 2, true},
      {"\xE0\xA0\x80", 0x800, 3, true},
      {"\xE2\x80\xA8", 0x2028, 3, true},
      {"\xED\x9F\xBF", 0xD7FF, 3, true},
      {"\xEF\xBF\xBD", 0xFFFD, 3, true},
      {"\xF0\x90\x80\x80", 0x10000, 4, true},
      {"\xF0\x9F\x98\x80", 0x1F600, 4, true},
      {"\xF4\x8F\xBF\xBF", 0x10FFFF, 4, true},
      // Malformed: one byte taken, read as U+FFFD.
      {"\x80", kReplacementCharacter, 1, false},  // continuation without a lead
      {"\xBF", kReplacementCharacter, 1, false},
      {"\xC0\x80", kReplacementCharacter, 1, false},          // overlong NUL
      {"\xC1\xBF", kReplacementCharacter, 1, false},          // overlong
      {"\xC2", kReplacementCharacter, 1, false},              // cut short
      {"\xC2x", kReplacementCharacter, 1, false},             // follow byte missing
      {"\xE0\x9F\xBF", kReplacementCharacter, 1, false},      // overlong
      {"\xE2\x80", kReplacementCharacter, 1, false},          // cut short
      {"\xED\xA0\x80", kReplacementCharacter, 1, false},      // surrogate
      {"\xF0\x8F\xBF\xBF", kReplacementCharacter, 1, false},  // overlong
      {"\xF4\x90\x80\x80", kReplacementCharacter, 1, false},  // above U+10FFFF
      {"\xF5\x80\x80\x80", kReplacementCharacter, 1, false},
      {"\xFE", kReplacementCharacter, 1, false},
      {"\xFF", kReplacementCharacter, 1, false},
  };
  for (const ScalarCase& c : cases) {
    Utf8Scalar scalar = decode_utf8(c.text, 0);
    EXPECT_EQ(scalar.code_point, c.code_point) << "bytes: " << testing::PrintToString(c.text);
    EXPECT_EQ(scalar.length, c.length) << "bytes: " << testing::PrintToString(c.text);
    EXPECT_EQ(scalar.valid, c.valid) << "bytes: " << testing::PrintToString(c.text);
  }
}

TEST(Utf8, ReadsAtAnOffsetWithoutPassingTheEnd) {
  std::string text = "a\xC3\xA9";
  EXPECT_EQ(decode_utf8(text, 1).code_point, 0xE9U);
  // The lead byte alone at the end is cut short even though memory follows.
  EXPECT_FALSE(decode_utf8(std::string_view(text).substr(0, 2), 1).valid);
}

TEST(Utf8, KnowsExactlyTheWhiteSpaceCodePoints) {
  int count = 0;
  for (char32_t c = 0; c <= 0x10FFFF; ++c) count += is_white_space(c) ? 1 : 0;
  EXPECT_EQ(count, 25);
  EXPECT_FALSE(is_white_space(0x200B));
  EXPECT_FALSE(is_white_space(0x180E));
  EXPECT_TRUE(is_white_space(0x200A));
}

struct TextCase {
  std::string text;
  std::string expected;
};

TEST(Utf8, TrimsWhiteSpaceAtBothEnds) {
  const TextCase cases[] = {
      {"", ""},
      {" \t\r\n", ""},
      {"  word  ", "word"},
      {"\xC2\xA0"
       "a b"
       "\xE3\x80\x80",
       "a b"},  // U+00A0 and U+3000 are white space
      {"\xE2\x80\x8B"
       "a"
       "\xE2\x80\x8B",
       "\xE2\x80\x8B"
       "a"
       "\xE2\x80\x8B"},  // U+200B is not
      {"\n\nparagraph one\n\n", "paragraph one"},
      {"\xFF x \xFF", "\xFF x \xFF"},  // a malformed byte is not white space
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(std::string(trim_white_space(c.text)), c.expected) << "text: " << testing::PrintToString(c.text);
  }
}

TEST(Utf8, ReplacesEachMalformedByteAndKeepsTheRest) {
  const TextCase cases[] = {
      {"", ""},
      {"plain/path.png", "plain/path.png"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"a\xFF"
       "b",
       "a\xEF\xBF\xBD"
       "b"},
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // overlong '/' cannot sneak a separator in
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate, one mark per byte
      {"x\xE2\x80", "x\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(replace_invalid_utf8(c.text), c.expected) << "text: " << testing::PrintToString(c.text);
  }
}

}  // namespace
}  // namespace qt
