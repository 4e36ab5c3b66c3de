// Shared helpers of the story bible and canvas tests: a stepping clock, record
// key lists, and scenes and perspectives written straight into the tables (the
// scene commands belong to another module).
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "lib/clock.h"
#include "workspace.h"

namespace qt::testing {

class StoryWorkspace : public Workspace {
 protected:
  void SetUp() override {
    Workspace::SetUp();
    // One second per reading, so every timestamp differs and text order is time order.
    auto start = std::chrono::system_clock::time_point(std::chrono::seconds(1'800'000'000));
    auto counter = std::make_shared<int>(0);
    set_clock_for_tests([start, counter] { return start + std::chrono::seconds((*counter)++); });
  }
  void TearDown() override {
    set_clock_for_tests(nullptr);
    Workspace::TearDown();
  }

  // Freezes the clock, so records written now share one timestamp.
  void freeze_clock() {
    auto frozen = now();
    set_clock_for_tests([frozen] { return frozen; });
  }

  // Before any timestamp the test clock gives.
  static constexpr const char* kEarlier = "2000-01-01T00:00:00.000000Z";

  static std::vector<std::string> keys(const Json& record) {
    std::vector<std::string> names;
    for (auto it = record.begin(); it != record.end(); ++it) names.push_back(it.key());
    return names;
  }

  void add_scene(const std::string& id, const std::string& chapter, const std::string& title = "S", int sequence = 0,
                 int words = 0) {
    exec("INSERT INTO scenes (id, chapter_id, title, sequence, word_count, created_at, updated_at) VALUES ('" + id +
         "', '" + chapter + "', '" + title + "', " + std::to_string(sequence) + ", " + std::to_string(words) + ", '" +
         kEarlier + "', '" + kEarlier + "')");
  }

  void add_perspective(const std::string& id, const std::string& scene, const std::string& book,
                       const std::string& chapter, int sequence = 0) {
    exec(
        "INSERT INTO scene_perspectives (id, scene_id, book_id, chapter_id, title, content, sequence, created_at, "
        "updated_at) VALUES ('" +
        id + "', '" + scene + "', '" + book + "', '" + chapter + "', 'P', 'secret text', " + std::to_string(sequence) +
        ", '" + kEarlier + "', '" + kEarlier + "')");
  }

  std::string add_character(const std::string& project, const std::string& name) {
    return ok("create_character", {{"projectId", project}, {"name", name}})["id"].get<std::string>();
  }

  std::string add_place(const std::string& project, const std::string& name) {
    return ok("create_place", {{"projectId", project}, {"name", name}})["id"].get<std::string>();
  }

  // Names of a list of records, in list order, joined with ",".
  static std::string names(const Json& list, const char* key = "name") {
    std::string out;
    for (const Json& item : list) out += (out.empty() ? "" : ",") + item[key].get<std::string>();
    return out;
  }
};

}  // namespace qt::testing
