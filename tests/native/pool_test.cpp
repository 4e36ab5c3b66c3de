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
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(got);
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
  auto writer = [&](int id) {
    for (int i = 0; i < 150; ++i) {
      Reply reply = call("create_book", {{"projectId", project}, {"title", "w" + std::to_string(id)}});
      if (reply.ok) reply = call("delete_book", {{"id", reply.value["id"]}});
      if (!reply.ok) {
        std::lock_guard lock(failure_mutex);
        if (failures++ == 0) first_failure = reply.value.dump();
      }
    }
  };
  std::thread a(writer, 1), b(writer, 2);
  a.join();
  b.join();
  EXPECT_EQ(failures, 0) << first_failure;
}

}  // namespace
}  // namespace qt::testing
