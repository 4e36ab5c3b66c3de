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

TEST(Envelope, ErrTextEscapesAndReplaces) {
  EXPECT_EQ(err_envelope_text("no \"such\" row"), "{\"err\":\"no \\\"such\\\" row\"}");
  EXPECT_EQ(err_envelope_text("bad \xff"), "{\"err\":\"bad \xef\xbf\xbd\"}");
}

}  // namespace
}  // namespace qt::testing
