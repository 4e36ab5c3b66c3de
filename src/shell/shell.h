// The window shell's entry: the builder that run_app() fills in, the run
// operation that owns the GTK main loop, and the platform-neutral rules the
// GTK/WebKitGTK file set (gtk_shell.cpp) follows: the path scopes, which
// navigations the window takes and how closing the window goes. No GTK header
// is needed here; gtk_shell.cpp implements run_shell().
//
// Threading: everything here runs on the main thread.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "lib/result.h"
#include "shell/app_context.h"
#include "shell/path_scope.h"

namespace qt::shell {

// What run_app() registers before the context exists, in registration order.
struct ShellBuilder {
  std::vector<std::string> plugins;  // plugin names the bridge may route to
  std::function<void()> setup_hook;  // runs once, on the main thread, after window "main" exists
};

ShellBuilder& register_plugin(ShellBuilder& builder, std::string name);

struct ShellOptions {
  bool automation = false;  // allow WebDriver control ("--automation")
};

// Takes "--automation" from the command line; other arguments are left to GTK.
ShellOptions parse_shell_options(const std::vector<std::string>& arguments);

// The fs scope (the context's global "fs" scope) and the asset scope (its
// security settings) compiled against the canonical `data_dir`; patterns that
// do not compile are left out. Without a data directory nothing is in scope.
std::unique_ptr<Scopes> make_scopes(const AppContext& context, const std::optional<std::filesystem::path>& data_dir);

// What the window does with a navigation of its main frame or a request for a
// new window.
enum class NavigationVerdict {
  stay,             // load it in the window
  open_in_browser,  // refuse it here, show it in the system browser
  refuse,           // refuse it, show it nowhere
};

// `target` is the address asked for; `new_window` for a request to open one;
// `clicked` when the author clicked a link or otherwise asked for it. Only our
// own pages (`own_prefix`, "quorvel://localhost/") and the blank pages stay in
// the window; a clicked http(s) link opens in the browser; the rest is refused.
NavigationVerdict decide_navigation(std::string_view target, std::string_view own_prefix, bool new_window,
                                    bool clicked);

// True when `dri_dir` (normally "/dev/dri") holds no render node
// ("renderD..."): GL is then a software rasterizer, on which the web view's
// GPU painting costs more time and memory than painting on the CPU. A missing
// or unreadable folder counts as none.
bool lacks_render_node(const std::filesystem::path& dri_dir);

// Closing window "main": the page first stores its unsaved text through its
// own save queue, then unloads; the window waits (bounded) for calls in
// flight, such as that last save, before the loop ends. The GTK side feeds it
// events and carries out what each answers.
class CloseSequence {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr auto kSettle = std::chrono::milliseconds(300);  // a save can arrive just after "close"
  static constexpr auto kGrace = std::chrono::seconds(5);          // longest wait for calls in flight

  enum class OnRequest { flush_page, quit_now };
  // The author or the window manager asked to close: the first time the page
  // is asked to flush; a second request while closing ends the loop at once.
  OnRequest close_requested();

  // The page answered the flush, failed it or ran out of time: true the first
  // time, when its unload should start.
  bool page_flushed();

  enum class OnClose { ignore, hide_window, destroy_window };
  // The view reported "close": after our own request the window hides and
  // waits; closed from outside (WebDriver) the page is gone at once. Ignored
  // once closing.
  OnClose view_closed(Clock::time_point now);

  // Polled while closing: true once no call is in flight after the settle
  // time, or when the grace time is over.
  bool may_quit(Clock::time_point now, int in_flight) const;

  bool closing() const { return closing_; }

 private:
  bool requested_ = false;
  bool unload_started_ = false;
  bool closing_ = false;
  Clock::time_point started_;
};

// Creates window "main" at the first turn of the event loop, runs the setup
// hook, then the loop on the calling (main) thread until the window closes.
// Fails when the shell cannot start (no display); returns when the app ends.
Result<void> run_shell(ShellBuilder builder, AppContext context, ShellOptions options, int& argc, char**& argv);

}  // namespace qt::shell
