// quorvel-invoke: runs application commands without a window, for tests.
//
//   quorvel-invoke --data-dir DIR
//
// Sets up DIR/quorvel.db exactly as the app does, then reads one JSON object a
// line, {"cmd": NAME, "args": {...}}, dispatches it through the command table,
// waits for the answer and prints {"ok": VALUE} or {"err": TEXT} on one line.
// A line that is not exactly one such object (a NUL byte, a second value, a
// key given twice, nesting past the bound) answers {"err": TEXT}.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "app/dispatch.h"
#include "app/setup.h"
#include "lib/envelope.h"

namespace {

void print_line(const qt::Json& line) {
  std::string text = line.dump(-1, ' ', false, qt::Json::error_handler_t::replace);
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void print_error(const std::string& text) { print_line(qt::Json{{"err", text}}); }

void handle_line(const std::string& line) {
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
  print_line(result.ok ? qt::Json{{"ok", result.value}} : qt::Json{{"err", result.value}});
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
  std::string line;
  while (std::getline(std::cin, line)) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    handle_line(line);
  }
  return 0;
}
