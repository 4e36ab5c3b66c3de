// The shell's platform-neutral rules: the scopes it builds from the context,
// which navigations window "main" takes, whether the machine has a GPU to
// paint with, and the steps of closing it.
#include <gtest/gtest.h>

#include "shell/shell.h"
#include "workspace.h"

namespace qt::shell {
namespace {

namespace fs = std::filesystem;

// Checks decisions that need no window, mostly as tables of inputs and expected verdicts. Scopes
// and the GPU check work on temporary directories, while navigation is a plain function of its
// four arguments. Closing is a state machine, so `steps_of` feeds it a line of events and
// `step_name` turns each answer into a word, which lets one row describe a whole closing as two
// strings. Its waiting times are tested with time points passed in, so nothing sleeps.
TEST(ShellScopes, FollowTheGrantsAndTheAssetSetting) {
  fs::path dir = qt::testing::make_temp_dir("shell-core");
  fs::path data = canonical_path(dir / "app.quorvel.tindlewick");
  fs::create_directories(data);
  auto context = build_app_context(AssetSet{});
  ASSERT_TRUE(context);
  // Given the path as it was joined, not the canonical one; the check below wants the canonical
  // form back.
  std::unique_ptr<Scopes> scopes = make_scopes(*context, dir / "app.quorvel.tindlewick");
  EXPECT_EQ(scopes->app_data_dir(), data);
  struct Case {
    fs::path path;
    bool fs_allowed;
    bool asset_allowed;
  };
  // File commands reach the data directory and all the rows below it, while the asset scope opens
  // only `uploads`. The sibling directory shows that the parent is not included.
  const Case cases[] = {
      {data, true, false},
      {data / "exports" / "book.epub", true, false},
      {data / "uploads" / "p" / "cover.png", true, true},
      {data.parent_path() / "other", false, false},
      {"/etc/passwd", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(scopes->fs_allows(c.path), c.fs_allowed) << c.path;
    EXPECT_EQ(scopes->asset_allows(c.path), c.asset_allowed) << c.path;
  }

  // Without a data directory `$APPDATA` has nothing to stand for. The scopes must then refuse,
  // even for a path under `uploads` like the one both allowed above.
  std::unique_ptr<Scopes> nothing = make_scopes(*context, std::nullopt);
  EXPECT_FALSE(nothing->fs_allows(data / "uploads" / "a.png"));
  EXPECT_FALSE(nothing->asset_allows(data / "uploads" / "a.png"));
  fs::remove_all(dir);
}

TEST(Navigation, OnlyOurOwnPagesStayInTheWindow) {
  constexpr std::string_view kOwn = "quorvel://localhost/";
  struct Case {
    const char* target;
    bool new_window;
    bool clicked;
    NavigationVerdict verdict;
  };
  // Leaving for the browser takes both an http or https address and a click. The same https
  // address is opened with a click and refused without one, and a click does not help `file:`,
  // `mailto:` or `javascript:`.
  const Case cases[] = {
      {"quorvel://localhost/", false, false, NavigationVerdict::stay},
      {"quorvel://localhost/#/project/1", false, true, NavigationVerdict::stay},
      {"about:blank", false, false, NavigationVerdict::stay},
      {"about:srcdoc", false, false, NavigationVerdict::stay},
      {"https://example.org/", false, true, NavigationVerdict::open_in_browser},
      {"http://example.org/", true, true, NavigationVerdict::open_in_browser},
      {"https://example.org/", false, false, NavigationVerdict::refuse},  // a script, not the author
      {"quorvel://localhost/", true, true, NavigationVerdict::refuse},    // never a second window
      {"quorvel://localhostile/", false, true, NavigationVerdict::refuse},
      {"quorvel://other/", false, true, NavigationVerdict::refuse},
      {"file:///etc/passwd", false, true, NavigationVerdict::refuse},
      {"mailto:author@example.org", false, true, NavigationVerdict::refuse},
      {"javascript:alert(1)", false, true, NavigationVerdict::refuse},
      {"", false, true, NavigationVerdict::refuse},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decide_navigation(c.target, kOwn, c.new_window, c.clicked), c.verdict)
        << c.target << " new_window=" << c.new_window << " clicked=" << c.clicked;
  }
}

TEST(RenderNode, OnlyARenderNodeCountsAsAGpu) {
  fs::path dir = qt::testing::make_temp_dir("shell-dri");
  struct Case {
    std::vector<const char*> entries;
    bool lacks;
  };
  const Case cases[] = {
      {{}, true},
      {{"card0"}, true},  // a display controller alone renders nothing
      {{"by-path", "card0", "renderD128"}, false},
      {{"renderD129"}, false},
  };
  for (const Case& c : cases) {
    fs::path dri = dir / "dri";
    // Emptied for each row, or a render node from the row before would still count.
    fs::remove_all(dri);
    fs::create_directories(dri);
    std::string listed;
    for (const char* entry : c.entries) {
      // The entries are made as directories and not as devices, so the answer has to come from
      // their names.
      fs::create_directories(dri / entry);
      listed += std::string(entry) + " ";
    }
    EXPECT_EQ(lacks_render_node(dri), c.lacks) << "entries: " << listed;
  }
  // A directory that is not there counts as no GPU and must not end in an exception.
  EXPECT_TRUE(lacks_render_node(dir / "missing"));
  fs::remove_all(dir);
}

using Clock = CloseSequence::Clock;

using Step = CloseSequence::Step;

std::string step_name(Step step) {
  // There is no default, so a compiler that warns about unhandled enum values points here when
  // Step gains one.
  switch (step) {
    case Step::none:
      return "none";
    case Step::flush_page:
      return "flush";
    case Step::ask_author:
      return "ask";
    case Step::unload:
      return "unload";
    case Step::quit_now:
      return "quit";
  }
  return "?";
}

// Feeds the events, space-separated, and answers the steps they asked for:
// "request" (Ctrl+Q, Ctrl+W, the window manager), the flush's answer "saved",
// "failed" or "silent" (none in time), the author's "retry" or "anyway", or
// "unasked" (the page could not ask).
std::string steps_of(CloseSequence& close, std::string_view events) {
  std::string steps;
  std::size_t at = 0;
  while (at < events.size()) {
    std::size_t end = events.find(' ', at);
    // The last event has no space after it: `end` becomes the size, `at` then moves past it, and
    // the loop stops.
    if (end == std::string_view::npos) end = events.size();
    std::string_view event = events.substr(at, end - at);
    at = end + 1;
    // An event the sequence ignores and a word not listed below both come out as "none", so a new
    // event needs its own line here.
    Step step = Step::none;
    if (event == "request") step = close.close_requested();
    if (event == "saved") step = close.page_flushed(CloseSequence::Flush::saved);
    if (event == "failed") step = close.page_flushed(CloseSequence::Flush::failed);
    if (event == "silent") step = close.page_flushed(CloseSequence::Flush::none);
    if (event == "retry") step = close.author_chose(CloseSequence::Choice::retry);
    if (event == "anyway") step = close.author_chose(CloseSequence::Choice::close_anyway);
    if (event == "unasked") step = close.author_chose(CloseSequence::Choice::none);
    // "none" is written out too, so the result has one word per event and the two strings of a row
    // can be read side by side.
    steps += (steps.empty() ? "" : " ") + step_name(step);
  }
  return steps;
}

TEST(CloseSequence, AFlushThatFailedKeepsTheWindowUntilTheAuthorChooses) {
  struct Case {
    const char* name;
    const char* events;
    const char* steps;
  };
  // The same event gives different steps depending on the state. "request" starts a flush when
  // idle, unloads while the question is shown, and quits while a flush or an unload is under way.
  // In "request failed retry saved" the steps are flush, ask, flush again, and unload once stored.
  const Case cases[] = {
      {"stored: the page unloads", "request saved", "flush unload"},
      {"the answer and the time-out both arrive: one unload", "request saved silent", "flush unload none"},
      {"no answer in time closes as if stored", "request silent saved", "flush unload none"},
      {"failed: the author is asked, the window stays", "request failed", "flush ask"},
      {"the time-out after a failed answer changes nothing", "request failed silent", "flush ask none"},
      {"try again flushes again and closes once stored", "request failed retry saved", "flush ask flush unload"},
      {"try again that fails again asks again", "request failed retry failed retry saved",
       "flush ask flush ask flush unload"},
      {"close anyway unloads without another flush", "request failed anyway", "flush ask unload"},
      {"a page that could not ask closes as before", "request failed unasked", "flush ask unload"},
      {"a request while the question is shown closes anyway", "request failed request", "flush ask unload"},
      {"a second request while the page flushes quits at once", "request request", "flush quit"},
      {"a request while the page unloads quits at once", "request saved request", "flush unload quit"},
      {"answers nobody asked for do nothing", "saved failed retry anyway", "none none none none"},
      {"a choice after the window closed anyway does nothing", "request failed anyway retry", "flush ask unload none"},
  };
  for (const Case& c : cases) {
    // A fresh sequence for each row, since it remembers how far the closing has come.
    CloseSequence close;
    EXPECT_EQ(steps_of(close, c.events), c.steps) << c.name;
  }
}

TEST(CloseSequence, OurOwnCloseHidesTheWindowAndWaitsForCalls) {
  // The two ways to an unload, a stored flush and the author closing anyway, have to end alike.
  for (const char* events : {"request saved", "request failed anyway"}) {
    CloseSequence close;
    // Run only to bring the sequence to the unload; the steps themselves are covered by the test
    // above.
    steps_of(close, events);
    Clock::time_point start = Clock::now();
    EXPECT_EQ(close.view_closed(start), CloseSequence::OnClose::hide_window) << events;
    EXPECT_TRUE(close.closing());
    // The close can be reported twice; the second report must not start anything again.
    EXPECT_EQ(close.view_closed(start), CloseSequence::OnClose::ignore);
    // A save that arrives just after "close" is still waited for.
    EXPECT_FALSE(close.may_quit(start, 0));
    // Two limits apply. Up to kSettle the app stays even with no calls in flight; from then on it
    // quits once the count is zero, and a single call still holds it.
    EXPECT_FALSE(close.may_quit(start + CloseSequence::kSettle, 1));
    EXPECT_TRUE(close.may_quit(start + CloseSequence::kSettle, 0));
    // A call that never answers does not keep the app open.
    EXPECT_FALSE(close.may_quit(start + CloseSequence::kGrace - std::chrono::milliseconds(1), 1));
    // The limit is inclusive: one millisecond earlier the open call still held the app, and at
    // kGrace exactly it no longer does.
    EXPECT_TRUE(close.may_quit(start + CloseSequence::kGrace, 1));
  }
}

TEST(CloseSequence, ClosedFromOutsideThePageIsGoneAtOnce) {
  CloseSequence closed_from_outside;
  // No request came before, so there is no flush to wait for and the window is destroyed, not
  // hidden.
  EXPECT_EQ(closed_from_outside.view_closed(Clock::now()), CloseSequence::OnClose::destroy_window);
  // With the window gone, a request has nothing to flush and quits at once, and a late "saved"
  // does nothing.
  EXPECT_EQ(steps_of(closed_from_outside, "request saved"), "quit none");
}

}  // namespace
}  // namespace qt::shell
