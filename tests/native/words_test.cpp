#include "lib/words.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace qt {
namespace {

// The table the interface's counters are tested against too.
TEST(WordCount, FollowsTheSharedTable) {
  std::ifstream file(QUORVEL_WORD_RULE_CASES);
  ASSERT_TRUE(file) << QUORVEL_WORD_RULE_CASES;
  nlohmann::json cases = nlohmann::json::parse(file);
  ASSERT_GT(cases.size(), 40u);
  for (const nlohmann::json& c : cases) {
    std::string text = c.at("text").get<std::string>();
    EXPECT_EQ(word_count(text), c.at("words").get<std::int64_t>()) << c.at("kind").get<std::string>() << ": " << text;
  }
}

struct WordCase {
  const char* text;
  std::int64_t words;
};

// Bytes a browser never hands over: malformed UTF-8 and markup cut short.
TEST(WordCount, ReadsMalformedBytesAndCutMarkupAsText) {
  const WordCase cases[] = {
      {"\xFF\xFE broken", 2},  // malformed bytes are ordinary characters
      {"a\x85"
       "b\xA0"
       "c",
       1},  // even a stray byte equal to a blank's code point
      {"a\xC0\xA0"
       "b",
       1},  // an overlong blank is not one
      {"caf\xC3\xA9<em>s</em> na\xC3\xAFve", 2},
      {"a&#", 1},
      {"a&#x;b", 1},
      {"a&#32b", 2},
      {"a&nbspb", 2},
      {"a&#99999999999;b", 1},
      {"a</", 1},
      {"a</>b", 1},
      {"a</ x>b", 1},
      {"a<!doctype html>b", 1},
      {"a<!-- open", 1},
      {"a<em title=\"x", 1},
      {"a<p title='b > c'>d", 2},
      {"<div data-page-break><div>x</div>y</div>z", 1},
      {"<DIV DATA-PAGE-BREAK>hidden</div>shown", 1},
      {"a<sup data-footnote-id=x>hidden<sup>too</sup></sup>b", 1},
      {"a<sup>2</sup>", 1},
      {"<div data-page-break>never closed", 0},
  };
  for (const WordCase& c : cases) {
    EXPECT_EQ(word_count(c.text), c.words) << "text: " << c.text;
  }
}

}  // namespace
}  // namespace qt
