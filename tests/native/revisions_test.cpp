// Scene revisions: automatic ones by hash with pruning, manual ones, and restores.
#include <string>
#include <vector>

#include "scenes_fixture.h"

namespace qt::testing {
namespace {

// Gives each test one scene holding "first draft" and short helpers around the revision commands.
// The helpers go through ok(), so they suit calls expected to succeed; refusals are tested with
// err().
class RevisionTest : public SceneWorkspace {
 protected:
  void SetUp() override {
    SceneWorkspace::SetUp();
    scene_id = add_scene(chapter_id, "Scene", "first draft");
  }
  // Returns the new revision's id, or the word "skipped" when the reply has no revision, so a test
  // can check either outcome with one comparison. Without a perspective the argument is left out
  // rather than sent as null.
  std::string auto_revision(const std::string& hash, const std::optional<std::string>& perspective = std::nullopt) {
    Json args = {{"sceneId", scene_id}, {"contentHash", hash}};
    if (perspective) args["perspectiveId"] = *perspective;
    Json reply = ok("create_auto_revision", args);
    return reply.contains("revision") ? reply["revision"]["id"].get<std::string>() : "skipped";
  }
  std::string manual(const Json& extra = Json::object()) {
    Json args = {{"sceneId", scene_id}};
    // Merges the caller's fields over the default, so a key given twice takes the caller's value.
    args.update(extra);
    return ok("create_manual_revision", args)["id"];
  }
  // Keeps the order of the reply, which the tests below expect to be newest first.
  std::vector<std::string> listed_ids(const Json& args) {
    std::vector<std::string> ids;
    for (const Json& item : ok("list_revisions", args)) ids.push_back(item["id"]);
    return ids;
  }
  std::string scene_id;
};

TEST_F(RevisionTest, AutomaticRevisionsSkipAnUnchangedHash) {
  Json first = ok("create_auto_revision", {{"sceneId", scene_id}, {"contentHash", "h1"}});
  ASSERT_EQ(keys_of(first), std::vector<std::string>{"revision"});
  ASSERT_EQ(keys_of(first["revision"]), std::vector<std::string>{"id"});
  std::string before = everything();
  // A skipped call must write nothing, which the snapshots on either side of it prove.
  EXPECT_EQ(ok("create_auto_revision", {{"sceneId", scene_id}, {"contentHash", "h1"}}), (Json{{"skipped", true}}));
  EXPECT_EQ(everything(), before);
  EXPECT_NE(auto_revision("H1"), "skipped");  // compared byte for byte

  // The newest automatic revision of the scene decides, even when it is a perspective's.
  std::string perspective = add_perspective(scene_id);
  EXPECT_NE(auto_revision("p1", perspective), "skipped");
  EXPECT_EQ(auto_revision("p1"), "skipped");
  manual();  // other kinds do not take part in the comparison
  EXPECT_EQ(auto_revision("p1"), "skipped");
  // Three of the calls above were skipped, so only four rows remain. The second column is 1 for a
  // revision of the scene itself and 0 for one of a perspective, and ~ stands for null.
  EXPECT_EQ(rows("SELECT type, COALESCE(perspective_id, '-') = '-', content_hash, label FROM scene_revisions "
                 "ORDER BY rowid"),
            "auto|1|h1|~;auto|1|H1|~;auto|0|p1|~;manual|1|~|~");
}

// The limit is shared by a scene and its perspectives. Of the 31 automatic revisions, even numbers
// go to the scene (16) and odd ones to the perspective (15); neither group reaches 30 alone, yet
// the oldest must go.
TEST_F(RevisionTest, OnlyTheNewestThirtyAutomaticRevisionsAreKept) {
  use_ticking_clock();
  std::string perspective = add_perspective(scene_id);
  std::string kept_manual = manual({{"label", "Chapter done"}});
  std::vector<std::string> automatic;
  for (int i = 0; i < 31; ++i) {
    automatic.push_back(auto_revision("hash-" + std::to_string(i), i % 2 ? std::optional(perspective) : std::nullopt));
    // Puts a restore point among the automatic revisions. Neither it nor the manual one, older
    // than them all, may be counted or pruned.
    if (i == 15) ok("restore_revision", {{"sceneId", scene_id}, {"revisionId", kept_manual}});
  }
  EXPECT_EQ(rows("SELECT COUNT(*) FROM scene_revisions WHERE type = 'auto'"), "30");
  EXPECT_EQ(rows("SELECT COUNT(*) FROM scene_revisions WHERE id = '" + automatic.front() + "'"), "0");
  EXPECT_EQ(rows("SELECT COUNT(*) FROM scene_revisions WHERE id = '" + automatic.back() + "'"), "1");
  EXPECT_EQ(rows("SELECT type, label FROM scene_revisions WHERE type <> 'auto' ORDER BY rowid"),
            "manual|Chapter done;restore_point|Before restore");
}

TEST_F(RevisionTest, PruningKeepsInsertionOrderWithinOneClockTick) {
  // The fixture's clock stands still, so every revision has the same time.
  std::vector<std::string> automatic;
  for (int i = 0; i < 32; ++i) automatic.push_back(auto_revision("h" + std::to_string(i)));
  // Of h0 to h31 the two oldest are pruned, so reading the list backwards for 30 entries gives h31
  // down to h2. With equal times, only insertion order can decide both the pruning and the
  // listing.
  std::vector<std::string> newest(automatic.rbegin(), automatic.rbegin() + 30);
  EXPECT_EQ(listed_ids({{"sceneId", scene_id}}), newest);
}

TEST_F(RevisionTest, ManualRevisionsAndListsKeepSceneAndPerspectiveApart) {
  // Distinct times make the newest-first order of the lists below certain.
  use_ticking_clock();
  std::string perspective = add_perspective(scene_id);
  // Sets the text alone and no word count, yet the revision taken from it must report 3 words.
  exec("UPDATE scene_perspectives SET content = 'her words here' WHERE id = '" + perspective + "'");
  Json unnamed = ok("create_manual_revision", {{"sceneId", scene_id}, {"label", nullptr}});
  EXPECT_EQ(keys_of(unnamed), (std::vector<std::string>{"id", "scene_id", "perspective_id", "title", "content",
                                                        "word_count", "revision_type", "label", "created_at"}));
  EXPECT_EQ(unnamed["scene_id"], scene_id);
  EXPECT_TRUE(unnamed["perspective_id"].is_null());
  EXPECT_EQ(unnamed["title"], "Scene");
  EXPECT_EQ(unnamed["content"], "first draft");
  EXPECT_EQ(unnamed["word_count"], 2);
  EXPECT_EQ(unnamed["revision_type"], "manual");
  EXPECT_TRUE(unnamed["label"].is_null());
  // Reading a revision back gives the very object its creation returned.
  EXPECT_EQ(ok("get_revision", {{"revisionId", unnamed["id"]}}), unnamed);

  Json of_perspective =
      ok("create_manual_revision", {{"sceneId", scene_id}, {"perspectiveId", perspective}, {"label", "Hers"}});
  EXPECT_EQ(of_perspective["perspective_id"], perspective);
  EXPECT_EQ(of_perspective["title"], "");  // a perspective without a title
  EXPECT_EQ(of_perspective["content"], "her words here");
  EXPECT_EQ(of_perspective["word_count"], 3);
  std::string later = manual({{"label", "Later"}});

  // A null perspective selects the scene's own revisions, so "Hers" is left out and two remain.
  // The entries carry no title or content; get_revision supplies those.
  Json own = ok("list_revisions", {{"sceneId", scene_id}, {"perspectiveId", nullptr}});
  ASSERT_EQ(own.size(), 2u);
  EXPECT_EQ(keys_of(own[0]), (std::vector<std::string>{"id", "revision_type", "label", "word_count", "created_at"}));
  EXPECT_EQ(own[0]["id"], later);
  EXPECT_EQ(own[1]["id"], unnamed["id"]);
  EXPECT_EQ(own[1]["revision_type"], "manual");
  EXPECT_EQ(listed_ids({{"sceneId", scene_id}, {"perspectiveId", perspective}}),
            std::vector<std::string>{of_perspective["id"]});
  // Listing an unknown scene gives an empty array, unlike creating a revision for one, which is
  // refused.
  EXPECT_EQ(ok("list_revisions", {{"sceneId", "missing"}}), Json::array());
}

TEST_F(RevisionTest, RevisionsOfMissingOrForeignTargetsAreRefused) {
  std::string other_scene = add_scene(chapter_id, "Other");
  // A perspective that exists but hangs on another scene. It gets an error of its own, distinct
  // from the one for a missing row.
  std::string foreign = add_perspective(other_scene);
  std::string before = everything();
  EXPECT_EQ(err("create_manual_revision", {{"sceneId", "missing"}}), kMissingRow);
  EXPECT_EQ(err("create_manual_revision", {{"sceneId", scene_id}, {"perspectiveId", "missing"}}), kMissingRow);
  EXPECT_EQ(err("create_manual_revision", {{"sceneId", scene_id}, {"perspectiveId", foreign}}),
            "Perspective does not belong to this scene");
  EXPECT_EQ(err("create_auto_revision", {{"sceneId", scene_id}, {"contentHash", "h"}, {"perspectiveId", foreign}}),
            "Perspective does not belong to this scene");
  EXPECT_EQ(err("create_auto_revision", {{"sceneId", "missing"}, {"contentHash", "h"}}), kMissingRow);
  EXPECT_EQ(err("get_revision", {{"revisionId", "missing"}}), kMissingRow);
  EXPECT_EQ(err("restore_revision", {{"sceneId", scene_id}, {"revisionId", "missing"}}), kMissingRow);
  // One snapshot covers all the refusals above: none of them may leave a row behind.
  EXPECT_EQ(everything(), before);
}

TEST_F(RevisionTest, RestoreTakesARestorePointAndWritesTheOldTextBack) {
  use_ticking_clock();
  std::string old = manual({{"label", "Old"}});
  // Changes the title, text and summary after the revision was taken, so the restore has something
  // to undo in each.
  ok("update_scene",
     {{"id", scene_id}, {"title", "Renamed"}, {"content", "a much longer second draft"}, {"aiSummary", "summary"}});
  std::string sessions_before = sessions();

  Json reply = ok("restore_revision", {{"sceneId", scene_id}, {"revisionId", old}});
  ASSERT_EQ(keys_of(reply), (std::vector<std::string>{"scene", "restore_point_id"}));
  EXPECT_EQ(keys_of(reply["scene"]), (std::vector<std::string>{"id", "title", "content", "word_count", "updated_at"}));
  EXPECT_EQ(reply["scene"]["id"], scene_id);
  EXPECT_EQ(reply["scene"]["title"], "Scene");
  EXPECT_EQ(reply["scene"]["content"], "first draft");
  EXPECT_EQ(reply["scene"]["word_count"], 2);
  // The summary set above is null again, because restoring a scene's text clears it. The time in
  // the reply must be the one stored in the row.
  EXPECT_EQ(rows("SELECT title, content, word_count, ai_summary, updated_at FROM scenes WHERE id = '" + scene_id + "'"),
            "Scene|first draft|2|~|" + reply["scene"]["updated_at"].get<std::string>());
  // The restore takes the scene from 5 words back to 2, but that must not show up in the recorded
  // sessions.
  EXPECT_EQ(sessions(), sessions_before);

  std::string point = reply["restore_point_id"];
  Json listed = ok("list_revisions", {{"sceneId", scene_id}});
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0]["id"], point);
  EXPECT_EQ(listed[0]["revision_type"], "restore_point");
  EXPECT_EQ(listed[0]["label"], "Before restore");
  // The restore point holds the text as it was just before the restore, not the text that was
  // restored.
  Json saved = ok("get_revision", {{"revisionId", point}});
  EXPECT_EQ(saved["title"], "Renamed");
  EXPECT_EQ(saved["content"], "a much longer second draft");

  // Restoring the restore point undoes the restore.
  ok("restore_revision", {{"sceneId", scene_id}, {"revisionId", point}});
  EXPECT_EQ(rows("SELECT title, content, word_count FROM scenes"), "Renamed|a much longer second draft|5");
  // The manual revision and one restore point for each of the two restores.
  EXPECT_EQ(ok("list_revisions", {{"sceneId", scene_id}}).size(), 3u);
}

TEST_F(RevisionTest, RestoringAPerspectiveRevisionTouchesOnlyThePerspective) {
  std::string perspective = add_perspective(scene_id);
  ok("update_perspective", {{"id", perspective}, {"title", "Hers"}, {"content", "her early text"}});
  std::string old = manual({{"perspectiveId", perspective}});
  // Leaves the title alone, so "Hers" is both the saved and the current one, and adds a summary to
  // see whether it survives.
  ok("update_perspective", {{"id", perspective}, {"content", "rewritten"}, {"aiSummary", "kept summary"}});
  ok("update_scene", {{"id", scene_id}, {"aiSummary", "scene summary"}});
  // Takes whole rows, so even a changed time on the scene would be noticed.
  std::string scene_before = rows("SELECT * FROM scenes");

  Json reply = ok("restore_revision", {{"sceneId", scene_id}, {"revisionId", old}});
  // The reply keeps its "scene" key and the scene's id, but the content in it is the
  // perspective's.
  EXPECT_EQ(reply["scene"]["id"], scene_id);
  EXPECT_EQ(reply["scene"]["content"], "her early text");
  // Unlike the restore of a scene, this one keeps the summary.
  EXPECT_EQ(rows("SELECT title, content, word_count, ai_summary FROM scene_perspectives"),
            "Hers|her early text|3|kept summary");
  EXPECT_EQ(rows("SELECT * FROM scenes"), scene_before);
  // The restore point belongs to the perspective too, and saves the text that was about to be
  // overwritten.
  EXPECT_EQ(rows("SELECT perspective_id, content FROM scene_revisions WHERE id = '" +
                 reply["restore_point_id"].get<std::string>() + "'"),
            perspective + "|rewritten");
}

TEST_F(RevisionTest, RestoringANullTextWritesAnEmptyOne) {
  // Created without text, so its content is null and the revision records that null with 0 words.
  std::string empty_scene = add_scene(chapter_id, "Blank");
  Json revision = ok("create_manual_revision", {{"sceneId", empty_scene}});
  EXPECT_TRUE(revision["content"].is_null());
  EXPECT_EQ(revision["word_count"], 0);
  ok("update_scene", {{"id", empty_scene}, {"content", "now with words"}});
  Json reply = ok("restore_revision", {{"sceneId", empty_scene}, {"revisionId", revision["id"]}});
  EXPECT_EQ(reply["scene"]["content"], "");
  // In SQL, joining null to a string gives null, so "|0" shows that the stored content is an empty
  // string and no longer null.
  EXPECT_EQ(scene_column(empty_scene, "content || '|' || word_count"), "|0");
}

TEST_F(RevisionTest, ARefusedOrFailedRestoreLeavesNoRestorePoint) {
  std::string other_scene = add_scene(chapter_id, "Other", "other text");
  // A revision that exists but belongs to another scene, so the refusal comes from the ownership
  // check and not from a missing row.
  std::string foreign = ok("create_manual_revision", {{"sceneId", other_scene}})["id"];
  std::string own = manual();
  ok("update_scene", {{"id", scene_id}, {"content", "changed"}});
  std::string before = everything();
  EXPECT_EQ(err("restore_revision", {{"sceneId", scene_id}, {"revisionId", foreign}}),
            "Revision does not belong to this scene");
  // Makes the write to the scene fail. The restore point taken for that restore must then vanish
  // with it, which needs both in one transaction.
  inject_fault("UPDATE ON scenes");
  EXPECT_EQ(err("restore_revision", {{"sceneId", scene_id}, {"revisionId", own}}),
            "error returned from database: (code: 1811) injected fault");
  EXPECT_EQ(everything(), before);
}

TEST_F(RevisionTest, AnAutomaticRevisionWhosePruningFailsIsNotKept) {
  // Fills the limit exactly, so the next automatic revision is the first that has to delete an old
  // one.
  for (int i = 0; i < 30; ++i) auto_revision("h" + std::to_string(i));
  std::string before = everything();
  inject_fault("DELETE ON scene_revisions");
  // The hash "h" differs from the newest, "h29", so the call is not skipped and does reach the
  // pruning. When the delete fails, the new row must be undone as well.
  EXPECT_EQ(err("create_auto_revision", {{"sceneId", scene_id}, {"contentHash", "h"}}),
            "error returned from database: (code: 1811) injected fault");
  EXPECT_EQ(everything(), before);
}

}  // namespace
}  // namespace qt::testing
