// Scene records, reads, creation, updates with their writing sessions, and deletion.
#include "commands/scenes.h"

#include <algorithm>
#include <string>
#include <vector>

#include "lib/words.h"
#include "scenes_fixture.h"

namespace qt::testing {
namespace {

// The tests compare this list with keys_of as vectors, so position counts as well as presence: a
// record with the same keys in another order fails too.
const std::vector<std::string> kSceneKeys{
    "id",      "chapter_id", "title",     "content",   "sequence",   "pov_character_id", "time_of_day",
    "mood",    "word_count", "status",    "image_url", "ai_summary", "chapter_title",    "book_title",
    "book_id", "created_at", "updated_at"};

// Gives text of exactly n words, each the letter w, with single spaces between and none at the
// ends: words(3) is "w w w" and words(0) is empty. The content test uses it to reach counts such
// as 100 and 130.
std::string words(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += (i > 0 ? " w" : "w");
  return text;
}

using SceneTest = SceneWorkspace;

TEST_F(SceneTest, CreateAnswersTheStoredValuesAndListsFillTheJoins) {
  Json created = ok("create_scene", {{"chapterId", chapter_id}, {"title", "Arrival"}});
  EXPECT_EQ(keys_of(created), kSceneKeys);
  // The first scene of a chapter gets sequence 0, not 1.
  EXPECT_EQ(created["sequence"], 0);
  EXPECT_EQ(created["status"], "draft");
  EXPECT_TRUE(created["content"].is_null());
  EXPECT_EQ(created["word_count"], 0);
  // The create answer leaves the chapter and book fields null even though the chapter exists. A
  // caller that wants them filled has to list the scenes.
  for (const char* key : {"ai_summary", "chapter_title", "book_title", "book_id"})
    EXPECT_TRUE(created[key].is_null()) << key;
  // Both times equal stamp(0) because nothing here has moved the test clock with set_time, and
  // creation gives the two columns the same time.
  EXPECT_EQ(created["created_at"], stamp(0));
  EXPECT_EQ(created["updated_at"], stamp(0));

  // Sends the edge values that must not be mixed up: a null timeOfDay is stored as NULL, while an
  // empty status is a given value and must not turn into the default "draft".
  Json second = ok("create_scene", {{"chapterId", chapter_id},
                                    {"title", "Night"},
                                    {"content", "<p>Dark and stormy</p>"},
                                    {"mood", "grim"},
                                    {"timeOfDay", nullptr},
                                    {"status", ""},
                                    {"povCharacterId", "c1"},
                                    {"imageUrl", "asset://x"}});
  EXPECT_EQ(second["sequence"], 1);
  EXPECT_EQ(second["status"], "");
  // The count covers the text and not the tags: Dark, and, stormy make 3.
  EXPECT_EQ(second["word_count"], 3);
  EXPECT_TRUE(second["time_of_day"].is_null());

  Json listed = ok("list_scenes", {{"chapterId", chapter_id}});
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(keys_of(listed[0]), kSceneKeys);
  EXPECT_EQ(listed[0]["id"], created["id"]);
  EXPECT_EQ(listed[0]["chapter_title"], "Chapter");
  EXPECT_EQ(listed[0]["book_title"], "Book");
  EXPECT_EQ(listed[0]["book_id"], book_id);
  // Apart from the join fields, the listed record is the created one.
  Json expected = second;
  expected["chapter_title"] = "Chapter";
  expected["book_title"] = "Book";
  expected["book_id"] = book_id;
  EXPECT_EQ(listed[1], expected);
  // Creating a scene records no writing session, although the second one came with three words.
  // Sessions come from later content updates.
  EXPECT_EQ(sessions(), "");
}

TEST_F(SceneTest, NewScenesFollowTheLargestSequenceAndKeepGaps) {
  std::string first = add_scene(chapter_id, "A");
  add_scene(chapter_id, "B");
  // Opens a gap after A: the sequences are now 0 and 5, as if scenes between them had gone.
  exec("UPDATE scenes SET sequence = 5 WHERE title = 'B'");
  // The next number is the largest sequence plus one, here 5 + 1 = 6. Numbering by the count of
  // scenes would give 2, which would place C before B.
  EXPECT_EQ(ok("create_scene", {{"chapterId", chapter_id}, {"title", "C"}})["sequence"], 6);
  EXPECT_EQ(rows("SELECT title, sequence FROM scenes ORDER BY sequence"), "A|0;B|5;C|6");
  EXPECT_EQ(ok("list_scenes", {{"chapterId", add_chapter(book_id, "Empty")}}), Json::array());
}

TEST_F(SceneTest, CreateInAMissingChapterFailsOnTheForeignKeyAndStoresNothing) {
  // The refusal is the database's own foreign key error, so this case also depends on foreign keys
  // being switched on for the connection.
  EXPECT_EQ(err("create_scene", {{"chapterId", "nowhere"}, {"title", "Lost"}}), kForeignKeyFailed);
  EXPECT_EQ(rows("SELECT COUNT(*) FROM scenes"), "0");
  // A missing title is refused while the arguments are read. The message names both the key and
  // the command, and is compared whole.
  EXPECT_EQ(err("create_scene", {{"chapterId", chapter_id}}),
            "invalid args `title` for command `create_scene`: command create_scene missing required key title");
}

TEST_F(SceneTest, ProjectScenesComeInBookChapterSceneOrder) {
  std::string second_book = add_book(project_id, "Second");
  // Turns the creation order round, so that a list sorted by creation would put the wrong book
  // first.
  exec("UPDATE books SET sequence = 1 WHERE id = '" + book_id + "'");
  exec("UPDATE books SET sequence = 0 WHERE id = '" + second_book + "'");
  std::string late_chapter = chapter_id;
  std::string early_chapter = add_chapter(book_id, "Early");
  exec("UPDATE chapters SET sequence = 9 WHERE id = '" + late_chapter + "'");
  exec("UPDATE chapters SET sequence = 2 WHERE id = '" + early_chapter + "'");
  add_scene(late_chapter, "late-0");
  add_scene(early_chapter, "early-0");
  add_scene(early_chapter, "early-1");
  add_scene(add_chapter(second_book, "Only"), "second-book");
  // A scene in a second project shows that the list filters by project; "elsewhere" must not turn
  // up in the titles.
  std::string other_project = add_project("Other");
  add_scene(add_chapter(add_book(other_project)), "elsewhere");
  // Moves early-0 from 0 to 7, behind early-1 at 1. The full order is then book 0 (second-book),
  // followed by book 1 with chapter 2 (early-1, early-0) and chapter 9 (late-0).
  exec("UPDATE scenes SET sequence = 7 WHERE title = 'early-0'");

  ok("delete_project", {{"id", project_id}});  // only marks it, and the list does not look
  std::vector<std::string> titles;
  Json listed = ok("list_project_scenes", {{"projectId", project_id}});
  for (const Json& scene : listed) titles.push_back(scene["title"].get<std::string>());
  EXPECT_EQ(titles, (std::vector<std::string>{"second-book", "early-1", "early-0", "late-0"}));
  EXPECT_EQ(listed[0]["book_title"], "Second");
  // An unknown project gives an empty list and no error.
  EXPECT_EQ(ok("list_project_scenes", {{"projectId", "nothing"}}), Json::array());
}

TEST_F(SceneTest, ContentUpdatesStoreTheCountAndRecordTheChange) {
  std::string id = add_scene(chapter_id, "S", words(100));
  struct Case {
    std::string content;
    std::string word_count;
    std::string session;  // today's row after the save
  };
  // The session columns are date, words added, words removed and saves. Starting from 100 words,
  // 130 adds 30; back to 100 removes 30; the same text changes no words; empty text removes 100,
  // making 130 removed; three new words make 33 added. Added and removed are kept apart and never
  // set off against each other.
  const std::vector<Case> cases{
      {words(130), "130", std::string(kToday) + "|30|0|1"},
      {words(100), "100", std::string(kToday) + "|30|30|2"},
      {words(100), "100", std::string(kToday) + "|30|30|3"},  // unchanged text still counts as a save
      {"", "0", std::string(kToday) + "|30|130|4"},
      {"<p>one</p><p>two three</p>", "3", std::string(kToday) + "|33|130|5"},
  };
  // The cases share one scene and one session row, so each expects the sums of those before it.
  // Reordering or dropping one changes the later rows.
  for (const Case& c : cases) {
    EXPECT_TRUE(ok("update_scene", {{"id", id}, {"content", c.content}}).is_null());
    // Empty content must be stored as an empty string. A NULL would read back as "~" and fail
    // here.
    EXPECT_EQ(scene_column(id, "content"), c.content.empty() ? "" : c.content);
    EXPECT_EQ(scene_column(id, "word_count"), c.word_count) << c.content;
    // The second argument works as an SQL expression, so this sees the storage type. A count kept
    // as text would print the same digits and pass the line above.
    EXPECT_EQ(scene_column(id, "typeof(word_count)"), "integer");
    EXPECT_EQ(sessions(), c.session) << c.content;
  }
  EXPECT_EQ(scene_column(id, "word_count"), std::to_string(word_count(scene_column(id, "content"))));
}

TEST_F(SceneTest, PropertyUpdatesFollowTheAbsentAndNullRules) {
  Json created = ok("create_scene", {{"chapterId", chapter_id},
                                     {"title", "T"},
                                     {"content", "a b"},
                                     {"mood", "calm"},
                                     {"timeOfDay", "dawn"},
                                     {"status", "final"},
                                     {"povCharacterId", "p"},
                                     {"imageUrl", "img"}});
  std::string id = created["id"];
  // The table holds a single scene, so selecting these columns without a WHERE shows the whole
  // record as one string, and a change to a field the update did not name is caught as well.
  const std::string all =
      "title, content, word_count, status, mood, time_of_day, pov_character_id, ai_summary, image_url";

  // Moves the clock so that the update's time differs from the creation time. An update with only
  // the id keeps every field and still sets updated_at.
  set_time(5);
  ok("update_scene", {{"id", id}});
  EXPECT_EQ(rows("SELECT " + all + ", updated_at FROM scenes"), "T|a b|2|final|calm|dawn|p|~|img|" + stamp(5));

  // Null means two things. For title, content and status it leaves the stored value, since those
  // keep "T", "a b" and "final"; for mood it clears the column.
  ok("update_scene", {{"id", id}, {"title", nullptr}, {"content", nullptr}, {"status", nullptr}, {"mood", nullptr}});
  EXPECT_EQ(rows("SELECT " + all + " FROM scenes"), "T|a b|2|final|~|dawn|p|~|img");

  // timeOfDay, povCharacterId and imageUrl are cleared by null as mood is. The summary is stored
  // exactly as sent, JSON text included.
  ok("update_scene", {{"id", id},
                      {"title", "New"},
                      {"status", "revision"},
                      {"timeOfDay", nullptr},
                      {"povCharacterId", nullptr},
                      {"aiSummary", "{\"html\":\"x\"}"},
                      {"imageUrl", nullptr}});
  EXPECT_EQ(rows("SELECT " + all + " FROM scenes"), "New|a b|2|revision|~|~|~|{\"html\":\"x\"}|~");
  ok("update_scene", {{"id", id}, {"aiSummary", nullptr}});
  EXPECT_EQ(scene_column(id, "ai_summary"), "~");
  EXPECT_EQ(sessions(), "");  // no content, no session
  EXPECT_EQ(err("update_scene", {{"id", id}, {"mood", 3}}),
            "invalid args `mood` for command `update_scene`: invalid type: integer `3`, expected a string");
}

TEST_F(SceneTest, UpdatingAMissingSceneRecordsAndChangesNothing) {
  add_scene(chapter_id, "S", "one two");
  std::string before = everything();
  // An unknown id answers null like a successful update. The four words sent must not reach
  // today's session, which would happen if the session were written without finding the scene
  // first.
  EXPECT_TRUE(ok("update_scene", {{"id", "missing"}, {"content", "many more words here"}}).is_null());
  EXPECT_EQ(everything(), before);
}

TEST_F(SceneTest, AFailedUpdateKeepsNeitherTheTextNorTheSession) {
  std::string id = add_scene(chapter_id, "S", "one two");
  // This save puts a session row in place, so the snapshot would show a failed update that altered
  // the row as well as one that added it.
  ok("update_scene", {{"id", id}, {"content", "one two three"}});
  std::string before = everything();
  // Makes the write to scenes fail. The session must then be unchanged too, which holds only if
  // both writes stand or fall together.
  inject_fault("UPDATE ON scenes");
  EXPECT_EQ(err("update_scene", {{"id", id}, {"content", "one"}}),
            "error returned from database: (code: 1811) injected fault");
  EXPECT_EQ(everything(), before);
}

TEST_F(SceneTest, DeleteRemovesEverythingThatHangsOnTheScene) {
  std::string doomed = add_scene(chapter_id, "Doomed", "some words");
  std::string kept = add_scene(chapter_id, "Kept");
  add_scene(chapter_id, "Last");
  std::string hero = add_character("Hero");
  std::string inn = add_place("Inn");
  link_scene(doomed, hero, inn);
  link_scene(kept, hero, inn);
  ok("create_manual_revision", {{"sceneId", doomed}});
  ok("create_manual_revision", {{"sceneId", kept}});
  std::string perspective = add_perspective(doomed);
  ok("assign_character_to_perspective", {{"perspectiveId", perspective}, {"characterId", hero}});
  ok("assign_place_to_perspective", {{"perspectiveId", perspective}, {"placeId", inn}});
  ok("update_perspective", {{"id", perspective}, {"content", "told again"}});
  // This revision belongs to a perspective as well as to the scene, so the delete has to clear
  // links that hang on the perspective, not just those on the scene.
  ok("create_manual_revision", {{"sceneId", doomed}, {"perspectiveId", perspective}});
  add_perspective(kept);
  add_card(doomed, 10, 20);
  connect(doomed, kept);
  std::string sessions_before = sessions();

  EXPECT_TRUE(ok("delete_scene", {{"id", kept}}).is_null());
  EXPECT_TRUE(ok("delete_scene", {{"id", doomed}}).is_null());

  // The remaining scene keeps sequence 2. Deleting does not renumber, in line with the gaps that
  // creation keeps.
  EXPECT_EQ(rows("SELECT title, sequence FROM scenes"), "Last|2");
  // Whole tables can be counted because both scenes that had such rows are gone and "Last" never
  // had any.
  for (const char* table : {"scene_characters", "scene_places", "scene_revisions", "scene_perspectives",
                            "perspective_characters", "perspective_places"}) {
    EXPECT_EQ(rows(std::string("SELECT COUNT(*) FROM ") + table), "0") << table;
  }
  // The canvas cleans its own rows at its next save.
  EXPECT_EQ(rows("SELECT entity_id FROM canvas_positions"), doomed);
  EXPECT_EQ(rows("SELECT from_id, to_id FROM canvas_connections"), doomed + "|" + kept);
  // Deleting a scene does not count its words as removed; the session log is left alone.
  EXPECT_EQ(sessions(), sessions_before);
  EXPECT_EQ(rows("SELECT COUNT(*) FROM characters"), "1");

  // Deleting a scene that is already gone answers null and changes nothing, so a repeated call
  // does no harm.
  std::string before = everything();
  EXPECT_TRUE(ok("delete_scene", {{"id", doomed}}).is_null());
  EXPECT_EQ(everything(), before);
}

TEST_F(SceneTest, AFailedDeleteLeavesEveryRow) {
  std::string id = add_scene(chapter_id, "S", "text");
  // Gives the scene links, a revision and a perspective, so a delete that stopped half way would
  // leave a visible difference.
  link_scene(id, add_character("Hero"), add_place("Inn"));
  ok("create_manual_revision", {{"sceneId", id}});
  add_perspective(id);
  std::string before = everything();
  inject_fault("DELETE ON scene_perspectives");
  EXPECT_EQ(err("delete_scene", {{"id", id}}), "error returned from database: (code: 1811) injected fault");
  EXPECT_EQ(everything(), before);
}

// Scene, chapter and book deletes clear the same list; a table that points at
// a scene or a perspective and is missing from it would block those deletes.
TEST_F(SceneTest, EveryTableThatPointsAtAScenePartIsADependentRow) {
  std::vector<std::string> listed;
  for (std::string_view table : scene_dependent_tables()) listed.emplace_back(table);
  // The comparison is about which tables are listed, not their order, so the names are sorted to
  // match the query's ORDER BY.
  std::sort(listed.begin(), listed.end());
  std::string expected;
  for (const std::string& table : listed) expected += (expected.empty() ? "" : ";") + table;
  // Asks SQLite itself for each foreign key of each table. DISTINCT is needed since a table may
  // point at scenes and perspectives both. Equality works in both directions: a listed table
  // without such a key fails too.
  EXPECT_EQ(rows("SELECT DISTINCT m.name FROM sqlite_master m, pragma_foreign_key_list(m.name) f "
                 "WHERE m.type = 'table' AND f.\"table\" IN ('scenes', 'scene_perspectives') ORDER BY m.name"),
            expected);
}

}  // namespace
}  // namespace qt::testing
