// Input a hostile page, a damaged file or a careless caller could send: each
// line is refused with an error and changes nothing, through the dispatch
// table as the runner and the bridge read a call, and through the runner
// itself. "Changes nothing" is PRAGMA data_version on a connection of our own,
// which moves whenever another connection commits.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <fstream>
#include <limits>
#include <sstream>

#include "commands/writing_stats.h"
#include "db/sequence.h"
#include "lib/envelope.h"
#include "scenes_fixture.h"

namespace qt::testing {
namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
// A reader that calls itself once for each level would need this many stack frames at once.
constexpr int kDeep = 100'000;

std::string nested_arrays(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// A depth of 2 gives {"a":{"a":1}}.
std::string nested_objects(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += "{\"a\":";
  text += "1";
  return text + std::string(depth, '}');
}

// Binary mode keeps the bytes as the runner wrote them.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Serves the calls whose JSON is well formed. Lines with a repeated key or a raw NUL byte are
// spelled out by hand, because a Json value cannot express them.
std::string line(const std::string& command, const Json& args) { return Json{{"cmd", command}, {"args", args}}.dump(); }

struct Hostile {
  const char* name;
  std::string line;
  std::string error;  // the reply's error text holds this
};

// Builds a workspace in which the next number does not fit in 64 bits, and keeps a second
// connection open to notice commits. The cases depend on the ids and figures set up here, so a
// change in SetUp can turn a refused line into an accepted one.
class HostileInput : public SceneWorkspace {
 protected:
  void SetUp() override {
    SceneWorkspace::SetUp();
    ASSERT_EQ(sqlite3_open((dir / "quorvel.db").c_str(), &watch_), SQLITE_OK);

    // A chapter whose last scene holds the largest number there is, with a
    // two-paragraph scene before it; another chapter with a scene to move in.
    top_ = add_scene(chapter_id, "Top", "One.\n\nTwo.");
    low_ = add_scene(chapter_id, "Low", "Three.\n\nFour.");
    // The largest number goes in through the command itself, so storing it is allowed; only going
    // past it is refused. The other scene gets 5, well below.
    ok("resequence_chapter_scenes",
       {{"chapterId", chapter_id},
        {"scenes", {{{"scene_id", top_}, {"sequence", kMax}}, {{"scene_id", low_}, {"sequence", 5}}}}});
    // The chapter, the scene and the perspective have to be created before the updates further
    // down. Once those have run, another chapter in this book or another perspective on that scene
    // is refused.
    other_chapter_ = add_chapter(book_id, "Elsewhere");
    mover_ = add_scene(other_chapter_, "Mover");
    // No command numbers these at the top; a damaged file or another tool can.
    std::string perspective = add_perspective(low_);
    exec("UPDATE scene_perspectives SET sequence = " + std::to_string(kMax) + " WHERE id = '" + perspective + "'");
    exec("UPDATE books SET sequence = " + std::to_string(kMax) + " WHERE id = '" + book_id + "'");
    exec("UPDATE chapters SET sequence = " + std::to_string(kMax) + " WHERE id = '" + other_chapter_ + "'");
    // Today's figures at the top of the range, for this clock and for the
    // runner's own (its day and the next, should midnight fall in between).
    ok("record_writing_session", {{"wordsAdded", kMax}, {"wordsRemoved", kMax}});
    // OR IGNORE skips a row that would break a uniqueness rule, so a day already recorded by the
    // call above keeps its figures. SQLite's date('now') is the day in UTC.
    for (const char* day : {"date('now')", "date('now', '+1 day')"}) {
      exec(std::string("INSERT OR IGNORE INTO writing_sessions (id, date, words_added, words_removed, save_count) "
                       "VALUES (lower(hex(randomblob(16))), ") +
           day + ", " + std::to_string(kMax) + ", " + std::to_string(kMax) + ", 1)");
    }
  }

  void TearDown() override {
    // Closed before the base fixture ends the workspace. Closing a null handle does nothing, so
    // this also holds when SetUp stopped before opening it.
    sqlite3_close(watch_);
    SceneWorkspace::TearDown();
  }

  // Only values read on the same connection can be compared, and commits made on that connection
  // itself do not move the number. So watch_ must never be used to write. The statement is
  // finalized each time, which leaves no read open between calls.
  std::int64_t data_version() {
    sqlite3_stmt* stmt = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(watch_, "PRAGMA data_version", -1, &stmt, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    std::int64_t version = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    return version;
  }

  // One line read and dispatched as the runner does it.
  Reply call_line(const std::string& text) {
    Result<Envelope> envelope = read_envelope(text);
    // A line refused while its envelope is read never reaches a command. Its error text is wrapped
    // as a Reply, so the tests can treat both kinds of refusal alike.
    if (!envelope) return Reply{false, Json(envelope.error().text)};
    Invocation invocation;
    invocation.command = envelope->command;
    // A line without args, such as {"cmd":"list_projects"}, reaches the command with an empty
    // object.
    invocation.args = envelope->args ? std::move(*envelope->args) : Json::object();
    // Repeated keys inside the arguments are found while the line is read but refused at dispatch,
    // so the finding has to travel along.
    invocation.repeated = std::move(envelope->repeated);
    return dispatch_and_wait(std::move(invocation));
  }

  // Needs the ids from SetUp. Where a line carries a complete call, the rest of it is valid, so
  // that a reader which overlooked the hostile part would go on to write.
  std::vector<Hostile> cases() {
    const std::string deep = nested_arrays(kDeep);
    const std::string overflow = sequence_overflow_text(kMax);
    const std::string too_deep = too_deep_text();
    // Builds the expected refusal of a goal: a count of -5 gives "integer `-5`, expected a goal of
    // at least 1 word" after the command's name.
    auto goal = [](const char* command, std::int64_t count) {
      return std::string("invalid args `wordCount` for command `") + command + "`: invalid value: integer `" +
             std::to_string(count) + "`, expected a goal of at least 1 word";
    };
    const Json new_project = {{"title", "Intruder"}, {"genres", Json::array()}};
    // A complete call that would succeed alone. Followed by a NUL byte, a second object or stray
    // text, it would create the project "Intruder" if the reader stopped after the first object.
    const std::string create_project = line("create_project", new_project);
    // The overflow cases rest on the numbers from SetUp. Splitting the scene at 5 is refused
    // although 6 is free, because the last scene of that chapter already holds the largest number.
    // Both scenes have two paragraphs, so paragraph index 1 is a real place to split. A resequence
    // element may also be a list, as in the second repeated-key case, and it still counts towards
    // the element index. In the session cases one figure is 0, so only the other one can overflow.
    return {
        // Nesting, in every position of a line.
        {"deep value in an unread argument",
         R"({"cmd":"create_project","args":{"x":)" + deep + R"(,"title":"T","genres":[]}})", too_deep},
        {"deep arguments of a command", R"({"cmd":"create_project","args":)" + deep + "}", too_deep},
        {"deep arguments of an unknown command", R"({"cmd":"no_such_command","args":)" + deep + "}", too_deep},
        {"deep key of the envelope before cmd", R"({"x":)" + deep + R"(,"cmd":"list_projects"})", too_deep},
        {"deep key of the envelope after args",
         create_project.substr(0, create_project.size() - 1) + R"(,"z":)" + deep + "}", too_deep},
        {"deep objects",
         R"({"cmd":"create_project","args":{"title":"T","genres":[],"x":)" + nested_objects(kDeep) + "}}", too_deep},
        {"deep list of texts", R"({"cmd":"create_project","args":{"title":"T","genres":)" + deep + "}}", too_deep},
        // The envelope: one object a line, each top-level key once.
        {"cmd given twice", R"({"cmd":"list_projects","cmd":"create_project","args":{"title":"T","genres":[]}})",
         "duplicate field `cmd`"},
        {"args given twice",
         R"({"cmd":"create_project","args":{"title":"A","genres":[]},"args":{"title":"B","genres":[]}})",
         "duplicate field `args`"},
        {"a NUL byte and more after the object", create_project + std::string(1, '\0') + "garbage", kEnvelopeShape},
        {"a NUL byte inside the object",
         R"({"cmd":"create_project",)" + std::string(1, '\0') + R"("args":{"title":"T","genres":[]}})", kEnvelopeShape},
        {"two objects on one line", create_project + " " + create_project, kEnvelopeShape},
        {"an object and more", create_project + " x", kEnvelopeShape},
        // Keys given twice inside a resequence element.
        {"sequence twice in an element",
         R"({"cmd":"resequence_chapter_scenes","args":{"chapterId":")" + chapter_id + R"(","scenes":[{"scene_id":")" +
             low_ + R"(","sequence":1,"sequence":2}]}})",
         "duplicate field `sequence` of struct SceneSequence at element 0"},
        {"scene_id twice in a later element",
         R"({"cmd":"resequence_chapter_scenes","args":{"chapterId":")" + chapter_id + R"(","scenes":[[")" + top_ +
             R"(",1],{"scene_id":")" + low_ + R"(","scene_id":")" + top_ + R"(","sequence":2}]}})",
         "duplicate field `scene_id` of struct SceneSequence at element 1"},
        // Order numbers at the top of the range.
        {"a scene appended after the largest number", line("create_scene", {{"chapterId", chapter_id}, {"title", "X"}}),
         overflow},
        {"the last scene split", line("split_scene", {{"sceneId", top_}, {"paragraphIndex", 1}}), overflow},
        {"a scene split before the last", line("split_scene", {{"sceneId", low_}, {"paragraphIndex", 1}}), overflow},
        {"a scene moved after the largest number",
         line("reparent_scene", {{"sceneId", mover_}, {"targetChapterId", chapter_id}}), overflow},
        {"the last scene moved within its chapter",
         line("reparent_scene", {{"sceneId", top_}, {"targetChapterId", chapter_id}}), overflow},
        {"a perspective added after the largest number",
         line("create_perspective", {{"sceneId", low_}, {"bookId", book_id}, {"chapterId", chapter_id}}), overflow},
        {"a book added after the largest number", line("create_book", {{"projectId", project_id}, {"title", "X"}}),
         overflow},
        {"a chapter added after the largest number", line("create_chapter", {{"bookId", book_id}, {"title", "X"}}),
         overflow},
        {"a chapter moved after the largest number",
         line("reparent_chapter", {{"chapterId", chapter_id}, {"targetBookId", book_id}}), overflow},
        // Numbers no screen sends.
        {"a daily goal of 0", line("upsert_daily_goal", {{"wordCount", 0}}), goal("upsert_daily_goal", 0)},
        {"a negative daily goal", line("upsert_daily_goal", {{"wordCount", -5}}), goal("upsert_daily_goal", -5)},
        {"a monthly goal of 0", line("upsert_monthly_goal", {{"wordCount", 0}, {"goalMonth", "2024-05"}}),
         goal("upsert_monthly_goal", 0)},
        {"the smallest monthly goal", line("upsert_monthly_goal", {{"wordCount", kMin}, {"goalMonth", "2024-05"}}),
         goal("upsert_monthly_goal", kMin)},
        {"words added past today's figure", line("record_writing_session", {{"wordsAdded", 1}, {"wordsRemoved", 0}}),
         session_overflow_text()},
        {"words removed past today's figure", line("record_writing_session", {{"wordsAdded", 0}, {"wordsRemoved", 1}}),
         session_overflow_text()},
    };
  }

  // Sits at the largest sequence in the fixture's chapter; low_ comes before it at 5.
  std::string top_;
  std::string low_;
  std::string other_chapter_;
  // The only scene of the other chapter, there to be moved in after top_.
  std::string mover_;

 private:
  // Opened in SetUp and closed in TearDown; used only to read data_version.
  sqlite3* watch_ = nullptr;
};

TEST_F(HostileInput, EachLineIsRefusedThroughTheDispatchTableAndWritesNothing) {
  for (const Hostile& c : cases()) {
    // Read anew for each case, so that a write is blamed on the line that made it and not on those
    // after it.
    std::int64_t before = data_version();
    Reply reply = call_line(c.line);
    // Cut to 300 characters, because an answer that echoed a deep value would run to hundreds of
    // thousands.
    EXPECT_FALSE(reply.ok) << c.name << " answered " << reply.value.dump().substr(0, 300);
    std::string text = reply.value.is_string() ? reply.value.get<std::string>() : reply.value.dump();
    EXPECT_NE(text.find(c.error), std::string::npos) << c.name << ": " << text.substr(0, 300);
    EXPECT_EQ(data_version(), before) << c.name << " wrote to the database";
  }
  // The same workspace still answers.
  EXPECT_EQ(ok("list_projects").size(), 1u);
}

TEST_F(HostileInput, TheRunnerRefusesEachLineWritesNothingAndGoesOn) {
  std::vector<Hostile> all = cases();
  std::string input;
  // The runner takes one call a line, so no case may contain a line break. The NUL bytes are part
  // of their lines and have to reach it.
  for (const Hostile& c : all) input += c.line + "\n";
  // A good call at the end shows that the refusals before it did not stop the runner.
  input += "{\"cmd\":\"list_projects\"}\n";
  std::filesystem::path in = dir / "stdin.txt";
  std::filesystem::path out = dir / "stdout.txt";
  // The temporary stream is closed at the end of this statement, so the whole input is on disk
  // before the runner starts.
  std::ofstream(in, std::ios::binary) << input;

  std::int64_t before = data_version();
  // The quotes let the paths contain spaces, though not a single quote. The runner's messages on
  // stderr are dropped, so stdout holds the replies alone.
  std::string command = std::string("'") + QUORVEL_INVOKE_PATH + "' --data-dir '" + dir.string() + "' < '" +
                        in.string() + "' > '" + out.string() + "' 2>/dev/null";
  int raw = std::system(command.c_str());
  // system() returns a wait status, not the exit code. A crash, for instance from a stack overflow
  // on the deep lines, shows up here as a signal.
  ASSERT_TRUE(WIFEXITED(raw)) << "the runner did not exit (signal " << WTERMSIG(raw) << ")";
  // Refused calls are answers, not failures of the runner, so it still exits with 0.
  EXPECT_EQ(WEXITSTATUS(raw), 0);
  // The runner has its own connection in another process, so this also covers anything it might
  // commit while starting or ending.
  EXPECT_EQ(data_version(), before) << "the runner wrote to the database";

  std::istringstream replies(read_file(out));
  std::vector<Json> lines;
  for (std::string text; std::getline(replies, text);) lines.push_back(Json::parse(text));
  // One reply for each line and one for the closing call. It has to stop the test here, because
  // the loop pairs replies with cases by position.
  ASSERT_EQ(lines.size(), all.size() + 1);
  for (std::size_t i = 0; i < all.size(); ++i) {
    ASSERT_TRUE(lines[i].contains("err")) << all[i].name << " answered " << lines[i].dump().substr(0, 300);
    EXPECT_NE(lines[i]["err"].get<std::string>().find(all[i].error), std::string::npos)
        << all[i].name << ": " << lines[i].dump().substr(0, 300);
  }
  EXPECT_EQ(lines.back()["ok"].size(), 1u);
}

TEST_F(HostileInput, StoredTextNestedTooDeepReadsAsNone) {
  // A restored file or another tool can store anything in a JSON column.
  std::string character = add_character("Mara");
  // Nested brackets hold no single quote, so the text can be pasted into the statement as it is.
  exec("UPDATE characters SET traits = '" + nested_arrays(kDeep) + "' WHERE id = '" + character + "'");
  exec("INSERT INTO book_layout_settings (book_id, layout_settings, updated_at) VALUES ('" + book_id + "', '" +
       nested_objects(kDeep) + "', 'now')");
  // The calls themselves succeed, so one damaged column does not make the record unreadable. Each
  // falls back to its own empty form: a list for traits, null for the layout.
  EXPECT_EQ(ok("get_character", {{"id", character}})["traits"], Json::array());
  EXPECT_EQ(ok("get_book_layout_settings", {{"bookId", book_id}})["layoutSettings"], nullptr);
}

}  // namespace
}  // namespace qt::testing
