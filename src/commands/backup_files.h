// The workspace database file as a whole: a consistent copy of it for a
// backup, and its replacement by a restored copy.
//
// Threading: any worker thread. Both take leases from the pool; replacing
// quiesces it, so no connection is open on the old file while it is swapped.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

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
