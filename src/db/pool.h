// The workspace database: a pool of SQLite connections on one file.
//
// Threading: a Pool is shared by every command task; acquire() may be called
// from any thread. A Lease (and the Connection and Statements reached through
// it) belongs to the one thread that holds it until it is dropped.
//
// Settings on every connection: extended result codes, foreign keys ON, a
// 5-second busy time-out, up to 100 cached prepared statements. The pool holds
// at most 5 connections; a caller waits up to 30 s, first come first served.
// Idle connections close after 600 s, every connection after 1,800 s, and an
// idle connection is checked before it is handed out again.
//
// quiesce()/resume() let the database file be replaced: while quiesced no
// connection is open and new leases wait. A lease holds its pool alive.
//
// The idle time-out, the lifetime and the busy time-out are measured on the
// options' clock, which tests replace; the acquire wait is real time.
#pragma once

#include <sqlite3.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "lib/result.h"
#include "lib/thread_annotations.h"

namespace qt {

inline constexpr const char* kMissingRowText = "no rows returned by a query that expected to return at least one row";
inline constexpr const char* kPoolTimeoutText = "pool timed out while waiting for an open connection";
inline constexpr const char* kQuiesceTimeoutText =
    "timed out while waiting for the database connections to be handed back";

// "error returned from database: (code: {extended code}) {message}"
Error database_error(sqlite3* db);
Error database_error(int extended_code, std::string_view message);

// Hashes names given as std::string or std::string_view alike, so lookups
// need no temporary string.
struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};

// Column positions by name for one prepared statement, built at first use.
// SQLite re-prepares a statement after a schema change, which can reshape a
// `SELECT *`, so the positions are rebuilt when its re-prepare count moves.
// A name given to two columns stands for the first.
struct ColumnPositions {
  int built_for = -1;  // the statement's re-prepare count when built
  std::unordered_map<std::string, int, NameHash, std::equal_to<>> by_name;
};

// A statement kept in a connection's cache.
struct CachedStatement {
  sqlite3_stmt* stmt = nullptr;
  bool in_use = false;
  std::list<std::string>::iterator age;
  ColumnPositions columns;
};

// A prepared statement borrowed from its connection's cache. Bind positions
// start at 1. Columns are read by name.
class Statement {
 public:
  // `cached` is the cache entry being lent, or nullptr for a statement that is
  // finalized when dropped.
  Statement(sqlite3_stmt* stmt, CachedStatement* cached);
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&&) = delete;
  ~Statement();

  Statement& bind(int index, std::string_view text);
  Statement& bind(int index, const std::string& text) { return bind(index, std::string_view(text)); }
  Statement& bind(int index, const char* text) { return bind(index, std::string_view(text)); }
  Statement& bind(int index, std::int64_t number);
  Statement& bind(int index, int number) { return bind(index, static_cast<std::int64_t>(number)); }
  Statement& bind(int index, double number);
  Statement& bind(int index, std::nullptr_t);
  template <class T>
  Statement& bind(int index, const std::optional<T>& value) {
    return value ? bind(index, *value) : bind(index, nullptr);
  }
  // Binds each value to the next position, starting at 1.
  template <class... Values>
  Statement& bind_all(const Values&... values) {
    int index = 0;
    (bind(++index, values), ...);
    return *this;
  }

  // Steps once: true when a row is ready, false when done.
  Result<bool> step();
  // Steps to the end, ignoring rows.
  Result<void> run();

  bool has_column(std::string_view name) const;
  bool is_null(std::string_view name) const;
  std::string text(std::string_view name) const;  // NULL reads as ""
  std::optional<std::string> optional_text(std::string_view name) const;
  // The text without a copy, valid until the next step or reset; NULL reads as none.
  std::optional<std::string_view> optional_view(std::string_view name) const;
  std::string_view view(std::string_view name) const;  // NULL reads as ""
  std::int64_t integer(std::string_view name) const;   // NULL reads as 0
  std::optional<std::int64_t> optional_integer(std::string_view name) const;
  double real(std::string_view name) const;
  std::int64_t integer_at(int column) const;
  int column_count() const { return sqlite3_column_count(stmt_); }
  std::optional<std::string> optional_text_at(int column) const;
  // The text without a copy, valid until the next step or reset; NULL reads as "".
  std::string_view view_at(int column) const;

 private:
  int column_index(std::string_view name) const;

  sqlite3_stmt* stmt_;
  CachedStatement* cached_;
  std::unique_ptr<ColumnPositions> own_columns_;  // only when not cached
};

// Reads the time for the pool's limits; called from any thread.
using PoolClock = std::function<std::chrono::steady_clock::time_point()>;

class Connection {
 public:
  // `clock` times the busy wait and must outlive the connection; nullptr
  // stands for the steady clock.
  static Result<std::unique_ptr<Connection>> open(const std::string& path, const PoolClock* clock = nullptr);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Prepares `sql` or takes it from the cache.
  Result<Statement> prepare(std::string_view sql);
  // Runs one or more statements without parameters.
  Result<void> exec(const char* sql);
  // Prepares, binds and runs a statement that returns no rows.
  template <class... Values>
  Result<void> execute(std::string_view sql, const Values&... values) {
    QT_TRY_ASSIGN(Statement stmt, prepare(sql));
    stmt.bind_all(values...);
    return stmt.run();
  }
  std::int64_t changes() const;
  sqlite3* handle() const { return db_; }

  std::chrono::steady_clock::time_point opened_at;
  std::chrono::steady_clock::time_point last_used;

 private:
  explicit Connection(sqlite3* db);

  sqlite3* db_;
  std::unordered_map<std::string, CachedStatement, NameHash, std::equal_to<>> cache_;
  std::list<std::string> ages_;  // most recently used first
};

struct PoolOptions {
  std::size_t max_connections = 5;
  std::chrono::milliseconds acquire_timeout{30'000};
  std::chrono::milliseconds idle_timeout{600'000};
  std::chrono::milliseconds max_lifetime{1'800'000};
  PoolClock clock = [] { return std::chrono::steady_clock::now(); };
};

class Pool;

// A connection on loan from the pool; returned when dropped. It shares
// ownership of the pool, so the pool cannot end while a lease is out.
class Lease {
 public:
  Lease(std::shared_ptr<Pool> pool, std::unique_ptr<Connection> conn)
      : pool_(std::move(pool)), conn_(std::move(conn)) {}
  Lease(Lease&&) noexcept = default;
  Lease& operator=(Lease&&) = delete;
  ~Lease();
  Connection& operator*() { return *conn_; }
  Connection* operator->() { return conn_.get(); }

 private:
  std::shared_ptr<Pool> pool_;
  std::unique_ptr<Connection> conn_;
};

class Pool : public std::enable_shared_from_this<Pool> {
 public:
  // Opens the first connection, which proves the file opens (creating it when
  // missing), and keeps it idle.
  static Result<std::shared_ptr<Pool>> open(const std::string& path, PoolOptions options = {});
  ~Pool();

  // Waits up to the acquire time-out for a connection.
  Result<Lease> acquire();

  std::size_t open_connections();
  void close_idle();

  // Stops lending (new acquire() calls wait), waits up to the acquire
  // time-out for every lease to come back, then closes every connection.
  // Waits first for an earlier quiesce to be resumed. On time-out it lends
  // again and fails with kQuiesceTimeoutText. The caller must hold no lease.
  Result<void> quiesce();
  // Lends again after a successful quiesce(); the next lease opens a fresh
  // connection on the path, so it sees whatever file lies there now.
  void resume();

  // Blocks until at least `callers` calls of acquire() or quiesce() are asleep
  // waiting on the pool, so a test can wait for that event instead of a
  // fixed time. False when that has not come about within the acquire time-out.
  bool wait_for_sleepers(std::size_t callers);

 private:
  Pool(std::string path, PoolOptions options);
  friend class Lease;
  void release(std::unique_ptr<Connection> conn);
  bool usable(Connection& conn, std::chrono::steady_clock::time_point now) const;
  // Waits on `available_` until notified or `deadline`, counted among the sleepers.
  std::cv_status wait_counted(UniqueLock& lock, std::chrono::steady_clock::time_point deadline) QT_REQUIRES(mutex_);

  const std::string path_;
  const PoolOptions options_;
  Mutex mutex_;
  std::condition_variable available_;
  std::condition_variable sleepers_changed_;
  std::size_t sleepers_ QT_GUARDED_BY(mutex_) = 0;
  std::vector<std::unique_ptr<Connection>> idle_ QT_GUARDED_BY(mutex_);
  std::size_t open_count_ QT_GUARDED_BY(mutex_) = 0;
  std::deque<std::uint64_t> waiting_ QT_GUARDED_BY(mutex_);  // tickets in arrival order
  std::uint64_t next_ticket_ QT_GUARDED_BY(mutex_) = 0;
  bool quiesced_ QT_GUARDED_BY(mutex_) = false;
};

// Runs `body(conn)` inside BEGIN IMMEDIATE ... COMMIT; rolls back when it fails.
template <class Body>
auto write_transaction(Pool& pool, Body&& body) -> decltype(body(std::declval<Connection&>())) {
  QT_TRY_ASSIGN(Lease lease, pool.acquire());
  QT_TRY(lease->exec("BEGIN IMMEDIATE"));
  auto result = body(*lease);
  if (!result) {
    (void)lease->exec("ROLLBACK");
    return result;
  }
  if (auto committed = lease->exec("COMMIT"); !committed) {
    (void)lease->exec("ROLLBACK");
    return std::move(committed).error();
  }
  return result;
}

// Runs `body(conn)` inside one read transaction, so every statement sees one state.
template <class Body>
auto read_transaction(Pool& pool, Body&& body) -> decltype(body(std::declval<Connection&>())) {
  QT_TRY_ASSIGN(Lease lease, pool.acquire());
  QT_TRY(lease->exec("BEGIN"));
  auto result = body(*lease);
  (void)lease->exec(result ? "COMMIT" : "ROLLBACK");
  return result;
}

// Runs `body(conn)` on one pooled connection without a transaction.
template <class Body>
auto with_connection(Pool& pool, Body&& body) -> decltype(body(std::declval<Connection&>())) {
  QT_TRY_ASSIGN(Lease lease, pool.acquire());
  return body(*lease);
}

}  // namespace qt
