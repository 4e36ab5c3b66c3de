// The workspace database file as a whole: a consistent copy of it for a
// backup, its replacement by a restored copy, and the removal of what a cut
// restore left behind.
//
// A restore works in hidden owner-only files beside the database, named
// ".{database}.restore-XXXXXX" (the download and its decrypted copy) and
// ".{database}.bak-XXXXXX" (the side copy before it is renamed), where XXXXXX
// is six letters or digits as mkostemp makes them.
//
// Threading: any worker thread. Both take leases from the pool; replacing
// quiesces it, so no connection is open on the old file while it is swapped.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "db/pool.h"
#include "lib/result.h"

struct sqlite3;

namespace qt {

// The bytes of one committed state of the database, held in a private
// in-memory database; valid while the snapshot lives.
class DatabaseSnapshot {
 public:
  DatabaseSnapshot(sqlite3* db, unsigned char* bytes, std::size_t size, bool owns_bytes);
  DatabaseSnapshot(DatabaseSnapshot&& other) noexcept;
  DatabaseSnapshot& operator=(DatabaseSnapshot&&) = delete;
  ~DatabaseSnapshot();
  std::span<const std::uint8_t> bytes() const { return {bytes_, size_}; }

 private:
  sqlite3* db_;
  unsigned char* bytes_;
  std::size_t size_;
  bool owns_bytes_;
};

// Copies the database through SQLite's online backup, so no commit of any
// writer (in this process or another) lands half-way in the copy.
// Error: "Failed to read database: " + the reason.
Result<DatabaseSnapshot> snapshot_database(Pool& pool);

// A temporary file that is removed unless it was moved into place. Owns its
// descriptor until finish().
class TempFile {
 public:
  // Creates "{folder}/.{stem}-XXXXXX" with O_EXCL, mode 0600.
  // Error: "Failed to write restored database: " + the reason.
  static Result<TempFile> create(const std::filesystem::path& folder, const std::string& stem);
  TempFile(TempFile&& other) noexcept;
  TempFile& operator=(TempFile&&) = delete;
  ~TempFile();
  const std::string& path() const { return path_; }
  int fd() const { return fd_; }
  // Errors (these three): "Failed to write restored database: " + the reason.
  Result<void> write_all(const std::uint8_t* data, std::size_t size);
  // Flushes to disk and closes.
  Result<void> finish();
  Result<void> rename_to(const std::filesystem::path& target);

 private:
  TempFile(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}
  std::string path_;
  int fd_;
};

// An empty owner-only file for a download beside `db_path`, in the restore pattern.
Result<TempFile> create_download_file(const std::filesystem::path& db_path);

// Decrypts the downloaded copy in `sealed` (rewound and read from the start)
// in pieces into a second temporary file, and installs it as install_database
// does once the tag verified and the header passed. Memory stays bounded by
// the piece size whatever the copy's size. Errors: decrypt_file's, the
// header check's, then install_database's.
Result<void> restore_encrypted_file(Pool& pool, const std::filesystem::path& db_path, const TempFile& sealed,
                                    std::string_view password);

// Whether `file_name` is one of a restore's temporary files for the database
// named `db_name` (see the top of this file); nothing else matches.
bool is_restore_leftover(std::string_view file_name, std::string_view db_name);

// Removes the regular files in the database's folder that is_restore_leftover
// names, left by a restore that was cut off. Call once the database opened.
// Best effort: a file that cannot be removed stays.
void remove_restore_leftovers(const std::filesystem::path& db_path);

// Puts `plaintext` (an SQLite file that passed the header check) in place of
// `db_path`: written to an owner-only temporary file in the same folder and
// synced, checked with PRAGMA quick_check (else the corrupted-backup text),
// brought up to the current schema; then the pool is quiesced, the old file
// copied to "{db_path}.bak", the new one renamed over `db_path`, the folder
// synced and the pool resumed. Every failure before the rename leaves the
// database file and the side copy as they were, and no temporary file stays.
// Error: "Failed to write restored database: " + the reason.
Result<void> install_database(Pool& pool, const std::filesystem::path& db_path,
                              std::span<const std::uint8_t> plaintext);

}  // namespace qt
