// The platform commands the interface calls ("plugin:" names), on our own
// layer: file system, path, dialog and app queries.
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
#include <vector>

#include "lib/args.h"
#include "lib/result.h"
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

}  // namespace qt::shell
