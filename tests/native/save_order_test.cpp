// Text saves of one scene or perspective land in the order they reached the
// dispatcher: a save that arrives after another and is stored first turns the
// older one away, which is what a reload does when its last save overtakes the
// one still on its way.
#include "commands/save_order.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "scenes_fixture.h"

namespace qt::testing {
namespace {

// The refusal as the page's save lane knows it, from the table both sides read.
std::string shared_superseded_text() {
  std::ifstream file(QUORVEL_SAVE_ANSWERS);
  if (!file) return "missing " QUORVEL_SAVE_ANSWERS;
  return Json::parse(file).at("superseded").get<std::string>();
}

class SaveOrder : public SceneWorkspace {
 protected:
  // Runs `command` as the dispatcher would have numbered it.
  Reply run_as(std::uint64_t arrival, const char* command, const Json& args) {
    return run_command(*find_command(command), args, nullptr, arrival);
  }
};

TEST_F(SaveOrder, AnOlderTextNeverReplacesANewerOne) {
  std::string scene = add_scene(chapter_id, "Harbour", "<p>first</p>");
  std::string other = add_scene(chapter_id, "Other", "<p>other</p>");
  std::string perspective = add_perspective(scene);
  struct Step {
    const char* name;
    std::uint64_t arrival;
    const char* command;
    Json args;
    bool stored;
  };
  const Step steps[] = {
      {"the newer save lands first", 1'000'020, "update_scene", {{"id", scene}, {"content", "<p>newer</p>"}}, true},
      {"the older one after it", 1'000'019, "update_scene", {{"id", scene}, {"content", "<p>older</p>"}}, false},
      {"the older one as a plain content save",
       1'000'018,
       "save_scene_content",
       {{"sceneId", scene}, {"content", "<p>older</p>"}},
       false},
      {"a title alone is not a text save", 1'000'001, "update_scene", {{"id", scene}, {"title", "Renamed"}}, true},
      {"another scene keeps its own order", 1'000'010, "update_scene", {{"id", other}, {"content", "<p>b</p>"}}, true},
      {"a perspective keeps its own order",
       1'000'015,
       "update_perspective",
       {{"id", perspective}, {"content", "<p>view</p>"}},
       true},
      {"an older perspective text",
       1'000'014,
       "update_perspective",
       {{"id", perspective}, {"content", "<p>stale view</p>"}},
       false},
      {"a call not numbered by the dispatcher", 0, "update_scene", {{"id", scene}, {"content", "<p>tool</p>"}}, true},
      {"a later arrival", 1'000'021, "update_scene", {{"id", scene}, {"content", "<p>latest</p>"}}, true},
  };
  for (const Step& step : steps) {
    std::string before = everything();
    Reply reply = run_as(step.arrival, step.command, step.args);
    EXPECT_EQ(reply.ok, step.stored) << step.name << ": " << reply.value.dump();
    if (!step.stored) {
      EXPECT_EQ(reply.value, shared_superseded_text()) << step.name;
      EXPECT_EQ(everything(), before) << step.name << " changed something";
    }
  }
  EXPECT_EQ(scene_column(scene, "title || '|' || content"), "Renamed|<p>latest</p>");
  EXPECT_EQ(scene_column(other, "content"), "<p>b</p>");
  EXPECT_EQ(rows("SELECT content FROM scene_perspectives"), "<p>view</p>");
}

TEST_F(SaveOrder, SavesSentOneAfterAnotherAreAllStored) {
  std::string scene = add_scene(chapter_id, "Harbour");
  for (const char* text : {"<p>a</p>", "<p>a b</p>", "<p>a b c</p>"}) {
    ok("update_scene", {{"id", scene}, {"content", text}});
    EXPECT_EQ(scene_column(scene, "content"), text);
  }
}

}  // namespace
}  // namespace qt::testing
