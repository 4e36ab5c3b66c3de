// Splitting a scene at a paragraph boundary and merging two scenes into one.
#include <optional>
#include <string>
#include <vector>

#include "lib/words.h"
#include "scenes_fixture.h"

namespace qt::testing {
namespace {

using SceneReshapeTest = SceneWorkspace;

// The text is cut at two newlines in a row, pieces holding only white space are dropped, and the
// index says how many paragraphs stay. "A\n\nB\n\nC" has three, so 1 and 2 are allowed and 2 keeps
// "A\n\nB". One paragraph or none gives the upper limit 0, and then no index is accepted.
TEST_F(SceneReshapeTest, SplitCutsAtBlankLinesAndRefusesIndexesOutOfRange) {
  // An empty `moved` picks the refusal branch below, where `kept` holds the error text. That works
  // because an accepted split has text on both sides.
  struct Case {
    std::optional<std::string> content;
    std::int64_t index;
    std::string kept;   // or the error text
    std::string moved;  // empty when refused
  };
  // White space outside ASCII, to show that a paragraph made only of it counts as blank.
  const std::string ideo_space = "\u3000";
  const std::string nbsp = "\u00a0";
  // Cuts are taken from the left and paragraphs are not trimmed: in "A\n\n\nB" the third newline
  // stays with B, and " A " keeps its spaces. Paragraph tags are no boundary, so HTML without a
  // blank line is a single paragraph.
  const std::vector<Case> cases{
      {"A\n\nB\n\nC", 1, "A", "B\n\nC"},
      {"A\n\nB\n\nC", 2, "A\n\nB", "C"},
      {"A\n\n\n\nB", 1, "A", "B"},
      {"A\n\n   \n\nB", 1, "A", "B"},
      {"A\n\n" + ideo_space + nbsp + "\n\nB", 1, "A", "B"},
      {"A\n\n\nB", 1, "A", "\nB"},
      {" A \n\n B ", 1, " A ", " B "},
      {"\n\nA\n\nB\n\n", 1, "A", "B"},
      {"A\n\nB\n\nC", 0, "paragraph_index must be between 1 and 2", ""},
      {"A\n\nB\n\nC", -1, "paragraph_index must be between 1 and 2", ""},
      {"A\n\nB\n\nC", 3, "paragraph_index must be between 1 and 2", ""},
      {"A\n\nB", INT64_MAX, "paragraph_index must be between 1 and 1", ""},
      {"<p>A</p><p>B</p>", 1, "paragraph_index must be between 1 and 0", ""},
      {"", 1, "paragraph_index must be between 1 and 0", ""},
      {"  \n\n \t ", 1, "paragraph_index must be between 1 and 0", ""},
      {std::nullopt, 1, "paragraph_index must be between 1 and 0", ""},
  };
  for (const Case& c : cases) {
    // A new chapter for each case, so the numbers and scenes left by earlier splits play no part.
    std::string chapter = add_chapter(book_id, "Split");
    std::string id = add_scene(chapter, "Arrival", c.content);
    std::string label = c.content.value_or("(null)") + " @" + std::to_string(c.index);
    Json args = {{"sceneId", id}, {"paragraphIndex", c.index}};
    if (c.moved.empty()) {
      std::string before = everything();
      EXPECT_EQ(err("split_scene", args), c.kept) << label;
      EXPECT_EQ(everything(), before) << label;
      continue;
    }
    Json reply = ok("split_scene", args);
    ASSERT_EQ(keys_of(reply), (std::vector<std::string>{"original_scene", "new_scene"})) << label;
    EXPECT_EQ(reply["original_scene"], (Json{{"id", id}, {"word_count", word_count(c.kept)}})) << label;
    EXPECT_EQ(scene_column(id, "content"), c.kept) << label;
    EXPECT_EQ(reply["new_scene"]["content"], c.moved) << label;
    EXPECT_EQ(reply["new_scene"]["word_count"], word_count(c.moved)) << label;
    EXPECT_EQ(reply["new_scene"]["title"], "Arrival (cont.)") << label;
  }
  EXPECT_EQ(err("split_scene", {{"sceneId", "missing"}, {"paragraphIndex", 1}}), kMissingRow);
  // Scene "x" was not created either, yet the complaint is about the argument: its type is checked
  // before the scene is looked up.
  EXPECT_EQ(err("split_scene", {{"sceneId", "x"}, {"paragraphIndex", 1.0}}),
            "invalid args `paragraphIndex` for command `split_scene`: invalid type: floating point `1.0`, "
            "expected i64");
}

// Before, Arrival and After start as 0, 1 and 2. The split gives the new scene 2 and moves After
// to 3; the scene in the other chapter keeps its 0.
TEST_F(SceneReshapeTest, SplitPlacesTheNewSceneRightAfterAndCopiesWhatBelongsToIt) {
  add_scene(chapter_id, "Before");
  Json created = ok("create_scene", {{"chapterId", chapter_id},
                                     {"title", "Arrival"},
                                     {"content", "one two\n\nthree"},
                                     {"mood", "tense"},
                                     {"povCharacterId", "pov-1"},
                                     {"status", "revision"},
                                     {"imageUrl", "asset://pic"}});
  std::string id = created["id"];
  add_scene(chapter_id, "After");
  std::string other_chapter_scene = add_scene(add_chapter(book_id, "Other"), "Untouched");
  ok("update_scene", {{"id", id}, {"aiSummary", "summary"}});
  std::string hero = add_character("Hero");
  std::string inn = add_place("Inn");
  link_scene(id, hero, inn);
  add_card(id, 100, 40);
  std::string sessions_before = sessions();
  set_time(60);

  Json reply = ok("split_scene", {{"sceneId", id}, {"paragraphIndex", 1}});
  Json fresh = reply["new_scene"];
  std::string new_id = fresh["id"];
  EXPECT_EQ(fresh["sequence"], 2);
  EXPECT_EQ(fresh["chapter_title"], "Chapter");
  for (const char* key : {"mood", "pov_character_id", "status", "time_of_day"})
    EXPECT_EQ(fresh[key], created[key]) << key;
  EXPECT_TRUE(fresh["image_url"].is_null());
  EXPECT_TRUE(fresh["ai_summary"].is_null());
  EXPECT_EQ(fresh["created_at"], stamp(60));

  // After got a new number but keeps its old updated_at: making room does not count as an edit.
  EXPECT_EQ(
      rows("SELECT title, sequence, updated_at FROM scenes WHERE chapter_id = '" + chapter_id + "' ORDER BY sequence"),
      "Before|0|" + stamp(0) + ";Arrival|1|" + stamp(60) + ";Arrival (cont.)|2|" + stamp(60) + ";After|3|" + stamp(0));
  EXPECT_EQ(rows("SELECT sequence FROM scenes WHERE id = '" + other_chapter_scene + "'"), "0");
  // "~" stands for NULL in rows(). The first half has two words, loses its summary and keeps the
  // image, which the new scene does not get.
  EXPECT_EQ(rows("SELECT word_count, ai_summary, image_url, mood FROM scenes WHERE id = '" + id + "'"),
            "2|~|asset://pic|tense");
  // 1 marks the original's link and 0 the copy's, so both scenes now hold the character.
  EXPECT_EQ(rows("SELECT scene_id = '" + id + "' FROM scene_characters ORDER BY 1"), "0;1");
  EXPECT_EQ(rows("SELECT COUNT(*) FROM scene_places WHERE scene_id = '" + new_id + "'"), "1");
  // The new card keeps x at 100 and sits 200 lower than the original's: 40 + 200 = 240.
  EXPECT_EQ(
      rows("SELECT project_id, x, y, width, height, collapsed, view_mode FROM canvas_positions WHERE entity_id = '" +
           new_id + "'"),
      project_id + "|100.0|240.0|240.0|200.0|0|default");
  EXPECT_EQ(sessions(), sessions_before);

  // Splitting the continuation again; without a card, none is placed.
  exec("DELETE FROM canvas_positions");
  exec("UPDATE scenes SET content = 'x\n\ny' WHERE id = '" + new_id + "'");
  Json again = ok("split_scene", {{"sceneId", new_id}, {"paragraphIndex", 1}});
  EXPECT_EQ(again["new_scene"]["title"], "Arrival (cont.) (cont.)");
  EXPECT_EQ(rows("SELECT COUNT(*) FROM canvas_positions"), "0");
}

TEST_F(SceneReshapeTest, ASplitThatFailsLateLeavesNoGapAndNoHalfScene) {
  std::string id = add_scene(chapter_id, "S", "a\n\nb");
  // The split has to move this scene from 1 to 2, so the comparison also shows that the shift was
  // taken back.
  add_scene(chapter_id, "Next");
  link_scene(id, add_character("Hero"), add_place("Inn"));
  // The original needs a card here: without one the split inserts no row into canvas_positions and
  // the trigger would not fire. It has to go in before the fault, since add_card() inserts into
  // the same table.
  add_card(id, 0, 0);
  std::string before = everything();
  inject_fault("INSERT ON canvas_positions");
  EXPECT_EQ(err("split_scene", {{"sceneId", id}, {"paragraphIndex", 1}}),
            "error returned from database: (code: 1811) injected fault");
  EXPECT_EQ(everything(), before);
}

TEST_F(SceneReshapeTest, MergeJoinsTheTextsWithOneBlankLineTrimmed) {
  struct Case {
    std::optional<std::string> kept;
    std::optional<std::string> absorbed;
    std::string merged;
  };
  // The results match joining the two texts with a blank line and then trimming the outer ends,
  // with null taken as empty. So "" and "Y" give "\n\nY", then "Y". In the white space case the
  // newline after X and the tab before Y lie inside the joined text and stay, while the leading
  // spaces and the trailing ideographic space go.
  const std::vector<Case> cases{
      {"X", "Y", "X\n\nY"},
      {"", "Y", "Y"},
      {std::nullopt, "Y", "Y"},
      {"X", "", "X"},
      {"X", std::nullopt, "X"},
      {std::nullopt, std::nullopt, ""},
      {"  X \n", "\tY\u3000", "X \n\n\n\tY"},
      {"<p>a b</p>", "<p>c</p>", "<p>a b</p>\n\n<p>c</p>"},
  };
  for (const Case& c : cases) {
    std::string kept = add_scene(chapter_id, "Kept", c.kept);
    std::string absorbed = add_scene(chapter_id, "Absorbed", c.absorbed);
    Json reply = ok("merge_scenes", {{"sceneId", kept}, {"targetSceneId", absorbed}});
    ASSERT_EQ(keys_of(reply), (std::vector<std::string>{"scene", "deleted_scene_id"}));
    EXPECT_EQ(reply["scene"]["content"], c.merged) << c.kept.value_or("(null)") << "+" << c.absorbed.value_or("(null)");
    EXPECT_EQ(reply["scene"]["word_count"], word_count(c.merged));
    EXPECT_EQ(reply["deleted_scene_id"], absorbed);
  }
}

TEST_F(SceneReshapeTest, MergeTakesOverLinksAndRemovesTheAbsorbedSceneWithItsCanvasRows) {
  std::string kept = add_scene(chapter_id, "Kept", "first");
  std::string middle = add_scene(chapter_id, "Absorbed", "second");
  std::string last = add_scene(chapter_id, "Last");
  std::string hero = add_character("Hero");
  std::string villain = add_character("Villain");
  std::string inn = add_place("Inn");
  std::string moor = add_place("Moor");
  // Hero is linked to both scenes, Villain only to the absorbed one. The kept scene must end with
  // two characters, so the shared link must not be doubled.
  link_scene(kept, hero, inn);
  link_scene(middle, hero, moor);
  exec("INSERT INTO scene_characters VALUES ('" + middle + "', '" + villain + "')");
  ok("update_scene", {{"id", kept}, {"aiSummary", "old summary"}});
  ok("create_manual_revision", {{"sceneId", middle}});
  add_perspective(middle);
  add_card(kept, 0, 0);
  add_card(middle, 0, 300);
  connect(kept, middle);
  connect(middle, last);
  // The one connection that does not touch the absorbed scene, and the only one left afterwards;
  // the one from middle to last is dropped, not redirected to the kept scene.
  connect(kept, last);
  std::string sessions_before = sessions();
  set_time(90);

  Json reply = ok("merge_scenes", {{"sceneId", kept}, {"targetSceneId", middle}});
  EXPECT_EQ(reply["scene"]["id"], kept);
  EXPECT_EQ(reply["scene"]["title"], "Kept");
  EXPECT_EQ(reply["scene"]["content"], "first\n\nsecond");
  EXPECT_TRUE(reply["scene"]["ai_summary"].is_null());
  EXPECT_EQ(reply["scene"]["updated_at"], stamp(90));

  // Last keeps 2, so the absorbed scene's number 1 stays unused.
  EXPECT_EQ(rows("SELECT title, sequence FROM scenes ORDER BY sequence"), "Kept|0;Last|2");
  EXPECT_EQ(rows("SELECT COUNT(*) FROM scene_characters WHERE scene_id = '" + kept + "'"), "2");
  EXPECT_EQ(rows("SELECT COUNT(*) FROM scene_places WHERE scene_id = '" + kept + "'"), "2");
  EXPECT_EQ(rows("SELECT COUNT(*) FROM scene_characters WHERE scene_id = '" + middle + "'"), "0");
  EXPECT_EQ(rows("SELECT COUNT(*) FROM scene_revisions"), "0");
  EXPECT_EQ(rows("SELECT COUNT(*) FROM scene_perspectives"), "0");
  EXPECT_EQ(rows("SELECT entity_id FROM canvas_positions"), kept);
  EXPECT_EQ(rows("SELECT from_id, to_id FROM canvas_connections"), kept + "|" + last);
  EXPECT_EQ(sessions(), sessions_before);
}

TEST_F(SceneReshapeTest, MergeRefusalsWriteNothing) {
  std::string a = add_scene(chapter_id, "A", "text");
  std::string elsewhere = add_scene(add_chapter(book_id, "Other"), "B", "more");
  add_card(a, 0, 0);
  std::string before = everything();
  // A scene that exists in another chapter gets a message of its own, while an unknown id on
  // either side gives the missing row error.
  EXPECT_EQ(err("merge_scenes", {{"sceneId", a}, {"targetSceneId", elsewhere}}),
            "Target scene not found in same chapter");
  EXPECT_EQ(err("merge_scenes", {{"sceneId", a}, {"targetSceneId", a}}), "A scene cannot be merged with itself");
  EXPECT_EQ(err("merge_scenes", {{"sceneId", a}, {"targetSceneId", "missing"}}), kMissingRow);
  EXPECT_EQ(err("merge_scenes", {{"sceneId", "missing"}, {"targetSceneId", a}}), kMissingRow);
  EXPECT_EQ(everything(), before);
}

TEST_F(SceneReshapeTest, AMergeThatFailsLateKeepsBothScenesAsTheyWere) {
  std::string kept = add_scene(chapter_id, "Kept", "one");
  std::string absorbed = add_scene(chapter_id, "Absorbed", "two");
  link_scene(absorbed, add_character("Hero"), add_place("Inn"));
  add_card(absorbed, 0, 0);
  // Merging must delete this connection, and that delete is what the trigger stops. Without a row
  // to delete the trigger would not fire and the merge would go through.
  connect(kept, absorbed);
  std::string before = everything();
  inject_fault("DELETE ON canvas_connections");
  EXPECT_EQ(err("merge_scenes", {{"sceneId", kept}, {"targetSceneId", absorbed}}),
            "error returned from database: (code: 1811) injected fault");
  EXPECT_EQ(everything(), before);
}

}  // namespace
}  // namespace qt::testing
