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
// flight, such as that last save, before the loop ends. When the page answers
// that its text could not be stored, the window stays open and the page asks
// the author to try again or to close anyway; a page that does not answer in
// time is closed as if it had stored everything. The GTK side feeds it events
// and carries out the step each answers.
class CloseSequence {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr auto kSettle = std::chrono::milliseconds(300);  // a save can arrive just after "close"
  static constexpr auto kGrace = std::chrono::seconds(5);          // longest wait for calls in flight

  enum class Step {
    none,        // nothing to do (a late answer, an event of another stage)
    flush_page,  // ask the page to store its text, bounded
    ask_author,  // the page shows its question and answers the author's choice
    unload,      // let the page run its unload handlers; the view's "close" follows
    quit_now,    // end the loop at once
  };

  // The author or the window manager asked to close: with the window open the
  // page is asked to flush; while the question is shown the window closes as
  // by "Close anyway"; while the page flushes or unloads, or calls are still
  // finishing, the loop ends at once.
  Step close_requested();

  // `none`: the call failed or its time ran out.
  enum class Flush { saved, failed, none };
  // The page's answer to the flush: stored or no answer unloads; failed asks
  // the author. Only the first answer of each flush counts.
  Step page_flushed(Flush answer);

  // `none`: the page could not ask (the call failed), which closes as before.
  enum class Choice { retry, close_anyway, none };
  // The author's answer to the question: "Try again" flushes again (and
  // closes once stored), "Close anyway" unloads without another flush.
  Step author_chose(Choice choice);

  enum class OnClose { ignore, hide_window, destroy_window };
  // The view reported "close": after our own request the window hides and
  // waits; closed from outside (WebDriver) the page is gone at once. Ignored
  // once closing.
  OnClose view_closed(Clock::time_point now);

  // Polled while closing: true once no call is in flight after the settle
  // time, or when the grace time is over.
  bool may_quit(Clock::time_point now, int in_flight) const;

  bool closing() const { return stage_ == Stage::closing; }

 private:
  enum class Stage { open, flushing, asking, unloading, closing };
  Stage stage_ = Stage::open;
  bool requested_ = false;
  Clock::time_point started_;
};

// Creates window "main" at the first turn of the event loop, runs the setup
// hook, then the loop on the calling (main) thread until the window closes.
// Fails when the shell cannot start (no display); returns when the app ends.
Result<void> run_shell(ShellBuilder builder, AppContext context, ShellOptions options, int& argc, char**& argv);

}  // namespace qt::shell
