/*
 * Starts a child process wired to two pipes and trades newline-ended text with it. Requests go out
 * through send(), and read_line() cuts answers from a buffer that keeps whatever a read brought
 * beyond the current line. finish() closes the child's input before waiting, while kill_now() ends
 * it by signal; both set pid_ back to -1, so the destructor does not kill or wait a second time.
 */
#include "runner_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <stdexcept>

namespace qt::testing {

RunnerProcess::RunnerProcess(const std::filesystem::path& data_dir) {
  // A write to a runner that was just killed must fail, not end the test.
  std::signal(SIGPIPE, SIG_IGN);
  int in[2], out[2];
  // Close-on-exec keeps these ends out of other runners started meanwhile; a stray copy of the
  // write end would hold a runner's input open after finish() closes ours. dup2() clears the flag
  // on the copies the child needs.
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  std::string dir = data_dir.string();
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    dup2(in[0], STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, STDERR_FILENO);
    execl(QUORVEL_INVOKE_PATH, QUORVEL_INVOKE_PATH, "--data-dir", dir.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(in[0]);
  // As long as the parent held this write end, read_line() would not see the end of the output.
  close(out[1]);
  to_child_ = in[1];
  from_child_ = out[0];
}

RunnerProcess::~RunnerProcess() {
  if (pid_ > 0) kill_now();
  if (to_child_ >= 0) close(to_child_);
  if (from_child_ >= 0) close(from_child_);
}

bool RunnerProcess::send(const std::string& line) {
  std::string text = line + "\n";
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t wrote = write(to_child_, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    done += static_cast<std::size_t>(wrote);
  }
  return true;
}

std::optional<std::string> RunnerProcess::read_line() {
  for (;;) {
    std::size_t cut = buffer_.find('\n');
    if (cut != std::string::npos) {
      std::string line = buffer_.substr(0, cut);
      buffer_.erase(0, cut + 1);
      return line;
    }
    char block[65536];
    ssize_t got = read(from_child_, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return std::nullopt;
    buffer_.append(block, static_cast<std::size_t>(got));
  }
}

std::optional<std::string> RunnerProcess::call(const std::string& line) {
  if (!send(line)) return std::nullopt;
  return read_line();
}

int RunnerProcess::finish() {
  if (pid_ <= 0) return -1;
  close(to_child_);
  to_child_ = -1;
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void RunnerProcess::kill_now() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
}

}  // namespace qt::testing
