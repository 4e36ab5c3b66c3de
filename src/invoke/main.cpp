// quorvel-invoke: runs application commands without a window, for tests.
//
//   quorvel-invoke --data-dir DIR
//
// Sets up DIR/quorvel.db exactly as the app does, then reads one JSON object a
// line, {"cmd": NAME, "args": {...}}, dispatches it through the command table,
// waits for the answer and prints {"ok": VALUE} or {"err": TEXT} on one line.
// A line that is not exactly one such object (a NUL byte, a second value, a
// key given twice, nesting past the bound) answers {"err": TEXT}.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "app/dispatch.h"
#include "app/setup.h"
#include "lib/envelope.h"

namespace {

constexpr std::size_t kReadBlock = 1 << 20;

// Standard input read in large blocks, handed out a line at a time without
// its '\n'; a last line without one still counts.
class LineReader {
 public:
  // The next line, or false at the end of input (or a read error).
  bool next(std::string_view& line) {
    for (;;) {
      std::size_t cut = buffer_.find('\n', scanned_);
      if (cut != std::string::npos) {
        line = std::string_view(buffer_).substr(start_, cut - start_);
        start_ = scanned_ = cut + 1;
        return true;
      }
      scanned_ = buffer_.size();
      if (ended_) {
        if (start_ == buffer_.size()) return false;
        line = std::string_view(buffer_).substr(start_);
        start_ = scanned_ = buffer_.size();
        return true;
      }
      fill();
    }
  }

 private:
  void fill() {
    // Lines already handed out are dropped before the buffer grows.
    buffer_.erase(0, start_);
    scanned_ -= start_;
    start_ = 0;
    std::size_t used = buffer_.size();
    buffer_.resize(used + kReadBlock);
    ssize_t got;
    do {
      got = ::read(STDIN_FILENO, buffer_.data() + used, kReadBlock);
    } while (got < 0 && errno == EINTR);
    buffer_.resize(used + (got > 0 ? static_cast<std::size_t>(got) : 0));
    if (got <= 0) ended_ = true;
  }

  std::string buffer_;
  std::size_t start_ = 0;    // first byte of the next line
  std::size_t scanned_ = 0;  // bytes from start_ on already searched for '\n'
  bool ended_ = false;
};

void write_line(std::string& text) {
  text += '\n';
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

void print_line(const qt::Json& line) {
  std::string text = line.dump(-1, ' ', false, qt::Json::error_handler_t::replace);
  write_line(text);
}

void print_error(const std::string& text) { print_line(qt::Json{{"err", text}}); }

void handle_line(std::string_view line) {
  qt::Result<qt::Envelope> request = qt::read_envelope(line);
  if (!request) {
    print_error(request.error().text);
    return;
  }
  qt::Invocation invocation;
  invocation.command = std::move(request->command);
  invocation.args = request->args ? std::move(*request->args) : qt::Json::object();
  invocation.repeated = std::move(request->repeated);
  qt::Reply result = qt::dispatch_and_wait(std::move(invocation));
  if (!result.ok) return print_line(qt::Json{{"err", std::move(result.value)}});
  std::string text;
  qt::append_ok_reply(text, std::move(result));
  write_line(text);
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<std::filesystem::path> data_dir;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--data-dir") == 0 && i + 1 < argc) {
      data_dir = std::filesystem::absolute(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: quorvel-invoke --data-dir DIR\n");
      return 2;
    }
  }
  if (!data_dir) {
    std::fprintf(stderr, "usage: quorvel-invoke --data-dir DIR\n");
    return 2;
  }
  qt::setup_hook(data_dir, stderr);
  LineReader input;
  std::string_view line;
  while (input.next(line)) {
    if (line.find_first_not_of(" \t\r") == std::string_view::npos) continue;
    handle_line(line);
  }
  return 0;
}
