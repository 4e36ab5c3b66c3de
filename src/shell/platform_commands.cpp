/*
 * Answers the file-system, path, dialog and app calls, and holds the table that maps each name to
 * its handler. The file commands share one route: decode the arguments, let scoped_path() anchor,
 * canonicalise and check the target, then work on the canonical path it returns. Saving through
 * the dialog takes two steps, decode_save_options() before it and confirm_saved_file() after it;
 * the second widens the Scopes that later file commands are checked against.
 */
#include "shell/platform_commands.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <random>
#include <system_error>

#include "backup/token.h"
#include "db/path.h"
#include "lib/name_table.h"

namespace qt::shell {
namespace {

// Lives at namespace scope because options_of() returns an Args built on a pointer to it.
const Json kEmptyObject = Json::object();

// The nested options record; absent or null reads as an empty record.
Args options_of(const Args& args) {
  const Json* options = args.optional_value("options");
  if (options != nullptr && !options->is_object()) throw ArgumentError("options", type_mismatch(*options, "a map"));
  return Args(options != nullptr ? options : &kEmptyObject, args.command());
}

// The database and the files kept beside it under its name (journal, WAL,
// the restore's side copy). Replacing one under the open pool, or putting a
// folder in its place, breaks the workspace; so every part of a path below
// the data folder is checked, and the file's own name elsewhere.
bool names_database(const std::filesystem::path& canonical, const std::filesystem::path& app_data_dir) {
  // A prefix test, so the database name followed by any suffix counts too.
  auto is_database_name = [](const std::filesystem::path& part) {
    return part.string().starts_with(kDatabaseFileName);
  };
  // With the data directory "/d", "/d/a/b" becomes "a/b" and both parts are tested; "/e/f" becomes
  // "../e/f" and only "f" is. The result is empty when no relative form exists, as for an absolute
  // path against an empty data directory.
  std::filesystem::path below = canonical.lexically_relative(app_data_dir);
  if (below.empty() || *below.begin() == "..") return is_database_name(canonical.filename());
  return std::any_of(below.begin(), below.end(), is_database_name);
}

Result<std::filesystem::path> scoped_path(const std::string& path, std::optional<std::int64_t> base_dir,
                                          const Scopes& scopes) {
  if (path.empty()) return make_error("path is empty");
  std::filesystem::path target(path);
  if (base_dir) {
    if (*base_dir != kAppDataBaseDir) return make_error("unsupported base directory: " + std::to_string(*base_dir));
    // An absolute `target` replaces the base in this join and ".." can climb out of it, so the
    // base alone confines nothing; the scope check below decides.
    target = scopes.app_data_dir() / target;
  }
  // The system cuts a path at a NUL byte, so the path checked here and the one written would differ.
  if (path.find('\0') != std::string::npos) return make_error("forbidden path: " + target.string());
  std::filesystem::path canonical = canonical_path(target);
  // The database test overrides the scopes: even a file confirmed in the save dialog is refused
  // under that name.
  if (names_database(canonical, scopes.app_data_dir()) || !scopes.fs_allows(canonical)) {
    return make_error("forbidden path: " + target.string());
  }
  // Callers must use this path, not the text they were given, so that the path checked is the path
  // touched.
  return canonical;
}

std::string os_error(int code) { return std::string(std::strerror(code)) + " (os error " + std::to_string(code) + ")"; }

// write() may take fewer bytes than offered: if it takes 4 of 10, the next turn offers the
// remaining 6. EINTR means nothing was taken, so the same bytes are offered again. Empty input
// goes straight to fsync().
Result<void> write_all(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return make_error(os_error(errno));
    }
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  // The data must reach the disk before the caller renames the file over the old one; otherwise a
  // crash could leave the new name with incomplete contents.
  if (::fsync(fd) != 0) return make_error(os_error(errno));
  return {};
}

// "notes.txt" becomes something like ".notes.txt.12345.part"; the random number keeps two writes
// to the same target apart.
std::string temporary_name(const std::filesystem::path& target) {
  std::random_device random;
  return "." + target.filename().string() + "." + std::to_string(random()) + ".part";
}

}  // namespace

Result<Json> fs_mkdir(const Args& args, const Scopes& scopes) {
  std::string path = args.text("path");
  Args options = options_of(args);
  std::optional<std::int64_t> base_dir = options.optional_integer("baseDir");
  bool recursive = options.optional_boolean("recursive").value_or(false);
  QT_TRY_ASSIGN(std::filesystem::path canonical, scoped_path(path, base_dir, scopes));
  std::error_code error;
  // An existing directory is a success here, but an error in the other branch, where
  // create_directory() returns false without setting `error`.
  if (recursive) {
    std::filesystem::create_directories(canonical, error);
  } else if (!std::filesystem::create_directory(canonical, error) && !error) {
    error = std::make_error_code(std::errc::file_exists);
  }
  if (error) return make_error("failed to create directory " + canonical.string() + ": " + error.message());
  return Json(nullptr);
}

Result<Json> fs_write_file(const Args& args, const std::optional<std::vector<std::uint8_t>>& body,
                           const Scopes& scopes) {
  std::string path = args.text("path");
  Args options = options_of(args);
  std::optional<std::int64_t> base_dir = options.optional_integer("baseDir");
  // Only an absent body is refused; a present body of no bytes writes an empty file.
  if (!body) return make_error("the file's bytes must travel as the request body");
  QT_TRY_ASSIGN(std::filesystem::path canonical, scoped_path(path, base_dir, scopes));

  // The temporary file shares the target's folder because rename() cannot cross file systems. That
  // folder must already exist; nothing here creates it.
  std::filesystem::path temporary = canonical.parent_path() / temporary_name(canonical);
  mode_t mode = 0666;
  struct stat existing {};
  // The rename puts a new file in place of the old, so the old permission bits are carried over: a
  // 0600 file stays 0600 instead of becoming 0644 under a umask of 022.
  if (::stat(canonical.c_str(), &existing) == 0) mode = existing.st_mode & 07777;
  // O_EXCL makes a clash of temporary names an error rather than a write into someone else's file.
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) return make_error("failed to write " + canonical.string() + ": " + os_error(errno));
  Result<void> written = write_all(fd, *body);
  // close() runs even after a failed write, so the descriptor is released; its own error is kept
  // only when there is no earlier one to report.
  if (::close(fd) != 0 && written) written = make_error(os_error(errno));
  // Reached with the data written, synced and closed; until this call succeeds the old file is
  // untouched.
  if (written && ::rename(temporary.c_str(), canonical.c_str()) != 0) written = make_error(os_error(errno));
  if (!written) {
    ::unlink(temporary.c_str());
    return make_error("failed to write " + canonical.string() + ": " + written.error().text);
  }
  return Json(nullptr);
}

Result<Json> path_resolve_directory(const Args& args, const Scopes& scopes) {
  std::int64_t directory = args.integer("directory");
  if (directory == kAppDataBaseDir) return Json(scopes.app_data_dir().string());
  if (directory == kAppConfigBaseDir) {
    std::optional<std::filesystem::path> token_file = token_file_path();
    if (!token_file) return make_error("no configuration directory is known");
    return Json(token_file->parent_path().string());
  }
  return make_error("unsupported base directory: " + std::to_string(directory));
}

Result<Json> path_join(const Args& args) {
  std::filesystem::path joined;
  // An absolute part discards what came before it: {"/a", "b", "/c"} gives "/c".
  for (const std::string& part : args.text_list("paths")) joined /= part;
  // Purely textual: {"/a", "../b/"} becomes "/b" without looking at the disk. No scope is checked
  // here; that happens when a file command receives the result.
  std::string text = joined.lexically_normal().string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return Json(text);
}

SaveDialogRequest decode_save_options(const Args& args) {
  Args options = options_of(args);
  SaveDialogRequest request;
  request.default_path = options.optional_text("defaultPath").value_or("");
  if (const Json* filters = options.optional_value("filters")) {
    if (!filters->is_array()) throw ArgumentError("filters", type_mismatch(*filters, "a sequence"));
    for (const Json& filter : *filters) {
      // One malformed filter rejects the whole request instead of being skipped.
      if (!filter.is_object()) throw ArgumentError("filters", type_mismatch(filter, "a map"));
      Args fields(&filter, args.command());
      request.filters.push_back(FileFilter{fields.text("name"), fields.text_list("extensions")});
    }
  }
  return request;
}

Json confirm_saved_file(const std::optional<std::string>& chosen, Scopes& scopes) {
  if (!chosen) return Json(nullptr);
  // The scope stores the canonical form while the answer keeps the chosen spelling. A later write
  // canonicalises that spelling again in scoped_path() and so finds this entry.
  scopes.confirm_file(canonical_path(*chosen));
  return Json(*chosen);
}

namespace {

Result<Json> app_name(const Args&, const AppContext& context, const Scopes&) { return Json(context.package.name); }

Result<Json> app_version(const Args&, const AppContext& context, const Scopes&) { return Json(context.config.version); }

// This and the wrappers around it only adapt signatures to the handler types the table's variant
// accepts.
Result<Json> resolve_directory(const Args& args, const AppContext&, const Scopes& scopes) {
  return path_resolve_directory(args, scopes);
}

Result<Json> join(const Args& args, const AppContext&, const Scopes&) { return path_join(args); }

Result<Json> make_directory(const Args& args, const std::optional<std::vector<std::uint8_t>>&, const Scopes& scopes) {
  return fs_mkdir(args, scopes);
}

// Sorted byte-wise, so find_platform_command() can search it.
const auto kPlatformCommands = std::to_array<PlatformEntry>({
    {"plugin:app|name", app_name},
    {"plugin:app|version", app_version},
    {"plugin:dialog|save", DialogHandler{decode_save_options, confirm_saved_file}},
    {"plugin:fs|mkdir", make_directory},
    {"plugin:fs|write_file", fs_write_file},
    {"plugin:path|join", join},
    {"plugin:path|resolve_directory", resolve_directory},
});

}  // namespace

std::span<const PlatformEntry> platform_command_table() { return kPlatformCommands; }

const PlatformEntry* find_platform_command(std::string_view name) {
  return find_by_name(platform_command_table(), name);
}

}  // namespace qt::shell
