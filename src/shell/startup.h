// Start-up: builds the shell, the application context and the event loop.
// Lives in the app executable only (it needs the GTK/WebKitGTK file set).
#pragma once

#include <string>
#include <vector>

namespace qt::shell {

// Runs the application on the calling (main) thread and ends the process
// from within: status 0 when the window closes, 101 on a fatal stop. The
// command line carries "--automation" for WebDriver and GTK's own options.
[[noreturn]] void run_app(int argc, char** argv);

}  // namespace qt::shell
