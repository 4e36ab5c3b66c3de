// Start-up as the headless runner performs it: the same set-up as the app.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>

#include "workspace.h"

namespace qt::testing {
namespace {

struct RunResult {
  // Stays -1 if the shell did not exit normally, a value no real exit status can have.
  int status = -1;
  std::string out;
  std::string err;
};

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Inside single quotes the shell treats no character as special except the closing quote. Each
// quote in the text therefore ends the string, adds an escaped quote and opens it again: `a'b`
// becomes `'a'\''b'`.
std::string shell_quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

class Startup : public ::testing::Test {
 protected:
  void SetUp() override { scratch = make_temp_dir("quorvel-startup"); }
  void TearDown() override { std::filesystem::remove_all(scratch); }

  // Runs the program once, with files standing in for its three streams. The redirections empty
  // the output files each time, so a result holds only the output of its own run.
  RunResult run_invoke(const std::filesystem::path& data_dir, const std::string& input) {
    {
      // The enclosing block closes the stream, so the whole input is on disk before the child
      // opens the file.
      std::ofstream in(scratch / "stdin.txt", std::ios::binary);
      in << input;
    }
    std::string command = shell_quote(QUORVEL_INVOKE_PATH) + " --data-dir " + shell_quote(data_dir.string()) + " < " +
                          shell_quote((scratch / "stdin.txt").string()) + " > " +
                          shell_quote((scratch / "stdout.txt").string()) + " 2> " +
                          shell_quote((scratch / "stderr.txt").string());
    int raw = std::system(command.c_str());
    RunResult result;
    // `std::system` returns a wait status and not the exit code itself; an exit with 101, for
    // example, has to be unpacked before it compares equal to 101.
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = read_file(scratch / "stdout.txt");
    result.err = read_file(scratch / "stderr.txt");
    return result;
  }

  std::filesystem::path scratch;
};

TEST_F(Startup, FirstStartCreatesTheFolderAndLaterStartsReuseIt) {
  // None of the three folders exists yet, so the first start has to create the parents too.
  auto data = scratch / "deep" / "er" / "app";
  RunResult first = run_invoke(data, "");
  EXPECT_EQ(first.status, 0);
  EXPECT_EQ(first.err, "Database initialized at \"" + (data / "quorvel.db").string() + "\"\n");
  EXPECT_TRUE(std::filesystem::exists(data / "quorvel.db"));
  RunResult again = run_invoke(data, "{\"cmd\":\"list_projects\"}\n");
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(again.err, first.err);
  EXPECT_EQ(again.out, "{\"ok\":[]}\n");
}

TEST_F(Startup, QuotesAndEscapesThePath) {
  auto data = scratch / "with space \"quote\" back\\slash";
  RunResult result = run_invoke(data, "");
  EXPECT_EQ(result.status, 0);
  // The message escapes quotes and backslashes in the path with a backslash. The path must first
  // reach the program unchanged, which `shell_quote` sees to.
  std::string escaped = scratch.string() + "/with space \\\"quote\\\" back\\\\slash/quorvel.db";
  EXPECT_EQ(result.err, "Database initialized at \"" + escaped + "\"\n");
}

TEST_F(Startup, UnwritableFolderIsFatal) {
  // A regular file where the folder should be: nothing can be created below it, even as root.
  std::ofstream(scratch / "blocker") << "x";
  RunResult result = run_invoke(scratch / "blocker" / "app", "{\"cmd\":\"list_projects\"}\n");
  EXPECT_EQ(result.status, 101);
  // `rfind` with position 0 can only match at the start, so this tests a prefix and leaves the
  // system's own wording open.
  EXPECT_EQ(result.err.rfind("Failed to initialize database: ", 0), 0u) << result.err;
  // The waiting request gets no answer: start-up fails before any line is served.
  EXPECT_EQ(result.out, "");
}

TEST_F(Startup, FileThatIsNotADatabaseIsFatalAndUntouched) {
  auto data = scratch / "app";
  std::filesystem::create_directories(data);
  const std::string garbage(4096, 'G');
  std::ofstream(data / "quorvel.db", std::ios::binary) << garbage;
  RunResult result = run_invoke(data, "");
  EXPECT_EQ(result.status, 101);
  // 26 is SQLite's result code for a file that is not a database.
  EXPECT_EQ(result.err.rfind("Failed to initialize database: error returned from database: (code: 26) ", 0), 0u)
      << result.err;
  EXPECT_EQ(read_file(data / "quorvel.db"), garbage);
  EXPECT_FALSE(std::filesystem::exists(data / "quorvel.db-journal"));
}

TEST_F(Startup, RunnerAnswersEveryLineInOrder) {
  std::string input =
      "{\"cmd\":\"create_project\",\"args\":{\"title\":\"T\",\"genres\":[]}}\n"
      "not json\n"
      "[1,2]\n"
      "{\"cmd\":\"Create_project\",\"args\":{}}\n"
      "{\"cmd\":\"get_book\",\"args\":{}}\n"
      "{\"cmd\":\"list_projects\"}\n";
  RunResult result = run_invoke(scratch / "app", input);
  EXPECT_EQ(result.status, 0);
  std::vector<Json> lines;
  std::istringstream out(result.out);
  for (std::string line; std::getline(out, line);) lines.push_back(Json::parse(line));
  // Six lines in, six answers out: a line that is not JSON, or not an object, gets an error in its
  // own place and does not stop the runner.
  ASSERT_EQ(lines.size(), 6u) << result.out;
  EXPECT_EQ(lines[0]["ok"]["title"], "T");
  EXPECT_TRUE(lines[1].contains("err"));
  EXPECT_TRUE(lines[2].contains("err"));
  // Command names are case-sensitive, so the capital letter makes this an unknown command.
  EXPECT_EQ(lines[3]["err"], "Command Create_project not found");
  EXPECT_EQ(lines[4]["err"], "invalid args `id` for command `get_book`: command get_book missing required key id");
  // The project made by the first line is visible to the last one, and the failed lines in between
  // added nothing.
  EXPECT_EQ(lines[5]["ok"].size(), 1u);
}

// Lines longer than the runner's read block, blank lines, a CR before the
// newline and a last line without one are all read whole.
TEST_F(Startup, RunnerReadsLinesOfAnySize) {
  // Grows past 3 MiB, counted in bytes. Several characters take two or three bytes in UTF-8, so
  // the edge of a read block may fall inside one, and the title must still come back unchanged.
  std::string title;
  while (title.size() < (3u << 20)) title += "Weiße Nächte — 雪 ";
  std::string input = "\n   \n{\"cmd\":\"create_project\",\"args\":{\"title\":\"" + title +
                      "\",\"genres\":[]}}\r\n\n{\"cmd\":\"list_projects\"}";
  RunResult result = run_invoke(scratch / "app", input);
  EXPECT_EQ(result.status, 0);
  ASSERT_FALSE(result.out.empty());
  EXPECT_EQ(result.out.back(), '\n');
  std::vector<Json> lines;
  std::istringstream out(result.out);
  for (std::string line; std::getline(out, line);) lines.push_back(Json::parse(line));
  // Only the two commands are answered; blank lines, including the one made of spaces, produce no
  // output.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["ok"]["title"], title);
  ASSERT_EQ(lines[1]["ok"].size(), 1u);
  EXPECT_EQ(lines[1]["ok"][0]["title"], title);
  // The closing brackets of the project, the list and the answer prove that the long output was
  // not cut short.
  EXPECT_EQ(result.out.substr(result.out.size() - 4), "}]}\n");
}

}  // namespace
}  // namespace qt::testing
