// The resolved permission grants and the access check of plugin calls.
#include <gtest/gtest.h>

#include "config/permissions.h"
#include "shell/app_context.h"
#include "shell/authority.h"

namespace qt::shell {
namespace {

// Resolves the configured permissions against the catalogue and examines the result in two stages:
// first the table itself, by its keys, counts and scopes, then an Authority built on it that
// answers for one command and one caller. Most tests start from `resolved`, which on failure
// records the error and returns an empty table, so the test goes on to its own checks. Label
// patterns and the refusal of an unknown permission are tested on their own inputs.
ResolvedGrants resolved() {
  auto grants = resolve_grants(permission_catalogue(), config::granted_permissions(), config::kGrantedWindow);
  EXPECT_TRUE(grants) << (grants ? "" : grants.error().text);
  return grants ? *grants : ResolvedGrants{};
}

// The caller that the grants are meant for; the refused callers below differ from it in origin or
// window.
Caller main_page() { return Caller{"main", "main", true, "quorvel://localhost/"}; }

TEST(Grants, TableHoldsEveryGrantedCommandOnce) {
  ResolvedGrants grants = resolved();
  std::size_t total = 0;
  for (const auto& [key, list] : grants.grants) {
    total += list.size();
    for (const Grant& grant : list) {
      EXPECT_EQ(grant.origin, GrantOrigin::local) << key;
      // Fatal, because the next line reads the first window.
      ASSERT_EQ(grant.windows.size(), 1u) << key;
      EXPECT_EQ(grant.windows[0].text(), "main") << key;
      EXPECT_TRUE(grant.webviews.empty()) << key;
      EXPECT_FALSE(grant.scope) << key;
    }
  }
  // 121 keys hold 132 grants, since a command granted by several permissions keeps one entry for
  // each. The number of keys is also the sum of the counts per plugin in the next test.
  EXPECT_EQ(grants.grants.size(), 121u);
  EXPECT_EQ(total, 132u);
  EXPECT_TRUE(grants.denied.empty());
  EXPECT_TRUE(grants.command_scopes.empty());
  // Application commands are not looked up in this table, so none of them needs a key here.
  EXPECT_FALSE(grants.check_app_commands);
}

TEST(Grants, KeysPerPluginAndGrantsPerKey) {
  ResolvedGrants grants = resolved();
  std::map<std::string, int> keys_per_plugin;
  for (const auto& [key, list] : grants.grants) {
    // "plugin:" is 7 characters long. In "plugin:fs|mkdir" the bar is at 9, so 9 - 7 = 2
    // characters from position 7 give "fs".
    keys_per_plugin[key.substr(7, key.find('|') - 7)]++;
  }
  const std::map<std::string, int> expected_keys = {
      {"app", 7},     {"event", 4},   {"image", 5},  {"menu", 22}, {"path", 8},  {"resources", 1}, {"tray", 11},
      {"webview", 4}, {"window", 26}, {"dialog", 3}, {"fs", 26},   {"shell", 1}, {"sql", 3}};
  EXPECT_EQ(keys_per_plugin, expected_keys);

  struct Case {
    const char* key;
    std::size_t grants;  // 0: not in the table
  };
  // The rows with 0 are commands without a grant, or keys spoilt by a trailing space or a missing
  // prefix; the lookup is exact. `write_file` counts 2 and `mkdir` 3 because their grants are kept
  // side by side and not merged.
  const Case cases[] = {
      {"plugin:fs|mkdir", 3},
      {"plugin:fs|write_file", 2},
      {"plugin:fs|write", 2},
      {"plugin:fs|open", 2},
      {"plugin:fs|exists", 2},
      {"plugin:fs|read_text_file_lines_next", 2},
      {"plugin:fs|copy_file", 1},
      {"plugin:fs|watch", 1},
      {"plugin:fs|scope-app-index", 1},
      {"plugin:fs|scope-app-recursive", 1},
      {"plugin:path|join", 1},
      {"plugin:path|resolve_directory", 1},
      {"plugin:dialog|save", 1},
      {"plugin:sql|select", 1},
      {"plugin:shell|open", 1},
      {"plugin:sql|execute", 0},
      {"plugin:window|set_size", 0},
      {"plugin:window|close", 0},
      {"plugin:webview|create_webview", 0},
      {"plugin:fs|mkdir ", 0},
      {"fs|mkdir", 0},
  };
  for (const Case& c : cases) {
    auto found = grants.grants.find(c.key);
    std::size_t count = found == grants.grants.end() ? 0 : found->second.size();
    EXPECT_EQ(count, c.grants) << c.key;
  }
}

TEST(Grants, FileSystemScopeIsTheDataDirectoryPairTwice) {
  ResolvedGrants grants = resolved();
  // Fatal, since `at` below would throw if "fs" were missing. It is the only plugin with a scope
  // of its own.
  ASSERT_EQ(grants.global_scopes.size(), 1u);
  const ScopeRecord& fs = grants.global_scopes.at("fs");
  std::vector<std::string> paths;
  for (const ScopeValue& value : fs.allow) paths.push_back(value.at("path").get<std::string>());
  // The pair is listed twice and kept in order, not merged. Repeating a pattern allows nothing
  // more, but a change that removes duplicates has to change this list too.
  EXPECT_EQ(paths, (std::vector<std::string>{"$APPDATA", "$APPDATA/**", "$APPDATA", "$APPDATA/**"}));
  EXPECT_TRUE(fs.deny.empty());
}

TEST(Grants, UnknownPermissionIsRefusedWhenResolving) {
  const std::string granted[] = {"fs:allow-everything"};
  auto grants = resolve_grants(permission_catalogue(), granted, "main");
  // One unknown name fails the whole resolution, so a misspelt permission is reported and not
  // skipped.
  ASSERT_FALSE(grants);
  EXPECT_EQ(grants.error().text, "unknown permission fs:allow-everything");
}

TEST(Authority, ChecksOriginAndWindowOfEveryCall) {
  Authority authority(permission_catalogue(), resolved());
  struct Case {
    const char* name;
    const char* command;
    Caller caller;
    std::size_t grants;  // 0: refused
  };
  // Each refused row changes the command, the origin or the window. "main2" shows that the label
  // is compared whole, not by its beginning, and `get_writing_stats` that an application command
  // finds nothing here.
  const Case cases[] = {
      {"granted from main", "plugin:path|join", main_page(), 1},
      {"three grants behave as one", "plugin:fs|mkdir", main_page(), 3},
      {"not granted", "plugin:sql|execute", main_page(), 0},
      {"other origin", "plugin:path|join", Caller{"main", "main", false, "https://example.com/"}, 0},
      {"other window", "plugin:path|join", Caller{"settings", "settings", true, "quorvel://localhost/"}, 0},
      {"label is matched whole", "plugin:path|join", Caller{"main2", "main2", true, "quorvel://localhost/"}, 0},
      {"app command is not a key", "get_writing_stats", main_page(), 0},
  };
  for (const Case& c : cases) {
    auto found = authority.lookup(c.command, c.caller);
    // A refusal comes back empty and is counted as 0; an allowed call returns all the grants that
    // match, three for `mkdir`.
    EXPECT_EQ(found ? found->size() : 0, c.grants) << c.name;
  }
  EXPECT_FALSE(authority.checks_app_commands());
  ASSERT_NE(authority.global_scope("fs"), nullptr);
  // `path` has granted commands but no scope, and that is a null pointer, not an empty record.
  EXPECT_EQ(authority.global_scope("path"), nullptr);
}

TEST(LabelPattern, MatchesWholeLabels) {
  struct Case {
    const char* pattern;
    const char* label;
    bool matches;
  };
  // `*` takes a run of characters, also an empty one, and `?` takes exactly one, so "ma?n" fits
  // "main" but not "man". In "a*b*c" the stars take X and Y of "aXbYc", while "aXbY" fails because
  // no c is left for the end.
  const Case cases[] = {
      {"main", "main", true}, {"main", "main2", false}, {"main", "mai", false},   {"main", "", false},
      {"m*", "main", true},   {"*", "", true},          {"ma?n", "main", true},   {"ma?n", "man", false},
      {"*n", "main", true},   {"*x*", "main", false},   {"a*b*c", "aXbYc", true}, {"a*b*c", "aXbY", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LabelPattern(c.pattern).matches(c.label), c.matches) << c.pattern << " vs " << c.label;
  }
}

}  // namespace
}  // namespace qt::shell
