// The bridge: decoding calls, who may call, and routing to commands.
#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <fstream>
#include <mutex>

#include "lib/args.h"
#include "shell/bridge.h"
#include "workspace.h"

namespace qt::shell {
namespace {

namespace fs = std::filesystem;

// Plays the page's side of the bridge on the test thread. `call` packs a command, its arguments
// and the key into a JSON message, and `send` hands it to the bridge and pumps MainLoop until the
// reply envelope is there to compare with `answered` or `failed`. The bridge reaches back through
// two hooks: one queues tasks on that loop, the other records save dialogs and answers them from
// fields a test sets beforehand. The fixture is built anew for each test, so files, scopes and
// dialog answers do not carry over.
constexpr const char* kKey = "0123456789abcdef0123456789abcdef";

// A main loop stand-in: posted tasks queue up and run on the test thread.
class MainLoop {
 public:
  // Works from whichever thread finishes a job. The lock ends before the notify, so the woken loop
  // does not run straight into a mutex that is still held.
  void post(std::function<void()> task) {
    {
      std::lock_guard lock(mutex_);
      tasks_.push_back(std::move(task));
    }
    ready_.notify_one();
  }
  // Runs posted tasks until `done` holds (or gives up after a long wait).
  void run_until(const std::function<bool()>& done) {
    // Computed once, so the 30 seconds bound the whole run and not each single wait.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Asked before waiting, so a reply that came without a posted task returns at once. `done`
    // runs without the mutex, so what it reads should change only on this thread.
    while (!done()) {
      std::unique_lock lock(mutex_);
      // The predicate covers spurious wake-ups and a task posted before the wait began. A false
      // result means the deadline passed with the queue still empty; the return is silent, and the
      // caller has to check what it was waiting for.
      if (!ready_.wait_until(lock, deadline, [&] { return !tasks_.empty(); })) return;
      auto task = std::move(tasks_.front());
      tasks_.pop_front();
      // The task runs unlocked because it may post another one: `post` takes the same mutex, which
      // is not recursive, and would deadlock.
      lock.unlock();
      task();
    }
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> tasks_;
};

class BridgeTest : public qt::testing::Workspace {
 protected:
  void SetUp() override {
    Workspace::SetUp();
    auto built = build_app_context(AssetSet{});
    // A fatal failure in SetUp keeps the test body from running, so no test meets a null context
    // or bridge.
    ASSERT_TRUE(built);
    context = std::make_unique<AppContext>(std::move(*built));
    // Kept in canonical form because tests compare replies with `data.string()` letter by letter,
    // as for `resolve_directory`.
    data = canonical_path(dir / "app.quorvel.tindlewick");
    fs::create_directories(data);
    std::vector<PathPattern> fs_allowed;
    // `$APPDATA` stands for `data` here, so the directory and what lies below it are open to file
    // commands, while `dir` around it stays closed.
    for (const char* text : {"$APPDATA", "$APPDATA/**"}) fs_allowed.push_back(*PathPattern::compile(text, data));
    scopes = std::make_unique<Scopes>(data, std::move(fs_allowed), std::vector<PathPattern>{});
    BridgeHooks hooks;
    hooks.post_to_main = [this](std::function<void()> task) { loop.post(std::move(task)); };
    hooks.save_dialog = [this](SaveDialogRequest request, std::function<void(std::optional<std::string>)> done) {
      // Recorded before any answer, so a test can inspect the request even when the dialog never
      // replies.
      dialogs.push_back(std::move(request));
      // When torn down, `done` is destroyed uncalled as the hook returns, which is how a reply
      // gets dropped.
      if (!dialog_torn_down) done(dialog_answer);
    };
    bridge = std::make_unique<Bridge>(*context, *scopes, std::move(hooks), kKey, std::set<std::string>{"fs", "dialog"});
  }

  // The defaults describe a call that is let through: window "main", our own origin and the right
  // key. A refusal test can then spoil one of them and leave the rest. The key travels inside the
  // message, while the caller is set beside it, where the page's text has no say.
  Json call(const std::string& command, const Json& args, std::optional<std::string> body = std::nullopt,
            Caller caller = Caller{"main", "main", true, "quorvel://localhost/"}, const char* key = kKey) {
    BridgeCall bridge_call;
    bridge_call.message = Json{{"cmd", command}, {"args", args}, {"key", key}}.dump();
    // No body and an empty body stay distinct: only a given string becomes a byte vector.
    if (body) bridge_call.body = std::vector<std::uint8_t>(body->begin(), body->end());
    bridge_call.caller = std::move(caller);
    return send(std::move(bridge_call));
  }

  Json send(BridgeCall bridge_call) {
    std::optional<std::string> envelope;
    // The reply may come inside `handle` or later from a posted task; waiting on `envelope` covers
    // both.
    bridge->handle(std::move(bridge_call), [&envelope](std::string text) { envelope = std::move(text); });
    loop.run_until([&] { return envelope.has_value(); });
    // EXPECT and not ASSERT, since the fatal form can only be used in functions that return void.
    EXPECT_TRUE(envelope) << "no reply";
    // Checked here so that every call made through this helper also proves that it was counted out
    // again.
    EXPECT_EQ(bridge->in_flight(), 0);
    // Without a reply a null Json goes back, which equals neither envelope shape, so the caller's
    // comparison fails without a parse of nothing.
    return envelope ? Json::parse(*envelope) : Json();
  }

  // An envelope has one key, `err` with a text or `ok` with a value. A command that succeeds with
  // nothing to say replies `{"ok":null}`, written `answered(nullptr)`.
  static Json failed(const std::string& text) { return Json{{"err", text}}; }
  static Json answered(const Json& value) { return Json{{"ok", value}}; }

  // Declared before the bridge and therefore destroyed after it, since members go in reverse order
  // and the bridge's hook posts into this loop. The context and scopes it is built from stand
  // above it for the same reason.
  MainLoop loop;
  std::unique_ptr<AppContext> context;
  fs::path data;
  std::unique_ptr<Scopes> scopes;
  std::unique_ptr<Bridge> bridge;
  std::vector<SaveDialogRequest> dialogs;
  // Empty means the author cancelled, which reaches the page as a null value and not as an error.
  std::optional<std::string> dialog_answer;
  bool dialog_torn_down = false;  // the dialog goes without answering
};

TEST_F(BridgeTest, RoutesApplicationAndPlatformCommands) {
  struct Case {
    const char* command;
    Json args;
    Json reply;
  };
  // The rows tell three refusals apart. An unknown application command is "not found"; a plugin
  // command without a grant is "not allowed by ACL", whether it exists or not, as
  // `plugin:nothing|here` shows; a granted one that has no implementation is "not available". The
  // grant is thus judged before the implementation is looked for.
  const Case cases[] = {
      {"list_projects", Json::object(), answered(Json::array())},
      {"no_such_command", Json::object(), failed("Command no_such_command not found")},
      {"get_book", Json::object(),
       failed("invalid args `id` for command `get_book`: command get_book missing required key id")},
      {"plugin:app|name", Json::object(), answered("Quorvel Tindlewick")},
      {"plugin:app|version", Json::object(), answered("1.0.1")},
      {"plugin:path|resolve_directory", {{"directory", 14}}, answered(data.string())},
      {"plugin:path|join", {{"paths", {"/a", "b"}}}, answered("/a/b")},
      {"plugin:path|join", Json::object(),
       failed(
           "invalid args `paths` for command `plugin:path|join`: command plugin:path|join missing required key paths")},
      {"plugin:sql|execute",
       {{"query", "DROP TABLE projects"}},
       failed("Command plugin:sql|execute not allowed by ACL")},
      {"plugin:window|set_size", Json::object(), failed("Command plugin:window|set_size not allowed by ACL")},
      {"plugin:nothing|here", Json::object(), failed("Command plugin:nothing|here not allowed by ACL")},
      {"plugin:window|title", Json::object(),
       failed("Command plugin:window|title is not available in Quorvel Tindlewick")},
      {"plugin:sql|select", Json::object(), failed("Command plugin:sql|select is not available in Quorvel Tindlewick")},
      {"plugin:fs|scope-app-index", Json::object(),
       failed("Command plugin:fs|scope-app-index is not available in Quorvel Tindlewick")},
  };
  for (const Case& c : cases) EXPECT_EQ(call(c.command, c.args), c.reply) << c.command << " " << c.args.dump();
}

// A row out of order could not be found, and a row no grant covers could never be called.
TEST_F(BridgeTest, ThePlatformTableIsSortedUniqueAndGranted) {
  auto table = platform_command_table();
  ASSERT_FALSE(table.empty());
  const Caller main_page{"main", "main", true, "quorvel://localhost/"};
  for (std::size_t i = 0; i < table.size(); ++i) {
    // Strictly less catches both faults: two equal names fail just as a swapped pair does.
    if (i > 0) EXPECT_LT(table[i - 1].name, table[i].name) << "out of order or twice at " << table[i].name;
    // Addresses are compared, so the lookup has to return this very row and not another with the
    // same name.
    EXPECT_EQ(find_platform_command(table[i].name), &table[i]) << table[i].name;
    EXPECT_TRUE(table[i].name.starts_with("plugin:")) << table[i].name;
    EXPECT_TRUE(context->authority.lookup(table[i].name, main_page)) << "no grant for " << table[i].name;
  }
  // Near misses: cut short, a trailing space, other case, empty, no prefix. A search in a sorted
  // table that took the nearest row without testing for equality would answer `plugin:app|nam`
  // with `plugin:app|name`.
  for (const char* name : {"plugin:app|nam", "plugin:app|name ", "plugin:APP|name", "", "app|name"}) {
    EXPECT_EQ(find_platform_command(name), nullptr) << "'" << name << "'";
  }
}

TEST_F(BridgeTest, RefusesCallersOutsideTheTopFrameOfOurPage) {
  struct Case {
    const char* name;
    Caller caller;
    const char* key;
  };
  // Each row spoils the key, the origin or the window and leaves the others right, so no check can
  // hide behind another.
  const Case cases[] = {
      {"no key (a nested frame)", Caller{"main", "main", true, "quorvel://localhost/"}, ""},
      {"a guessed key", Caller{"main", "main", true, "quorvel://localhost/"}, "ffffffffffffffffffffffffffffffff"},
      {"another origin", Caller{"main", "main", false, "https://example.com/"}, kKey},
      {"another window", Caller{"other", "other", true, "quorvel://localhost/"}, kKey},
  };
  for (const Case& c : cases) {
    // An application command is tried as well as a plugin command, because the grants table has no
    // key for the former and its refusal cannot come from there. The text is the same for every
    // cause.
    EXPECT_EQ(call("list_projects", Json::object(), std::nullopt, c.caller, c.key),
              failed("Command list_projects not allowed by ACL"))
        << c.name;
    EXPECT_EQ(call("plugin:path|join", {{"paths", {"/a"}}}, std::nullopt, c.caller, c.key),
              failed("Command plugin:path|join not allowed by ACL"))
        << c.name;
  }
  // None of these messages carries a key, yet the reply says "malformed" and not "not allowed":
  // the shape is judged before the key.
  for (const char* message : {"", "not json", "[]", "{\"args\": {}}", "{\"cmd\": 5}"}) {
    Json reply = send(BridgeCall{message, std::nullopt, Caller{"main", "main", true, "quorvel://localhost/"}});
    ASSERT_TRUE(reply.contains("err")) << message;
    EXPECT_TRUE(reply["err"].get<std::string>().starts_with("malformed bridge message")) << message;
  }
}

TEST_F(BridgeTest, DeepOrRepeatedMessagesAreRefusedWithOrWithoutTheKey) {
  // A parser that recursed once per bracket would need 100,000 nested frames for this and could
  // exhaust the stack.
  const std::string deep = std::string(100'000, '[') + std::string(100'000, ']');
  // The messages are put together as text because a Json object cannot hold the same key twice.
  const std::string key = std::string("\"key\":\"") + kKey + "\"";
  struct Case {
    const char* name;
    std::string message;
    std::string error;
  };
  // Depth gives the same error with and without the key, so it is refused before the key counts.
  // In the unread argument, `title` and `genres` are in order and only the extra `x` is deep, so
  // fields that the command ignores are measured too. For repeated fields neither value wins, even
  // when the second key is the right one.
  const Case cases[] = {
      {"deep arguments with the key", R"({"cmd":"create_project","args":)" + deep + "," + key + "}", too_deep_text()},
      {"deep arguments without it", R"({"cmd":"create_project","args":)" + deep + "}", too_deep_text()},
      {"a deep key before the key", R"({"x":)" + deep + R"(,"cmd":"list_projects",)" + key + "}", too_deep_text()},
      {"a deep unread argument",
       R"({"cmd":"create_project","args":{"title":"T","genres":[],"x":)" + deep + "}," + key + "}", too_deep_text()},
      {"cmd given twice",
       R"({"cmd":"list_projects","cmd":"create_project","args":{"title":"T","genres":[]},)" + key + "}",
       "duplicate field `cmd`"},
      {"the key given twice", R"({"cmd":"list_projects","key":"guess",)" + key + "}", "duplicate field `key`"},
  };
  for (const Case& c : cases) {
    for (bool posted : {false, true}) {  // the script message, or the POST that carries raw bytes
      BridgeCall bridge_call{c.message, std::nullopt, Caller{"main", "main", true, "quorvel://localhost/"}};
      if (posted) bridge_call.body = std::vector<std::uint8_t>{1, 2, 3};
      EXPECT_EQ(send(std::move(bridge_call)), failed("malformed bridge message: " + c.error)) << c.name;
    }
  }
  // Several messages named `create_project`, one of them with complete arguments; an empty table
  // shows that none of them ran. The call after it shows that the bridge still serves good
  // messages.
  EXPECT_EQ(rows("SELECT count(*) FROM projects"), "0");
  EXPECT_EQ(call("list_projects", Json::object()), answered(Json::array()));
}

TEST_F(BridgeTest, FileCommandsRunOffTheMainThreadWithRawBytes) {
  // Directory 14 resolves to `data`, as the routing test shows. `recursive` is needed because
  // neither `uploads` nor `p` exists yet, and the write below needs both.
  EXPECT_EQ(call("plugin:fs|mkdir", {{"path", "uploads/p"}, {"options", {{"baseDir", 14}, {"recursive", true}}}}),
            answered(nullptr));
  // The length is given because the text holds a zero byte: built from the pointer alone, the
  // string would end after `PNG`, 4 bytes in place of 7. 0x89 and 0xFF are not valid UTF-8 here,
  // so the bytes could not travel unchanged as JSON text.
  std::string bytes("\x89PNG\0\x01\xFF", 7);
  EXPECT_EQ(call("plugin:fs|write_file", {{"path", "uploads/p/a.png"}, {"options", {{"baseDir", 14}}}}, bytes),
            answered(nullptr));
  std::ifstream written(data / "uploads/p/a.png", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), std::istreambuf_iterator<char>()), bytes);
  // `out.png` sits beside the data directory, outside both patterns, so the same command is now
  // refused.
  EXPECT_EQ(call("plugin:fs|write_file", {{"path", (dir / "out.png").string()}}, bytes),
            failed("forbidden path: " + (dir / "out.png").string()));
  EXPECT_EQ(
      call("plugin:fs|write_file", {{"path", 7}}, bytes),
      failed("invalid args `path` for command `plugin:fs|write_file`: invalid type: integer `7`, expected a string"));
  // Raw bytes replace an application command's arguments.
  EXPECT_EQ(call("get_book", {{"id", "x"}}, bytes),
            failed("invalid args `id` for command `get_book`: expected a JSON object of arguments, found raw bytes"));
}

// A reply that can no longer come (its dialog went away) must not hold the
// window open while it waits for calls in flight.
TEST_F(BridgeTest, AReplyDroppedUnsentIsNoLongerInFlight) {
  dialog_torn_down = true;
  BridgeCall bridge_call;
  bridge_call.message =
      Json{{"cmd", "plugin:dialog|save"}, {"args", {{"options", Json::object()}}}, {"key", kKey}}.dump();
  bridge_call.caller = Caller{"main", "main", true, "quorvel://localhost/"};
  bool replied = false;
  // Calls `handle` directly, since `send` would wait out its 30 seconds for a reply that never
  // comes and then fail.
  bridge->handle(std::move(bridge_call), [&replied](std::string) { replied = true; });
  // No posted task has been run at this point, so the dialog was opened within `handle` itself.
  EXPECT_EQ(dialogs.size(), 1u);
  EXPECT_FALSE(replied);
  EXPECT_EQ(bridge->in_flight(), 0);
}

TEST_F(BridgeTest, SaveDialogAddsTheChosenFileAndNothingElse) {
  fs::path chosen = dir / "Exports" / "Novel.epub";
  // Only the folder is made: a file may be chosen in the dialog before it exists.
  fs::create_directories(chosen.parent_path());
  Json options = {
      {"options", {{"defaultPath", "Novel.epub"}, {"filters", {{{"name", "EPUB"}, {"extensions", {"epub"}}}}}}}};
  dialog_answer = std::nullopt;
  // A cancelled dialog comes first, so the later success has to come from the second answer.
  EXPECT_EQ(call("plugin:dialog|save", options), answered(nullptr));
  dialog_answer = chosen.string();
  EXPECT_EQ(call("plugin:dialog|save", options), answered(chosen.string()));
  // Fatal, because the lines below index the second request.
  ASSERT_EQ(dialogs.size(), 2u);
  EXPECT_EQ(dialogs[1].default_path, "Novel.epub");
  ASSERT_EQ(dialogs[1].filters.size(), 1u);
  EXPECT_EQ(dialogs[1].filters[0].name, "EPUB");
  EXPECT_EQ(dialogs[1].filters[0].extensions, std::vector<std::string>{"epub"});

  // The file lies outside the data directory, so only the dialog's answer can have made it
  // writable.
  EXPECT_EQ(call("plugin:fs|write_file", {{"path", chosen.string()}}, std::string("zip")), answered(nullptr));
  // Same folder and same extension as the chosen file: what was added is one path, not its folder
  // or the filter.
  fs::path beside = chosen.parent_path() / "Other.epub";
  EXPECT_EQ(call("plugin:fs|write_file", {{"path", beside.string()}}, std::string("zip")),
            failed("forbidden path: " + beside.string()));
  EXPECT_EQ(call("plugin:dialog|save", {{"options", {{"filters", "epub"}}}}),
            failed("invalid args `filters` for command `plugin:dialog|save`: invalid type: string \"epub\", expected a "
                   "sequence"));
}

}  // namespace
}  // namespace qt::shell
