/*
 * Copies the live database into memory for a backup and puts a restored one in its place. A
 * restore collects its bytes in a TempFile beside the database, decrypted from a sealed file or
 * written from memory. Both ways meet in install_restored_file, which syncs, checks and migrates
 * that file, then quiets the pool, keeps the old database as .bak and renames the new one over it.
 * An early return before that rename leaves the database in place and lets TempFile delete its
 * file.
 */
#include "backup/files.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "backup/crypto.h"
#include "db/schema.h"

namespace qt {
namespace {

constexpr const char* kWriteFailedPrefix = "Failed to write restored database: ";
constexpr auto kBusyRetryFor = std::chrono::seconds(5);

Error write_failed(const std::string& reason) { return Error{kWriteFailedPrefix + reason}; }
// Reads errno, so it must run before any call that could change it.
Error os_failed() { return write_failed(std::strerror(errno)); }

Result<void> copy_file_into(const std::filesystem::path& source, TempFile& target) {
  int fd = open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return os_failed();
  std::vector<std::uint8_t> buffer(1 << 20);
  Result<void> result;
  for (;;) {
    ssize_t got = read(fd, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      result = os_failed();
      break;
    }
    if (got == 0) break;
    result = target.write_all(buffer.data(), static_cast<std::size_t>(got));
    if (!result) break;
  }
  close(fd);
  return result;
}

Result<void> sync_folder(const std::filesystem::path& folder) {
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return os_failed();
  int rc = fsync(fd);
  // close may overwrite errno, and os_failed needs the one from fsync.
  int saved = errno;
  close(fd);
  errno = saved;
  return rc == 0 ? Result<void>{} : os_failed();
}

// quick_check answers one row "ok" when the file is sound.
bool passes_quick_check(const std::string& path) {
  sqlite3* db = nullptr;
  bool sound = false;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
      const auto* first = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
      sound = first != nullptr && std::strcmp(first, "ok") == 0 && sqlite3_step(stmt) == SQLITE_DONE;
    }
    // Must come before the close, which refuses while a statement is open; a null statement is
    // accepted.
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return sound;
}

// The restored file's last steps, shared by both ways in: synced, checked, brought up to the schema,
// then swapped in with the pool quiet.
Result<void> install_restored_file(Pool& pool, const std::filesystem::path& db_path, TempFile restored) {
  const std::filesystem::path folder = db_path.parent_path();
  const std::string name = db_path.filename().string();
  // finish also closes our descriptor. If that happened while SQLite had the file open, the close
  // would drop SQLite's POSIX locks on it.
  QT_TRY(restored.finish());
  if (!passes_quick_check(restored.path())) return Error{kNotADatabaseText};
  {
    auto prepared = init_pool(restored.path());
    if (!prepared) return write_failed(prepared.error().text);
    // Its connections close here, before the file moves.
  }
  // The slow checks and the schema update are done by now, so the pool waits only for the .bak
  // copy and the swap. If quiesce fails, resume is not called here.
  if (auto quiet = pool.quiesce(); !quiet) return write_failed(quiet.error().text);
  struct Resume {
    Pool& pool;
    // Runs on each return below, the early ones in QT_TRY included.
    ~Resume() { pool.resume(); }
  } resume{pool};

  std::error_code missing;
  if (std::filesystem::exists(db_path, missing)) {
    // The copy gets its final name only when complete, so a failure halfway leaves an earlier .bak
    // whole. For app.db the names are .app.db.bak-XXXXXX, then app.db.bak.
    QT_TRY_ASSIGN(TempFile side, TempFile::create(folder, name + ".bak"));
    QT_TRY(copy_file_into(db_path, side));
    QT_TRY(side.finish());
    QT_TRY(side.rename_to(std::filesystem::path(db_path.string() + ".bak")));
  }
  QT_TRY(restored.rename_to(db_path));
  // The new file is in place and the pool will open it; a failed folder sync cannot undo that.
  (void)sync_folder(folder);
  return {};
}

bool is_name_character(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

}  // namespace

Result<TempFile> TempFile::create(const std::filesystem::path& folder, const std::string& stem) {
  // mkostemp writes the chosen name over the six X's, so the pattern afterwards holds the real
  // path. Callers pass the database's own folder, since rename cannot cross file systems.
  std::string pattern = (folder / ("." + stem + "-XXXXXX")).string();
  int fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return os_failed();
  return TempFile(std::move(pattern), fd);
}

TempFile::TempFile(TempFile&& other) noexcept : path_(std::move(other.path_)), fd_(other.fd_) {
  // The source is emptied so that its destructor neither closes the descriptor nor deletes the
  // file.
  other.path_.clear();
  other.fd_ = -1;
}

TempFile::~TempFile() {
  if (fd_ >= 0) close(fd_);
  if (!path_.empty()) unlink(path_.c_str());
}

Result<void> TempFile::write_all(const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    ssize_t wrote = write(fd_, data, size);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0) return os_failed();
    data += wrote;
    size -= static_cast<std::size_t>(wrote);
  }
  return {};
}

Result<void> TempFile::finish() {
  if (fsync(fd_) != 0) return os_failed();
  int fd = fd_;
  // Cleared before the close, so the destructor does not close the same number again, even when
  // this close fails.
  fd_ = -1;
  if (close(fd) != 0) return os_failed();
  return {};
}

Result<void> TempFile::rename_to(const std::filesystem::path& target) {
  if (std::rename(path_.c_str(), target.c_str()) != 0) return os_failed();
  // From now on the destructor has nothing to delete; after a failed rename it still removes the
  // temporary file.
  path_.clear();
  return {};
}

Result<TempFile> create_download_file(const std::filesystem::path& db_path) {
  return TempFile::create(db_path.parent_path(), db_path.filename().string() + ".restore");
}

Result<void> restore_encrypted_file(Pool& pool, const std::filesystem::path& db_path, const TempFile& sealed,
                                    std::string_view password) {
  struct stat info {};
  if (fstat(sealed.fd(), &info) != 0) return os_failed();
  QT_TRY_ASSIGN(TempFile restored, create_download_file(db_path));
  QT_TRY(decrypt_file(sealed.fd(), static_cast<std::uint64_t>(info.st_size), restored.fd(), password));
  std::uint8_t header[16] = {};
  // Reads from offset 0, since writing left the position at the end. A failed read counts as zero
  // bytes and so fails the header check.
  ssize_t got = pread(restored.fd(), header, sizeof header, 0);
  QT_TRY(check_database_header(std::span<const std::uint8_t>(header, got > 0 ? static_cast<std::size_t>(got) : 0)));
  return install_restored_file(pool, db_path, std::move(restored));
}

// With db_name app.db, .app.db.bak-a1B2c3 is a leftover. app.db.bak lacks the leading dot and
// .app.db.bak-a1B2 has four characters instead of six, so both stay.
bool is_restore_leftover(std::string_view file_name, std::string_view db_name) {
  constexpr std::size_t kRandomPart = 6;
  const std::string prefix = "." + std::string(db_name);
  if (db_name.empty() || !file_name.starts_with(prefix)) return false;
  std::string_view rest = file_name.substr(prefix.size());
  if (rest.starts_with(".restore-")) {
    rest.remove_prefix(std::string_view(".restore-").size());
  } else if (rest.starts_with(".bak-")) {
    rest.remove_prefix(std::string_view(".bak-").size());
  } else {
    return false;
  }
  return rest.size() == kRandomPart && std::all_of(rest.begin(), rest.end(), is_name_character);
}

void remove_restore_leftovers(const std::filesystem::path& db_path) {
  const std::string db_name = db_path.filename().string();
  std::error_code failed;
  std::filesystem::directory_iterator items(db_path.parent_path(), failed);
  if (failed) return;
  for (const auto& item : items) {
    if (!is_restore_leftover(item.path().filename().string(), db_name)) continue;
    // A symbolic link or folder of that name is not ours.
    if (!item.is_regular_file(failed) || item.is_symlink(failed)) continue;
    std::filesystem::remove(item.path(), failed);
  }
}

DatabaseSnapshot::DatabaseSnapshot(sqlite3* db, unsigned char* bytes, std::size_t size, bool owns_bytes)
    : db_(db), bytes_(bytes), size_(size), owns_bytes_(owns_bytes) {}

DatabaseSnapshot::DatabaseSnapshot(DatabaseSnapshot&& other) noexcept
    : db_(other.db_), bytes_(other.bytes_), size_(other.size_), owns_bytes_(other.owns_bytes_) {
  other.db_ = nullptr;
  other.bytes_ = nullptr;
  other.owns_bytes_ = false;
}

DatabaseSnapshot::~DatabaseSnapshot() {
  // Bytes that are not owned lie inside the in-memory database and vanish with the close below, so
  // they may be used only while the snapshot lives.
  if (owns_bytes_) sqlite3_free(bytes_);
  sqlite3_close(db_);
}

Result<DatabaseSnapshot> snapshot_database(Pool& pool) {
  auto failed = [](const std::string& reason) { return Error{"Failed to read database: " + reason}; };
  struct Close {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
  };
  sqlite3* opened = nullptr;
  // Not starting with "/", so the in-memory file is private to this handle.
  int rc = sqlite3_open_v2("file:quorvel-snapshot?vfs=memdb", &opened,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
  // Wrapped before rc is tested, because SQLite can hand out a handle even when opening fails, and
  // it must be closed.
  std::unique_ptr<sqlite3, Close> copy(opened);
  if (rc != SQLITE_OK) return failed(opened != nullptr ? sqlite3_errmsg(opened) : sqlite3_errstr(rc));
  // Lets the copy grow to 2^36 bytes, the most encrypt_data accepts.
  sqlite3_int64 limit = static_cast<sqlite3_int64>(kMaxPlaintextSize);
  sqlite3_file_control(copy.get(), "main", SQLITE_FCNTL_SIZE_LIMIT, &limit);
  {
    QT_TRY_ASSIGN(Lease lease, pool.acquire());
    sqlite3_backup* backup = sqlite3_backup_init(copy.get(), "main", lease->handle(), "main");
    if (backup == nullptr) return failed(sqlite3_errmsg(copy.get()));
    // One step copies every page under one read lock: one committed state.
    const auto give_up = std::chrono::steady_clock::now() + kBusyRetryFor;
    for (;;) {
      // -1 asks for all remaining pages. Busy or locked is tried again after 20 ms until 5 seconds
      // are over; success and other errors end the loop at once.
      rc = sqlite3_backup_step(backup, -1);
      if ((rc != SQLITE_BUSY && rc != SQLITE_LOCKED) || std::chrono::steady_clock::now() >= give_up) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) return failed(sqlite3_errstr(rc));
  }
  sqlite3_int64 size = 0;
  // First asks for a pointer into the database's own memory, which saves a second copy. If SQLite
  // cannot give one, the next call allocates, and the snapshot's destructor must free it.
  unsigned char* bytes = sqlite3_serialize(copy.get(), "main", &size, SQLITE_SERIALIZE_NOCOPY);
  bool owns = false;
  if (bytes == nullptr) {
    bytes = sqlite3_serialize(copy.get(), "main", &size, 0);
    owns = true;
    if (bytes == nullptr && size > 0) return failed(sqlite3_errstr(SQLITE_NOMEM));
  }
  return DatabaseSnapshot(copy.release(), bytes, static_cast<std::size_t>(size), owns);
}

Result<void> install_database(Pool& pool, const std::filesystem::path& db_path,
                              std::span<const std::uint8_t> plaintext) {
  // Uses the same temporary name as a download, so is_restore_leftover recognises the file if the
  // process dies.
  QT_TRY_ASSIGN(TempFile restored, create_download_file(db_path));
  QT_TRY(restored.write_all(plaintext.data(), plaintext.size()));
  return install_restored_file(pool, db_path, std::move(restored));
}

}  // namespace qt
