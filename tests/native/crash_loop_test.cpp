// Words lost to a crash: a driver feeds the headless runner a stream like the
// editor's autosave (update_scene and update_perspective over several texts,
// growing and shrinking, now and then a large one), logs every acknowledged
// write and kills the runner with SIGKILL at a random moment, often with
// lines still in flight. After each restart the file is intact, every text
// holds its last acknowledged version or a later one that was sent (never an
// older or a torn one), and the writing sessions' net words match the stored
// word counts.
//
// QUORVEL_KILL_CYCLES (default 20) and QUORVEL_SEED set the run's length and
// its random choices; the long run (scripts/soak.sh) gives more cycles.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <random>

#include "app/dispatch.h"
#include "runner_process.h"
#include "workspace.h"

namespace qt::testing {
namespace {

int env_number(const char* name, int fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::atoi(text) : fallback;
}

Json answer(RunnerProcess& runner, const std::string& command, const Json& args) {
  std::optional<std::string> line = runner.call(Json{{"cmd", command}, {"args", args}}.dump());
  if (!line) throw std::runtime_error(command + ": the runner ended");
  Json reply = Json::parse(*line);
  if (!reply.contains("ok")) throw std::runtime_error(command + " failed: " + *line);
  return reply["ok"];
}

// One text the stream writes: a scene or a perspective, and every version sent.
struct Target {
  std::string command;  // update_scene or update_perspective
  std::string table;    // scenes or scene_perspectives
  std::string id;
  std::vector<std::string> sent;  // version i is sent[i]; "" before any
  std::size_t acknowledged = 0;   // the last version answered ok (0: none yet)
};

class CrashLoop : public ::testing::Test {
 protected:
  void SetUp() override { dir = make_temp_dir("quorvel-crash"); }
  void TearDown() override { std::filesystem::remove_all(dir); }

  std::string text_for(std::size_t target, std::size_t version) {
    // Sizes from a line to about 200 KB, so some saves outgrow a page and the journal.
    std::size_t words = random() % 8 == 0 ? 20'000 + random() % 20'000 : random() % 3'000;
    std::string text = "<p>t" + std::to_string(target) + "v" + std::to_string(version);
    for (std::size_t i = 0; i < words; ++i) text += i % 97 == 0 ? "</p><p>word" : " word";
    return text + "</p>";
  }

  std::string save_line(std::size_t index) {
    Target& target = targets[index];
    std::string text = text_for(index, target.sent.size());
    target.sent.push_back(text);
    return Json{{"cmd", target.command}, {"args", {{"id", target.id}, {"content", text}}}}.dump();
  }

  void check_after_restart(int cycle) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "quorvel.db").c_str(), &db), SQLITE_OK);
    EXPECT_EQ(raw_rows(db, "PRAGMA integrity_check"), "ok") << "cycle " << cycle;
    EXPECT_EQ(raw_rows(db, "PRAGMA foreign_key_check"), "") << "cycle " << cycle;
    for (Target& target : targets) {
      std::string stored = raw_rows(db, "SELECT content FROM " + target.table + " WHERE id = '" + target.id + "'");
      if (stored == "~") stored = "";  // no text saved yet
      auto found = std::find(target.sent.begin(), target.sent.end(), stored);
      ++checked;
      if (found == target.sent.end()) {
        ++lost;
        ADD_FAILURE() << "cycle " << cycle << ": " << target.id << " holds a text never sent (torn?), " << stored.size()
                      << " bytes: " << stored.substr(0, 80);
      } else if (static_cast<std::size_t>(found - target.sent.begin()) < target.acknowledged) {
        ++lost;
        ADD_FAILURE() << "cycle " << cycle << ": " << target.id << " went back to version "
                      << (found - target.sent.begin()) << " after version " << target.acknowledged
                      << " was acknowledged";
      } else {
        // What is stored is the newest state from here on.
        target.acknowledged = static_cast<std::size_t>(found - target.sent.begin());
      }
    }
    std::string words =
        raw_rows(db,
                 "SELECT (SELECT COALESCE(SUM(words_added - words_removed), 0) FROM writing_sessions),"
                 " (SELECT SUM(word_count) FROM scenes) + (SELECT SUM(word_count) FROM scene_perspectives)");
    std::size_t bar = words.find('|');
    EXPECT_EQ(words.substr(0, bar), words.substr(bar + 1))
        << "cycle " << cycle << ": session words against stored counts";
    sqlite3_close(db);
  }

  std::uint64_t random() { return rng(); }

  std::filesystem::path dir;
  std::mt19937_64 rng{static_cast<std::uint64_t>(env_number("QUORVEL_SEED", 20261216))};
  std::vector<Target> targets;
  std::size_t checked = 0, lost = 0;
};

TEST_F(CrashLoop, KilledRunnerKeepsEveryAcknowledgedText) {
  const int cycles = env_number("QUORVEL_KILL_CYCLES", 20);
  {
    RunnerProcess runner(dir);
    std::string project = answer(runner, "create_project", {{"title", "Crash"}, {"genres", Json::array()}})["id"];
    std::string book = answer(runner, "create_book", {{"projectId", project}, {"title", "B"}})["id"];
    std::string chapter = answer(runner, "create_chapter", {{"bookId", book}, {"title", "C"}})["id"];
    for (int i = 0; i < 4; ++i) {
      std::string scene = answer(runner, "create_scene", {{"chapterId", chapter}, {"title", "S"}})["id"];
      targets.push_back({"update_scene", "scenes", scene, {""}, 0});
      if (i < 2) {
        std::string perspective =
            answer(runner, "create_perspective", {{"sceneId", scene}, {"bookId", book}, {"chapterId", chapter}})["id"];
        targets.push_back({"update_perspective", "scene_perspectives", perspective, {""}, 0});
      }
    }
    ASSERT_EQ(runner.finish(), 0);
  }

  std::size_t acknowledged_writes = 0, in_flight_at_kill = 0;
  auto started = std::chrono::steady_clock::now();
  for (int cycle = 1; cycle <= cycles; ++cycle) {
    RunnerProcess runner(dir);
    answer(runner, "list_projects", Json::object());  // set-up done, a hot journal rolled back
    if (cycle > 1) check_after_restart(cycle - 1);
    if (::testing::Test::HasFailure()) break;
    // Some saves answered one by one, then a burst sent without waiting and the kill inside it.
    std::size_t steady = random() % 30;
    for (std::size_t i = 0; i < steady; ++i) {
      std::size_t index = random() % targets.size();
      std::optional<std::string> reply = runner.call(save_line(index));
      ASSERT_TRUE(reply) << "the runner ended by itself in cycle " << cycle;
      ASSERT_TRUE(reply->starts_with(R"({"ok":)")) << "cycle " << cycle << ": " << reply->substr(0, 200);
      targets[index].acknowledged = targets[index].sent.size() - 1;
      ++acknowledged_writes;
    }
    std::vector<std::pair<std::size_t, std::size_t>> burst;  // target, version
    for (std::size_t i = 0, n = 1 + random() % 6; i < n; ++i) {
      std::size_t index = random() % targets.size();
      if (!runner.send(save_line(index))) break;
      burst.emplace_back(index, targets[index].sent.size() - 1);
    }
    usleep(static_cast<useconds_t>(random() % 40'000));
    runner.kill_now();
    // Answers written before the kill are acknowledgements too.
    std::size_t answered = 0;
    while (answered < burst.size()) {
      std::optional<std::string> reply = runner.read_line();
      if (!reply) break;
      ASSERT_TRUE(reply->starts_with(R"({"ok":)")) << "cycle " << cycle << ": " << reply->substr(0, 200);
      // Answers come in the order the lines were sent.
      Target& target = targets[burst[answered].first];
      target.acknowledged = std::max(target.acknowledged, burst[answered].second);
      ++answered;
      ++acknowledged_writes;
    }
    in_flight_at_kill += burst.size() - answered;
  }
  {
    RunnerProcess runner(dir);
    answer(runner, "list_projects", Json::object());
    check_after_restart(cycles);
    EXPECT_EQ(runner.finish(), 0);
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf(
      "crash loop: %d cycles in %.1f s, %zu writes acknowledged, %zu in flight at a kill, %zu texts checked, "
      "%zu lost\n",
      cycles, seconds, acknowledged_writes, in_flight_at_kill, checked, lost);
  EXPECT_EQ(lost, 0u);
}

}  // namespace
}  // namespace qt::testing
