#include "db/pool.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>
#include <thread>

namespace qt {
namespace {

constexpr std::size_t kStatementCacheSize = 100;
constexpr auto kBusyTimeout = std::chrono::milliseconds(5'000);

// Waits for another connection's lock for up to kBusyTimeout, as the engine's
// own time-out does, but looks again every millisecond or two: the engine's
// waits grow to 100 ms, and with several writers on one file a waiter that
// looks that seldom can miss every free moment for the whole time-out.
// The handler runs on the thread of the statement that waits; `count` is 0
// on the first call of each wait; `clock` is the pool's clock or nullptr.
int wait_for_lock(void* clock, int count) {
  thread_local std::chrono::steady_clock::time_point started;
  thread_local std::minstd_rand jitter(std::random_device{}());
  auto now = clock != nullptr ? (*static_cast<const PoolClock*>(clock))() : std::chrono::steady_clock::now();
  if (count == 0) started = now;
  if (now - started >= kBusyTimeout) return 0;
  std::this_thread::sleep_for(std::chrono::microseconds(500 + jitter() % 1'500));
  return 1;
}

}  // namespace

Error database_error(int extended_code, std::string_view message) {
  std::string text = "error returned from database: (code: ";
  text += std::to_string(extended_code);
  text += ") ";
  text += message;
  return Error{std::move(text)};
}

Error database_error(sqlite3* db) { return database_error(sqlite3_extended_errcode(db), sqlite3_errmsg(db)); }

// --- Statement ---

Statement::Statement(sqlite3_stmt* stmt, CachedStatement* cached) : stmt_(stmt), cached_(cached) {
  if (cached_ == nullptr) own_columns_ = std::make_unique<ColumnPositions>();
}

Statement::Statement(Statement&& other) noexcept
    : stmt_(other.stmt_), cached_(other.cached_), own_columns_(std::move(other.own_columns_)) {
  other.stmt_ = nullptr;
}

Statement::~Statement() {
  if (stmt_ == nullptr) return;
  if (cached_ == nullptr) {
    sqlite3_finalize(stmt_);
    return;
  }
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
  cached_->in_use = false;
}

Statement& Statement::bind(int index, std::string_view text) {
  sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  return *this;
}

Statement& Statement::bind(int index, std::int64_t number) {
  sqlite3_bind_int64(stmt_, index, number);
  return *this;
}

Statement& Statement::bind(int index, double number) {
  sqlite3_bind_double(stmt_, index, number);
  return *this;
}

Statement& Statement::bind(int index, std::nullptr_t) {
  sqlite3_bind_null(stmt_, index);
  return *this;
}

Result<bool> Statement::step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  return database_error(sqlite3_db_handle(stmt_));
}

Result<void> Statement::run() {
  for (;;) {
    QT_TRY_ASSIGN(bool row, step());
    if (!row) return {};
  }
}

int Statement::column_index(std::string_view name) const {
  ColumnPositions& columns = cached_ != nullptr ? cached_->columns : *own_columns_;
  int reprepared = sqlite3_stmt_status(stmt_, SQLITE_STMTSTATUS_REPREPARE, 0);
  if (columns.built_for != reprepared) {
    columns.by_name.clear();
    bool complete = true;
    int count = sqlite3_column_count(stmt_);
    for (int i = 0; i < count; ++i) {
      const char* column = sqlite3_column_name(stmt_, i);
      if (column == nullptr) {
        complete = false;  // out of memory: try again at the next lookup
      } else {
        columns.by_name.try_emplace(column, i);
      }
    }
    if (complete) columns.built_for = reprepared;
  }
  auto found = columns.by_name.find(name);
  return found == columns.by_name.end() ? -1 : found->second;
}

bool Statement::has_column(std::string_view name) const { return column_index(name) >= 0; }

bool Statement::is_null(std::string_view name) const {
  int i = column_index(name);
  return i < 0 || sqlite3_column_type(stmt_, i) == SQLITE_NULL;
}

std::optional<std::string> Statement::optional_text_at(int column) const {
  if (column < 0 || sqlite3_column_type(stmt_, column) == SQLITE_NULL) return std::nullopt;
  return std::string(view_at(column));
}

std::string_view Statement::view_at(int column) const {
  if (column < 0) return {};
  // Text before bytes, as the engine asks; a NULL column gives no pointer and 0 bytes.
  const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  if (data == nullptr) return {};
  return std::string_view(data, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
}

std::optional<std::string> Statement::optional_text(std::string_view name) const {
  return optional_text_at(column_index(name));
}

std::string Statement::text(std::string_view name) const { return optional_text(name).value_or(""); }

std::optional<std::string_view> Statement::optional_view(std::string_view name) const {
  int column = column_index(name);
  if (column < 0 || sqlite3_column_type(stmt_, column) == SQLITE_NULL) return std::nullopt;
  const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  int size = sqlite3_column_bytes(stmt_, column);
  return data == nullptr ? std::string_view() : std::string_view(data, static_cast<std::size_t>(size));
}

std::string_view Statement::view(std::string_view name) const { return optional_view(name).value_or(""); }

std::int64_t Statement::integer_at(int column) const { return column < 0 ? 0 : sqlite3_column_int64(stmt_, column); }

std::int64_t Statement::integer(std::string_view name) const { return integer_at(column_index(name)); }

std::optional<std::int64_t> Statement::optional_integer(std::string_view name) const {
  int i = column_index(name);
  if (i < 0 || sqlite3_column_type(stmt_, i) == SQLITE_NULL) return std::nullopt;
  return sqlite3_column_int64(stmt_, i);
}

double Statement::real(std::string_view name) const {
  int i = column_index(name);
  return i < 0 ? 0.0 : sqlite3_column_double(stmt_, i);
}

// --- Connection ---

Result<std::unique_ptr<Connection>> Connection::open(const std::string& path, const PoolClock* clock) {
  sqlite3* db = nullptr;
  int rc =
      sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    Error error = db != nullptr ? database_error(db) : database_error(rc, sqlite3_errstr(rc));
    sqlite3_close(db);
    return error;
  }
  sqlite3_extended_result_codes(db, 1);
  // The handler only reads the clock.
  sqlite3_busy_handler(db, wait_for_lock, const_cast<PoolClock*>(clock));
  auto conn = std::unique_ptr<Connection>(new Connection(db));
  if (clock != nullptr) conn->opened_at = conn->last_used = (*clock)();
  QT_TRY(conn->exec("PRAGMA foreign_keys = ON"));
  return conn;
}

Connection::Connection(sqlite3* db) : db_(db) { opened_at = last_used = std::chrono::steady_clock::now(); }

Connection::~Connection() {
  for (auto& [sql, cached] : cache_) sqlite3_finalize(cached.stmt);
  sqlite3_close(db_);
}

Result<Statement> Connection::prepare(std::string_view sql) {
  auto found = cache_.find(sql);
  if (found != cache_.end() && !found->second.in_use) {
    found->second.in_use = true;
    ages_.splice(ages_.begin(), ages_, found->second.age);
    return Statement(found->second.stmt, &found->second);
  }
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) !=
      SQLITE_OK) {
    return database_error(db_);
  }
  if (found != cache_.end()) {
    // The cached copy is busy (a nested use of the same text): this one is not kept.
    return Statement(stmt, nullptr);
  }
  std::string key(sql);
  if (cache_.size() >= kStatementCacheSize) {
    for (auto it = ages_.rbegin(); it != ages_.rend(); ++it) {
      auto victim = cache_.find(*it);
      if (victim->second.in_use) continue;
      sqlite3_finalize(victim->second.stmt);
      ages_.erase(std::next(it).base());
      cache_.erase(victim);
      break;
    }
  }
  ages_.push_front(key);
  CachedStatement& entry = cache_.try_emplace(std::move(key)).first->second;
  entry.stmt = stmt;
  entry.in_use = true;
  entry.age = ages_.begin();
  return Statement(stmt, &entry);
}

Result<void> Connection::exec(const char* sql) {
  char* message = nullptr;
  int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
  if (rc != SQLITE_OK) {
    Error error = database_error(sqlite3_extended_errcode(db_), message != nullptr ? message : sqlite3_errmsg(db_));
    sqlite3_free(message);
    return error;
  }
  return {};
}

std::int64_t Connection::changes() const { return sqlite3_changes64(db_); }

// --- Lease and Pool ---

Lease::~Lease() {
  if (conn_) pool_->release(std::move(conn_));
}

Pool::Pool(std::string path, PoolOptions options) : path_(std::move(path)), options_(std::move(options)) {}

Pool::~Pool() = default;

Result<std::shared_ptr<Pool>> Pool::open(const std::string& path, PoolOptions options) {
  auto pool = std::shared_ptr<Pool>(new Pool(path, std::move(options)));
  QT_TRY_ASSIGN(auto first, Connection::open(path, &pool->options_.clock));
  MutexLock lock(pool->mutex_);  // nobody else holds the pool yet; the lock keeps the rule simple
  pool->idle_.push_back(std::move(first));
  pool->open_count_ = 1;
  return pool;
}

bool Pool::usable(Connection& conn, std::chrono::steady_clock::time_point now) const {
  if (now - conn.opened_at >= options_.max_lifetime) return false;
  if (now - conn.last_used >= options_.idle_timeout) return false;
  // A connection left inside a transaction would hand its lock to the next user.
  return sqlite3_get_autocommit(conn.handle()) != 0;
}

Result<Lease> Pool::acquire() {
  UniqueLock lock(mutex_);
  const auto deadline = std::chrono::steady_clock::now() + options_.acquire_timeout;
  const std::uint64_t ticket = next_ticket_++;
  waiting_.push_back(ticket);
  for (;;) {
    if (waiting_.front() == ticket && !quiesced_) {
      auto now = options_.clock();
      while (!idle_.empty()) {
        std::unique_ptr<Connection> conn = std::move(idle_.back());
        idle_.pop_back();
        if (usable(*conn, now)) {
          waiting_.pop_front();
          available_.notify_all();
          return Lease(shared_from_this(), std::move(conn));
        }
        --open_count_;
        lock.unlock();
        conn.reset();
        lock.lock();
      }
      if (open_count_ < options_.max_connections) {
        ++open_count_;
        waiting_.pop_front();
        available_.notify_all();
        lock.unlock();
        auto opened = Connection::open(path_, &options_.clock);
        if (!opened) {
          lock.lock();
          --open_count_;
          available_.notify_all();
          return std::move(opened).error();
        }
        return Lease(shared_from_this(), std::move(*opened));
      }
    }
    if (wait_counted(lock, deadline) == std::cv_status::timeout && std::chrono::steady_clock::now() >= deadline) {
      waiting_.erase(std::find(waiting_.begin(), waiting_.end(), ticket));
      available_.notify_all();
      return Error{kPoolTimeoutText};
    }
  }
}

void Pool::release(std::unique_ptr<Connection> conn) {
  auto now = options_.clock();
  conn->last_used = now;
  if (sqlite3_get_autocommit(conn->handle()) == 0) (void)conn->exec("ROLLBACK");
  UniqueLock lock(mutex_);
  if (now - conn->opened_at >= options_.max_lifetime) {
    --open_count_;
    lock.unlock();
    conn.reset();
    lock.lock();
  } else {
    idle_.push_back(std::move(conn));
  }
  available_.notify_all();
}

std::size_t Pool::open_connections() {
  MutexLock lock(mutex_);
  return open_count_;
}

Result<void> Pool::quiesce() {
  UniqueLock lock(mutex_);
  const auto deadline = std::chrono::steady_clock::now() + options_.acquire_timeout;
  while (quiesced_) {
    if (wait_counted(lock, deadline) == std::cv_status::timeout && quiesced_) {
      return Error{kQuiesceTimeoutText};
    }
  }
  quiesced_ = true;
  while (open_count_ != idle_.size()) {
    if (wait_counted(lock, deadline) == std::cv_status::timeout && open_count_ != idle_.size()) {
      quiesced_ = false;
      available_.notify_all();
      return Error{kQuiesceTimeoutText};
    }
  }
  std::vector<std::unique_ptr<Connection>> closing;
  closing.swap(idle_);
  open_count_ = 0;
  lock.unlock();
  closing.clear();  // sqlite3_close outside the lock
  return {};
}

void Pool::resume() {
  MutexLock lock(mutex_);
  quiesced_ = false;
  available_.notify_all();
}

std::cv_status Pool::wait_counted(UniqueLock& lock, std::chrono::steady_clock::time_point deadline) {
  ++sleepers_;
  sleepers_changed_.notify_all();
  std::cv_status status = available_.wait_until(lock.native(), deadline);
  --sleepers_;
  return status;
}

bool Pool::wait_for_sleepers(std::size_t callers) {
  UniqueLock lock(mutex_);
  const auto deadline = std::chrono::steady_clock::now() + options_.acquire_timeout;
  while (sleepers_ < callers) {
    if (sleepers_changed_.wait_until(lock.native(), deadline) == std::cv_status::timeout) return sleepers_ >= callers;
  }
  return true;
}

void Pool::close_idle() {
  std::vector<std::unique_ptr<Connection>> closing;
  {
    MutexLock lock(mutex_);
    closing.swap(idle_);
    open_count_ -= closing.size();
    available_.notify_all();
  }
}

}  // namespace qt
