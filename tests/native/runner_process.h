// A headless runner (quorvel-invoke) as a child process with pipes on its
// standard input and output, for the suites that kill it or run several at
// once. Used from one thread per object, except kill(), which may come from
// another.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

namespace qt::testing {

class RunnerProcess {
 public:
  // Starts the runner on `data_dir`; its start-up line goes to /dev/null.
  explicit RunnerProcess(const std::filesystem::path& data_dir);
  ~RunnerProcess();
  RunnerProcess(const RunnerProcess&) = delete;
  RunnerProcess& operator=(const RunnerProcess&) = delete;

  // Writes one line (the '\n' added); false once the runner is gone.
  bool send(const std::string& line);
  // The next answer line, or nullopt at the end of its output.
  std::optional<std::string> read_line();
  // send() then read_line().
  std::optional<std::string> call(const std::string& line);
  // Closes the runner's input and waits for it; its exit status, or -1 when
  // it did not end by itself.
  int finish();
  // SIGKILL, then waits for it.
  void kill_now();
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int to_child_ = -1;
  int from_child_ = -1;
  std::string buffer_;
};

}  // namespace qt::testing
