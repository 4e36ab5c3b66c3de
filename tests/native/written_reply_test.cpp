// The reads that write their answer as text answer the same bytes as dumping
// the tree of the same rows, through dispatch as the bridge and the runner
// send them, on rows holding hostile text in every text column.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/exports.h"
#include "commands/full_canvas.h"
#include "commands/scenes.h"
#include "commands/writing_stats.h"
#include "db/pool.h"
#include "lib/envelope.h"
#include "writing_stats_fixture.h"

namespace qt::testing {
namespace {

using namespace std::string_literals;

// The text as an SQL literal of its exact bytes.
std::string sql_text(const std::string& text) {
  // Hex digits carry the bytes, so quotes, a NUL and invalid UTF-8 reach the column without
  // escaping and the SQL statement itself stays ASCII. The two bytes a" become CAST(X'6122' AS
  // TEXT).
  static const char* hex = "0123456789abcdef";
  std::string literal = "CAST(X'";
  // The loop variable is unsigned because plain char may be signed: 0xff would then be -1 and
  // index before the digit table. As unsigned, 0xe2 gives 'e' from its high half and '2' from its
  // low half.
  for (unsigned char byte : text) {
    literal += hex[byte >> 4];
    literal += hex[byte & 0xF];
  }
  return literal + "' AS TEXT)";
}

// One text that seed puts in the text columns; the name only labels a failure through
// SCOPED_TRACE.
struct HostileCase {
  const char* name;
  std::string text;
};

const std::vector<HostileCase>& hostile_cases() {
  // The control character entry needs its s suffix, since a plain literal would end at the \0 and
  // lose " nul". The invalid bytes cover a stray continuation byte, an overlong form, a surrogate
  // and a code point past U+10FFFF. In the cut sequences, a four-byte character missing its last
  // byte runs straight into a quote, which must still come out as an escaped quote.
  static const std::vector<HostileCase> cases{
      {"plain", "Chapter one"},
      {"quotes and backslashes", "say \"hi\" \\ \\\" end"},
      {"control characters", "\x01\b\f\n\r\t\x1f\x7f and \0 nul"s},
      {"markup", "<p class=\"a\">caf\xc3\xa9 &amp; \xe2\x80\x94 \xf0\x9f\x90\x89</p>"},
      {"invalid bytes", "\xff\xfe \x80 \xc0\x80 \xed\xa0\x80 \xf4\x90\x80\x80"},
      {"cut sequences", "cut \xe2\x82 then \xf0\x9f\x90\"quote\" end \xc3"},
  };
  return cases;
}

// Compares two routes over the same seeded rows: sent goes through dispatch and takes the reply's
// text, while tree_text runs a write function into a tree and dumps that. Equal strings mean both
// routes agree byte for byte.
class WrittenReplies : public StatsWorkspace {
 protected:
  // A project whose every list holds rows with `text` in each text column.
  std::string seed(const std::string& text) {
    const std::string t = sql_text(text);
    // The suffix is added before encoding, so "Chapter one" becomes "Chapter one2" and the second
    // row's value differs from the first's.
    auto tagged = [&](const char* suffix) { return sql_text(text + suffix); };
    exec("INSERT INTO projects (id, title, created_at, updated_at) VALUES ('p', " + t + ", " + t + ", " + t + ")");
    for (const char* b : {"b1", "b2"}) {
      exec(std::string("INSERT INTO books (id, project_id, title, description, sequence, image_url, created_at, "
                       "updated_at) VALUES ('") +
           b + "', 'p', " + t + ", " + t + ", 1, " + t + ", " + t + ", " + t + ")");
      exec(std::string("INSERT INTO chapters (id, book_id, title, summary, sequence, image_url, created_at, "
                       "updated_at) VALUES ('") +
           b + "c', '" + b + "', " + t + ", " + t + ", 0, NULL, " + t + ", " + t + ")");
    }
    // s1 has text in its nullable columns and a word count past the 32-bit range; s2 has NULLs and
    // negative numbers, so both forms of each column are written.
    exec(
        "INSERT INTO scenes (id, chapter_id, title, content, sequence, pov_character_id, time_of_day, mood, "
        "word_count, status, image_url, ai_summary, created_at, updated_at) VALUES "
        "('s1', 'b1c', " +
        t + ", " + t + ", 2, " + t + ", " + t + ", " + t + ", 2147483647000, " + t + ", " + t + ", " + t + ", " + t +
        ", " + t + "), ('s2', 'b2c', " + t + ", NULL, -3, NULL, NULL, NULL, -5, " + t + ", NULL, NULL, " + t + ", " +
        t + ")");
    // The text is pasted into the traits array unescaped: "Chapter one" gives a valid JSON array,
    // while a text with quotes gives a broken one. ch2 stores the bare text, which is no array at
    // all.
    exec(
        "INSERT INTO characters (id, project_id, name, role, description, appearance, traits, backstory, "
        "avatar_url, created_at, updated_at) VALUES ('ch1', 'p', " +
        t + ", " + t + ", " + t + ", " + t + ", " + sql_text("[\"" + text + "\",\"b\"]") + ", " + t + ", " + t + ", " +
        t + ", " + t + "), ('ch2', 'p', " + tagged("2") + ", " + t + ", NULL, NULL, " + t + ", NULL, NULL, " + t +
        ", " + t + ")");
    exec(
        "INSERT INTO places (id, project_id, name, description, atmosphere, image_url, created_at, updated_at) "
        "VALUES ('pl', 'p', " +
        t + ", " + t + ", " + t + ", " + t + ", " + t + ", " + t + ")");
    exec(
        "INSERT INTO notes (id, project_id, title, content, tags, color, created_at, updated_at) VALUES "
        "('n1', 'p', " +
        t + ", " + t + ", " + sql_text("[\"" + text + "\"]") + ", " + t + ", " + t + ", " + t +
        "), ('n2', 'p', '', '', NULL, NULL, " + t + ", " + t + ")");
    exec("INSERT INTO frames (id, project_id, title, color, created_at, updated_at) VALUES ('f1', 'p', " + t + ", " +
         t + ", " + t + ", " + t + "), ('f2', 'p', '', NULL, " + t + ", " + t + ")");
    // The numbers sit at the edges of a double: 5e-324 is the smallest positive one, and 9e999 is
    // past the largest, about 1.8e308, so it has no finite value and JSON has no number for it.
    exec(
        "INSERT INTO canvas_positions (id, project_id, entity_type, entity_id, x, y, width, height, collapsed, "
        "view_mode) VALUES ('c1', 'p', " +
        t + ", " + t + ", 0.1, -400, 1e300, 9e999, NULL, 'default'), ('c2', 'p', 'scene', " + tagged("2") +
        ", 280.5, 5e-324, -9e999, 12, 1, 'default')");
    exec(
        "INSERT INTO canvas_connections (id, project_id, from_type, from_id, to_type, to_id, connection_type, "
        "label, source_handle, target_handle) VALUES ('k1', 'p', " +
        t + ", " + t + ", " + t + ", " + t + ", " + t + ", " + t + ", " + t + ", " + t +
        "), ('k2', 'p', 'scene', 's1', 'scene', 's2', NULL, NULL, NULL, NULL)");
    // Without a column list the values follow the table's own column order, so a reordered schema
    // would swap the ids here.
    exec("INSERT INTO scene_characters VALUES ('s1', 'ch1'), ('s2', 'ch2')");
    exec("INSERT INTO scene_places VALUES ('s1', 'pl')");
    exec(
        "INSERT INTO scene_perspectives (id, scene_id, book_id, chapter_id, title, content, ai_summary, "
        "pov_character_id, time_of_day, mood, status, sequence, word_count, created_at, updated_at) VALUES "
        "('v1', 's1', 'b1', 'b1c', " +
        t + ", " + t + ", " + t + ", " + t + ", " + t + ", " + t + ", " + t + ", 1, 4, " + t + ", " + t + ")");
    exec("INSERT INTO perspective_characters VALUES ('v1', 'ch1')");
    exec("INSERT INTO perspective_places VALUES ('v1', 'pl')");
    // Dates inside the two-year window whatever the text, so every row is read.
    exec(
        "INSERT INTO writing_sessions (id, date, words_added, words_removed, save_count) VALUES "
        "('w1', " +
        sql_text("2024-03-0" + text) + ", 5, 2, 1), ('w2', '2024-03-06', 9223372036854775807, " +
        "9223372036854775807, 3), ('w3', " + sql_text("2024-02-0" + text) + ", -4, 0, 1)");
    exec(
        "INSERT INTO writing_goals (id, type, word_count, goal_month, created_at, updated_at) VALUES "
        "('g1', 'daily', 500, NULL, " +
        t + ", " + t + "), ('g2', 'monthly', 9000, '2024-03', " + t + ", " + t + ")");
    return "p";
  }

  // The reply text as the bridge and the runner send it.
  std::string sent(const std::string& command, const Json& args) {
    Reply reply = call(command, args);
    EXPECT_TRUE(reply.ok) << command << ": " << reply.value.dump();
    // Without this check a command that answered with a tree would still match tree_text, and the
    // written path would go untested.
    EXPECT_TRUE(reply.written.has_value()) << command;
    std::string text;
    append_ok_reply(text, std::move(reply));
    return text;
  }

  // Write takes the JsonOut to fill and returns a Result<void>, so one lambda can wrap any of the
  // write functions.
  template <class Write>
  std::string tree_text(Write&& write) {
    JsonTreeWriter tree;
    Result<void> done = write(tree);
    // The streamed message is evaluated only when the expectation fails, so error() is not asked
    // of a successful result.
    EXPECT_TRUE(done) << done.error().text;
    return ok_envelope_text(tree.take());
  }
};

TEST_F(WrittenReplies, TextIsTheTreesDumpOnHostileRows) {
  for (const HostileCase& c : hostile_cases()) {
    SCOPED_TRACE(c.name);
    // seed inserts the same fixed ids on each pass, so the fixture is rebuilt by hand between
    // cases. The first TearDown pairs with the SetUp that gtest ran before the body, and the last
    // SetUp with the TearDown it runs after.
    TearDown();
    SetUp();
    std::string project = seed(c.text);
    const Json args = {{"projectId", project}};

    std::string canvas = tree_text([&](JsonOut& out) { return write_canvas_data(*state->pool, project, out); });
    EXPECT_EQ(sent("fetch_canvas_data", args), canvas);
    Json lists = Json::parse(canvas)["ok"];
    EXPECT_EQ(lists.size(), 14u);
    // Two empty lists would compare equal and prove nothing, so each list must hold a row.
    for (const auto& [key, list] : lists.items()) EXPECT_FALSE(list.empty()) << key;

    // This write function takes a connection where the others take the pool, so the lambda leases
    // one itself. The error is wrapped in Result<void> because all returns of a lambda must deduce
    // to one type.
    std::string scenes = tree_text([&](JsonOut& out) {
      auto lease = state->pool->acquire();
      if (!lease) return Result<void>(lease.error());
      return write_project_scenes(**lease, project, out);
    });
    EXPECT_EQ(sent("list_project_scenes", args), scenes);
    EXPECT_EQ(Json::parse(scenes)["ok"].size(), 2u);

    // b1 holds a scene with text in every column, b2 one with NULLs.
    for (const char* book : {"b1", "b2"}) {
      std::string exported = tree_text([&](JsonOut& out) { return write_export_data(*state->pool, book, out); });
      EXPECT_EQ(sent("get_export_data", {{"bookId", book}}), exported) << book;
      EXPECT_EQ(Json::parse(exported)["ok"]["chapters"][0]["scenes"].size(), 1u) << book;
    }

    std::string stats = tree_text([&](JsonOut& out) { return write_writing_stats(*state->pool, out); });
    EXPECT_EQ(sent("get_writing_stats", Json::object()), stats);
    // The seed's three sessions have three different dates, whatever the text.
    EXPECT_EQ(Json::parse(stats)["ok"]["daily"].size(), 3u);
  }
}

// The tree the text stands for is the one the single-record reads give.
TEST_F(WrittenReplies, ListedScenesMatchTheSceneRead) {
  std::string project = seed("\"x\" \xff");
  Json scenes = ok("list_project_scenes", {{"projectId", project}});
  // An assertion, not an expectation, because scenes[1] is indexed below.
  ASSERT_EQ(scenes.size(), 2u);
  Json one = ok("get_scene", {{"sceneId", "s1"}});
  // The single read also carries the scene's links, which the listing leaves out, so they go
  // before the comparison.
  one.erase("characters");
  one.erase("places");
  // Manuscript order: s2 (sequence -3) before s1. Compared as sent: the
  // bridge writes a tree's invalid bytes as U+FFFD too.
  ASSERT_EQ(scenes[1]["id"], "s1");
  EXPECT_EQ(ok_envelope_text(scenes[1]), ok_envelope_text(one));
  // The single byte 0xff comes back as one U+FFFD, whose UTF-8 form is ef bf bd; the quotes
  // survive unchanged.
  EXPECT_EQ(scenes[1]["content"], "\"x\" \xef\xbf\xbd");
}

// Nothing is seeded here: an id that matches no row is a successful read, and the canvas reply
// keeps its 14 keys, each with an empty array rather than null.
TEST_F(WrittenReplies, AnUnknownProjectWritesEmptyLists) {
  EXPECT_EQ(sent("list_project_scenes", {{"projectId", "nope"}}), "{\"ok\":[]}");
  Json lists = Json::parse(sent("fetch_canvas_data", {{"projectId", "nope"}}))["ok"];
  ASSERT_EQ(lists.size(), 14u);
  for (const auto& [key, list] : lists.items()) EXPECT_EQ(list, Json::array()) << key;
}

// A failed read answers its error as a value, with no text.
TEST_F(WrittenReplies, AFailedReadAnswersTheErrorText) {
  // With this one table gone the canvas read cannot finish, and no part of a reply already written
  // may be sent as a success.
  exec("DROP TABLE canvas_connections");
  Reply reply = call("fetch_canvas_data", {{"projectId", "p"}});
  EXPECT_FALSE(reply.ok);
  EXPECT_FALSE(reply.written.has_value());
  // Asserted first because get<std::string> on any other type would throw.
  ASSERT_TRUE(reply.value.is_string());
  EXPECT_NE(reply.value.get<std::string>().find("canvas_connections"), std::string::npos) << reply.value;
}

}  // namespace
}  // namespace qt::testing
