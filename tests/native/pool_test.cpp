/*
 * Exercises the connection pool through its leases: the cap on open connections, the wait for a
 * free one and its time-out, the foreign key setting, concurrent writers, and the quiesce() and
 * resume() pair that closes every connection so that the file can be swapped. PoolTest cases use
 * the pool of the Workspace fixture, while the others open a pool on a file in a temporary folder
 * of their own. Where another thread must be asleep in the pool first, wait_for_sleepers() fixes
 * the order of events, so no case guesses with a delay.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "db/schema.h"
#include "workspace.h"

namespace qt::testing {
namespace {

class PoolTest : public Workspace {};

TEST_F(PoolTest, HoldsAtMostFiveAndTheSixthWaits) {
  std::vector<Lease> held;
  for (int i = 0; i < 5; ++i) {
    auto lease = state->pool->acquire();
    ASSERT_TRUE(lease) << lease.error().text;
    held.push_back(std::move(*lease));
  }
  EXPECT_EQ(state->pool->open_connections(), 5u);
  std::atomic<bool> got{false};
  std::thread waiter([&] {
    auto lease = state->pool->acquire();
    got = lease.ok();
  });
  // Without this wait the next check could pass merely because the thread had not yet reached
  // acquire().
  EXPECT_TRUE(state->pool->wait_for_sleepers(1));
  EXPECT_FALSE(got);
  // Destroying the fifth lease hands its connection back and wakes the waiter. The count must
  // still be 5 afterwards, so the sixth caller was served without a sixth connection.
  held.pop_back();
  waiter.join();
  EXPECT_TRUE(got);
  EXPECT_EQ(state->pool->open_connections(), 5u);
}

TEST(PoolTimeout, GivesUpWithTheTimeoutText) {
  auto dir = make_temp_dir("quorvel-pool");
  PoolOptions options;
  options.max_connections = 1;
  options.acquire_timeout = std::chrono::milliseconds(50);
  auto pool = Pool::open((dir / "quorvel.db").string(), options);
  ASSERT_TRUE(pool);
  // Kept in scope to the end: with a cap of one, the second acquire() can only fail once its 50 ms
  // are over.
  auto first = (*pool)->acquire();
  ASSERT_TRUE(first);
  auto second = (*pool)->acquire();
  ASSERT_FALSE(second);
  EXPECT_EQ(second.error().text, "pool timed out while waiting for an open connection");
  std::filesystem::remove_all(dir);
}

TEST_F(PoolTest, ConnectionsEnforceForeignKeys) {
  for (int i = 0; i < 3; ++i) {
    auto lease = state->pool->acquire();
    ASSERT_TRUE(lease);
    // SQLite keeps this setting per connection, not in the file, so the pool has to apply it to
    // the connections it opens.
    auto stmt = (*lease)->prepare("PRAGMA foreign_keys");
    ASSERT_TRUE(stmt);
    ASSERT_TRUE(*stmt->step());
    EXPECT_EQ(stmt->integer_at(0), 1);
  }
}

// Two writers hammering one file for a while never see the lock error.
TEST_F(PoolTest, ConcurrentWritersAreNotLockedOut) {
  std::string project = add_project();
  std::atomic<int> failures{0};
  std::string first_failure;
  std::mutex failure_mutex;
  // Each pass creates a book and deletes it again, so two threads make 600 write commands. A
  // failed create skips the delete, as its reply has no id to pass on, and one check then covers
  // both commands.
  auto writer = [&](int id) {
    for (int i = 0; i < 150; ++i) {
      Reply reply = call("create_book", {{"projectId", project}, {"title", "w" + std::to_string(id)}});
      if (reply.ok) reply = call("delete_book", {{"id", reply.value["id"]}});
      if (!reply.ok) {
        std::lock_guard lock(failure_mutex);
        // The old count is tested under the lock, so only the first failure stores its text. The
        // final check reads that text without the lock because both threads have been joined.
        if (failures++ == 0) first_failure = reply.value.dump();
      }
    }
  };
  std::thread a(writer, 1), b(writer, 2);
  a.join();
  b.join();
  EXPECT_EQ(failures, 0) << first_failure;
}

// A pool on its own file with short waits, for the quiesce cases.
struct SmallPool {
  explicit SmallPool(std::chrono::milliseconds wait, std::size_t max_connections = 5) {
    dir = make_temp_dir("quorvel-pool");
    PoolOptions options;
    options.max_connections = max_connections;
    options.acquire_timeout = wait;
    auto opened = Pool::open((dir / "quorvel.db").string(), options);
    EXPECT_TRUE(opened) << opened.error().text;
    pool = std::move(*opened);
    EXPECT_TRUE(pool->acquire().ok());
  }
  ~SmallPool() {
    pool.reset();
    std::filesystem::remove_all(dir);
  }
  // Writes one row into a fresh file at `name` in the folder.
  void make_file(const std::string& name, const std::string& marker) {
    // Lease and pool are locals, so the new file is closed again on return and can be renamed into
    // place.
    auto other = Pool::open((dir / name).string());
    ASSERT_TRUE(other);
    auto lease = (*other)->acquire();
    ASSERT_TRUE(lease);
    ASSERT_TRUE((*lease)->exec("CREATE TABLE marker(v TEXT)"));
    ASSERT_TRUE((*lease)->execute("INSERT INTO marker VALUES (?)", marker));
  }
  // A failed acquire or prepare comes back as text, so a mismatch in a test shows which step went
  // wrong.
  std::string marker() {
    auto lease = pool->acquire();
    if (!lease) return "acquire: " + lease.error().text;
    auto stmt = (*lease)->prepare("SELECT v FROM marker");
    if (!stmt) return "prepare: " + stmt.error().text;
    auto row = stmt->step();
    return row && *row ? stmt->text("v") : "no row";
  }
  std::filesystem::path dir;
  std::shared_ptr<Pool> pool;
};

TEST(PoolQuiesce, ClosesEveryConnectionAndResumeOpensTheFileNowInPlace) {
  SmallPool small(std::chrono::milliseconds(5'000));
  small.make_file("new.db", "new");
  ASSERT_TRUE((*small.pool->acquire())->exec("CREATE TABLE marker(v TEXT); INSERT INTO marker VALUES ('old')"));
  EXPECT_EQ(small.marker(), "old");
  ASSERT_GE(small.pool->open_connections(), 1u);

  ASSERT_TRUE(small.pool->quiesce());
  EXPECT_EQ(small.pool->open_connections(), 0u);
  // Must follow quiesce(): on POSIX a connection still open would go on reading the replaced file.
  std::filesystem::rename(small.dir / "new.db", small.dir / "quorvel.db");
  small.pool->resume();
  EXPECT_EQ(small.marker(), "new");
}

TEST(PoolQuiesce, NewLeasesWaitUntilResume) {
  SmallPool small(std::chrono::milliseconds(5'000));
  ASSERT_TRUE(small.pool->quiesce());
  std::atomic<bool> got{false};
  std::thread waiter([&] { got = small.pool->acquire().ok(); });
  EXPECT_TRUE(small.pool->wait_for_sleepers(1));
  EXPECT_FALSE(got);
  EXPECT_EQ(small.pool->open_connections(), 0u);
  small.pool->resume();
  waiter.join();
  EXPECT_TRUE(got);
}

TEST(PoolQuiesce, WaitsForOutstandingLeases) {
  SmallPool small(std::chrono::milliseconds(5'000));
  std::atomic<bool> returned{false};
  auto lease = small.pool->acquire();
  ASSERT_TRUE(lease);
  std::thread holder([&, held = std::move(*lease)]() mutable {
    // Handed back only once quiesce() is asleep waiting for it.
    EXPECT_TRUE(small.pool->wait_for_sleepers(1));
    // Set before the lease is dropped. quiesce() can return only after the drop, so the test must
    // then see true.
    returned = true;
    { Lease drop = std::move(held); }
  });
  ASSERT_TRUE(small.pool->quiesce());
  EXPECT_TRUE(returned);
  EXPECT_EQ(small.pool->open_connections(), 0u);
  holder.join();
  small.pool->resume();
}

TEST(PoolQuiesce, GivesUpAfterTheWaitAndLendsAgain) {
  // Two connections, so that one can still be lent while the other is held.
  SmallPool small(std::chrono::milliseconds(100), 2);
  auto held = small.pool->acquire();
  ASSERT_TRUE(held);
  auto quiesced = small.pool->quiesce();
  ASSERT_FALSE(quiesced);
  EXPECT_EQ(quiesced.error().text, kQuiesceTimeoutText);
  // Not left stopped: another lease is lent at once, and the held one still works.
  EXPECT_TRUE(small.pool->acquire().ok());
  EXPECT_TRUE((*held)->exec("SELECT 1"));
}

TEST(PoolQuiesce, ASecondQuiesceWaitsForTheFirstResume) {
  SmallPool small(std::chrono::milliseconds(5'000));
  ASSERT_TRUE(small.pool->quiesce());
  std::atomic<bool> second{false};
  std::thread other([&] {
    second = small.pool->quiesce().ok();
    // Ends this thread's own quiesce; without it the last acquire() would find the pool still
    // stopped.
    small.pool->resume();
  });
  EXPECT_TRUE(small.pool->wait_for_sleepers(1));
  EXPECT_FALSE(second);
  small.pool->resume();
  other.join();
  EXPECT_TRUE(second);
  EXPECT_TRUE(small.pool->acquire().ok());
}

TEST(PoolLease, KeepsItsPoolAlive) {
  auto dir = make_temp_dir("quorvel-pool");
  auto opened = Pool::open((dir / "quorvel.db").string());
  ASSERT_TRUE(opened);
  std::weak_ptr<Pool> watch = *opened;
  auto lease = (*opened)->acquire();
  ASSERT_TRUE(lease);
  // Drops the test's only owning pointer, leaving the lease to keep the pool alive. The weak
  // pointer watches without adding an owner.
  opened->reset();
  EXPECT_FALSE(watch.expired());
  EXPECT_TRUE((*lease)->exec("CREATE TABLE t(x)"));
  { Lease drop = std::move(*lease); }
  EXPECT_TRUE(watch.expired());
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace qt::testing
