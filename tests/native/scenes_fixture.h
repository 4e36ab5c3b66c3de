// Fixture for scenes, perspectives and revisions: a fresh workspace with one
// project, book and chapter, a fixed clock in UTC, and helpers that add rows of
// the neighbouring tables directly so these tests do not lean on their commands.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "lib/clock.h"
#include "workspace.h"

namespace qt::testing {

class SceneWorkspace : public Workspace {
 protected:
  static constexpr const char* kToday = "2024-05-01";
  static constexpr const char* kMissingRow = "no rows returned by a query that expected to return at least one row";
  static constexpr const char* kForeignKeyFailed =
      "error returned from database: (code: 787) FOREIGN KEY constraint failed";

  void SetUp() override {
    Workspace::SetUp();
    // The tests compare timestamps as text, so the zone is pinned and the caller's own setting
    // kept for TearDown(). tzset() makes the C library take up the new TZ.
    if (const char* zone = std::getenv("TZ")) saved_zone_ = zone;
    setenv("TZ", "UTC0", 1);
    tzset();
    // The clock is fixed before the first rows go in, so scenes a test creates without another
    // set_time() carry stamp(0).
    set_time(0);
    project_id = add_project();
    book_id = add_book(project_id);
    chapter_id = add_chapter(book_id);
  }

  void TearDown() override {
    set_clock_for_tests({});
    if (saved_zone_) {
      setenv("TZ", saved_zone_->c_str(), 1);
    } else {
      // TZ was unset before; putting back an empty string would leave a variable that was not
      // there.
      unsetenv("TZ");
    }
    tzset();
    Workspace::TearDown();
  }

  static std::chrono::system_clock::time_point base_time() {
    using namespace std::chrono;
    return sys_days{year{2024} / 5 / 1} + hours{10};
  }
  // Fixes the clock at `seconds` after 2024-05-01 10:00:00 UTC.
  void set_time(int seconds) {
    auto t = base_time() + std::chrono::seconds(seconds);
    set_clock_for_tests([t] { return t; });
  }
  // Shares base_time() with set_time(), so a row written after set_time(90) compares equal to
  // stamp(90), which is 10:01:30.
  static std::string stamp(int seconds) { return format_timestamp(base_time() + std::chrono::seconds(seconds)); }
  // A clock that moves one millisecond on every reading.
  void use_ticking_clock() {
    // The counter sits behind a shared pointer so that copies of the lambda go on counting
    // together, and is atomic so that two threads cannot get the same reading. The first reading
    // is base_time() plus 1 ms.
    auto ticks = std::make_shared<std::atomic<int>>(0);
    set_clock_for_tests([ticks] { return base_time() + std::chrono::milliseconds(++*ticks); });
  }

  std::string add_scene(const std::string& chapter, const std::string& title,
                        const std::optional<std::string>& content = std::nullopt) {
    Json args = {{"chapterId", chapter}, {"title", title}};
    // Without content the key is left out altogether, which is not the same request as an empty
    // text.
    if (content) args["content"] = *content;
    return ok("create_scene", args)["id"].get<std::string>();
  }
  // `role` goes into the statement as SQL, hence the quotes inside the default; an expression such
  // as NULL can be passed too. `name` is put between quotes as it is, so it must not contain an
  // apostrophe.
  std::string add_character(const std::string& name, const char* role = "'Supporting'") {
    std::string id = new_uuid();
    exec("INSERT INTO characters (id, project_id, name, role, created_at, updated_at) VALUES ('" + id + "', '" +
         project_id + "', '" + name + "', " + role + ", 'now', 'now')");
    return id;
  }
  std::string add_place(const std::string& name) {
    std::string id = new_uuid();
    exec("INSERT INTO places (id, project_id, name, atmosphere, created_at, updated_at) VALUES ('" + id + "', '" +
         project_id + "', '" + name + "', 'misty', 'now', 'now')");
    return id;
  }
  void link_scene(const std::string& scene, const std::string& character, const std::string& place) {
    // No column names here: the values rely on the scene being the first column of both link
    // tables.
    exec("INSERT INTO scene_characters VALUES ('" + scene + "', '" + character + "')");
    exec("INSERT INTO scene_places VALUES ('" + scene + "', '" + place + "')");
  }
  std::string add_perspective(const std::string& scene) {
    return ok("create_perspective", {{"sceneId", scene}, {"bookId", book_id}, {"chapterId", chapter_id}})["id"]
        .get<std::string>();
  }
  void add_card(const std::string& scene, double x, double y) {
    exec("INSERT INTO canvas_positions (id, project_id, entity_type, entity_id, x, y) VALUES ('" + new_uuid() + "', '" +
         project_id + "', 'scene', '" + scene + "', " + std::to_string(x) + ", " + std::to_string(y) + ")");
  }
  void connect(const std::string& from, const std::string& to) {
    exec("INSERT INTO canvas_connections (id, project_id, from_type, from_id, to_type, to_id) VALUES ('" + new_uuid() +
         "', '" + project_id + "', 'scene', '" + from + "', 'scene', '" + to + "')");
  }

  // Makes every `event` (e.g. "INSERT ON canvas_positions") fail until the test ends.
  void inject_fault(const std::string& event, const std::string& when = "") {
    // The number gives the triggers distinct names, so one test can inject several. `when` must be
    // a whole clause, such as "WHEN NEW.sequence = 99". ABORT undoes only the statement that hit
    // the trigger; anything the command wrote earlier is left to its own rollback, which is what
    // the tests check.
    exec("CREATE TRIGGER injected_fault_" + std::to_string(++faults_) + " BEFORE " + event + " " + when +
         " BEGIN SELECT RAISE(ABORT, 'injected fault'); END");
  }

  std::string sessions() { return rows("SELECT date, words_added, words_removed, save_count FROM writing_sessions"); }
  std::string scene_column(const std::string& scene, const std::string& column) {
    // `column` may be an SQL expression over the row, for example "title || '|' || content".
    return rows("SELECT " + column + " FROM scenes WHERE id = '" + scene + "'");
  }

  // Every row these commands can touch, so a failed command can be shown to change nothing.
  std::string everything() {
    // A table missing from this list would let a stray write there pass unnoticed.
    static const std::vector<std::string> tables{"scenes",
                                                 "scene_characters",
                                                 "scene_places",
                                                 "scene_revisions",
                                                 "scene_perspectives",
                                                 "perspective_characters",
                                                 "perspective_places",
                                                 "canvas_positions",
                                                 "canvas_connections",
                                                 "writing_sessions"};
    std::string out;
    for (const std::string& table : tables)
      out += table + ": " + rows("SELECT * FROM " + table + " ORDER BY rowid") + "\n";
    return out;
  }

  static std::vector<std::string> keys_of(const Json& record) {
    std::vector<std::string> keys;
    // Keeps the record's own key order, so comparing the result also pins the order of the reply's
    // fields.
    for (const auto& item : record.items()) keys.push_back(item.key());
    return keys;
  }

  std::string project_id;
  std::string book_id;
  std::string chapter_id;

 private:
  std::optional<std::string> saved_zone_;
  int faults_ = 0;
};

}  // namespace qt::testing
