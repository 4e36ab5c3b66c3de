// The platform commands the interface calls ("plugin:" names), on our own
// layer: file system, path, dialog and app queries, and their table, which
// the bridge answers from as the dispatch table answers the application's.
//
// Each function decodes its arguments first (ArgumentError for a bad key)
// and checks every path against the scopes after canonicalising it; a
// refused path answers "forbidden path: {path}" and touches nothing. The file
// system functions may run on any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "lib/args.h"
#include "lib/result.h"
#include "shell/app_context.h"
#include "shell/path_scope.h"

namespace qt::shell {

// The path layer's codes for the application's configuration and data directories.
inline constexpr std::int64_t kAppConfigBaseDir = 13;
inline constexpr std::int64_t kAppDataBaseDir = 14;

// "plugin:fs|mkdir" {path, options: {baseDir?, recursive?}} -> null.
Result<Json> fs_mkdir(const Args& args, const Scopes& scopes);

// "plugin:fs|write_file" {path, options: {baseDir?}} with the bytes as the
// request body -> null. Replaces the file in one step (temporary file beside
// it, then rename), so a failed write never leaves a half-written file.
Result<Json> fs_write_file(const Args& args, const std::optional<std::vector<std::uint8_t>>& body,
                           const Scopes& scopes);

// "plugin:path|resolve_directory" {directory: 14} -> the data directory; {directory: 13} -> the
// configuration directory, where the backup token file lives (named so the settings page can tell the
// author the file's whole path). Any other code, or no known home, is an error.
Result<Json> path_resolve_directory(const Args& args, const Scopes& scopes);

// "plugin:path|join" {paths: [...]} -> the joined, normalised path.
Result<Json> path_join(const Args& args);

struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;
};

struct SaveDialogRequest {
  std::string default_path;  // a file name, or a path with its folder
  std::vector<FileFilter> filters;
};

// The options of "plugin:dialog|save" {options: {defaultPath?, filters?}}.
SaveDialogRequest decode_save_options(const Args& args);

// The answer for a chosen file (or none when the author cancelled): the
// chosen file joins the fs and asset scopes before the path is answered.
Json confirm_saved_file(const std::optional<std::string>& chosen, Scopes& scopes);

// The three ways a platform command runs, by the kind of its handler:
// answered at once on the main thread; file work on the shared runtime, the
// reply hopping back to the main thread; or a request decoded on the main
// thread, shown to the author as the save dialog, and answered from the choice.
using PlatformHandler = Result<Json> (*)(const Args& args, const AppContext& context, const Scopes& scopes);
using FileHandler = Result<Json> (*)(const Args& args, const std::optional<std::vector<std::uint8_t>>& body,
                                     const Scopes& scopes);
struct DialogHandler {
  SaveDialogRequest (*decode)(const Args& args);
  Json (*confirm)(const std::optional<std::string>& chosen, Scopes& scopes);
};

struct PlatformEntry {
  std::string_view name;  // "plugin:" + plugin + "|" + command
  std::variant<PlatformHandler, FileHandler, DialogHandler> handler;
};

// The sorted table of the platform commands this application offers.
std::span<const PlatformEntry> platform_command_table();
// The entry of `name`, or nullptr when the application does not offer it.
const PlatformEntry* find_platform_command(std::string_view name);

}  // namespace qt::shell
