// Moving scenes between chapters and writing new order numbers.
#include <string>
#include <vector>

#include "scenes_fixture.h"

namespace qt::testing {
namespace {

using SceneMoveTest = SceneWorkspace;

// The new number is the highest in the target chapter plus one: Third, itself the highest with 2,
// becomes 3 when sent to its own chapter. The scenes left behind are not renumbered.
TEST_F(SceneMoveTest, ReparentPutsTheSceneAfterTheTargetsLastScene) {
  std::string first = add_scene(chapter_id, "First", "text");
  std::string second = add_scene(chapter_id, "Second");
  std::string third = add_scene(chapter_id, "Third");
  std::string empty = add_chapter(book_id, "Empty");
  std::string other_book = add_book(project_id, "Other book");
  std::string elsewhere = add_chapter(other_book, "Elsewhere");
  std::string perspective = add_perspective(first);
  // Moves the clock on so that updated_at can show the move while created_at still shows stamp(0).
  set_time(30);

  Json moved = ok("reparent_scene", {{"sceneId", second}, {"targetChapterId", empty}});
  ASSERT_EQ(keys_of(moved), std::vector<std::string>{"scene"});
  EXPECT_EQ(moved["scene"]["sequence"], 1);  // 1 in an empty chapter, unlike creation
  EXPECT_EQ(moved["scene"]["chapter_id"], empty);
  EXPECT_EQ(moved["scene"]["chapter_title"], "Empty");
  EXPECT_EQ(moved["scene"]["updated_at"], stamp(30));
  EXPECT_EQ(rows("SELECT title, sequence FROM scenes WHERE chapter_id = '" + chapter_id + "' ORDER BY sequence"),
            "First|0;Third|2");  // the gap stays

  // Into its own chapter: after every scene, its own number included.
  EXPECT_EQ(ok("reparent_scene", {{"sceneId", third}, {"targetChapterId", chapter_id}})["scene"]["sequence"], 3);

  // The book's id and title in the reply follow from the target chapter; no book is passed to the
  // command.
  Json across = ok("reparent_scene", {{"sceneId", first}, {"targetChapterId", elsewhere}})["scene"];
  EXPECT_EQ(across["book_id"], other_book);
  EXPECT_EQ(across["book_title"], "Other book");
  EXPECT_EQ(across["content"], "text");
  EXPECT_EQ(across["created_at"], stamp(0));
  // Only the scene moves: its perspective still names the old chapter.
  EXPECT_EQ(rows("SELECT chapter_id FROM scene_perspectives WHERE id = '" + perspective + "'"), chapter_id);
  // No session is recorded, although First was created with text and then moved.
  EXPECT_EQ(sessions(), "");
}

TEST_F(SceneMoveTest, ReparentRefusalsChangeNothing) {
  std::string id = add_scene(chapter_id, "S");
  std::string before = everything();
  EXPECT_EQ(err("reparent_scene", {{"sceneId", "missing"}, {"targetChapterId", chapter_id}}), kMissingRow);
  // The scene exists here and only the chapter is missing, so the lookup succeeds and the refusal
  // comes from the database's foreign key instead.
  EXPECT_EQ(err("reparent_scene", {{"sceneId", id}, {"targetChapterId", "missing"}}), kForeignKeyFailed);
  EXPECT_EQ(everything(), before);
}

// Objects are read by key, in either order and with extra keys ignored, while arrays are read by
// position and must hold exactly two values. The cases run in turn against one scene, so the
// number left by the last accepted case is what the refused ones must not change.
TEST_F(SceneMoveTest, ResequenceDecodesObjectsAndPairsStrictly) {
  std::string id = add_scene(chapter_id, "S");
  const std::string prefix = "invalid args `scenes` for command `resequence_chapter_scenes`: ";
  // `error` is the text after the common prefix. `sequence_after` is read only for accepted cases.
  struct Case {
    Json scenes;
    std::string error;  // empty: accepted
    std::string sequence_after;
  };
  // The element index in a message counts from 0. A whole number written as 2.0 is refused like
  // 2.5, because the JSON type decides and not the value. 9223372036854775808 is an integer but
  // one above INT64_MAX, so it is reported as an invalid value, not an invalid type.
  const std::vector<Case> cases{
      {Json::array({{{"scene_id", id}, {"sequence", 4}}}), "", "4"},
      {Json::array({Json::array({id, 5})}), "", "5"},
      {Json::array({{{"sequence", 6}, {"extra", true}, {"scene_id", id}}}), "", "6"},
      {Json::array({Json::array({id, -3})}), "", "-3"},
      {Json::array({{{"scene_id", id}, {"sequence", INT64_MAX}}}), "", std::to_string(INT64_MAX)},
      {Json::array({{{"scene_id", id}, {"sequence", INT64_MIN}}}), "", std::to_string(INT64_MIN)},
      {Json::object(), "invalid type: map, expected a sequence", ""},
      {nullptr, "invalid type: null, expected a sequence", ""},
      {Json::array({"text"}), "invalid type: string \"text\", expected struct SceneSequence in element 0", ""},
      {Json::array({Json::array({id, 1}), 7}), "invalid type: integer `7`, expected struct SceneSequence in element 1",
       ""},
      {Json::array({{{"sequence", 1}}}), "missing field `scene_id` in element 0", ""},
      {Json::array({Json::object()}), "missing field `scene_id` in element 0", ""},
      // A wrong value is reported before a missing key.
      {Json::array({{{"sequence", 2.5}}}), "invalid type: floating point `2.5`, expected i64 in element 0", ""},
      {Json::array({{{"scene_id", id}}}), "missing field `sequence` in element 0", ""},
      {Json::array({{{"scene_id", 12}, {"sequence", 1}}}), "invalid type: integer `12`, expected a string in element 0",
       ""},
      {Json::array({{{"scene_id", id}, {"sequence", 2.0}}}),
       "invalid type: floating point `2.0`, expected i64 in element 0", ""},
      {Json::array({{{"scene_id", id}, {"sequence", "2"}}}), "invalid type: string \"2\", expected i64 in element 0",
       ""},
      {Json::array({{{"scene_id", id}, {"sequence", 9223372036854775808ULL}}}),
       "invalid value: integer `9223372036854775808`, expected i64 in element 0", ""},
      {Json::array({Json::array()}), "invalid length 0, expected a SceneSequence of 2 elements in element 0", ""},
      {Json::array({Json::array({id})}), "invalid length 1, expected a SceneSequence of 2 elements in element 0", ""},
      {Json::array({Json::array({id, 1, 2})}), "invalid length 3, expected a SceneSequence of 2 elements in element 0",
       ""},
      {Json::array({Json::array({1, 1})}), "invalid type: integer `1`, expected a string in element 0", ""},
      {Json::array({Json::array({id, 1.5})}), "invalid type: floating point `1.5`, expected i64 in element 0", ""},
      // An error in a later element stops the whole list: the first is not written either.
      {Json::array({Json::array({id, 77}), Json::array({id})}),
       "invalid length 1, expected a SceneSequence of 2 elements in element 1", ""},
  };
  // A chapter's first scene is created with 0. After the accepted cases this holds INT64_MIN as
  // text, and the refused ones are checked against that.
  std::string sequence = "0";
  for (const Case& c : cases) {
    Json args = {{"chapterId", chapter_id}, {"scenes", c.scenes}};
    if (c.error.empty()) {
      Json reply = ok("resequence_chapter_scenes", args);
      EXPECT_EQ(reply, (Json{{"message", "Scenes resequenced"}, {"count", 1}})) << c.scenes.dump();
      sequence = c.sequence_after;
    } else {
      EXPECT_EQ(err("resequence_chapter_scenes", args), prefix + c.error) << c.scenes.dump();
    }
    // Checked after refusals too: when 77 is followed by a broken element, the stored number must
    // still be the old one.
    EXPECT_EQ(scene_column(id, "sequence"), sequence) << c.scenes.dump();
  }
}

TEST_F(SceneMoveTest, ResequenceWritesOnlyTheChaptersScenesAsSent) {
  std::string a = add_scene(chapter_id, "A");
  std::string b = add_scene(chapter_id, "B");
  std::string c = add_scene(chapter_id, "C");
  std::string other_chapter = add_chapter(book_id, "Other");
  std::string stranger = add_scene(other_chapter, "Stranger");
  set_time(50);

  Json reply = ok("resequence_chapter_scenes",
                  {{"chapterId", chapter_id},
                   {"scenes", Json::array({{{"scene_id", c}, {"sequence", 1}},
                                           Json::array({a, 2}),
                                           {{"scene_id", b}, {"sequence", 2}},  // repeats are stored as sent
                                           {{"scene_id", stranger}, {"sequence", 9}},
                                           {{"scene_id", "missing"}, {"sequence", 9}},
                                           {{"scene_id", a}, {"sequence", 3}}})}});  // the later value wins
  // The count is the number of entries sent, not of rows changed: Stranger and the missing id are
  // counted although neither is written.
  EXPECT_EQ(reply, (Json{{"message", "Scenes resequenced"}, {"count", 6}}));
  // Stranger belongs to another chapter, so both its number 0 and its old updated_at survive the 9
  // that was sent for it.
  EXPECT_EQ(rows("SELECT title, sequence, updated_at FROM scenes ORDER BY title"),
            "A|3|" + stamp(50) + ";B|2|" + stamp(50) + ";C|1|" + stamp(50) + ";Stranger|0|" + stamp(0));

  // An empty list is a valid request that writes nothing, not even updated_at.
  std::string before = everything();
  EXPECT_EQ(ok("resequence_chapter_scenes", {{"chapterId", chapter_id}, {"scenes", Json::array()}}),
            (Json{{"message", "Scenes resequenced"}, {"count", 0}}));
  EXPECT_EQ(everything(), before);
}

TEST_F(SceneMoveTest, AResequenceThatFailsPartWayWritesNothing) {
  std::string a = add_scene(chapter_id, "A");
  std::string b = add_scene(chapter_id, "B");
  std::string before = everything();
  // The trigger lets 5 pass and aborts on 99, so a number already written for A has to be rolled
  // back along with B's. ABORT itself undoes just one statement; the command must treat the list
  // as one unit for the comparison to hold.
  inject_fault("UPDATE OF sequence ON scenes", "WHEN NEW.sequence = 99");
  EXPECT_EQ(err("resequence_chapter_scenes",
                {{"chapterId", chapter_id}, {"scenes", Json::array({Json::array({a, 5}), Json::array({b, 99})})}}),
            "error returned from database: (code: 1811) injected fault");
  EXPECT_EQ(everything(), before);
}

}  // namespace
}  // namespace qt::testing
