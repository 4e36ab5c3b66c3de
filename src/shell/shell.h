// The window shell's entry: the builder that run() fills in and the run
// operation that owns the GTK main loop. No GTK header is needed here; the
// GTK/WebKitGTK file set (gtk_shell.cpp) implements run_shell().
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "lib/result.h"
#include "shell/app_context.h"

namespace qt::shell {

// What run() registers before the context exists, in registration order.
struct ShellBuilder {
  std::vector<std::string> plugins;     // plugin names the bridge may route to
  std::function<void()> setup_hook;     // runs once, on the main thread, after window "main" exists
  bool dispatch_table = false;          // application commands reach the dispatch table
};

ShellBuilder& register_plugin(ShellBuilder& builder, std::string name);

struct ShellOptions {
  bool automation = false;  // allow WebDriver control ("--automation")
};

// Takes "--automation" from the command line; other arguments are left to GTK.
ShellOptions parse_shell_options(const std::vector<std::string>& arguments);

// Creates window "main" at the first turn of the event loop, runs the setup
// hook, then the loop on the calling (main) thread until the window closes.
// Fails when the shell cannot start (no display); returns when the app ends.
Result<void> run_shell(ShellBuilder builder, AppContext context, ShellOptions options, int& argc, char**& argv);

}  // namespace qt::shell
