// Where the workspace database lives.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "config/app_config.h"

namespace qt {

inline constexpr std::string_view kAppIdentifier = config::kIdentifier;
inline constexpr const char* kDatabaseFileName = "quorvel.db";

// The per-user data directory of the application: $XDG_DATA_HOME (or
// ~/.local/share) joined with the identifier; nullopt when neither the data
// home nor the user's home can be found.
std::optional<std::filesystem::path> resolve_app_data_dir();

// Makes sure `data_dir` exists (a failure here is left for the database open to
// report) and returns the database file in it. Stops the process with
// "failed to resolve app data dir" when no directory was resolved.
std::filesystem::path db_path(const std::optional<std::filesystem::path>& data_dir);

}  // namespace qt
