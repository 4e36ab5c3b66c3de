#include "lib/words.h"

#include <gtest/gtest.h>

namespace qt {
namespace {

struct WordCase {
  const char* text;
  std::int64_t words;
};

TEST(WordCount, FollowsTheTagAndWhiteSpaceRules) {
  const WordCase cases[] = {
      {"", 0},
      {" \t\n  \r\n", 0},
      {"<p></p>", 0},
      {"a<b>c", 2},
      {"a>b", 1},
      {"<", 0},
      {"a<b", 1},
      {"one <two three", 1},
      {"two\xC2\xA0words", 2},       // U+00A0 separates
      {"two\xE2\x80\x8Bwords", 1},   // U+200B does not
      {"zero\xEF\xBB\xBFwidth", 1},  // U+FEFF does not
      {"<p>one two<br>three four</p>", 4},
      {"one\ntwo\tthree\nfour", 4},
      {"<p>one</p><p>two</p>", 2},
      {"<a href=\"x y z\">link</a>", 1},
      {"a&nbsp;b", 1},
      {"&amp;", 1},
      {"don't - 1,000", 3},
      {"a\xE3\x80\x80"
       "b\xE2\x80\xA8"
       "c\xE2\x80\x8A"
       "d\xC2\x85"
       "e\x0B"
       "f\x0C"
       "g",
       7},
      {"\xE1\x9A\x80x\xE2\x80\xAFy\xE2\x81\x9Fz", 3},
      {"caf\xC3\xA9 na\xC3\xAFve", 2},
      {"\xFF\xFE broken", 2},  // malformed bytes are ordinary characters
      {"a\x85"
       "b\xA0"
       "c",
       1},  // even a stray byte equal to a blank's code point
      {"a\xC0\xA0"
       "b",
       1},  // an overlong blank is not one
  };
  for (const WordCase& c : cases) {
    EXPECT_EQ(word_count(c.text), c.words) << "text: " << c.text;
  }
}

}  // namespace
}  // namespace qt
