// The backup service token: a setting of the author's, never part of the
// build. Taken from QUORVEL_BACKUP_TOKEN when it is set and not blank, else
// from the owner-only file $XDG_CONFIG_HOME/app.quorvel.tindlewick/backup-token
// (~/.config when XDG_CONFIG_HOME is unset); trimmed either way. It is never
// logged, shown, or sent anywhere but to the service's own address.
//
// Threading: reads the environment and the file on each call; no state.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "lib/result.h"

namespace qt {

inline constexpr const char* kTokenMissingText = "Backup service token not configured";
inline constexpr const char* kTokenFileOpenText = "Backup token file must not be accessible to group or others";
inline constexpr const char* kTokenInvalidText = "Backup service token is not valid";

// The token file's place; nullopt when neither XDG_CONFIG_HOME nor a home folder is known.
std::optional<std::filesystem::path> token_file_path();

// The token from `env_value` (the variable's value, or nullptr) or else `file`.
Result<std::string> read_service_token(const char* env_value, const std::optional<std::filesystem::path>& file);

// The token from the process environment and the default file.
Result<std::string> service_token();

}  // namespace qt
