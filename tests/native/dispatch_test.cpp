/*
 * Calls the command table, the argument parser and the dispatcher directly. The fixture tests hand
 * over an Invocation and get its Reply through a callback, either by way of the ok, err and call
 * helpers or with a promise of their own. A known command makes dispatch() return true even when
 * its arguments are refused, because the refusal is itself a Reply. The parser tests run
 * parse_arguments() alone; the last two then carry its `repeated` finding into an Invocation by
 * hand, since the parsed value holds one entry for a repeated key and no longer shows the repeat.
 */
#include <gtest/gtest.h>

#include <set>

#include "workspace.h"

namespace qt::testing {
namespace {

// Strict order between neighbours already implies unique names. The set still matters when the
// order is broken, because it then names a duplicate that is not adjacent.
TEST(CommandTable, IsSortedUniqueAndReachable) {
  auto table = command_table();
  ASSERT_FALSE(table.empty());
  std::set<std::string_view> seen;
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (i > 0) EXPECT_LT(table[i - 1].name, table[i].name) << "out of order at " << table[i].name;
    EXPECT_TRUE(seen.insert(table[i].name).second) << "twice: " << table[i].name;
    EXPECT_TRUE(std::visit([](auto handler) { return handler != nullptr; }, table[i].handler)) << table[i].name;
    // Addresses are compared, not contents: the lookup has to return the entry itself, and
    // command_table() has to give a view of that same storage rather than a copy.
    EXPECT_EQ(find_command(table[i].name), &table[i]) << table[i].name;
  }
}

TEST(CommandTable, MatchesNamesExactly) {
  EXPECT_NE(find_command("get_book"), nullptr);
  // Near misses on each side of a real name. "get_boo" and "get_books" catch a lookup that accepts
  // a prefix, or one that takes the nearest sorted neighbour without a final equality check.
  for (const char* name : {"Get_book", "get_book ", "get_boo", "GET_BOOK", "", "get_books"}) {
    EXPECT_EQ(find_command(name), nullptr) << "'" << name << "'";
  }
}

class Dispatch : public Workspace {};

TEST_F(Dispatch, UnknownCommandIsNotHandled) {
  // The callback fails the test when it runs. For an unknown name dispatch() returns false and
  // leaves the callback alone, so the answer is up to whoever called it.
  Invocation invocation{"no_such_command", Json::object(), [](Reply) { FAIL() << "answered"; }};
  EXPECT_FALSE(dispatch(std::move(invocation)));
  EXPECT_EQ(not_found_text("no_such_command"), "Command no_such_command not found");
}

// One call of update_project and the exact text it is refused with.
struct DecodeCase {
  const char* name;
  Json args;
  std::string expected_error;  // empty: accepted
};

TEST_F(Dispatch, DecodesArgumentsStrictly) {
  std::string project = add_project();
  // The cases after the first three carry a real project id, so only the second argument can be at
  // fault. Numbers whose written form matters go through Json::parse: "1e3" is read as the
  // floating point 1000.0 and refused although it is whole, and 9223372036854775808 is one more
  // than the largest int64. One less is accepted, which pins the bound from both sides.
  const DecodeCase cases[] = {
      {"missing required key", Json::object(),
       "invalid args `id` for command `update_project`: command update_project missing "
       "required key id"},
      {"required key null",
       {{"id", nullptr}},
       "invalid args `id` for command `update_project`: invalid type: null, expected a string"},
      {"wrong type",
       {{"id", 7}},
       "invalid args `id` for command `update_project`: invalid type: integer `7`, "
       "expected a string"},
      {"integer with fraction",
       {{"id", project}, {"targetWordCount", 5.0}},
       "invalid args `targetWordCount` for command `update_project`: invalid type: floating point `5.0`, expected i64"},
      {"integer with exponent",
       {{"id", project}, {"targetWordCount", Json::parse("1e3")}},
       "invalid args `targetWordCount` for command `update_project`: invalid type: floating point `1000.0`, "
       "expected i64"},
      {"integer past int64",
       {{"id", project}, {"targetWordCount", Json::parse("9223372036854775808")}},
       "invalid args `targetWordCount` for command `update_project`: invalid value: integer `9223372036854775808`, "
       "expected i64"},
      {"text list holding a number",
       {{"id", project}, {"genres", {"Fantasy", 3}}},
       "invalid args `genres` for command `update_project`: invalid type: integer `3`, expected a string"},
      {"negative integer", {{"id", project}, {"targetWordCount", -5}}, ""},
      {"largest integer", {{"id", project}, {"targetWordCount", Json::parse("9223372036854775807")}}, ""},
      {"undeclared keys ignored", {{"id", project}, {"whatever", {1, 2}}}, ""},
  };
  for (const DecodeCase& c : cases) {
    Reply reply = call("update_project", c.args);
    if (c.expected_error.empty()) {
      EXPECT_TRUE(reply.ok) << c.name << ": " << reply.value.dump();
    } else {
      EXPECT_FALSE(reply.ok) << c.name;
      // The whole text is compared, and the error has to be a plain JSON string rather than an
      // object.
      EXPECT_EQ(reply.value, Json(c.expected_error)) << c.name;
    }
  }
}

// One call has a wrong type beside a good title, the other lacks the title beside a good list.
// Comparing all columns of all rows shows an inserted row as well as a changed one.
TEST_F(Dispatch, RefusedArgumentsWriteNothing) {
  std::string before = rows("SELECT * FROM projects");
  err("create_project", {{"title", "T"}, {"genres", "not a list"}});
  err("create_project", {{"genres", Json::array()}});
  EXPECT_EQ(rows("SELECT * FROM projects"), before);
}

TEST_F(Dispatch, RawBytesDecodeNoArgument) {
  std::promise<Reply> answered;
  auto future = answered.get_future();
  // std::nullopt means that no JSON arguments came with the call. The command is known, so
  // dispatch() still returns true and the refusal arrives through the callback.
  ASSERT_TRUE(dispatch({"list_books", std::nullopt, [&](Reply r) { answered.set_value(std::move(r)); }}));
  Reply reply = future.get();
  EXPECT_FALSE(reply.ok);
  // rfind with position 0 matches only at the start, so this is a prefix test. The reason after
  // the colon is left open.
  EXPECT_EQ(reply.value.get<std::string>().rfind("invalid args `projectId` for command `list_books`: ", 0), 0u);
}

TEST_F(Dispatch, NullAndAbsentDifferOnlyForClearableFields) {
  std::string project = add_project();
  std::string book = ok("create_book", {{"projectId", project}, {"title", "B"}, {"description", "kept"}})["id"];
  // A null title is no title: the stored one stays.
  EXPECT_EQ(ok("update_book", {{"id", book}, {"title", nullptr}})["title"], "B");
  // This has to come before the call that clears the description, or there would be no stored text
  // left to keep.
  EXPECT_EQ(ok("update_book", {{"id", book}})["description"], "kept");
  // The description can be cleared, so here null is a value to store, while an absent key means no
  // change.
  EXPECT_EQ(ok("update_book", {{"id", book}, {"description", nullptr}})["description"], nullptr);
  // Optional create fields: null and absent both store NULL.
  Json with_null = ok("create_book", {{"projectId", project}, {"title", "C"}, {"imageUrl", nullptr}});
  Json absent = ok("create_book", {{"projectId", project}, {"title", "D"}});
  EXPECT_EQ(with_null["image_url"], nullptr);
  EXPECT_EQ(absent["image_url"], nullptr);
}

// All 40 calls are handed over before the first answer is read, so they can overlap.
TEST_F(Dispatch, ManyInvocationsAnswerEachOnce) {
  std::string project = add_project();
  constexpr int kCount = 40;
  // Sized once and not resized afterwards: the callbacks hold a reference to the vector and index
  // into it while later calls are still being sent.
  std::vector<std::promise<Reply>> answers(kCount);
  for (int i = 0; i < kCount; ++i) {
    ASSERT_TRUE(dispatch({"create_book", Json{{"projectId", project}, {"title", "B" + std::to_string(i)}},
                          [&answers, i](Reply r) { answers[i].set_value(std::move(r)); }}));
  }
  std::set<std::int64_t> sequences;
  for (auto& answer : answers) {
    // A second answer to the same call would make set_value throw, and a missing one would leave
    // get() waiting without end.
    Reply reply = answer.get_future().get();
    ASSERT_TRUE(reply.ok) << reply.value.dump();
    sequences.insert(reply.value["sequence"].get<std::int64_t>());
  }
  // Concurrent creations still get distinct places.
  EXPECT_EQ(sequences.size(), static_cast<std::size_t>(kCount));
}

}  // namespace
}  // namespace qt::testing

namespace qt::testing {
namespace {

// A repeat counts within one object only. The path to it mixes object keys and array positions
// counted from 0: in {"list": [{"x": 1}, {"x": 1, "y": 2, "x": 3}]} the second element repeats x,
// which gives "list/1/x".
TEST(RepeatedKeys, AreFoundWithTheirPath) {
  struct Case {
    const char* text;
    std::string path;  // "" when nothing repeats
  };
  const Case cases[] = {
      {R"({"a": 1, "b": 2})", ""},
      {R"({"a": 1, "a": 2})", "a"},
      {R"({"list": [{"x": 1}, {"x": 1, "y": 2, "x": 3}]})", "list/1/x"},
      {R"({"list": [[1, 2], {"q": {"z": 1, "z": 2}}]})", "list/1/q/z"},
      {R"({"a": {"b": 1}, "c": {"b": 2}})", ""},
      {R"({"a": [1, 2, 3], "b": [{"k": 1}], "b2": [{"k": 1, "k": 1}]})", "b2/0/k"},
  };
  for (const Case& c : cases) {
    ParsedArguments parsed = parse_arguments(c.text);
    // A repeated key does not make the text invalid. It is reported beside the value, and refusing
    // it is left to the code that uses the result.
    ASSERT_TRUE(parsed.valid) << c.text;
    std::string path;
    if (parsed.repeated) {
      for (const auto& part : parsed.repeated->path) {
        if (!path.empty()) path += "/";
        path += std::holds_alternative<std::string>(part) ? std::get<std::string>(part)
                                                          : std::to_string(std::get<std::size_t>(part));
      }
    }
    EXPECT_EQ(path, c.path) << c.text;
  }
  EXPECT_FALSE(parse_arguments("{nope").valid);
}

// The value is the library's own reading of the text, key order and a
// repeated key (first place, last value) included.
TEST(ParseArguments, BuildsTheValueTheLibraryReads) {
  // Covers the number ranges (18446744073709551615 fits only an unsigned 64-bit integer), escapes
  // including a surrogate pair, an empty key, and texts whose top level is not an object. The
  // third text repeats "a", which keeps its place before "b" but takes the later value [4].
  const char* texts[] = {
      R"({"cmd":"list_projects","args":{},"key":"0123abcd"})",
      R"({"z": 1, "a": [true, false, null, -3, 18446744073709551615, 2.5e-3, "t\u00e9xt"], "m": {}})",
      R"({"a": 1, "b": {"c": [1, {"d": 2, "d": 3}]}, "a": [4]})",
      R"([[], [[]], {"": ""}, "\ud83d\udc09"])",
      R"("plain")",
      "  42 ",
  };
  for (const char* text : texts) {
    ParsedArguments parsed = parse_arguments(text);
    ASSERT_TRUE(parsed.valid) << text;
    // Dumps are compared so that key order and the written form of numbers count too.
    EXPECT_EQ(parsed.value.dump(), Json::parse(text).dump()) << text;
  }
}

TEST(ParseArguments, RefusesDeepNestingAndNulBytes) {
  // A depth of 2 gives "[[]]": the innermost, empty array counts as a level.
  auto arrays = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  struct Case {
    std::string name;
    std::string text;
    bool valid;
    bool too_deep;
  };
  // Objects and arrays count towards the same bound, so one object around kMaxJsonDepth arrays is
  // one level too many. The 1000 unclosed brackets are reported as too deep, not merely as broken,
  // because the bound is reached before the text ends; "[[[" stays within it and is only broken.
  // The text with a NUL in the middle is built with its length, or it would end at the NUL.
  const Case cases[] = {
      {"at the bound", arrays(kMaxJsonDepth), true, false},
      {"one past the bound", arrays(kMaxJsonDepth + 1), false, true},
      {"objects past the bound", "{\"a\":" + arrays(kMaxJsonDepth) + "}", false, true},
      {"deep but broken", std::string(1000, '['), false, true},
      {"shallow but broken", "[[[", false, false},
      {"a NUL byte after the value", std::string("{}\0{}", 5), false, false},
      {"a NUL byte alone", std::string(1, '\0'), false, false},
      {"a second value", "{} {}", false, false},
  };
  for (const Case& c : cases) {
    ParsedArguments parsed = parse_arguments(c.text);
    EXPECT_EQ(parsed.valid, c.valid) << c.name;
    EXPECT_EQ(parsed.too_deep, c.too_deep) << c.name;
  }
}

class RepeatedKeyDispatch : public Workspace {};

TEST_F(RepeatedKeyDispatch, TopLevelRepeatIsRefused) {
  ParsedArguments parsed = parse_arguments(R"({"title": "a", "title": "b", "genres": []})");
  std::promise<Reply> answered;
  auto future = answered.get_future();
  Invocation invocation{"create_project", parsed.value, [&](Reply r) { answered.set_value(std::move(r)); }};
  // Without this the dispatcher would see an ordinary object with the title "b" and have nothing
  // to refuse.
  invocation.repeated = parsed.repeated;
  ASSERT_TRUE(dispatch(std::move(invocation)));
  Reply reply = future.get();
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.value, "invalid args `title` for command `create_project`: duplicate field `title`");
  // The test adds no project of its own, so a single row would mean the refused call wrote.
  EXPECT_EQ(rows("SELECT count(*) FROM projects"), "0");
}

TEST_F(RepeatedKeyDispatch, RepeatInsideALayoutElementKeepsTheStoredLayout) {
  std::string project = add_project();
  ok("save_canvas_positions", {{"projectId", project}, {"positions", Json::parse(R"([{"entity_type": "scene",
      "entity_id": "a", "x": 1, "y": 2, "width": 3, "height": 4, "collapsed": false}])")}});
  std::string before = rows("SELECT entity_id, x FROM canvas_positions");
  // Element 0 is good and element 1 gives y twice. A save that cleared the old layout first, or
  // wrote element by element, would lose "a" or leave "b" behind, and the snapshot would show
  // either.
  ParsedArguments parsed = parse_arguments(R"({"projectId": ")" + project + R"(", "positions": [
      {"entity_type": "scene", "entity_id": "b", "x": 1, "y": 2, "width": 3, "height": 4, "collapsed": false},
      {"entity_type": "scene", "entity_id": "c", "x": 1, "y": 2, "y": 9, "width": 3, "height": 4,
       "collapsed": false}]})");
  std::promise<Reply> answered;
  auto future = answered.get_future();
  Invocation invocation{"save_canvas_positions", parsed.value, [&](Reply r) { answered.set_value(std::move(r)); }};
  invocation.repeated = parsed.repeated;
  ASSERT_TRUE(dispatch(std::move(invocation)));
  Reply reply = future.get();
  // The message names the top-level argument, then the inner field, its struct and the element
  // counted from 0.
  EXPECT_EQ(reply.value,
            "invalid args `positions` for command `save_canvas_positions`: duplicate field `y` of "
            "struct PositionInput at element 1");
  EXPECT_EQ(rows("SELECT entity_id, x FROM canvas_positions"), before);
}

}  // namespace
}  // namespace qt::testing
