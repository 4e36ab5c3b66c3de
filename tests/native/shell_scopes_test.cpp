// Path scopes and the file-system and path commands on a real folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include "backup/token.h"
#include "shell/app_context.h"
#include "shell/asset_server.h"
#include "shell/path_scope.h"
#include "shell/platform_commands.h"
#include "shell/shell.h"
#include "workspace.h"

namespace qt::shell {
namespace {

namespace fs = std::filesystem;

// Binary mode compares the bytes exactly as stored. A file that cannot be opened reads as an empty
// string, so a missing file shows up as a failed comparison and not as an exception.
std::string read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PathPattern, MatchesUnderTheDataDirectory) {
  const fs::path data = "/home/author/.local/share/app.quorvel.tindlewick";
  struct Case {
    const char* pattern;
    const char* path;
    bool matches;
  };
  const Case cases[] = {
      {"$APPDATA", "/home/author/.local/share/app.quorvel.tindlewick", true},
      {"$APPDATA", "/home/author/.local/share/app.quorvel.tindlewick/quorvel.db", false},
      {"$APPDATA/**", "/home/author/.local/share/app.quorvel.tindlewick/quorvel.db", true},
      {"$APPDATA/**", "/home/author/.local/share/app.quorvel.tindlewick/uploads/p/a.png", true},
      {"$APPDATA/**", "/home/author/.local/share/app.quorvel.tindlewick2/x", false},
      {"$APPDATA/**", "/home/author/.local/share", false},
      {"$APPDATA/uploads/**", "/home/author/.local/share/app.quorvel.tindlewick/uploads/p/q/r.png", true},
      {"$APPDATA/uploads/**", "/home/author/.local/share/app.quorvel.tindlewick/quorvel.db", false},
      {"$APPDATA/uploads/**", "/home/author/.local/share/app.quorvel.tindlewick/uploadsX/a.png", false},
      {"$APPDATA/uploads/*.png", "/home/author/.local/share/app.quorvel.tindlewick/uploads/a.png", true},
      {"$APPDATA/uploads/*.png", "/home/author/.local/share/app.quorvel.tindlewick/uploads/p/a.png", false},
      {"/tmp/?.txt", "/tmp/a.txt", true},
  };
  for (const Case& c : cases) {
    // The data directory is filled in when the pattern is compiled, so `matches` needs only the
    // path. A pattern that does not compile gives an empty result, which has to be ruled out
    // before it is dereferenced.
    auto pattern = PathPattern::compile(c.pattern, data);
    ASSERT_TRUE(pattern) << c.pattern;
    EXPECT_EQ(pattern->matches(c.path), c.matches) << c.pattern << " vs " << c.path;
  }
  // A pattern must be absolute once the variable is replaced. The variable also has to end at a
  // separator: `$APPDATAX` is not read as the data directory followed by an X.
  EXPECT_FALSE(PathPattern::compile("relative/**", data));
  EXPECT_FALSE(PathPattern::compile("$APPDATAX/**", data));
}

// A data folder with the app's scopes, inside a temporary home.
class ScopedFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tests build expected paths and error texts from `home`. It is made canonical first,
    // because a temporary folder reached through a link would otherwise differ from the resolved
    // paths it is compared with.
    home = canonical_path(qt::testing::make_temp_dir("quorvel-scope-"));
    data = home / "app.quorvel.tindlewick";
    fs::create_directories(data / "uploads");
    // The two lists differ on purpose: file commands may work in the whole data folder, while the
    // asset scope covers only `uploads`. A file directly in the data folder can therefore be
    // writable and still be refused by the asset protocol.
    std::vector<PathPattern> fs_allowed, asset_allowed;
    for (const char* text : {"$APPDATA", "$APPDATA/**"}) fs_allowed.push_back(*PathPattern::compile(text, data));
    asset_allowed.push_back(*PathPattern::compile("$APPDATA/uploads/**", data));
    scopes = std::make_unique<Scopes>(data, std::move(fs_allowed), std::move(asset_allowed));
  }
  // Removing the tree deletes symbolic links themselves and does not follow them, so the `escape`
  // link that points back at `home` does no harm here.
  void TearDown() override { fs::remove_all(home); }

  // The JSON carries only the path and options; the content travels separately as bytes. Taking a
  // `string_view` lets a caller pass content with a NUL in it, provided the length is given.
  Result<Json> write(const Json& args, std::string_view bytes) {
    return fs_write_file(Args(&args, "plugin:fs|write_file"), std::vector<std::uint8_t>(bytes.begin(), bytes.end()),
                         *scopes);
  }

  fs::path home, data;
  // Built anew for each test, so a file confirmed in one test is not still allowed in the next.
  std::unique_ptr<Scopes> scopes;
};

TEST_F(ScopedFolder, CanonicalPathsResolveDotsAndLinks) {
  // The link leads two levels up, out of the data folder, so `uploads/escape/x.png` really means
  // `home/x.png`.
  fs::create_symlink(home, data / "uploads" / "escape");
  EXPECT_EQ(canonical_path(data / "uploads" / ".." / "quorvel.db"), data / "quorvel.db");
  EXPECT_EQ(canonical_path(data / "uploads" / "escape" / "x.png"), home / "x.png");
  // Neither `new` nor `deeper` exists. The missing tail still has its dots resolved, which a path
  // about to be created needs: `new/deeper/../a.png` becomes `new/a.png`.
  EXPECT_EQ(canonical_path(data / "uploads" / "new" / "deeper" / ".." / "a.png"), data / "uploads" / "new" / "a.png");
  EXPECT_EQ(canonical_path(data / "uploads/"), data / "uploads");
}

TEST_F(ScopedFolder, WriteFileStaysInsideTheScopes) {
  fs::create_symlink(home, data / "uploads" / "escape");
  struct Case {
    const char* name;
    Json args;
    std::string error;  // empty: written
    fs::path written;   // where the bytes must (or must not) land
  };
  const std::string data_text = data.string();
  // The decision falls on the resolved target, but the refusal quotes the path as it was joined,
  // with dots and link names left in. For `uploads/../../out.txt` the text keeps the dots, while
  // the file to look for is `home/out.txt`. The missing folder is a different kind of failure: its
  // path is allowed, and the error comes from the system.
  const Case cases[] = {
      {"relative to the data folder",
       {{"path", "uploads/a.png"}, {"options", {{"baseDir", 14}}}},
       "",
       data / "uploads/a.png"},
      {"absolute inside", {{"path", data_text + "/notes.txt"}}, "", data / "notes.txt"},
      {"the database",
       {{"path", "quorvel.db"}, {"options", {{"baseDir", 14}}}},
       "forbidden path: " + data_text + "/quorvel.db",
       data / "quorvel.db"},
      {"absolute outside",
       {{"path", (home / "outside.txt").string()}},
       "forbidden path: " + (home / "outside.txt").string(),
       home / "outside.txt"},
      {"dot-dot out",
       {{"path", "uploads/../../out.txt"}, {"options", {{"baseDir", 14}}}},
       "forbidden path: " + data_text + "/uploads/../../out.txt",
       home / "out.txt"},
      {"through a link",
       {{"path", "uploads/escape/linked.txt"}, {"options", {{"baseDir", 14}}}},
       "forbidden path: " + data_text + "/uploads/escape/linked.txt",
       home / "linked.txt"},
      {"unknown base",
       {{"path", "a.txt"}, {"options", {{"baseDir", 3}}}},
       "unsupported base directory: 3",
       data / "a.txt"},
      {"missing folder",
       {{"path", "uploads/none/a.png"}, {"options", {{"baseDir", 14}}}},
       "failed to write " + data_text + "/uploads/none/a.png: No such file or directory (os error 2)",
       data / "uploads/none/a.png"},
  };
  for (const Case& c : cases) {
    // The explicit length is needed because the literal holds a NUL: five letters, the NUL and
    // 0xFF make 7 bytes. Without it the view would stop after `bytes`.
    Result<Json> result = write(c.args, std::string_view("bytes\0\xFF", 7));
    if (c.error.empty()) {
      EXPECT_TRUE(result) << c.name << ": " << (result ? "" : result.error().text);
      EXPECT_EQ(read(c.written), std::string("bytes\0\xFF", 7)) << c.name;
    } else {
      ASSERT_FALSE(result) << c.name;
      EXPECT_EQ(result.error().text, c.error) << c.name;
      // `written` is the resolved target, so a write that slipped through the link or the dots
      // would be found where it landed.
      EXPECT_FALSE(fs::exists(c.written)) << c.name;
    }
  }
}

TEST_F(ScopedFolder, WriteFileReplacesWholeFilesAndKeepsTheirMode) {
  fs::path file = data / "uploads" / "cover.png";
  // The first content is longer than the second, so an overwrite that failed to cut the file would
  // leave a tail behind and fail the comparison below.
  ASSERT_TRUE(write({{"path", file.string()}}, "first version, longer"));
  ::chmod(file.c_str(), 0640);
  ASSERT_TRUE(write({{"path", file.string()}}, "second"));
  EXPECT_EQ(read(file), "second");
  // The mode set between the two writes must survive the second one. If the new content goes in
  // through another file that takes the old one's place, the mode has to be carried over.
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // Only `cover.png` may be in the folder after two successful writes.
  std::size_t entries = std::distance(fs::directory_iterator(data / "uploads"), fs::directory_iterator());
  EXPECT_EQ(entries, 1u) << "no temporary file is left behind";
  // A directory in the way fails without touching it.
  fs::create_directory(data / "uploads" / "folder");
  EXPECT_FALSE(write({{"path", (data / "uploads" / "folder").string()}}, "x"));
  EXPECT_TRUE(fs::is_directory(data / "uploads" / "folder"));
  Json args = {{"path", "uploads/x.bin"}, {"options", {{"baseDir", 14}}}};
  // `nullopt` means that no body came with the request, which is an error of its own and differs
  // from a body of zero bytes.
  auto without_body = fs_write_file(Args(&args, "plugin:fs|write_file"), std::nullopt, *scopes);
  ASSERT_FALSE(without_body);
  EXPECT_EQ(without_body.error().text, "the file's bytes must travel as the request body");
}

TEST_F(ScopedFolder, MkdirCreatesFoldersInsideOnly) {
  auto mkdir = [&](const Json& args) { return fs_mkdir(Args(&args, "plugin:fs|mkdir"), *scopes); };
  EXPECT_TRUE(mkdir({{"path", "uploads/p1/deep"}, {"options", {{"baseDir", 14}, {"recursive", true}}}}));
  EXPECT_TRUE(fs::is_directory(data / "uploads/p1/deep"));
  // Repeating the call must succeed, so callers can ask for a folder without first checking
  // whether it is there.
  EXPECT_TRUE(mkdir({{"path", "uploads/p1/deep"}, {"options", {{"baseDir", 14}, {"recursive", true}}}}))
      << "an existing folder is no error";
  EXPECT_TRUE(mkdir({{"path", data.string()}, {"options", {{"recursive", true}}}})) << "the data folder itself";
  // `uploads/a` does not exist, so `uploads/a/b` cannot be made in a single step.
  auto single = mkdir({{"path", "uploads/a/b"}, {"options", {{"baseDir", 14}}}});
  ASSERT_FALSE(single) << "without recursive, parents are not made";
  auto outside = mkdir({{"path", (home / "elsewhere").string()}, {"options", {{"recursive", true}}}});
  ASSERT_FALSE(outside);
  EXPECT_EQ(outside.error().text, "forbidden path: " + (home / "elsewhere").string());
  EXPECT_FALSE(fs::exists(home / "elsewhere"));
  Json bad = {{"path", "uploads/x"}, {"options", {{"recursive", "yes"}}}};
  // An argument of the wrong type is thrown as `ArgumentError`, while refusals and system failures
  // come back in the `Result`. Callers have to handle both ways.
  EXPECT_THROW(fs_mkdir(Args(&bad, "plugin:fs|mkdir"), *scopes), ArgumentError);
}

TEST_F(ScopedFolder, FileCommandsNeverTouchTheDatabaseOrItsCompanions) {
  const std::vector<std::string> companions{"quorvel.db", "quorvel.db-journal", "quorvel.db-wal", "quorvel.db-shm",
                                            "quorvel.db.bak"};
  // Each file gets content that includes its own name, so the check after the cases notices an
  // overwritten file and also one swapped for another. The temporary stream closes at the end of
  // the statement, which puts the text on disk before any command runs.
  for (const std::string& name : companions) std::ofstream(data / name) << "kept " << name;
  // An ordinary picture name that leads to the database: a check of the requested name alone would
  // let it pass.
  fs::create_symlink(data / "quorvel.db", data / "uploads" / "cover.png");
  fs::path chosen = home / "Exports" / "quorvel.db";
  fs::create_directories(chosen.parent_path());
  scopes->confirm_file(chosen);  // confirmed in the save dialog, and still refused by its name
  const std::string data_text = data.string();
  struct Case {
    const char* name;
    bool mkdir;
    Json args;
    std::string shown;  // the path as the refusal names it
  };
  auto in_data = [](const char* path, bool recursive = false) {
    return Json{{"path", path}, {"options", {{"baseDir", 14}, {"recursive", recursive}}}};
  };
  // The refusal covers more than the existing files. It also applies to `quorvel.db-new`, which is
  // not there yet, to the name in another folder such as `uploads`, and to any path with such a
  // name as a folder along the way, as in `quorvel.db-wal/x`.
  const Case cases[] = {
      {"the database", false, in_data("quorvel.db"), data_text + "/quorvel.db"},
      {"its journal", false, in_data("quorvel.db-journal"), data_text + "/quorvel.db-journal"},
      {"its write-ahead log", false, in_data("quorvel.db-wal"), data_text + "/quorvel.db-wal"},
      {"its shared memory", false, in_data("quorvel.db-shm"), data_text + "/quorvel.db-shm"},
      {"the restore's side copy", false, in_data("quorvel.db.bak"), data_text + "/quorvel.db.bak"},
      {"a name not yet there", false, in_data("quorvel.db-new"), data_text + "/quorvel.db-new"},
      {"the database by an absolute path", false, {{"path", data_text + "/quorvel.db"}}, data_text + "/quorvel.db"},
      {"the database by dot-dot", false, in_data("uploads/../quorvel.db"), data_text + "/uploads/../quorvel.db"},
      {"the database through a link", false, in_data("uploads/cover.png"), data_text + "/uploads/cover.png"},
      {"a file below the uploads", false, in_data("uploads/quorvel.db"), data_text + "/uploads/quorvel.db"},
      {"a confirmed file of that name", false, {{"path", chosen.string()}}, chosen.string()},
      {"a folder in the journal's place", true, in_data("quorvel.db-journal", true), data_text + "/quorvel.db-journal"},
      {"a folder below such a name", true, in_data("quorvel.db-wal/x", true), data_text + "/quorvel.db-wal/x"},
      {"a folder of the database's name", true, in_data("uploads/quorvel.db", true), data_text + "/uploads/quorvel.db"},
  };
  for (const Case& c : cases) {
    // Both commands must give the same refusal text, so one table serves them and the `mkdir` flag
    // picks the call.
    Result<Json> result = c.mkdir ? fs_mkdir(Args(&c.args, "plugin:fs|mkdir"), *scopes) : write(c.args, "overwritten");
    ASSERT_FALSE(result) << c.name;
    EXPECT_EQ(result.error().text, "forbidden path: " + c.shown) << c.name;
  }
  // Checked once all cases have run, so damage done by any of them is seen.
  for (const std::string& name : companions) EXPECT_EQ(read(data / name), "kept " + name) << name;
  EXPECT_FALSE(fs::exists(data / "quorvel.db-new"));
  EXPECT_FALSE(fs::exists(data / "uploads" / "quorvel.db"));
  EXPECT_FALSE(fs::exists(chosen));
  // The recursive mkdir on this name must not have replaced the file with a folder.
  EXPECT_TRUE(fs::is_regular_file(data / "quorvel.db-journal"));
  // A name that only holds the database's name further in is an ordinary file.
  EXPECT_TRUE(write({{"path", "uploads/old-quorvel.db.png"}, {"options", {{"baseDir", 14}}}}, "x"));
  EXPECT_EQ(read(data / "uploads" / "old-quorvel.db.png"), "x");
}

TEST_F(ScopedFolder, ConfirmedFilesJoinBothScopesOneByOne) {
  fs::path chosen = home / "Exports" / "Novel.docx";
  fs::create_directories(chosen.parent_path());
  // Refused before the confirmation, which shows that the later success comes from
  // `confirm_saved_file` and not from the patterns.
  EXPECT_FALSE(write({{"path", chosen.string()}}, "docx"));
  EXPECT_EQ(confirm_saved_file(chosen.string(), *scopes), Json(chosen.string()));
  // Without a path there is nothing to add to the scopes, and the answer is a JSON null.
  EXPECT_EQ(confirm_saved_file(std::nullopt, *scopes), Json(nullptr));
  EXPECT_TRUE(write({{"path", chosen.string()}}, "docx"));
  EXPECT_TRUE(scopes->asset_allows(chosen));
  // Confirming a file opens that one path and not its folder, so a sibling stays forbidden.
  auto beside = write({{"path", (home / "Exports" / "Other.docx").string()}}, "docx");
  ASSERT_FALSE(beside);
  EXPECT_EQ(beside.error().text, "forbidden path: " + (home / "Exports" / "Other.docx").string());
}

TEST_F(ScopedFolder, AssetProtocolServesUploadsButNeverTheDatabase) {
  std::ofstream(data / "uploads" / "a.png", std::ios::binary) << "\x89PNG\r\n\x1A\nrest";
  std::ofstream(data / "quorvel.db") << "SQLite format 3";
  std::ofstream(data / "beside.png") << "\x89PNG\r\n\x1A\n";
  // Percent-encodes each byte that is not a letter or digit, slashes included: `/a.png` becomes
  // `%2Fa%2Epng`. The server therefore has to decode the address before it checks the path. The
  // loop variable is unsigned because `isalnum` is undefined for negative values, and a negative
  // byte would also print more than two hex digits.
  auto address = [](const fs::path& file) {
    std::string encoded = "asset://localhost/";
    for (unsigned char c : file.string()) {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      encoded += std::isalnum(c) ? std::string(1, static_cast<char>(c)) : std::string(hex);
    }
    return encoded;
  };
  AssetAnswer picture = answer_file_request(*scopes, address(data / "uploads" / "a.png"));
  EXPECT_EQ(picture.status, 200);
  EXPECT_EQ(picture.content_type, "image/png");
  EXPECT_EQ(std::string(picture.body.begin(), picture.body.end()), "\x89PNG\r\n\x1A\nrest");

  struct Case {
    fs::path file;
    int status;
  };
  scopes->confirm_file(data / "quorvel.db");  // even a confirmed database stays closed
  // The scope is judged before existence: `home/elsewhere.png` does not exist and still answers
  // 403, so a refusal does not tell whether the file is there. Within the scope, a missing file
  // and a folder both answer 404.
  const Case cases[] = {
      {data / "quorvel.db", 403},    {data / "uploads" / ".." / "quorvel.db", 403}, {data / "beside.png", 403},
      {home / "elsewhere.png", 403}, {data / "uploads" / "missing.png", 404},       {data / "uploads", 404},
  };
  for (const Case& c : cases) {
    AssetAnswer answer = answer_file_request(*scopes, address(c.file));
    EXPECT_EQ(answer.status, c.status) << c.file;
    if (c.status == 403) {
      EXPECT_EQ(std::string(answer.body.begin(), answer.body.end()), "forbidden path: " + c.file.string());
    }
  }
}

// The app's own asset scope serves installed font files, for the EPUB's
// embedded faces, and nothing else of the system folders.
TEST(AppScopes, ServeSystemFontFilesOnly) {
  // Uses the scopes the app itself is built with, not the fixture's hand-made patterns; an empty
  // asset set is enough for that.
  auto context = build_app_context(AssetSet{});
  ASSERT_TRUE(context) << context.error().text;
  fs::path home = qt::testing::make_temp_dir("quorvel-fonts-");
  std::unique_ptr<Scopes> scopes = make_scopes(*context, home);
  fs::path font, other;
  std::error_code error;
  // The `error_code` forms keep a machine without this folder, or with an unreadable part of it,
  // from throwing. The walk then ends with whatever was found so far.
  for (auto it = fs::recursive_directory_iterator("/usr/share/fonts", error); !error && it != fs::end(it);
       it.increment(error)) {
    // Links are passed over because a link is judged by its target, which may lie outside the font
    // folders and would make the expected status uncertain.
    if (!it->is_regular_file() || it->is_symlink()) continue;
    std::string extension = it->path().extension().string();
    if (font.empty() && extension == ".ttf") font = it->path();
    if (other.empty() && extension != ".ttf" && extension != ".otf") other = it->path();
  }
  if (font.empty()) GTEST_SKIP() << "no font file installed";
  auto answer = [&](const fs::path& file) {
    std::string encoded = "asset://localhost/";
    for (unsigned char c : file.string()) {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      encoded += std::isalnum(c) ? std::string(1, static_cast<char>(c)) : std::string(hex);
    }
    return answer_file_request(*scopes, encoded).status;
  };
  EXPECT_EQ(answer(font), 200) << font;
  EXPECT_EQ(answer(font.parent_path()), 403);
  // Checked only if the walk came across a file that is neither `.ttf` nor `.otf`, since the
  // installed fonts decide what is there.
  if (!other.empty()) EXPECT_EQ(answer(other), 403) << other;
  EXPECT_EQ(answer("/etc/passwd"), 403);
  // The address begins in the font folder, but its dots resolve to `/etc/passwd`.
  EXPECT_EQ(answer("/usr/share/fonts/../../../etc/passwd"), 403);
  // A link inside a writable folder that points at a font is judged by its target, and a font
  // name outside the font folders is not served.
  std::ofstream(home / "fake.ttf") << "not a font";
  EXPECT_EQ(answer(home / "fake.ttf"), 403);
  fs::create_symlink("/etc/passwd", home / "link.ttf");
  EXPECT_EQ(answer(home / "link.ttf"), 403);
  fs::remove_all(home);
}

TEST(PathCommands, JoinAndResolveDirectory) {
  struct Case {
    Json paths;
    std::string joined;
  };
  // Surplus slashes and dots are tidied away, and an absolute part discards what came before it:
  // `a` joined with `/abs` gives `/abs`. Nothing here has to exist on disk.
  const Case cases[] = {
      {{"/data/app", "uploads/p", "a.png"}, "/data/app/uploads/p/a.png"},
      {{"/data/app/", "uploads/", "a.png"}, "/data/app/uploads/a.png"},
      {{"/data/app", "./uploads/../uploads", "a.png"}, "/data/app/uploads/a.png"},
      {{"a", "/abs"}, "/abs"},
      {{"/"}, "/"},
  };
  for (const Case& c : cases) {
    Json args = {{"paths", c.paths}};
    auto joined = path_join(Args(&args, "plugin:path|join"));
    ASSERT_TRUE(joined);
    EXPECT_EQ(*joined, Json(c.joined)) << c.paths.dump();
  }
  // Empty pattern lists are enough, because resolving a directory hands back the data path and
  // does not ask whether it is allowed.
  Scopes scopes("/data/app.quorvel.tindlewick", {}, {});
  Json app_data = {{"directory", 14}};
  EXPECT_EQ(*path_resolve_directory(Args(&app_data, "plugin:path|resolve_directory"), scopes),
            Json("/data/app.quorvel.tindlewick"));
  Json other = {{"directory", 8}};
  auto refused = path_resolve_directory(Args(&other, "plugin:path|resolve_directory"), scopes);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().text, "unsupported base directory: 8");
}

TEST(PathCommands, ConfigDirectoryHoldsTheBackupTokenFile) {
  const char* saved = std::getenv("XDG_CONFIG_HOME");
  // Copied at once, because the `setenv` below may invalidate the text `getenv` pointed to.
  // Afterwards `saved` serves only to tell an unset variable from an empty one.
  std::string kept = saved ? saved : "";
  setenv("XDG_CONFIG_HOME", "/home/ann/settings", 1);
  Scopes scopes("/data/app.quorvel.tindlewick", {}, {});
  Json app_config = {{"directory", 13}};
  auto resolved = path_resolve_directory(Args(&app_config, "plugin:path|resolve_directory"), scopes);
  std::optional<std::filesystem::path> token_file = token_file_path();
  // The environment belongs to the whole process, so it is restored before the first assertion: a
  // failing `ASSERT` returns at once and would leave the changed value for later tests.
  if (saved) {
    setenv("XDG_CONFIG_HOME", kept.c_str(), 1);
  } else {
    unsetenv("XDG_CONFIG_HOME");
  }
  ASSERT_TRUE(resolved) << resolved.error().text;
  EXPECT_EQ(*resolved, Json("/home/ann/settings/app.quorvel.tindlewick"));
  ASSERT_TRUE(token_file);
  // The path command and the backup code work out this folder separately, and the two must agree.
  EXPECT_EQ(token_file->parent_path().string(), resolved->get<std::string>());
}

}  // namespace
}  // namespace qt::shell
