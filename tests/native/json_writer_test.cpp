/*
 * Holds the streaming JSON writer to nlohmann's own compact dump, byte for byte. Strings are tried
 * from a table, as every one- and two-byte text, at every place of a long run and at random;
 * numbers are tried at their limits. Nested output goes through write_sample, which drives the
 * text writer and the tree writer over their common interface, so the same calls must give text
 * equal to the tree's dump. take() hands over the result and must leave the writer ready for a new
 * value.
 */
#include "lib/json_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace qt::testing {
namespace {

// The -1 gives one line without spaces and the false leaves non-ASCII text as it is. The replace
// handler turns broken UTF-8 into U+FFFD, where the default would throw.
std::string dumped(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

std::string written_string(std::string_view text) {
  JsonTextWriter out;
  out.string(text);
  return out.take().text;
}

// Texts whose escaping or mending could differ from the library's.
const std::vector<std::string>& hostile_texts() {
  // The text with a NUL needs its length of 12, or it would end after "nul ". The broken sequences
  // differ in what follows the cut: a letter, a quote, a backslash, a new sequence or the end,
  // none of which may be swallowed.
  static const std::vector<std::string> texts{
      "",
      "plain words",
      "say \"hello\"",
      "back\\slash \\\" both",
      std::string("nul \0 inside", 12),
      "\b\f\n\r\t",
      "\x01\x02\x1e\x1f end",
      "\x7f del is kept",
      "</script><p class=\"x\">&amp;</p>",
      "Äpfel — 雪 🐉",
      "\xc2\x80 \xdf\xbf \xe0\xa0\x80 \xef\xbf\xbf \xf0\x90\x80\x80 \xf4\x8f\xbf\xbf",
      "\x80 lone continuation",
      "\xc0\x80 overlong NUL",
      "\xc1\xbf overlong",
      "\xe0\x80\x80 overlong three",
      "\xed\xa0\x80 surrogate",
      "\xed\xbf\xbf surrogate end",
      "\xf0\x80\x80\x80 overlong four",
      "\xf4\x90\x80\x80 above the last scalar",
      "\xf5\x80\x80\x80 no such lead",
      "\xff\xfe",
      "cut at the end \xe2\x82",
      "cut \xe2\x82x before a letter",
      "cut \xe2\"before a quote",
      "cut \xf0\x9f\x90 before \\ and \n",
      "\xe2\x82\xac\xe2\x82",
      "\xc3",
      "\xc3\xc3\xa9",
      "mixed \"\xff\" \x01 \xe9 caf\xc3\xa9",
  };
  return texts;
}

TEST(JsonWriter, StringsAreTheLibrarysDump) {
  for (const std::string& text : hostile_texts()) {
    EXPECT_EQ(written_string(text), dumped(Json(text))) << "text: " << dumped(Json(text));
  }
}

// Every one- and two-byte text: all escapes, leads, continuations and cuts.
TEST(JsonWriter, EveryShortByteTextIsTheLibrarysDump) {
  int differing = 0;
  for (int a = 0; a < 256; ++a) {
    std::string one(1, static_cast<char>(a));
    if (written_string(one) != dumped(Json(one))) ++differing;
    for (int b = 0; b < 256; ++b) {
      std::string two{static_cast<char>(a), static_cast<char>(b)};
      // Every mismatch is counted, but a pair is printed only while fewer than five were counted
      // before it, so a broken writer doesn't flood the log with up to 65,536 failures.
      if (written_string(two) != dumped(Json(two)) && differing++ < 5) {
        ADD_FAILURE() << "bytes " << a << " " << b << ": " << written_string(two) << " vs " << dumped(Json(two));
      }
    }
  }
  EXPECT_EQ(differing, 0);
}

// Long runs are checked eight bytes at a time: one byte that needs care, or a
// whole sequence, at every place of such a stretch and across two of them.
TEST(JsonWriter, BytesThatNeedCareAnywhereInALongRunAreTheLibrarysDump) {
  // Beside the bytes that need escaping stand their direct neighbours, such as "!" and "#" around
  // the quote and "[" and "]" around the backslash, to catch a range that is off by one.
  const std::vector<std::string> pieces{
      "\"",       "\\",           std::string(1, '\0'), "\x1f",     "\n", "\x20", "\x21", "\x7f", "\x80", "\xff",
      "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x90\x89",   "\xe2\x82", "[",  "]",    "#"};
  for (const std::string& piece : pieces) {
    // The 24 filler bytes are split before and after the piece. At 7 the two-byte "\xc3\xa9" takes
    // bytes 7 and 8, so it lies across the first two stretches of eight.
    for (std::size_t at = 0; at <= 24; ++at) {
      std::string text = std::string(at, 'a') + piece + std::string(24 - at, 'z');
      ASSERT_EQ(written_string(text), dumped(Json(text))) << "text: " << dumped(Json(text));
    }
  }
}

// Random texts drawn from bytes that start, continue, cut and escape sequences.
TEST(JsonWriter, RandomByteTextsAreTheLibrarysDump) {
  const std::string alphabet = "a\"\\\n\x01\x7f\x80\xbf\xc2\xc3\xdf\xe0\xe2\xed\xef\xf0\xf4\xf5\xff\xa0\x9f\x8f\x90";
  // A fixed seed, so that a failing text comes up again on the next run.
  std::mt19937 random(5);
  std::uniform_int_distribution<std::size_t> length(0, 30);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  for (int i = 0; i < 20000; ++i) {
    std::string text;
    for (std::size_t n = length(random); n > 0; --n) text += alphabet[pick(random)];
    ASSERT_EQ(written_string(text), dumped(Json(text))) << "text: " << dumped(Json(text));
  }
}

TEST(JsonWriter, NumbersAreTheLibrarysDump) {
  const std::vector<std::int64_t> integers{
      0, 1, -1, 42, -42, std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min()};
  for (std::int64_t n : integers) {
    JsonTextWriter out;
    out.integer(n);
    EXPECT_EQ(out.take().text, dumped(Json(n))) << n;
  }
  // After a sibling each comes with its comma.
  JsonTextWriter list;
  list.begin_array();
  for (std::int64_t n : integers) list.integer(n);
  list.end_array();
  EXPECT_EQ(list.take().text, dumped(Json(integers)));
  // The library dumps NaN and both infinities as null, having no JSON number for them, and the
  // writer must do the same. Negative zero keeps its sign, and 5e-324 is the smallest double above
  // zero.
  const std::vector<double> reals{0.0,  -0.0,   0.1,           280.0,   -400.0, 1e300,    1e21,
                                  1e-7, 5e-324, 123456789.125, 1.0 / 3, NAN,    INFINITY, -INFINITY};
  for (double n : reals) {
    JsonTextWriter out;
    out.number(n);
    EXPECT_EQ(out.take().text, dumped(Json(n))) << n;
  }
}

// One nested value written by both writers: the text is the tree's dump.
void write_sample(JsonOut& out) {
  out.begin_object(5);
  // Wrapped explicitly, since C++ converts a bare literal to bool ahead of string_view. The broken
  // byte must come out mended from the text writer just as from the tree's dump.
  out.field("text", std::string_view("a \"b\" \xff"));
  out.field("none", std::optional<std::string_view>());
  out.field("some", std::optional<std::string_view>("x"));
  out.field("count", std::int64_t{-7});
  out.field("maybe", std::optional<std::int64_t>());
  out.field("real", 2.5);
  out.field("flag", false);
  out.field("list", std::vector<std::string>{"one", "\x01two"});
  out.key("empty_object");
  out.begin_object();
  out.end_object();
  out.key("rows");
  out.begin_array();
  // Empty containers first in a list and followed by siblings.
  out.begin_array();
  out.end_array();
  out.begin_object();
  out.end_object();
  for (int i = 0; i < 3; ++i) {
    out.begin_object(2);
    out.field("i", std::int64_t{i});
    out.key("inner");
    out.begin_array();
    out.end_array();
    out.end_object();
  }
  out.null();
  out.boolean(true);
  out.value(Json::parse(R"({"stored":[1,"two",{"three":null}]})"));
  out.end_array();
  out.field("tree", Json::array({1.5, "\n"}));
  // Longer than the keys a record uses.
  static const std::string long_key(100, 'k');
  out.field(long_key.c_str(), std::int64_t{1});
  out.end_object();
}

TEST(JsonWriter, NestedTextIsTheTreesDump) {
  JsonTextWriter text;
  write_sample(text);
  JsonTreeWriter tree;
  write_sample(tree);
  Json value = tree.take();
  // This shows that the two writers agree; the checks after it look at the tree itself, so that
  // both losing the same value would not pass.
  EXPECT_EQ(text.take().text, dumped(value));
  // An empty array, an empty object, three objects, null, true and the stored value make eight.
  EXPECT_EQ(value["rows"].size(), 8u);
  EXPECT_EQ(value["list"][1], "\x01two");
}

TEST(JsonWriter, TakeLeavesAnEmptyWriter) {
  JsonTextWriter out;
  out.begin_array();
  out.integer(1);
  out.end_array();
  EXPECT_EQ(out.take().text, "[1]");
  // No comma and nothing of "[1]" may carry over from before take().
  out.begin_array();
  out.number(0.5);
  out.string("\xff");
  out.end_array();
  EXPECT_EQ(out.take().text, "[0.5,\"\xef\xbf\xbd\"]");
}

}  // namespace
}  // namespace qt::testing
