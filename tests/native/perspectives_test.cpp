// Perspectives of a scene: records, creation, updates with their sessions, links and deletion.
#include <string>
#include <vector>

#include "scenes_fixture.h"

namespace qt::testing {
namespace {

// Fields of a perspective in the order the replies carry them. Content, characters and places are
// not among them, because get_perspective adds those at the end of its own reply.
const std::vector<std::string> kPerspectiveKeys{
    "id",   "scene_id", "book_id",  "chapter_id", "title",      "ai_summary",    "pov_character_id", "time_of_day",
    "mood", "status",   "sequence", "word_count", "book_title", "chapter_title", "created_at",       "updated_at"};

// Prepares one scene in the base fixture's chapter, and a second book with a chapter for its
// perspectives to name. As the two places differ, a reply showing "Other book" must have read the
// perspective's own place and not that of its scene.
class PerspectiveTest : public SceneWorkspace {
 protected:
  // The base set-up has to run first, since the chapter and project ids used here come from it.
  void SetUp() override {
    SceneWorkspace::SetUp();
    scene_id = add_scene(chapter_id, "Scene", "the scene's own text");
    other_book = add_book(project_id, "Other book");
    other_chapter = add_chapter(other_book, "Other chapter");
  }
  // Keys in extra replace the defaults or join them. A null in extra is sent as null, which the
  // command can treat differently from a key left out.
  Json create(Json extra = Json::object()) {
    Json args = {{"sceneId", scene_id}, {"bookId", other_book}, {"chapterId", other_chapter}};
    args.update(extra);
    return ok("create_perspective", args);
  }
  std::string scene_id;
  std::string other_book;
  std::string other_chapter;
};

TEST_F(PerspectiveTest, CreateAppendsADraftAndReadsItBackWithItsTitles) {
  Json first = create();
  EXPECT_EQ(keys_of(first), kPerspectiveKeys);
  EXPECT_EQ(first["sequence"], 0);
  EXPECT_EQ(first["status"], "draft");
  EXPECT_TRUE(first["title"].is_null());
  EXPECT_EQ(first["word_count"], 0);
  EXPECT_EQ(first["book_title"], "Other book");
  EXPECT_EQ(first["chapter_title"], "Other chapter");
  EXPECT_EQ(first["created_at"], stamp(0));

  // Null for status falls back to draft, as an absent key does. This test adds no character with
  // the id "pov", and the creation is accepted all the same.
  Json second = create({{"title", "Her side"}, {"status", nullptr}, {"mood", "sad"}, {"povCharacterId", "pov"}});
  EXPECT_EQ(second["sequence"], 1);
  EXPECT_EQ(second["status"], "draft");
  EXPECT_EQ(second["title"], "Her side");
  // An empty string counts as a value, so it is stored and not replaced by draft.
  EXPECT_EQ(create({{"status", ""}})["status"], "");

  Json detail = ok("get_perspective", {{"perspectiveId", first["id"]}});
  std::vector<std::string> detail_keys = kPerspectiveKeys;
  detail_keys.insert(detail_keys.end(), {"content", "characters", "places"});
  EXPECT_EQ(keys_of(detail), detail_keys);
  EXPECT_TRUE(detail["content"].is_null());
  EXPECT_EQ(detail["characters"], Json::array());
  EXPECT_EQ(detail["places"], Json::array());

  Json listed = ok("list_perspectives", {{"sceneId", scene_id}});
  ASSERT_EQ(listed.size(), 3u);
  // The listed record equals the creation reply, so creation already returns what a later read
  // gives, titles included.
  EXPECT_EQ(listed[0], first);
  EXPECT_EQ(ok("list_perspectives", {{"sceneId", "missing"}}), Json::array());
  EXPECT_EQ(sessions(), "");
}

TEST_F(PerspectiveTest, SequencesContinueFromTheLargestRemaining) {
  std::string p0 = create()["id"];
  std::string p1 = create()["id"];
  ok("delete_perspective", {{"id", p1}});
  // Only the perspective with sequence 0 remains, so 1 is handed out a second time.
  EXPECT_EQ(create()["sequence"], 1);
  ok("delete_perspective", {{"id", p0}});
  // Now 1 is the largest left and 2 comes next, although a single row exists; going by the number
  // of rows would give 1 again and a duplicate.
  EXPECT_EQ(create()["sequence"], 2);
}

// The errors differ by how the gap is found: an unknown book or chapter gives the missing-row
// error, while an unknown scene fails on the foreign key.
TEST_F(PerspectiveTest, CreateRefusesPlacesThatDoNotExistAndStoresNothing) {
  std::string before = everything();
  EXPECT_EQ(err("create_perspective", {{"sceneId", scene_id}, {"bookId", "missing"}, {"chapterId", other_chapter}}),
            kMissingRow);
  EXPECT_EQ(err("create_perspective", {{"sceneId", scene_id}, {"bookId", other_book}, {"chapterId", "missing"}}),
            kMissingRow);
  EXPECT_EQ(err("create_perspective", {{"sceneId", "missing"}, {"bookId", other_book}, {"chapterId", other_chapter}}),
            kForeignKeyFailed);
  EXPECT_EQ(everything(), before);
}

TEST_F(PerspectiveTest, ContentUpdatesCountWordsAndRecordTheChange) {
  std::string id = create()["id"];
  // Plants a count of 100 without any content, so the first save below is measured against a known
  // number.
  exec("UPDATE scene_perspectives SET word_count = 100 WHERE id = '" + id + "'");
  auto words = [](int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += "word ";
    return text;
  };
  struct Case {
    std::string content;
    int word_count;
    std::string session;
  };
  // After the date come words added, words removed and number of saves, summed over the day. From
  // 100 to 120 adds 20; from 120 to 90 removes 30 and leaves the 20 standing; saving 90 words
  // again changes neither sum but still counts as the third save.
  const std::vector<Case> cases{
      {words(120), 120, std::string(kToday) + "|20|0|1"},
      {words(90), 90, std::string(kToday) + "|20|30|2"},
      {words(90), 90, std::string(kToday) + "|20|30|3"},
  };
  for (const Case& c : cases) {
    Json reply = ok("update_perspective", {{"id", id}, {"title", "Told again"}, {"content", c.content}});
    EXPECT_EQ(keys_of(reply), kPerspectiveKeys);
    EXPECT_EQ(reply["word_count"], c.word_count);
    EXPECT_EQ(sessions(), c.session);
  }
  EXPECT_EQ(ok("get_perspective", {{"perspectiveId", id}})["content"], words(90));
  // The scene's own text is another thing entirely.
  EXPECT_EQ(scene_column(scene_id, "content"), "the scene's own text");
}

// The road an undone deletion takes: the text comes back with its count, and
// today's figures stay what the author wrote.
TEST_F(PerspectiveTest, CreateWithTextStoresItsCountAndRecordsNoSession) {
  // Gives today a session to begin with, so the comparisons below would notice a change to an
  // existing row as well as a new one.
  ok("update_scene", {{"id", scene_id}, {"content", "the scene's own text, longer"}});
  const std::string today = sessions();
  // The bytes E2 80 9D are a closing quotation mark in UTF-8. The count is 4 (for, her with its
  // punctuation, Then, more), so tags must vanish without leaving a gap; otherwise the full stop
  // and the quotation mark would stand apart from "her".
  Json created = create({{"title", "Back"}, {"content", "<p>for <em>her</em>.\xE2\x80\x9D Then more</p>"}});
  EXPECT_EQ(created["word_count"], 4);
  EXPECT_EQ(ok("get_perspective", {{"perspectiveId", created["id"]}})["content"],
            "<p>for <em>her</em>.\xE2\x80\x9D Then more</p>");
  EXPECT_EQ(sessions(), today);
  // Without text it is created empty, as before.
  EXPECT_EQ(create()["word_count"], 0);
  EXPECT_EQ(sessions(), today);
}

TEST_F(PerspectiveTest, PropertyUpdatesFollowTheAbsentAndNullRules) {
  std::string id = create({{"title", "T"}, {"mood", "calm"}, {"timeOfDay", "dusk"}, {"povCharacterId", "p"}})["id"];
  ok("update_perspective", {{"id", id}, {"aiSummary", "sum"}});
  set_time(7);
  // An update naming no property still renews updated_at, here to the time set just before.
  Json touched = ok("update_perspective", {{"id", id}});
  EXPECT_EQ(touched["updated_at"], stamp(7));
  EXPECT_EQ(touched["mood"], "calm");

  Json cleared = ok("update_perspective",
                    {{"id", id}, {"title", nullptr}, {"mood", nullptr}, {"aiSummary", nullptr}, {"status", "final"}});
  // Null keeps the title but clears mood and summary; timeOfDay and povCharacterId were not sent
  // and so stay as they were.
  EXPECT_EQ(cleared["title"], "T");
  EXPECT_TRUE(cleared["mood"].is_null());
  EXPECT_TRUE(cleared["ai_summary"].is_null());
  EXPECT_EQ(cleared["time_of_day"], "dusk");
  EXPECT_EQ(cleared["pov_character_id"], "p");
  EXPECT_EQ(cleared["status"], "final");

  // Another chapter, in another book: the book stays.
  Json moved = ok("update_perspective", {{"id", id}, {"chapterId", chapter_id}});
  // The chapter title is read from the new chapter, while book_id stays as stored: changing the
  // chapter does not bring its book along.
  EXPECT_EQ(moved["chapter_title"], "Chapter");
  EXPECT_EQ(moved["book_title"], "Other book");
  EXPECT_EQ(moved["book_id"], other_book);
  EXPECT_EQ(sessions(), "");
}

TEST_F(PerspectiveTest, UpdateRefusalsWriteNothing) {
  std::string id = create()["id"];
  std::string before = everything();
  // The content in this call is valid, so an unchanged database shows that the bad chapter stops
  // the text and its session too.
  EXPECT_EQ(err("update_perspective", {{"id", id}, {"chapterId", "missing"}, {"content", "new words"}}), kMissingRow);
  EXPECT_EQ(err("update_perspective", {{"id", "missing"}, {"content", "new words"}}), kMissingRow);
  // Makes the write to the perspective row itself fail, which is the case where a session could
  // otherwise be left behind without its text.
  inject_fault("UPDATE ON scene_perspectives");
  EXPECT_EQ(err("update_perspective", {{"id", id}, {"content", "new words"}}),
            "error returned from database: (code: 1811) injected fault");
  EXPECT_EQ(everything(), before);  // no session kept for a save that did not land
}

TEST_F(PerspectiveTest, LinksAreListedByNameAndAddedOnce) {
  std::string id = create()["id"];
  // The second argument is SQL text, so NULL stands bare and a real role brings its own quotes. In
  // the reply a NULL role reads as an empty string.
  std::string anna = add_character("anna", "NULL");
  std::string bob = add_character("Bob", "'Protagonist'");
  std::string zed = add_character("Zed");
  std::string moor = add_place("moor");
  std::string abbey = add_place("Abbey");
  // Bob is linked twice and both calls succeed, yet the count below is 3, one link for each of the
  // three characters.
  for (const std::string& character : {anna, bob, bob, zed}) {
    EXPECT_TRUE(ok("assign_character_to_perspective", {{"perspectiveId", id}, {"characterId", character}}).is_null());
  }
  for (const std::string& place : {moor, abbey}) {
    EXPECT_TRUE(ok("assign_place_to_perspective", {{"perspectiveId", id}, {"placeId", place}}).is_null());
  }
  EXPECT_EQ(rows("SELECT COUNT(*) FROM perspective_characters"), "3");
  EXPECT_TRUE(ok("unassign_character_from_perspective", {{"perspectiveId", id}, {"characterId", zed}}).is_null());
  // Removing a link that was never made is no error.
  EXPECT_TRUE(ok("unassign_place_from_perspective", {{"perspectiveId", id}, {"placeId", "never-linked"}}).is_null());

  Json detail = ok("get_perspective", {{"perspectiveId", id}});
  // Bob stands before anna because capitals sort ahead of small letters; an order ignoring case
  // would put anna first. Zed was unlinked above and is absent.
  EXPECT_EQ(detail["characters"],
            Json::parse(R"([{"id":")" + bob + R"(","name":"Bob","role":"Protagonist","avatar_url":null},)" +
                        R"({"id":")" + anna + R"(","name":"anna","role":"","avatar_url":null}])"));
  EXPECT_EQ(detail["places"],
            Json::parse(R"([{"id":")" + abbey + R"(","name":"Abbey","atmosphere":"misty","image_url":null},)" +
                        R"({"id":")" + moor + R"(","name":"moor","atmosphere":"misty","image_url":null}])"));

  EXPECT_TRUE(ok("unassign_place_from_perspective", {{"perspectiveId", id}, {"placeId", moor}}).is_null());
  EXPECT_EQ(ok("get_perspective", {{"perspectiveId", id}})["places"].size(), 1u);

  // Taken after the last successful change, so it covers the three refused assignments that
  // follow.
  std::string before = everything();
  EXPECT_EQ(err("assign_character_to_perspective", {{"perspectiveId", id}, {"characterId", "missing"}}),
            kForeignKeyFailed);
  EXPECT_EQ(err("assign_place_to_perspective", {{"perspectiveId", "missing"}, {"placeId", moor}}), kForeignKeyFailed);
  EXPECT_EQ(err("assign_place_to_perspective", {{"perspectiveId", id}}),
            "invalid args `placeId` for command `assign_place_to_perspective`: command assign_place_to_perspective "
            "missing required key placeId");
  EXPECT_EQ(everything(), before);
  EXPECT_EQ(err("get_perspective", {{"perspectiveId", "missing"}}), kMissingRow);
}

TEST_F(PerspectiveTest, DeleteTakesItsLinksAndRevisionsAndNothingElse) {
  std::string doomed = create()["id"];
  std::string sibling = create()["id"];
  std::string hero = add_character("Hero");
  std::string inn = add_place("Inn");
  // Both perspectives share the same character, place and scene, so a deletion that went by any of
  // those instead of by perspective would also strip the sibling.
  for (const std::string& p : {doomed, sibling}) {
    ok("assign_character_to_perspective", {{"perspectiveId", p}, {"characterId", hero}});
    ok("assign_place_to_perspective", {{"perspectiveId", p}, {"placeId", inn}});
    ok("create_manual_revision", {{"sceneId", scene_id}, {"perspectiveId", p}});
  }
  ok("create_manual_revision", {{"sceneId", scene_id}});

  std::string failing_before = everything();
  // The fault strikes at the perspective row, so the comparison after it would reveal links or
  // revisions removed ahead of a deletion that failed.
  inject_fault("DELETE ON scene_perspectives");
  EXPECT_EQ(err("delete_perspective", {{"id", doomed}}), "error returned from database: (code: 1811) injected fault");
  EXPECT_EQ(everything(), failing_before);
  // The fault stays in the database until its trigger is dropped; without this the next deletion
  // would fail too.
  exec("DROP TRIGGER injected_fault_1");

  EXPECT_TRUE(ok("delete_perspective", {{"id", doomed}}).is_null());
  EXPECT_EQ(rows("SELECT id FROM scene_perspectives"), sibling);
  EXPECT_EQ(rows("SELECT perspective_id FROM perspective_characters"), sibling);
  EXPECT_EQ(rows("SELECT perspective_id FROM perspective_places"), sibling);
  // The revision of the scene itself has no perspective_id, and COALESCE gives it a visible name.
  // Ordering by rowid keeps the order of creation, so the sibling's revision comes first and the
  // scene's second.
  EXPECT_EQ(rows("SELECT COALESCE(perspective_id, 'scene') FROM scene_revisions ORDER BY rowid"), sibling + ";scene");
  EXPECT_EQ(rows("SELECT COUNT(*) FROM scenes"), "1");

  // Deleting an unknown id succeeds and must leave the data as it was.
  std::string before = everything();
  EXPECT_TRUE(ok("delete_perspective", {{"id", "missing"}}).is_null());
  EXPECT_EQ(everything(), before);
}

}  // namespace
}  // namespace qt::testing
