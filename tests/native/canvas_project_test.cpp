// The whole-project canvas read, scene detail, scene links and the plain text
// save through the dispatch table.
#include <gtest/gtest.h>

#include <algorithm>

#include "bible_fixture.h"

namespace qt::testing {
namespace {

// Exercises the canvas read, which returns a whole project as fourteen lists in one answer, along
// with the scene detail, the commands linking characters and places to scenes, and the plain text
// save. The fixture supplies a project with one book and one chapter. Tests add scenes and
// perspectives through helpers, and reach odd states such as a missing chapter or a refusing
// trigger that way or by SQL. Results are checked in the returned JSON and in the tables, and text
// saves also in the writing session totals. Key lists are compared in order, so field order
// counts.
const std::vector<std::string> kCanvasKeys{"books",
                                           "chapters",
                                           "scenes",
                                           "characters",
                                           "places",
                                           "notes",
                                           "frames",
                                           "positions",
                                           "connections",
                                           "scene_characters",
                                           "scene_places",
                                           "perspectives",
                                           "perspective_characters",
                                           "perspective_places"};

// The scene detail test appends characters and places to this list, so a new scene field has to be
// added here once to satisfy both reads.
const std::vector<std::string> kSceneKeys{
    "id",      "chapter_id", "title",     "content",   "sequence",   "pov_character_id", "time_of_day",
    "mood",    "word_count", "status",    "image_url", "ai_summary", "chapter_title",    "book_title",
    "book_id", "created_at", "updated_at"};

class CanvasProject : public StoryWorkspace {
 protected:
  void SetUp() override {
    // Must run before the helpers below, which add rows to what the base sets up.
    StoryWorkspace::SetUp();
    project = add_project();
    book = add_book(project, "First");
    chapter = add_chapter(book, "Opening");
  }

  Json fetch(const std::string& id) { return ok("fetch_canvas_data", {{"projectId", id}}); }

  // Reads the table without a filter, so the expected text holds only while the saves of a test
  // share one session row. With no session it gives empty text.
  std::string sessions() { return rows("SELECT words_added, words_removed, save_count FROM writing_sessions"); }

  std::string project, book, chapter;
};

TEST_F(CanvasProject, UnknownProjectGivesFourteenEmptyLists) {
  Json data = fetch("nope");
  EXPECT_EQ(keys(data), kCanvasKeys);
  for (const auto& key : kCanvasKeys) EXPECT_EQ(data[key], Json::array()) << key;
  // An existing project with hardly any content must return the same keys, so callers need not
  // check whether a list is present.
  EXPECT_EQ(keys(fetch(project)), kCanvasKeys);
}

TEST_F(CanvasProject, ListsBelongToTheProjectAndKeepTheirOrders) {
  // The second project has a book, chapter, scene, character and note of its own. None of them may
  // appear in the result.
  std::string other = add_project("Other");
  std::string other_book = add_book(other, "Elsewhere");
  std::string other_chapter = add_chapter(other_book);
  std::string second_book = add_book(project, "Second");
  std::string late = add_chapter(book, "Late");                             // sequence 1
  std::string second_opening = add_chapter(second_book, "Second opening");  // sequence 0
  // B is added before A but has the higher sequence, so the expected order A,B cannot come from
  // insertion. The scenes also sit in different books, so the sequence is compared across the
  // whole project.
  add_scene("s-b", chapter, "B", 1);
  add_scene("s-a", second_opening, "A", 0);
  add_scene("s-far", other_chapter, "Far", 0);
  // The summary is JSON kept as text. It must come back as the same string and not as a parsed
  // object.
  exec(
      "UPDATE scenes SET content = '<p>text</p>', ai_summary = '{\"html\":\"<p>sum</p>\",\"fontSize\":null,"
      "\"vAlign\":\"top\"}' WHERE id = 's-b'");
  std::string bob = add_character(project, "Bob");
  std::string alice = add_character(project, "alice");
  add_character(other, "Aaron");
  std::string cellar = add_place(project, "cellar");
  add_place(project, "Attic");
  ok("create_note", {{"projectId", project}, {"tags", {"t"}}});
  ok("create_frame", {{"projectId", project}});
  ok("create_note", {{"projectId", other}});
  // The extra pair of braces makes positions an array holding one object. The keys inside an entry
  // use underscores, unlike projectId outside.
  ok("save_canvas_positions", {{"projectId", project},
                               {"positions",
                                {{{"entity_type", "scene"},
                                  {"entity_id", "s-b"},
                                  {"x", 1},
                                  {"y", 2},
                                  {"width", 3},
                                  {"height", 4},
                                  {"collapsed", false}}}}});
  // A position for another view mode, put in by SQL. The read must leave it out, which is why only
  // the position of s-b is expected.
  exec("INSERT INTO canvas_positions (id, project_id, entity_type, entity_id, view_mode) VALUES ('v', '" + project +
       "', 'scene', 's-a', 'timeline')");
  ok("save_canvas_connections", {{"projectId", project},
                                 {"connections",
                                  {{{"from_type", "scene"},
                                    {"from_id", "s-b"},
                                    {"to_type", "scene"},
                                    {"to_id", "s-a"},
                                    {"connection_type", "scene_to_scene"}}}}});
  // The s-far link names a character of this project but a scene of the other one. Links follow
  // the scene, so it must not be returned; the same goes for the place link below.
  exec("INSERT INTO scene_characters VALUES ('s-b', '" + bob + "'), ('s-far', '" + alice + "')");
  exec("INSERT INTO scene_places VALUES ('s-b', '" + cellar + "'), ('s-far', '" + cellar + "')");
  // Perspectives belong by the book they are placed in, not by their scene.
  add_perspective("pe-here", "s-far", second_book, second_opening, 2);
  // Added after pe-here but with the lower sequence, 1 against 2, so it must be listed first.
  add_perspective("pe-first", "s-b", book, late, 1);
  // The reverse of pe-here: its scene is in this project but its book is not, so neither it nor
  // its character link may be returned.
  add_perspective("pe-away", "s-b", other_book, other_chapter, 0);
  // The book is right but the chapter does not exist. This perspective drops out of the list while
  // its links are still returned.
  add_perspective("pe-lost", "s-b", book, "no-such-chapter", 0);
  exec("INSERT INTO perspective_characters VALUES ('pe-here', '" + bob + "'), ('pe-lost', '" + alice +
       "'), "
       "('pe-away', '" +
       bob + "')");
  exec("INSERT INTO perspective_places VALUES ('pe-lost', '" + cellar + "')");

  Json data = fetch(project);
  EXPECT_EQ(names(data["books"], "title"), "First,Second");
  // The sequences are 0, 0 and 1, so both opening chapters come before Late. Grouping by book
  // would give Opening, Late, Second opening instead.
  EXPECT_EQ(names(data["chapters"], "title"), "Opening,Second opening,Late");
  EXPECT_EQ(data["chapters"][1]["book_title"], "Second");
  EXPECT_EQ(names(data["scenes"], "title"), "A,B");
  Json scene_b = data["scenes"][1];
  EXPECT_EQ(keys(scene_b), kSceneKeys);
  EXPECT_EQ(scene_b["content"], "<p>text</p>");
  EXPECT_EQ(scene_b["ai_summary"], "{\"html\":\"<p>sum</p>\",\"fontSize\":null,\"vAlign\":\"top\"}");
  EXPECT_EQ(scene_b["book_id"], book);
  EXPECT_EQ(scene_b["chapter_title"], "Opening");
  // A scene that never had text gives null, not an empty string.
  EXPECT_EQ(data["scenes"][0]["content"], nullptr);
  // Names sort by byte value, so the capital B comes before the small a.
  EXPECT_EQ(names(data["characters"]), "Bob,alice");
  EXPECT_EQ(names(data["places"]), "Attic,cellar");
  ASSERT_EQ(data["notes"].size(), 1u);
  EXPECT_EQ(data["notes"][0]["tags"], Json({"t"}));
  EXPECT_EQ(data["frames"].size(), 1u);
  ASSERT_EQ(data["positions"].size(), 1u);
  EXPECT_EQ(data["positions"][0]["entity_id"], "s-b");
  EXPECT_EQ(data["connections"].size(), 1u);
  EXPECT_EQ(data["scene_characters"], Json::array({{{"scene_id", "s-b"}, {"character_id", bob}}}));
  EXPECT_EQ(data["scene_places"], Json::array({{{"scene_id", "s-b"}, {"place_id", cellar}}}));
  EXPECT_EQ(names(data["perspectives"], "id"), "pe-first,pe-here");
  Json here = data["perspectives"][1];
  EXPECT_EQ(keys(here),
            (std::vector<std::string>{"id", "scene_id", "book_id", "chapter_id", "title", "ai_summary",
                                      "pov_character_id", "time_of_day", "mood", "status", "sequence", "word_count",
                                      "book_title", "chapter_title", "created_at", "updated_at"}));
  // Confirms that the scene id may point outside the project; the titles below come from the
  // perspective's own book and chapter.
  EXPECT_EQ(here["scene_id"], "s-far");
  EXPECT_EQ(here["book_title"], "Second");
  EXPECT_EQ(here["chapter_title"], "Second opening");
  EXPECT_EQ(here["status"], "draft");
  // The links of a perspective whose chapter is gone still come back.
  std::vector<std::string> linked;
  for (const Json& link : data["perspective_characters"]) linked.push_back(link["perspective_id"]);
  // Sorted here because the test does not fix an order for the links.
  std::sort(linked.begin(), linked.end());
  EXPECT_EQ(linked, (std::vector<std::string>{"pe-here", "pe-lost"}));
  EXPECT_EQ(data["perspective_places"], Json::array({{{"perspective_id", "pe-lost"}, {"place_id", cellar}}}));
}

TEST_F(CanvasProject, ADeletedProjectIsReadLikeAnyOther) {
  add_character(project, "Mara");
  ok("delete_project", {{"id", project}});
  // The character is still found after delete_project, so the deletion leaves the row in place and
  // the read does not filter by it.
  EXPECT_EQ(fetch(project)["characters"].size(), 1u);
}

TEST_F(CanvasProject, SceneDetail) {
  add_scene("s1", chapter, "Night", 3, 0);
  Json bare = ok("get_scene", {{"sceneId", "s1"}});
  // Works on a copy, leaving the shared key list unchanged for the other tests.
  std::vector<std::string> detail_keys = kSceneKeys;
  detail_keys.push_back("characters");
  detail_keys.push_back("places");
  EXPECT_EQ(keys(bare), detail_keys);
  EXPECT_EQ(bare["characters"], Json::array());
  EXPECT_EQ(bare["places"], Json::array());
  EXPECT_EQ(bare["chapter_title"], "Opening");
  EXPECT_EQ(bare["book_title"], "First");
  EXPECT_EQ(bare["book_id"], book);
  EXPECT_EQ(bare["sequence"], 3);

  std::string bob = add_character(project, "bob");
  std::string alice = ok("create_character", {{"projectId", project}, {"name", "Alice"}, {"role", "Lead"}})["id"];
  std::string cellar = add_place(project, "cellar");
  std::string attic = add_place(project, "Attic");
  // Links are made in the order bob, Alice and cellar, Attic, the opposite of the expected order,
  // so the detail must sort by name.
  for (const std::string& id : {bob, alice}) ok("assign_character_to_scene", {{"sceneId", "s1"}, {"characterId", id}});
  for (const std::string& id : {cellar, attic}) ok("assign_place_to_scene", {{"sceneId", "s1"}, {"placeId", id}});
  // A NULL role must read as empty text in the short form inside a scene too.
  exec("UPDATE characters SET role = NULL WHERE id = '" + bob + "'");
  Json detail = ok("get_scene", {{"sceneId", "s1"}});
  // These entries are cut down to id, name and role, and places to id and name. A further field
  // would break the comparison.
  EXPECT_EQ(detail["characters"], Json::array({{{"id", alice}, {"name", "Alice"}, {"role", "Lead"}},
                                               {{"id", bob}, {"name", "bob"}, {"role", ""}}}));
  EXPECT_EQ(detail["places"], Json::array({{{"id", attic}, {"name", "Attic"}}, {{"id", cellar}, {"name", "cellar"}}}));
  EXPECT_EQ(err("get_scene", {{"sceneId", "nope"}}), kMissingRowText);
}

TEST_F(CanvasProject, LinksAreIdempotentAndChecked) {
  add_scene("s1", chapter);
  std::string mara = add_character(project, "Mara");
  std::string attic = add_place(project, "Attic");
  struct Step {
    const char* command;
    const char* other_key;
    std::string other;
    const char* links;  // scene_characters count|scene_places count afterwards
  };
  // Each command runs twice in a row. The second run must succeed and leave the counts alone:
  // assigning again adds no second row, and removing a missing link is not an error.
  const Step steps[] = {
      {"assign_character_to_scene", "characterId", mara, "1|0"},
      {"assign_character_to_scene", "characterId", mara, "1|0"},
      {"assign_place_to_scene", "placeId", attic, "1|1"},
      {"assign_place_to_scene", "placeId", attic, "1|1"},
      {"unassign_character_from_scene", "characterId", mara, "0|1"},
      {"unassign_character_from_scene", "characterId", mara, "0|1"},
      {"unassign_place_from_scene", "placeId", attic, "0|0"},
      {"unassign_place_from_scene", "placeId", attic, "0|0"},
  };
  for (const Step& step : steps) {
    EXPECT_EQ(ok(step.command, {{"sceneId", "s1"}, {step.other_key, step.other}}), nullptr) << step.command;
    EXPECT_EQ(rows("SELECT (SELECT count(*) FROM scene_characters), (SELECT count(*) FROM scene_places)"), step.links)
        << step.command;
  }
  const std::string fk = "error returned from database: (code: 787) FOREIGN KEY constraint failed";
  // Accepting a repeated link must not hide an unknown id. A foreign key failure is still reported
  // and stores nothing.
  EXPECT_EQ(err("assign_place_to_scene", {{"sceneId", "s1"}, {"placeId", "nope"}}), fk);
  EXPECT_EQ(err("assign_character_to_scene", {{"sceneId", "nope"}, {"characterId", mara}}), fk);
  EXPECT_EQ(rows("SELECT (SELECT count(*) FROM scene_characters), (SELECT count(*) FROM scene_places)"), "0|0");
  EXPECT_EQ(err("assign_place_to_scene", {{"sceneId", "s1"}}),
            "invalid args `placeId` for command `assign_place_to_scene`: command assign_place_to_scene missing "
            "required key placeId");
}

TEST_F(CanvasProject, SaveSceneContentRecordsTheChange) {
  // Builds n words, each followed by a space. The trailing space must not count as another word,
  // so words(80) is expected to give 80.
  auto words = [](int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += "word ";
    return text;
  };
  // The scene starts with a stored count of 100 but no text. The first save is therefore measured
  // against the stored count and not against a recount of the old content.
  add_scene("s1", chapter, "Old title", 0, 100);
  exec("UPDATE scenes SET ai_summary = 'sum', status = 'final'");
  struct Step {
    const char* name;
    Json args;             // besides sceneId
    const char* scene;     // title|word_count
    const char* sessions;  // words_added|words_removed|save_count
  };
  // The steps build on one another. From 100 to 80 removes 20, the same text adds only to the save
  // count, 80 to 85 adds 5, and 85 to 0 removes 85 more, making 105. Additions and removals are
  // summed apart, never netted. A missing or null title is kept, while an empty one replaces it.
  const Step steps[] = {
      {"shrink without title", {{"content", words(80)}}, "Old title|80", "0|20|1"},
      {"same text again", {{"content", words(80)}, {"title", nullptr}}, "Old title|80", "0|20|2"},
      {"grow with title", {{"content", words(85)}, {"title", "New"}}, "New|85", "5|20|3"},
      {"empty title", {{"content", ""}, {"title", ""}}, "|0", "5|105|4"},
  };
  std::string before = rows("SELECT updated_at FROM scenes");
  for (const Step& step : steps) {
    Json args = step.args;
    args["sceneId"] = "s1";
    EXPECT_EQ(ok("save_scene_content", args), nullptr) << step.name;
    EXPECT_EQ(rows("SELECT title, word_count FROM scenes"), step.scene) << step.name;
    EXPECT_EQ(rows("SELECT content FROM scenes"), step.args["content"].get<std::string>()) << step.name;
    EXPECT_EQ(sessions(), step.sessions) << step.name;
    std::string after = rows("SELECT updated_at FROM scenes");
    // Saving the same text again still counts as a change, so the timestamp must move at each
    // step.
    EXPECT_GT(after, before) << step.name;
    before = after;
  }
  // The text save must leave the summary and the status as they were.
  EXPECT_EQ(rows("SELECT ai_summary, status FROM scenes"), "sum|final");
  // Saving to an unknown scene reports success, but its three words must not reach the session
  // totals.
  EXPECT_EQ(ok("save_scene_content", {{"sceneId", "nope"}, {"content", "a b c"}}), nullptr);
  EXPECT_EQ(sessions(), "5|105|4");
  EXPECT_EQ(err("save_scene_content", {{"sceneId", "s1"}}),
            "invalid args `content` for command `save_scene_content`: command save_scene_content missing required "
            "key content");
}

TEST_F(CanvasProject, AFailedTextSaveRecordsNoSession) {
  add_scene("s1", chapter, "T", 0, 10);
  // The trigger refuses the scene update, so a session entry must not be left behind, whichever of
  // the two is written first.
  exec("CREATE TRIGGER refuse BEFORE UPDATE ON scenes BEGIN SELECT RAISE(ABORT, 'refused'); END");
  // 1811 is SQLite's extended code for a constraint raised by a trigger: 19 plus 7 * 256. The text
  // after it is the trigger's own.
  EXPECT_EQ(err("save_scene_content", {{"sceneId", "s1"}, {"content", "a b"}}),
            "error returned from database: (code: 1811) refused");
  EXPECT_EQ(sessions(), "");
  EXPECT_EQ(rows("SELECT word_count FROM scenes"), "10");
}

TEST_F(CanvasProject, DeletingAScenesPeopleKeepsTheScene) {
  add_scene("s1", chapter);
  std::string mara = add_character(project, "Mara");
  std::string attic = add_place(project, "Attic");
  ok("assign_character_to_scene", {{"sceneId", "s1"}, {"characterId", mara}});
  ok("assign_place_to_scene", {{"sceneId", "s1"}, {"placeId", attic}});
  // Uses the real delete commands, so this checks that they clean up the links which the two scene
  // reads below depend on.
  ok("delete_character", {{"id", mara}});
  ok("delete_place", {{"id", attic}});
  Json detail = ok("get_scene", {{"sceneId", "s1"}});
  EXPECT_EQ(detail["characters"], Json::array());
  EXPECT_EQ(detail["places"], Json::array());
  Json data = fetch(project);
  EXPECT_EQ(data["scenes"].size(), 1u);
  EXPECT_EQ(data["scene_characters"], Json::array());
}

}  // namespace
}  // namespace qt::testing
