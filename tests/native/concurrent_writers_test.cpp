// A locked or half-written database: 8 runner processes and 8 threads of this
// process's dispatch table write to one file at once, each mixing scene
// saves, scene creates, canvas saves and goal upserts. No call may fail (no
// "database is locked"), every acknowledged write must be there afterwards
// and the file must pass its checks.
//
// QUORVEL_WRITER_COMMANDS (default 100) sets the commands per writer; the
// long run (scripts/soak.sh) gives more.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

#include "db/schema.h"
#include "runner_process.h"
#include "workspace.h"

namespace qt::testing {
namespace {

// Each writer is a thread that either passes its calls to its own runner process or makes them
// through the dispatch table here. step() picks the call from the command number, and note()
// records it by the same number once it is acknowledged. Every writer has its own slot in a
// vector, so the bookkeeping needs no lock and the database file is what they contend for. After
// the join the main thread compares the slots with the stored rows. A second test holds the write
// lock on a separate connection to check that a blocked call gives up in the end.
constexpr int kProcesses = 8;
constexpr int kThreads = 8;

// Unset and empty both mean 100. Text that does not begin with a number is read by atoi as 0, and
// then no writer sends a command.
int commands_per_writer() {
  const char* text = std::getenv("QUORVEL_WRITER_COMMANDS");
  return text != nullptr && *text != '\0' ? std::atoi(text) : 100;
}

// What one writer was told it had written.
struct Written {
  std::string project;  // its own, for the canvas: a save replaces the project's cards
  std::string scene;
  std::string month;
  std::string last_text;
  // Minus one means that no such write was acknowledged, and the check for it is skipped.
  int last_x = -1;
  int last_goal = -1;
  // Every id is kept, because each create adds a scene, while the other three kinds overwrite
  // their row and only the last value counts.
  std::vector<std::string> created;
  std::vector<std::string> failures;
};

class ConcurrentWriters : public Workspace {
 protected:
  // The i-th call of writer `w`.
  static Json step(const Written& mine, const std::string& chapter, int writer, int i) {
    // note() switches on the same remainder, so the two must change together. With 100 commands
    // each kind runs 25 times, and the last ones are text save 96, create 97, card x 98 and a goal
    // of 100 words.
    switch (i % 4) {
      case 0:
        return {{"cmd", "update_scene"},
                {"args",
                 {{"id", mine.scene},
                  {"content", "<p>writer " + std::to_string(writer) + " save " + std::to_string(i) + "</p>"}}}};
      case 1:
        return {{"cmd", "create_scene"},
                {"args", {{"chapterId", chapter}, {"title", "w" + std::to_string(writer) + "-" + std::to_string(i)}}}};
      case 2:
        return {{"cmd", "save_canvas_positions"},
                {"args",
                 {{"projectId", mine.project},
                  {"positions",
                   {{{"entity_type", "scene"},
                     {"entity_id", mine.scene},
                     {"x", i},
                     {"y", writer},
                     {"width", 200},
                     {"height", 100},
                     {"collapsed", false}}}}}}};
      default:
        return {{"cmd", "upsert_monthly_goal"}, {"args", {{"goalMonth", mine.month}, {"wordCount", i + 1}}}};
    }
  }

  static void note(Written& mine, const Json& call, const Json& value, int i) {
    switch (i % 4) {
      case 0:
        mine.last_text = call["args"]["content"];
        break;
      case 1:
        mine.created.push_back(value["id"]);
        break;
      case 2:
        mine.last_x = i;
        break;
      default:
        mine.last_goal = i + 1;
        break;
    }
  }
};

TEST_F(ConcurrentWriters, SixteenWritersOnOneFileLoseNothingAndNeverLock) {
  const int per_writer = commands_per_writer();
  std::string book = add_book(add_project("Shared"));
  std::string chapter = add_chapter(book);
  // Sized in full before any thread starts, so the reference each thread takes to its slot stays
  // valid.
  std::vector<Written> writers(kProcesses + kThreads);
  for (int w = 0; w < kProcesses + kThreads; ++w) {
    writers[w].project = add_project("Canvas " + std::to_string(w));
    writers[w].scene = ok("create_scene", {{"chapterId", chapter}, {"title", "own " + std::to_string(w)}})["id"];
    // Months run from 2030-01 to 2045-01, one for each writer, so no goal overwrites another's.
    writers[w].month = std::to_string(2030 + w) + "-01";
  }

  auto started = std::chrono::steady_clock::now();
  std::vector<std::thread> threads;
  for (int w = 0; w < kProcesses + kThreads; ++w) {
    // w is captured by value because the loop goes on changing it. The rest can be references, as
    // the threads are joined before those variables end.
    threads.emplace_back([&, w] {
      Written& mine = writers[w];
      std::unique_ptr<RunnerProcess> runner;
      if (w < kProcesses) {
        runner = std::make_unique<RunnerProcess>(dir);
      }
      for (int i = 0; i < per_writer; ++i) {
        Json line = step(mine, chapter, w, i);
        Reply reply;
        if (runner) {
          std::optional<std::string> text = runner->call(line.dump());
          // A runner that has ended cannot answer again, so this writer stops. What it had been
          // told before is still checked.
          if (!text) {
            mine.failures.push_back("the runner ended");
            return;
          }
          Json answer = Json::parse(*text);
          // Success is told by the key and not by its value, since a command may answer ok with
          // null.
          reply.ok = answer.contains("ok");
          reply.value = reply.ok ? answer["ok"] : answer["err"];
        } else {
          reply = dispatch_and_wait({line["cmd"], line["args"], nullptr});
        }
        if (!reply.ok) {
          mine.failures.push_back(line["cmd"].get<std::string>() + ": " + reply.value.dump());
          // A failed call is not noted, so the check expects the last acknowledged value and not
          // the last one sent.
          continue;
        }
        note(mine, line, reply.value, i);
      }
      if (runner && runner->finish() != 0) mine.failures.push_back("the runner exited with an error");
    });
  }
  for (std::thread& t : threads) t.join();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  std::size_t failures = 0, locked = 0, checked = 0, lost = 0;
  for (int w = 0; w < kProcesses + kThreads; ++w) {
    const Written& mine = writers[w];
    for (const std::string& failure : mine.failures) {
      ++failures;
      locked += failure.find("locked") != std::string::npos;
      ADD_FAILURE() << "writer " << w << ": " << failure;
    }
    auto expect = [&](const std::string& found, const std::string& wanted, const char* what) {
      ++checked;
      if (found == wanted) return;
      ++lost;
      ADD_FAILURE() << "writer " << w << " " << what << ": found " << found << ", wanted " << wanted;
    };
    if (!mine.last_text.empty())
      expect(rows("SELECT content FROM scenes WHERE id = '" + mine.scene + "'"), mine.last_text, "scene text");
    for (const std::string& id : mine.created)
      expect(rows("SELECT count(*) FROM scenes WHERE id = '" + id + "'"), "1", "created scene");
    // x is stored as a real number; the cast makes 98.0 print as 98, to match the text of the
    // integer.
    if (mine.last_x >= 0)
      expect(rows("SELECT CAST(x AS INTEGER) FROM canvas_positions WHERE project_id = '" + mine.project + "'"),
             std::to_string(mine.last_x), "canvas card");
    if (mine.last_goal >= 0)
      expect(rows("SELECT word_count FROM writing_goals WHERE type = 'monthly' AND goal_month = '" + mine.month + "'"),
             std::to_string(mine.last_goal), "monthly goal");
  }
  EXPECT_EQ(rows("PRAGMA integrity_check"), "ok");
  EXPECT_EQ(rows("PRAGMA foreign_key_check"), "");
  const int calls = (kProcesses + kThreads) * per_writer;
  std::printf(
      "concurrent writers: %d processes + %d threads x %d commands, %d calls in %.1f s (%.0f/s), "
      "%zu acknowledged writes checked, %zu lost, %zu failed, %zu lock errors\n",
      kProcesses, kThreads, per_writer, calls, seconds, calls / seconds, checked, lost, failures, locked);
}

// Waiting for a writer still ends: after the 5-second busy time-out the call fails with the
// engine's text and writes nothing. The pool's clock moves 250 ms at each reading, so the wait
// runs out on the pool's clock after some twenty looks instead of five real seconds.
TEST_F(ConcurrentWriters, AWriterHeldPastTheBusyTimeOutGetsTheLockedError) {
  // Shared with the clock, which the pool keeps after this function's locals are gone, and atomic
  // so that readings from several threads all count.
  auto readings = std::make_shared<std::atomic<std::int64_t>>(0);
  PoolOptions options;
  options.clock = [readings, start = std::chrono::steady_clock::now()] {
    return start + std::chrono::milliseconds(250) * readings->fetch_add(1);
  };
  auto pool = init_pool((dir / "quorvel.db").string(), options);
  ASSERT_TRUE(pool) << pool.error().text;
  state->pool = std::move(*pool);
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "quorvel.db").c_str(), &holder), SQLITE_OK);
  // IMMEDIATE takes the write lock at once, without any write, so the call below finds it held
  // from its first attempt.
  ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  const std::int64_t before = readings->load();
  std::string error = err("create_project", {{"title", "Blocked"}, {"genres", Json::array()}});
  // Only readings made during the call count. Five seconds on this clock are 20 readings of 250
  // ms.
  auto waited = std::chrono::milliseconds(250) * (readings->load() - before);
  // The lock is released before the checks, so a failed expectation cannot leave it held.
  sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(holder);
  EXPECT_EQ(error, "error returned from database: (code: 5) database is locked");
  EXPECT_GE(waited, std::chrono::seconds(5)) << "the call gave up before the busy time-out had passed";
  EXPECT_EQ(rows("SELECT count(*) FROM projects"), "0");
}

}  // namespace
}  // namespace qt::testing
