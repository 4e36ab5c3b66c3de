// Cloud backup: encrypted copies of the whole workspace database kept on the
// backup service, listed, made, restored and deleted by four commands.
//
// Every command obtains the service token first (backup_token.h) and sends
// nothing without it. Replies are read strictly: a success body that is not
// the expected JSON fails with kDecodeFailedText. A restore swaps the file
// whole (backup_files.h); the pool then lends connections on the new file.
//
// Threading: handlers run on the command runtime's workers and keep no state.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "commands/command.h"

namespace qt {

inline constexpr const char* kDecodeFailedText = "error decoding response body";

struct BackupEntry {
  std::string id;
  std::int64_t size_bytes = 0;
  double size_mb = 0;
  std::string created_at;
};

struct BackupListResponse {
  std::vector<BackupEntry> backups;
  std::uint64_t count = 0;
};

// Strict readers of the service's replies: every field present and of its
// type (integers without a fraction, within range), other keys ignored, no
// key given twice. nullopt when the body does not fit.
std::optional<BackupEntry> decode_backup_entry(std::span<const std::uint8_t> body);
std::optional<BackupListResponse> decode_backup_list(std::span<const std::uint8_t> body);
std::optional<std::string> decode_download_url(std::span<const std::uint8_t> body);

// Keys in the order id, size_bytes, size_mb, created_at; backups, count.
Json backup_entry_json(const BackupEntry& entry);
Json backup_list_json(const BackupListResponse& list);

Result<Json> cmd_list_backups(const Args& args, AppState& state);
Result<Json> cmd_create_backup(const Args& args, AppState& state);
Result<Json> cmd_restore_backup(const Args& args, AppState& state);
Result<Json> cmd_delete_backup(const Args& args, AppState& state);

}  // namespace qt
