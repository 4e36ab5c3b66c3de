#include "lib/envelope.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qt::testing {
namespace {

// The text written in place must be exactly the dump of the enclosing object.
TEST(Envelope, OkTextIsTheDumpOfTheEnclosingObject) {
  Json nested = Json::object();
  nested["b"] = Json::array({1, "two", nullptr, false, 2.5});
  nested["a"] = Json::object();
  nested["z"] = "tab\there \"quoted\" back\\slash \x01 line\nend";
  const std::vector<Json> values{
      Json(nullptr),
      Json(true),
      Json(0),
      Json(-42),
      Json(0.1),
      Json(1e300),
      Json(-0.0),
      Json(18446744073709551615ull),
      Json(""),
      Json("Äpfel — 雪 🐉"),
      Json(std::string("bad \xff\xfe utf-8 \xe2\x82")),
      Json::array(),
      Json::object(),
      nested,
      Json::array({nested, nested}),
  };
  for (const Json& value : values) {
    std::string expected = Json{{"ok", value}}.dump(-1, ' ', false, Json::error_handler_t::replace);
    EXPECT_EQ(ok_envelope_text(value), expected) << expected;
  }
}

TEST(Envelope, AppendingKeepsWhatTheBufferHeld) {
  std::string out = "before ";
  append_ok_envelope(out, Json::array({1, 2}));
  EXPECT_EQ(out, "before {\"ok\":[1,2]}");
}

// A written text handed over is wrapped where it lies when the buffer is
// empty, whatever room its own buffer has, and appended otherwise.
TEST(Envelope, HandedOverTextIsWrappedWhole) {
  struct Case {
    std::string out;
    std::string text;
    std::size_t room;  // capacity beyond the text's size
  };
  const std::string long_text = "[" + std::string(5000, '7') + "]";
  const std::vector<Case> cases{
      {"", "[1,2]", 0},   {"", "[1,2]", 64},     {"", long_text, 0},       {"", long_text, 3},
      {"", long_text, 7}, {"", long_text, 4096}, {"before ", "[1,2]", 64}, {"", "", 0},
  };
  for (const Case& c : cases) {
    WrittenJson written;
    written.text.reserve(c.text.size() + c.room);
    written.text = c.text;
    std::string out = c.out;
    append_ok_envelope(out, std::move(written));
    EXPECT_EQ(out, c.out + "{\"ok\":" + c.text + "}") << c.out << c.text.substr(0, 20) << " room " << c.room;
  }
}

TEST(Envelope, ErrTextEscapesAndReplaces) {
  EXPECT_EQ(err_envelope_text("no \"such\" row"), "{\"err\":\"no \\\"such\\\" row\"}");
  EXPECT_EQ(err_envelope_text("bad \xff"), "{\"err\":\"bad \xef\xbf\xbd\"}");
}

TEST(Envelope, AsciiTextEscapesWhatIsNotAscii) {
  struct Case {
    std::string text;
    std::string expected;
  };
  const std::vector<Case> cases{
      {"", ""},
      {"{\"ok\":\"plain\"}", "{\"ok\":\"plain\"}"},
      {"\"B\xc3\xb6k\"", "\"B\\u00f6k\""},
      {"\"\xe2\x80\x94 \xe2\x80\x99\"", "\"\\u2014 \\u2019\""},
      {"\"\xf0\x9f\x90\x89\"", "\"\\ud83d\\udc09\""},
      {"\"\xef\xbf\xbf\"", "\"\\uffff\""},
      {"\"\xf4\x8f\xbf\xbf\"", "\"\\udbff\\udfff\""},
      // Past the eight-byte steps and at the very end.
      {"\"abcdefghijklmnop\xc3\xa9\"", "\"abcdefghijklmnop\\u00e9\""},
      {"abcdefgh\xc3\xa9", "abcdefgh\\u00e9"},
      // Malformed: a stray byte, a cut sequence, a surrogate written as UTF-8.
      {"\"\xff\"", "\"\\ufffd\""},
      {"\"a\xe2\x82\"", "\"a\\ufffd\\ufffd\""},
      {"\"\xed\xa0\x80\"", "\"\\ufffd\\ufffd\\ufffd\""},
  };
  for (const Case& c : cases) EXPECT_EQ(ascii_json_text(c.text), c.expected) << c.text;
}

TEST(Envelope, AsciiTextIsChosenWhileItIsTheNarrowerForm) {
  struct Case {
    std::string text;
    bool narrower;
  };
  const std::string cyrillic_word = "\xd0\xbd\xd0\xbe\xd1\x87\xd1\x8c";  // four characters
  const std::vector<Case> cases{
      {"", true},
      {"{\"ok\":[1,2]}", true},
      {"\"B\xc3\xb6k \xe2\x80\x94 the keeper\xe2\x80\x99s\"", true},
      // Four ASCII bytes a character outside ASCII is where the two forms weigh the same.
      {"abcd\xc3\xa9", true},
      {"abc\xc3\xa9", false},
      {"\"" + cyrillic_word + " " + cyrillic_word + "\"", false},
      {std::string(16, 'x') + "\xf0\x9f\x90\x89\xf0\x9f\x90\x89", true},
      {std::string(15, 'x') + "\xf0\x9f\x90\x89\xf0\x9f\x90\x89", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(narrower_as_ascii(c.text), c.narrower) << c.text;
    // The rule weighs exactly the text ascii_json_text() makes.
    std::size_t characters = 0;
    for (unsigned char byte : c.text) characters += (byte & 0xC0) != 0x80 ? 1 : 0;
    std::size_t units = characters;
    for (unsigned char byte : c.text) units += byte >= 0xF0 ? 1 : 0;
    EXPECT_EQ(ascii_json_text(c.text).size() <= 2 * units, c.narrower) << c.text;
  }
}

// A reader gets the same value: the text is the library's own ASCII-only dump.
TEST(Envelope, AsciiTextIsTheAsciiDump) {
  const std::vector<Json> values{
      Json("\xc3\x84pfel \xe2\x80\x94 \xe9\x9b\xaa \xf0\x9f\x90\x89"),
      Json::array({"caf\xc3\xa9", 1, nullptr,
                   Json::object({{"\xd0\xba\xd0\xbb\xd1\x8e\xd1\x87", "\xd0\xb7\xd0\xbd\xd0\xb0\xd1\x87"}})}),
      Json(std::string(3000, 'x') + "\xe2\x80\x9cquoted\xe2\x80\x9d" + std::string(5, 'y')),
  };
  for (const Json& value : values) {
    std::string text = ok_envelope_text(value);
    std::string ascii = ascii_json_text(text);
    Json envelope{{"ok", value}};
    EXPECT_EQ(ascii, envelope.dump(-1, ' ', true, Json::error_handler_t::replace)) << text;
    EXPECT_EQ(Json::parse(ascii), Json::parse(text)) << text;
  }
}

}  // namespace
}  // namespace qt::testing
