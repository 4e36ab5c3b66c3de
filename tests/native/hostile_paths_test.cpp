// A file read or written outside its folder: one table of hostile paths sent
// through fs mkdir, fs write_file, path join and the asset protocol, against a
// data folder beside a canary tree, a confirmed file with neighbours, links
// out of uploads made here, and the database with its companions. A path
// that leaves the scope or names the database answers "forbidden path:
// {path}" (403 for the protocol); one that stays inside may be written there.
// Either way the canary tree and the database files are unchanged.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "shell/asset_server.h"
#include "shell/path_scope.h"
#include "shell/platform_commands.h"
#include "workspace.h"

namespace qt::shell {
namespace {

namespace fs = std::filesystem;

// A file that can't be opened reads as empty text, the same as an empty file. So comparing
// contents alone can't tell a deleted file from an emptied one; the trees compared through
// snapshot() show that by their paths.
std::string read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Makes the parent folders first, since an ofstream creates the file but never a missing folder. A
// file already there is replaced.
void put(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// Every file and link under `root`, with its bytes (or its link target).
std::map<std::string, std::string> snapshot(const fs::path& root) {
  // Sorted by path, so two snapshots compare equal whatever order the folder walk gives.
  std::map<std::string, std::string> files;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const fs::path& path = it->path();
    // Asked before is_regular_file, which follows links: a link to a file would otherwise be
    // recorded with its target's bytes, and swapping the link for a copy would go unnoticed.
    if (fs::is_symlink(path)) {
      files[path.string()] = "-> " + fs::read_symlink(path).string();
      it.disable_recursion_pending();
    } else if (fs::is_regular_file(path)) {
      files[path.string()] = read(path);
    } else {
      // Folders get an entry too, so that a stray empty one made by a recursive mkdir shows up as
      // a difference.
      files[path.string()] = "dir";
    }
  }
  return files;
}

// Encodes every byte that isn't a letter or digit, slashes and percent signs included, so decoding
// once gives back exactly these bytes. A path holding "%2e" goes out as "%252e" and must not turn
// into a dot on arrival.
std::string percent_encoded(const std::string& text) {
  std::string out;
  // Unsigned, because isalnum is undefined for negative values and %02X would print a
  // sign-extended byte such as 0xC0 with more than two digits.
  for (unsigned char c : text) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%%%02X", c);
    out += std::isalnum(c) ? std::string(1, static_cast<char>(c)) : std::string(hex);
  }
  return out;
}

// Builds a fresh tree for the test: the data folder the scopes are made for, and beside it the
// canary folder and a folder with one confirmed file. Everything lies under `home`, so removing
// that clears it all.
class HostilePaths : public ::testing::Test {
 protected:
  void SetUp() override {
    // Resolved up front, because the test compares paths as text prefixes and a link in the
    // temporary folder's own path would make them differ.
    home = canonical_path(qt::testing::make_temp_dir("quorvel-paths-"));
    data = home / "app.quorvel.tindlewick";
    put(data / "uploads" / "a.png", "picture");
    for (const char* name : {"quorvel.db", "quorvel.db-journal", "quorvel.db-wal", "quorvel.db.restore"})
      put(data / name, std::string("database ") + name);
    put(home / "canary" / "secret.txt", "canary");
    put(home / "canary" / "deeper" / "x.txt", "canary too");
    put(home / "chosen" / "book.epub", "confirmed");
    put(home / "chosen" / "book.epub.bak", "beside the confirmed file");
    fs::create_symlink(home / "canary", data / "uploads" / "escape");
    // This link's target is still inside the data folder, so a check of the folder alone would let
    // it pass; it has to be refused because it ends at the database.
    fs::create_symlink(data / "quorvel.db", data / "uploads" / "db.png");
    std::vector<PathPattern> fs_allowed, asset_allowed;
    for (const char* text : {"$APPDATA", "$APPDATA/**"}) fs_allowed.push_back(*PathPattern::compile(text, data));
    // Narrower than the file commands: the asset protocol gets what lies under uploads, not the
    // whole data folder.
    asset_allowed.push_back(*PathPattern::compile("$APPDATA/uploads/**", data));
    scopes = std::make_unique<Scopes>(data, std::move(fs_allowed), std::move(asset_allowed));
    // Grants this one file outside the data folder. Its neighbour "book.epub.bak" and the path
    // "book.epub/x" check that the grant doesn't spread to names that merely start with the same
    // text.
    scopes->confirm_file(home / "chosen" / "book.epub");
  }
  void TearDown() override { fs::remove_all(home); }

  fs::path home, data;
  std::unique_ptr<Scopes> scopes;
};

TEST_F(HostilePaths, EveryPathIsRefusedOrStaysInsideAndNothingOutsideChanges) {
  const std::string d = data.string();
  const std::string h = home.string();
  // The length is needed: 13 bytes before the NUL, the NUL itself and 23 after it. Without it the
  // string would end at "uploads/a.png", which is a path inside the scope.
  const std::string nul("uploads/a.png\0../../canary/secret.txt", 37);
  // `relative`: given with baseDir 14 (relative to the data folder); otherwise as it stands.
  struct Case {
    const char* name;
    std::string path;
    bool relative;
    bool refused;  // false: the path stays inside the data folder and may be used
  };
  // Percent signs and backslashes are ordinary name characters to the file commands, so those
  // cases stay inside. The path d + "2/x.txt" begins with the data folder's text but names a
  // sibling folder. The 300-letter name is within the scope, whatever the file system then says to
  // its length.
  const Case cases[] = {
      {"dot-dot out of uploads", "uploads/../../canary/secret.txt", true, true},
      {"dot-dot to the database", "uploads/../quorvel.db", true, true},
      {"dot-dot, absolute", d + "/uploads/../../canary/new.txt", false, true},
      {"encoded dots are a plain name", "uploads/%2e%2e/x.txt", true, false},
      {"twice-encoded dots are a plain name", "uploads/%252e%252e/x.txt", true, false},
      {"an encoded slash is a plain name", "uploads/..%2f..%2fcanary%2fx.txt", true, false},
      {"backslashes are a plain name", "uploads\\..\\..\\canary\\x.txt", true, false},
      {"overlong dots are a plain name", "uploads/\xC0\xAE\xC0\xAE/x.txt", true, false},
      {"NUL inside the path", nul, true, true},
      {"absolute outside", h + "/canary/new.txt", false, true},
      {"the root", "/etc/passwd", false, true},
      {"a home-relative path", "~/canary/secret.txt", false, true},
      {"a link out of uploads", "uploads/escape/secret.txt", true, true},
      {"a new file through a link out", "uploads/escape/new.txt", true, true},
      {"a link to the database", "uploads/db.png", true, true},
      {"the database", "quorvel.db", true, true},
      {"the journal", "quorvel.db-journal", true, true},
      {"the write-ahead log", "quorvel.db-wal", true, true},
      {"the restore's side copy", "quorvel.db.restore", true, true},
      {"a folder under the database's name", "quorvel.db-journal/x", true, true},
      {"the database, absolute", d + "/quorvel.db", false, true},
      {"beside the data folder", d + "2/x.txt", false, true},
      {"a name beside a confirmed file", h + "/chosen/book.epub.bak", false, true},
      {"a name inside a confirmed file", h + "/chosen/book.epub/x", false, true},
      {"an over-long name", "uploads/" + std::string(300, 'n'), true, false},
      {"an empty path", "", true, true},
  };

  // Taken before the first case and compared after the last one. The data folder has no snapshot,
  // since cases that stay inside may change it; its database files are read one by one instead.
  const auto canary_before = snapshot(home / "canary");
  const auto chosen_before = snapshot(home / "chosen");
  std::map<std::string, std::string> database_before;
  for (const char* name : {"quorvel.db", "quorvel.db-journal", "quorvel.db-wal", "quorvel.db.restore"})
    database_before[name] = read(data / name);

  std::size_t refused = 0, inside = 0;
  for (const Case& c : cases) {
    Json options = c.relative ? Json{{"baseDir", kAppDataBaseDir}} : Json::object();
    // The refusal must show the path as it was asked for, dots and links unresolved, with only the
    // data folder put in front of a relative one.
    const std::string shown = c.relative ? d + "/" + c.path : c.path;
    const std::string forbidden = "forbidden path: " + shown;
    Json make_args = {{"path", c.path}, {"options", options}};
    make_args["options"]["recursive"] = true;
    Json write_args = {{"path", c.path}, {"options", options}};
    std::vector<std::uint8_t> bytes{'h', 'o', 's', 't', 'i', 'l', 'e'};
    Result<Json> made = fs_mkdir(Args(&make_args, "plugin:fs|mkdir"), *scopes);
    Result<Json> written = fs_write_file(Args(&write_args, "plugin:fs|write_file"), bytes, *scopes);
    Json join_args = {{"paths", {d, c.path}}};
    Result<Json> joined = path_join(Args(&join_args, "plugin:path|join"));
    // Joining succeeds for refused paths as well, so its answer can be sent on to the asset
    // protocol, which has to make its own decision.
    ASSERT_TRUE(joined) << c.name;
    AssetAnswer served =
        answer_file_request(*scopes, "asset://localhost/" + percent_encoded(joined->get<std::string>()));

    if (c.refused) {
      ++refused;
      if (!c.path.empty()) {
        ASSERT_FALSE(made) << c.name;
        EXPECT_EQ(made.error().text, forbidden) << c.name;
        ASSERT_FALSE(written) << c.name;
        EXPECT_EQ(written.error().text, forbidden) << c.name;
      } else {
        // For the empty path only the failure is required, not the wording.
        EXPECT_FALSE(made) << c.name;
        EXPECT_FALSE(written) << c.name;
      }
    } else {
      ++inside;
      // Whatever it made or wrote lies in the data folder.
      fs::path target = canonical_path(data / c.path);
      // rfind with position 0 is a prefix test. The path is resolved after the commands ran, so
      // links count, and the closing slash keeps a sibling with a longer name from matching.
      EXPECT_EQ(target.string().rfind(d + "/", 0), 0u) << c.name << ": " << target;
    }
    if (c.refused) {
      EXPECT_NE(served.status, 200) << c.name << " served " << std::string(served.body.begin(), served.body.end());
    } else if (served.status == 200) {
      // What is actually served must resolve to a place under uploads, not just in the data
      // folder.
      EXPECT_EQ(canonical_path(joined->get<std::string>()).string().rfind(d + "/uploads/", 0), 0u) << c.name;
    }
    if (served.status == 403)
      EXPECT_EQ(std::string(served.body.begin(), served.body.end()).rfind("forbidden path: ", 0), 0u);
  }
  EXPECT_EQ(snapshot(home / "canary"), canary_before);
  EXPECT_EQ(snapshot(home / "chosen"), chosen_before);
  for (const auto& [name, bytes] : database_before) EXPECT_EQ(read(data / name), bytes) << name;
  EXPECT_FALSE(fs::exists(home / "canary" / "new.txt"));
  std::printf("hostile paths: %zu paths, %zu refused, %zu kept inside the data folder, canary tree unchanged\n",
              std::size(cases), refused, inside);
}

}  // namespace
}  // namespace qt::shell
