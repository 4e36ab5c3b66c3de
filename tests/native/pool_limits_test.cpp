// The pool's limits on a connection's life: idle time-out, lifetime, and the
// rollback of a transaction left open when a lease is handed back. A TEMP
// table marks a connection, since temporary tables live per connection. The
// pool reads a clock the test moves, so no test waits for real time to pass.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>

#include "db/pool.h"
#include "workspace.h"

namespace qt::testing {
namespace {

using std::chrono::milliseconds;

class PoolLimits : public ::testing::Test {
 protected:
  void SetUp() override { dir = make_temp_dir("quorvel-pool-limits"); }
  void TearDown() override {
    pool.reset();
    std::filesystem::remove_all(dir);
  }

  void open(PoolOptions options) {
    options.clock = [elapsed = elapsed, start = std::chrono::steady_clock::now()] {
      return start + milliseconds(elapsed->load());
    };
    auto opened = Pool::open((dir / "quorvel.db").string(), options);
    ASSERT_TRUE(opened) << opened.error().text;
    pool = std::move(*opened);
  }

  Lease lease() {
    auto taken = pool->acquire();
    EXPECT_TRUE(taken) << taken.error().text;
    return std::move(*taken);
  }

  static void mark(Lease& lease) { ASSERT_TRUE(lease->exec("CREATE TEMP TABLE marker (x)")); }
  static bool marked(Lease& lease) {
    auto stmt = lease->prepare("SELECT COUNT(*) FROM temp.sqlite_master WHERE name = 'marker'");
    EXPECT_TRUE(stmt);
    EXPECT_TRUE(stmt && *stmt->step());
    return stmt && stmt->integer_at(0) == 1;
  }

  void advance(milliseconds step) { *elapsed += step.count(); }

  std::filesystem::path dir;
  std::shared_ptr<Pool> pool;
  std::shared_ptr<std::atomic<std::int64_t>> elapsed = std::make_shared<std::atomic<std::int64_t>>(0);
};

TEST_F(PoolLimits, AnIdleConnectionIsReusedUntilItsTimeOut) {
  PoolOptions options;
  options.max_connections = 1;
  options.idle_timeout = milliseconds(150);
  open(options);
  {
    Lease first = lease();
    mark(first);
  }
  advance(milliseconds(149));
  {
    Lease again = lease();
    EXPECT_TRUE(marked(again)) << "a connection idle for less than its time-out is handed out again";
  }
  advance(milliseconds(150));
  Lease fresh = lease();
  EXPECT_FALSE(marked(fresh)) << "a connection idle past its time-out is closed and replaced";
  EXPECT_EQ(pool->open_connections(), 1u);
}

TEST_F(PoolLimits, AConnectionPastItsLifetimeIsReplaced) {
  PoolOptions options;
  options.max_connections = 1;
  options.max_lifetime = milliseconds(150);
  open(options);
  {
    Lease first = lease();
    mark(first);
  }
  advance(milliseconds(150));
  {
    Lease fresh = lease();
    EXPECT_FALSE(marked(fresh)) << "an idle connection past its lifetime is not handed out";
    mark(fresh);
    // Held past its lifetime, it is closed when handed back.
    advance(milliseconds(150));
  }
  EXPECT_EQ(pool->open_connections(), 0u);
  Lease next = lease();
  EXPECT_FALSE(marked(next));
}

TEST_F(PoolLimits, ATransactionLeftOpenIsRolledBackOnHandBack) {
  PoolOptions options;
  options.max_connections = 1;
  open(options);
  {
    Lease writer = lease();
    ASSERT_TRUE(writer->exec("CREATE TABLE words (n INTEGER)"));
    mark(writer);
    ASSERT_TRUE(writer->exec("BEGIN IMMEDIATE"));
    ASSERT_TRUE(writer->exec("INSERT INTO words VALUES (1)"));
  }
  // Rolled back as it came home, the connection is fit to be handed out again
  // (a connection found inside a transaction would be closed instead).
  Lease again = lease();
  EXPECT_TRUE(marked(again));
  {
    auto count = again->prepare("SELECT COUNT(*) FROM words");
    ASSERT_TRUE(count);
    ASSERT_TRUE(*count->step());
    EXPECT_EQ(count->integer_at(0), 0);
  }
  EXPECT_TRUE(again->exec("BEGIN IMMEDIATE"));
  EXPECT_TRUE(again->exec("INSERT INTO words VALUES (2)"));
  EXPECT_TRUE(again->exec("COMMIT"));
}

}  // namespace
}  // namespace qt::testing
