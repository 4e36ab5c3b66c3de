// The shell's platform-neutral rules: the scopes it builds from the context,
// which navigations window "main" takes, whether the machine has a GPU to
// paint with, and the steps of closing it.
#include <gtest/gtest.h>

#include "shell/shell.h"
#include "workspace.h"

namespace qt::shell {
namespace {

namespace fs = std::filesystem;

TEST(ShellScopes, FollowTheGrantsAndTheAssetSetting) {
  fs::path dir = qt::testing::make_temp_dir("shell-core");
  fs::path data = canonical_path(dir / "app.quorvel.tindlewick");
  fs::create_directories(data);
  auto context = build_app_context(AssetSet{});
  ASSERT_TRUE(context);
  std::unique_ptr<Scopes> scopes = make_scopes(*context, dir / "app.quorvel.tindlewick");
  EXPECT_EQ(scopes->app_data_dir(), data);
  struct Case {
    fs::path path;
    bool fs_allowed;
    bool asset_allowed;
  };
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
    fs::remove_all(dri);
    fs::create_directories(dri);
    std::string listed;
    for (const char* entry : c.entries) {
      fs::create_directories(dri / entry);
      listed += std::string(entry) + " ";
    }
    EXPECT_EQ(lacks_render_node(dri), c.lacks) << "entries: " << listed;
  }
  EXPECT_TRUE(lacks_render_node(dir / "missing"));
  fs::remove_all(dir);
}

using Clock = CloseSequence::Clock;

TEST(CloseSequence, OurOwnCloseFlushesThenUnloadsOnceAndWaitsForCalls) {
  CloseSequence close;
  EXPECT_EQ(close.close_requested(), CloseSequence::OnRequest::flush_page);
  EXPECT_TRUE(close.page_flushed());
  EXPECT_FALSE(close.page_flushed());  // the answer and the time-out both arrive: one unload
  Clock::time_point start = Clock::now();
  EXPECT_EQ(close.view_closed(start), CloseSequence::OnClose::hide_window);
  EXPECT_TRUE(close.closing());
  EXPECT_EQ(close.view_closed(start), CloseSequence::OnClose::ignore);
  // A save that arrives just after "close" is still waited for.
  EXPECT_FALSE(close.may_quit(start, 0));
  EXPECT_FALSE(close.may_quit(start + CloseSequence::kSettle, 1));
  EXPECT_TRUE(close.may_quit(start + CloseSequence::kSettle, 0));
  // A call that never answers does not keep the app open.
  EXPECT_FALSE(close.may_quit(start + CloseSequence::kGrace - std::chrono::milliseconds(1), 1));
  EXPECT_TRUE(close.may_quit(start + CloseSequence::kGrace, 1));
}

TEST(CloseSequence, ASecondRequestQuitsAtOnce) {
  CloseSequence waiting_for_page;
  waiting_for_page.close_requested();
  EXPECT_EQ(waiting_for_page.close_requested(), CloseSequence::OnRequest::quit_now);

  CloseSequence closed_from_outside;
  EXPECT_EQ(closed_from_outside.view_closed(Clock::now()), CloseSequence::OnClose::destroy_window);
  EXPECT_EQ(closed_from_outside.close_requested(), CloseSequence::OnRequest::quit_now);
}

}  // namespace
}  // namespace qt::shell
