// The canvas layout store, notes and frames through the dispatch table.
#include <gtest/gtest.h>

#include <limits>
#include <map>

#include "bible_fixture.h"

namespace qt::testing {
namespace {

// Drives the canvas commands by name and checks both the JSON they answer and the rows they leave
// in the tables. SetUp gives each test a project, and the commands then go through ok() or err(),
// while rows() and exec() reach the database with plain SQL, so a test can compare an answer with
// what is stored or plant rows itself. Position and connection saves replace a project's set as a
// whole, so the layout tests save a known set, send a second one and look at which of the two
// survives. Notes and frames are instead changed one at a time, by the id their create command
// returned.
class Canvas : public StoryWorkspace {
 protected:
  // The base SetUp has to come first, because add_project() writes through the workspace it
  // prepares.
  void SetUp() override {
    StoryWorkspace::SetUp();
    project = add_project();
  }

  // x is a Json and not a double so that a test can pass a string, a huge integer or an infinity.
  // y, width and height are integers here, which lets the tests see them come back as
  // floating-point numbers.
  static Json card(const std::string& type, const std::string& id, Json x = 10.5) {
    return {{"entity_type", type}, {"entity_id", id},   {"x", x}, {"y", -4}, {"width", 240},
            {"height", 200},       {"collapsed", false}};
  }
  // Leaves out label, source_handle and target_handle, the three fields a connection may lack.
  // Tests add them where they matter.
  static Json line(const std::string& from, const std::string& to) {
    return {{"from_type", "scene"},
            {"from_id", from},
            {"to_type", "scene"},
            {"to_id", to},
            {"connection_type", "scene_to_scene"}};
  }

  // The stored default-view cards as "type:id" in insertion order.
  std::string stored_cards() {
    // Filters on the default view but not on the project, so a test that stores default cards for
    // two projects would see both here.
    return rows(
        "SELECT entity_type || ':' || entity_id FROM canvas_positions WHERE view_mode = 'default' "
        "ORDER BY rowid");
  }
  std::string stored_lines() { return rows("SELECT from_id || '>' || to_id FROM canvas_connections ORDER BY rowid"); }

  std::string project;
};

TEST_F(Canvas, PositionSaveReplacesTheWholeSet) {
  ok("save_canvas_positions", {{"projectId", project}, {"positions", {card("scene", "a"), card("character", "b")}}});
  // Keeps the row id of card b from the first save, to compare after b has been saved again.
  std::string first_b = rows("SELECT id FROM canvas_positions WHERE entity_id = 'b'");
  EXPECT_EQ(stored_cards(), "scene:a;character:b");

  EXPECT_EQ(ok("save_canvas_positions", {{"projectId", project}, {"positions", {card("character", "b")}}}), nullptr);
  EXPECT_EQ(stored_cards(), "character:b");
  // Even a card present in both saves gets a new row id, so nothing may hold on to a position's id
  // across saves.
  EXPECT_NE(rows("SELECT id FROM canvas_positions"), first_b);

  EXPECT_EQ(ok("save_canvas_positions", {{"projectId", project}, {"positions", Json::array()}}), nullptr);
  EXPECT_EQ(stored_cards(), "");
  // An unknown project passes with an empty list, since no row is inserted that could break the
  // foreign key. With a card in the list the same call fails.
  EXPECT_EQ(ok("save_canvas_positions", {{"projectId", "nope"}, {"positions", Json::array()}}), nullptr);
}

TEST_F(Canvas, PositionSaveKeepsOtherViewsAndProjects) {
  std::string other = add_project("Other");
  // Both planted rows name the same scene as the card saved below. They can coexist with it
  // because the unique key also covers project_id and view_mode, and the save must delete by both.
  exec(
      "INSERT INTO canvas_positions (id, project_id, entity_type, entity_id, view_mode) VALUES "
      "('v1', '" +
      project + "', 'scene', 'a', 'timeline'), ('o1', '" + other + "', 'scene', 'a', 'default')");
  ok("save_canvas_positions", {{"projectId", project}, {"positions", {card("scene", "a")}}});
  EXPECT_EQ(rows("SELECT id FROM canvas_positions WHERE id IN ('v1', 'o1') ORDER BY id"), "o1;v1");
  Json data = ok("get_canvas_data", {{"projectId", project}});
  // Project and view both narrow the read: three rows now exist for scene a, and only the one of
  // this project's default view comes back.
  ASSERT_EQ(data["positions"].size(), 1u);
  EXPECT_EQ(data["positions"][0]["view_mode"], "default");
}

TEST_F(Canvas, PositionRecordAndNumbers) {
  // This is 2^53 + 1, the first whole number a double cannot hold. Parsing it from text keeps it
  // an exact integer until the store converts it.
  Json big = Json::parse("9007199254740993");
  // The third card is a plain array, the other accepted form: values stand in the order
  // entity_type, entity_id, x, y, width, height, collapsed.
  ok("save_canvas_positions",
     {{"projectId", project},
      {"positions",
       {card("scene", "a", 120), card("note", "n", big), Json::array({"anchor", "x", 1, 2.5, 12, 12, true})}}});
  EXPECT_EQ(rows("SELECT typeof(x), x FROM canvas_positions WHERE entity_id = 'a'"), "real|120.0");
  Json data = ok("get_canvas_data", {{"projectId", project}});
  // The comparison is with a vector, so the order of the keys is checked along with their names.
  EXPECT_EQ(keys(data), (std::vector<std::string>{"positions", "connections"}));
  ASSERT_EQ(data["positions"].size(), 3u);
  // The read has no order of its own.
  std::map<std::string, Json> by_id;
  for (const Json& position : data["positions"]) by_id[position["entity_id"]] = position;
  Json a = by_id["a"];
  EXPECT_EQ(keys(a), (std::vector<std::string>{"id", "project_id", "entity_type", "entity_id", "x", "y", "width",
                                               "height", "collapsed", "view_mode"}));
  EXPECT_EQ(a["x"], 120.0);
  // The JSON library treats 120 and 120.0 as equal, so the comparison above would also accept an
  // integer. This line pins the type.
  EXPECT_TRUE(a["x"].is_number_float());
  EXPECT_EQ(a["y"], -4.0);
  EXPECT_EQ(a["collapsed"], false);
  EXPECT_EQ(a["project_id"], project);
  // 9007199254740993 lies halfway between two doubles and rounds to the even one,
  // 9007199254740992.
  EXPECT_EQ(by_id["n"]["x"], 9007199254740992.0);
  Json anchor = by_id["x"];
  EXPECT_EQ(anchor["entity_type"], "anchor");
  EXPECT_EQ(anchor["y"], 2.5);
  EXPECT_EQ(anchor["width"], 12.0);
  EXPECT_EQ(anchor["collapsed"], true);
}

TEST_F(Canvas, CardSizesThatCannotBeDrawnTakeTheDefault) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    Json width;
    Json height;
    const char* stored;  // width|height
  };
  // A size is kept when it is above 0 and at most 1,000,000; otherwise width becomes 240 and
  // height 200. Each side is judged alone: in the last case the width 18446744073709551615 is
  // replaced while the height 5 stays.
  const Case cases[] = {
      {"ordinary", 320.5, 90, "320.5|90.0"},
      {"an anchor's point", 12, 12, "12.0|12.0"},
      {"the largest", 1'000'000, 1'000'000, "1000000.0|1000000.0"},
      {"zero", 0, 0, "240.0|200.0"},
      {"negative", -240, -0.5, "240.0|200.0"},
      {"past any canvas", 1'000'000.5, 1e300, "240.0|200.0"},
      {"infinite", inf, -inf, "240.0|200.0"},
      {"a huge integer", Json::parse("18446744073709551615"), 5, "240.0|5.0"},
  };
  for (const Case& c : cases) {
    Json position = card("scene", "a");
    position["width"] = c.width;
    position["height"] = c.height;
    // Each save replaces the card of the case before, so the query below finds a single row
    // without a WHERE.
    ok("save_canvas_positions", {{"projectId", project}, {"positions", {position}}});
    EXPECT_EQ(rows("SELECT width || '|' || height FROM canvas_positions"), c.stored) << c.name;
  }
  // Coordinates have a different fallback from sizes: an infinite x or y is stored as 0.
  Json position = card("scene", "a", inf);
  position["y"] = -inf;
  ok("save_canvas_positions", {{"projectId", project}, {"positions", {position}}});
  EXPECT_EQ(rows("SELECT x || '|' || y FROM canvas_positions"), "0.0|0.0");
  // An infinite number another tool stored reads as a number, never as JSON null.
  exec("UPDATE canvas_positions SET x = 1e999, width = -1e999");
  Json read = ok("get_canvas_data", {{"projectId", project}})["positions"][0];
  // The read applies the same fallbacks as the save, 0 for a coordinate and 240 for a width.
  // SQLite takes 1e999 as infinity, which is how the update above gets such values into the table.
  EXPECT_EQ(read["x"], 0.0);
  EXPECT_EQ(read["width"], 240.0);
}

TEST_F(Canvas, StoredFlagsReadLeniently) {
  exec(
      "INSERT INTO canvas_positions (id, project_id, entity_type, entity_id, collapsed) VALUES "
      "('p1', '" +
      project + "', 'scene', 'a', NULL), ('p2', '" + project + "', 'scene', 'b', 7)");
  Json positions = ok("get_canvas_data", {{"projectId", project}})["positions"];
  ASSERT_EQ(positions.size(), 2u);
  // Rows may come back in either order, so p1 is moved to the front before the checks by index.
  if (positions[0]["id"] != "p1") std::swap(positions[0], positions[1]);
  // NULL reads as not collapsed, and any nonzero number, here 7, as collapsed.
  EXPECT_EQ(positions[0]["collapsed"], false);
  EXPECT_EQ(positions[0]["width"], 240.0);
  EXPECT_EQ(positions[1]["collapsed"], true);
}

TEST_F(Canvas, RefusedPositionsLeaveTheLayout) {
  // A known card is stored first, so a refused save that had already deleted the old set would
  // show up as an empty layout.
  ok("save_canvas_positions", {{"projectId", project}, {"positions", {card("scene", "kept")}}});
  Json no_width = card("scene", "a");
  no_width.erase("width");
  Json null_flag = card("scene", "a");
  null_flag["collapsed"] = nullptr;
  Json text_x = card("scene", "a", "12");
  Json number_id = card("scene", "a");
  number_id["entity_id"] = 5;
  // Field names are case-sensitive: X counts as an unknown key, so the record is refused for
  // lacking x.
  Json wrong_case = card("scene", "a");
  wrong_case.erase("x");
  wrong_case["X"] = 1;
  const std::string prefix = "invalid args `positions` for command `save_canvas_positions`: ";
  struct Case {
    const char* name;
    Json positions;
    std::string reason;
  };
  // The reason names the field and the zero-based element. In the first case element 0 is valid
  // and element 1 is not, and still neither is stored. No type is coerced: "12" is not a number, 5
  // is not text and 0 is not a boolean.
  const Case cases[] = {
      {"missing key", {card("scene", "b"), no_width}, "missing field `width` of struct PositionInput at element 1"},
      {"key in another case", {wrong_case}, "missing field `x` of struct PositionInput at element 0"},
      {"null flag",
       {null_flag},
       "invalid type: null, expected a boolean in field `collapsed` of struct PositionInput at element 0"},
      {"numeric string",
       {text_x},
       "invalid type: string \"12\", expected f64 in field `x` of struct PositionInput at element 0"},
      {"number for text",
       {number_id},
       "invalid type: integer `5`, expected a string in field `entity_id` of struct PositionInput at element 0"},
      {"short array",
       {Json::array({"scene", "a", 1, 2, 3, 4})},
       "invalid length 6, expected struct PositionInput with 7 elements at element 0"},
      {"wrong type in array",
       {Json::array({"scene", "a", 1, 2, 3, 4, 0})},
       "invalid type: integer `0`, expected a boolean in field `collapsed` of struct PositionInput at element 0"},
      {"element not a record",
       {"scene:a"},
       "invalid type: string \"scene:a\", expected struct PositionInput at element 0"},
      {"list not a list", card("scene", "a"), "invalid type: map, expected a sequence"},
      {"list null", nullptr, "invalid type: null, expected a sequence"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(err("save_canvas_positions", {{"projectId", project}, {"positions", c.positions}}), prefix + c.reason)
        << c.name;
    EXPECT_EQ(stored_cards(), "scene:kept") << c.name;
  }
  // Leaving out the whole argument gives another reason than sending null, but behind the same
  // prefix.
  EXPECT_EQ(err("save_canvas_positions", {{"projectId", project}}),
            prefix + "command save_canvas_positions missing required key positions");
  EXPECT_EQ(stored_cards(), "scene:kept");
}

TEST_F(Canvas, ExtraKeysAreSkipped) {
  Json extra = card("scene", "a");
  extra["id"] = "ignored";
  extra["view_mode"] = "timeline";
  ok("save_canvas_positions", {{"projectId", project}, {"positions", {extra}}});
  // The row is found only if its id is not the one sent, so the query shows both that the store
  // made its own id and that the view stayed default.
  EXPECT_EQ(rows("SELECT entity_id, view_mode FROM canvas_positions WHERE id <> 'ignored'"), "a|default");
}

TEST_F(Canvas, AFailedSaveKeepsThePreviousLayout) {
  ok("save_canvas_positions", {{"projectId", project}, {"positions", {card("scene", "kept")}}});
  // The same card twice breaks the unique key at the second element.
  std::string error =
      err("save_canvas_positions",
          {{"projectId", project}, {"positions", {card("scene", "a"), card("scene", "a"), card("scene", "c")}}});
  EXPECT_EQ(error,
            "error returned from database: (code: 2067) UNIQUE constraint failed: canvas_positions.project_id, "
            "canvas_positions.entity_type, canvas_positions.entity_id, canvas_positions.view_mode");
  EXPECT_EQ(stored_cards(), "scene:kept");

  ok("save_canvas_connections", {{"projectId", project}, {"connections", {line("a", "b")}}});
  // Connections have no unique key to break, as two equal lines may be stored, so a trigger forces
  // the failure. RAISE(ABORT) undoes just the failing statement; bringing a>b back and dropping
  // c>d takes a rollback of the whole save.
  exec(
      "CREATE TRIGGER refuse BEFORE INSERT ON canvas_connections WHEN NEW.from_id = 'bad' "
      "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  EXPECT_EQ(
      err("save_canvas_connections", {{"projectId", project}, {"connections", {line("c", "d"), line("bad", "e")}}}),
      "error returned from database: (code: 1811) refused");
  EXPECT_EQ(stored_lines(), "a>b");
}

TEST_F(Canvas, UnknownProjectWithCardsFailsOnTheForeignKey) {
  EXPECT_EQ(err("save_canvas_positions", {{"projectId", "nope"}, {"positions", {card("scene", "a")}}}),
            "error returned from database: (code: 787) FOREIGN KEY constraint failed");
  EXPECT_EQ(err("save_canvas_connections", {{"projectId", "nope"}, {"connections", {line("a", "b")}}}),
            "error returned from database: (code: 787) FOREIGN KEY constraint failed");
  // One query returns both counts as two columns, hence the bar in the expected text.
  EXPECT_EQ(rows("SELECT (SELECT count(*) FROM canvas_positions), (SELECT count(*) FROM canvas_connections)"), "0|0");
}

TEST_F(Canvas, ConnectionSaveReplacesTheWholeSet) {
  Json labelled = line("a", "b");
  labelled["label"] = "then";
  labelled["source_handle"] = "bottom";
  labelled["target_handle"] = "top";
  Json null_label = line("b", "c");
  null_label["label"] = nullptr;
  // A null label and an absent one are both stored as NULL, shown as ~ by rows(). The two equal b
  // to c lines are both kept, and the array form gives all eight fields, with null for those not
  // set.
  ok("save_canvas_connections",
     {{"projectId", project},
      {"connections",
       {labelled, null_label, line("b", "c"),
        Json::array({"character", "m", "scene", "a", "character_to_scene", nullptr, "left-source", nullptr})}}});
  EXPECT_EQ(rows("SELECT from_type, from_id, to_type, to_id, connection_type, label, source_handle, target_handle "
                 "FROM canvas_connections ORDER BY rowid"),
            "scene|a|scene|b|scene_to_scene|then|bottom|top;scene|b|scene|c|scene_to_scene|~|~|~;"
            "scene|b|scene|c|scene_to_scene|~|~|~;character|m|scene|a|character_to_scene|~|left-source|~");

  Json data = ok("get_canvas_data", {{"projectId", project}});
  ASSERT_EQ(data["connections"].size(), 4u);
  EXPECT_EQ(keys(data["connections"][0]),
            (std::vector<std::string>{"id", "project_id", "from_type", "from_id", "to_type", "to_id", "connection_type",
                                      "label", "source_handle", "target_handle"}));
  EXPECT_EQ(data["connections"][1]["label"], nullptr);

  ok("save_canvas_connections", {{"projectId", project}, {"connections", {line("x", "y")}}});
  EXPECT_EQ(stored_lines(), "x>y");
  ok("save_canvas_connections", {{"projectId", project}, {"connections", Json::array()}});
  EXPECT_EQ(stored_lines(), "");
}

TEST_F(Canvas, RefusedConnectionsLeaveTheLayout) {
  ok("save_canvas_connections", {{"projectId", project}, {"connections", {line("a", "b")}}});
  Json untyped = line("c", "d");
  untyped.erase("connection_type");
  Json numeric_label = line("c", "d");
  numeric_label["label"] = 3;
  const std::string prefix = "invalid args `connections` for command `save_canvas_connections`: ";
  struct Case {
    const char* name;
    Json connections;
    std::string reason;
  };
  // The array form must have exactly eight values, so a ninth is refused even when it is null. A
  // label may be null or text, but a number is not turned into text.
  const Case cases[] = {
      {"no connection type", {untyped}, "missing field `connection_type` of struct ConnectionInput at element 0"},
      {"label not text",
       {line("c", "d"), numeric_label},
       "invalid type: integer `3`, expected a string or null in field `label` of struct ConnectionInput at element 1"},
      {"long array",
       {Json::array({"scene", "a", "scene", "b", "scene_to_scene", nullptr, nullptr, nullptr, nullptr})},
       "invalid length 9, expected struct ConnectionInput with 8 elements at element 0"},
      {"element a number", {7}, "invalid type: integer `7`, expected struct ConnectionInput at element 0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(err("save_canvas_connections", {{"projectId", project}, {"connections", c.connections}}),
              prefix + c.reason)
        << c.name;
    EXPECT_EQ(stored_lines(), "a>b") << c.name;
  }
}

TEST_F(Canvas, NoteRecordAndDefaults) {
  Json note = ok("create_note", {{"projectId", project}});
  EXPECT_EQ(keys(note), (std::vector<std::string>{"id", "project_id", "title", "content", "tags", "color", "created_at",
                                                  "updated_at"}));
  EXPECT_EQ(note["title"], "");
  EXPECT_EQ(note["content"], "");
  EXPECT_EQ(note["tags"], Json::array());
  EXPECT_EQ(note["color"], "yellow");
  // Both times must come from one reading of the clock, or a new note could look as if it had been
  // edited.
  EXPECT_EQ(note["created_at"], note["updated_at"]);
  EXPECT_EQ(rows("SELECT title, content, tags, color FROM notes"), "||[]|yellow");

  // On create, an explicit null means the same as leaving the argument out.
  Json nulls =
      ok("create_note",
         {{"projectId", project}, {"title", nullptr}, {"content", nullptr}, {"color", nullptr}, {"tags", nullptr}});
  EXPECT_EQ(nulls["color"], "yellow");
  Json full = ok("create_note", {{"projectId", project},
                                 {"title", "Beat"},
                                 {"content", "{\"html\":\"<p>x</p>\"}"},
                                 {"color", "unknown-key"},
                                 {"tags", {"a", "b"}}});
  EXPECT_EQ(full["tags"], Json({"a", "b"}));
  // The colour is stored as sent and not checked against a list of known keys.
  EXPECT_EQ(full["color"], "unknown-key");
  // The tags column holds the list as compact JSON text, with no space after the comma.
  EXPECT_EQ(rows("SELECT tags FROM notes WHERE id = '" + full["id"].get<std::string>() + "'"), "[\"a\",\"b\"]");
  EXPECT_EQ(err("create_note", {{"projectId", "nope"}}),
            "error returned from database: (code: 787) FOREIGN KEY constraint failed");
}

TEST_F(Canvas, UpdateNoteChangesOnlyGivenFields) {
  struct Case {
    const char* name;
    Json args;
    const char* expected;  // title|content|tags|color
  };
  // Null does not mean the same for every field: title, color and tags keep their value, while
  // content becomes an empty string. It is not NULL, which rows() would print as ~.
  const Case cases[] = {
      {"only id", Json::object(), "T|C|[\"x\"]|rose"},
      {"title, colour and tags null leave them",
       {{"title", nullptr}, {"color", nullptr}, {"tags", nullptr}},
       "T|C|[\"x\"]|rose"},
      {"content null empties it", {{"content", nullptr}}, "T||[\"x\"]|rose"},
      {"every field",
       {{"title", "U"}, {"content", "D"}, {"color", "sky"}, {"tags", {"a", "b"}}},
       "U|D|[\"a\",\"b\"]|sky"},
      {"tags emptied", {{"tags", Json::array()}}, "T|C|[]|rose"},
  };
  for (const Case& c : cases) {
    // Every case starts from a new note with the same values, so no case sees the changes of
    // another.
    Json created = ok("create_note",
                      {{"projectId", project}, {"title", "T"}, {"content", "C"}, {"color", "rose"}, {"tags", {"x"}}});
    std::string id = created["id"];
    Json args = c.args;
    args["id"] = id;
    Json updated = ok("update_note", args);
    EXPECT_EQ(rows("SELECT title, content, tags, color FROM notes WHERE id = '" + id + "'"), c.expected) << c.name;
    // The times are compared as text, so their format must sort in time order and be fine enough
    // to differ between two calls in a row. An update with nothing but an id moves the time too.
    EXPECT_GT(updated["updated_at"].get<std::string>(), created["updated_at"].get<std::string>()) << c.name;
    EXPECT_EQ(updated["created_at"], created["created_at"]) << c.name;
  }
  EXPECT_EQ(err("update_note", {{"id", "nope"}, {"title", "X"}}), kMissingRowText);
  // The note does not exist here either, yet the error is about tags: arguments are checked before
  // the row is looked up.
  EXPECT_EQ(err("update_note", {{"id", "nope"}, {"tags", "a"}}),
            "invalid args `tags` for command `update_note`: invalid type: string \"a\", expected a sequence");
}

TEST_F(Canvas, NotesAndFramesWrittenByAnotherToolStillRead) {
  exec(
      "INSERT INTO notes (id, project_id, tags, color, created_at, updated_at) VALUES "
      "('n1', '" +
      project + "', NULL, NULL, 't', 't'), ('n2', '" + project + "', 'a, b', 'sky', 't', 't')");
  exec("INSERT INTO frames (id, project_id, color, created_at, updated_at) VALUES ('f1', '" + project +
       "', NULL, 't', 't')");
  Json data = ok("fetch_canvas_data", {{"projectId", project}});
  ASSERT_EQ(data["notes"].size(), 2u);
  // Neither a NULL nor the text a, b is a JSON list, and both read as no tags instead of failing
  // the whole fetch.
  for (const Json& note : data["notes"]) EXPECT_EQ(note["tags"], Json::array()) << note["id"];
  EXPECT_EQ(data["notes"][0]["color"], "yellow");
  EXPECT_EQ(data["frames"][0]["color"], "teal");
  EXPECT_EQ(ok("update_note", {{"id", "n2"}, {"title", "t"}})["tags"], Json::array());
  // The update answered with an empty list but did not write it back. Tags that were not given
  // keep their stored text, even when it cannot be read as a list.
  EXPECT_EQ(rows("SELECT tags FROM notes WHERE id = 'n2'"), "a, b");
}

TEST_F(Canvas, FrameRecordUpdateAndDelete) {
  Json frame = ok("create_frame", {{"projectId", project}});
  EXPECT_EQ(keys(frame), (std::vector<std::string>{"id", "project_id", "title", "color", "created_at", "updated_at"}));
  EXPECT_EQ(frame["title"], "");
  EXPECT_EQ(frame["color"], "teal");
  EXPECT_EQ(frame["created_at"], frame["updated_at"]);
  std::string id = frame["id"];

  // An update with no field to change still succeeds and moves updated_at.
  Json touched = ok("update_frame", {{"id", id}});
  EXPECT_EQ(touched["title"], "");
  EXPECT_EQ(touched["color"], "teal");
  EXPECT_GT(touched["updated_at"].get<std::string>(), frame["updated_at"].get<std::string>());
  Json renamed = ok("update_frame", {{"id", id}, {"title", "Act I"}, {"color", nullptr}});
  EXPECT_EQ(rows("SELECT title, color FROM frames"), "Act I|teal");
  EXPECT_EQ(renamed["title"], "Act I");
  ok("update_frame", {{"id", id}, {"color", "gold"}});
  EXPECT_EQ(rows("SELECT title, color FROM frames"), "Act I|gold");
  EXPECT_EQ(err("update_frame", {{"id", "nope"}}), kMissingRowText);

  // A deleted item's card stays until the next layout save.
  ok("save_canvas_positions", {{"projectId", project}, {"positions", {card("frame", id)}}});
  EXPECT_EQ(ok("delete_frame", {{"id", id}}), nullptr);
  // Deleting is repeatable: a second delete, or one of an id that never existed, answers null just
  // as the first does.
  EXPECT_EQ(ok("delete_frame", {{"id", id}}), nullptr);
  EXPECT_EQ(ok("delete_note", {{"id", "nope"}}), nullptr);
  EXPECT_EQ(rows("SELECT count(*) FROM frames"), "0");
  EXPECT_EQ(stored_cards(), "frame:" + id);
}

}  // namespace
}  // namespace qt::testing
