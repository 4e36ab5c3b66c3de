// The shared task runtime: every task runs exactly once on a worker thread,
// whether it finds a worker idle or has to wait for one.
#include "lib/runtime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace qt::testing {
namespace {

// Shared with the tasks, so a task that outlives a failed wait touches nothing freed.
struct Tally {
  explicit Tally(int tasks) : runs(tasks, 0) {}
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<int> runs;          // guarded by mutex
  int finished = 0;               // guarded by mutex
  bool on_caller_thread = false;  // guarded by mutex
  bool gate_open = false;         // guarded by mutex

  void record(int task, std::thread::id caller) {
    std::lock_guard lock(mutex);
    ++runs[task];
    on_caller_thread = on_caller_thread || std::this_thread::get_id() == caller;
    ++finished;
    changed.notify_all();
  }
  // Only guards against a hang; no speed is asserted.
  bool wait_until_finished() {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(60),
                            [this] { return finished == static_cast<int>(runs.size()); });
  }
};

void expect_each_ran_once_off_the_caller(Tally& tally) {
  ASSERT_TRUE(tally.wait_until_finished()) << "finished " << tally.finished << " of " << tally.runs.size();
  std::lock_guard lock(tally.mutex);
  for (std::size_t i = 0; i < tally.runs.size(); ++i) EXPECT_EQ(tally.runs[i], 1) << "task " << i;
  EXPECT_FALSE(tally.on_caller_thread);
}

TEST(Runtime, ManyTasksAtOnceEachRunOnce) {
  constexpr int kTasks = 2000;
  auto tally = std::make_shared<Tally>(kTasks);
  auto caller = std::this_thread::get_id();
  for (int i = 0; i < kTasks; ++i) spawn([tally, caller, i] { tally->record(i, caller); });
  expect_each_ran_once_off_the_caller(*tally);
}

// More blocked tasks than workers: the rest wait, then run once the first
// ones finish; tasks spawned from a task run too.
TEST(Runtime, TasksWaitingForABusyWorkerRunWhenOneFrees) {
  const int blocked = static_cast<int>(std::max(2u, std::thread::hardware_concurrency())) + 6;
  auto tally = std::make_shared<Tally>(blocked * 2);
  auto caller = std::this_thread::get_id();
  for (int i = 0; i < blocked; ++i) {
    spawn([tally, caller, i, blocked] {
      {
        std::unique_lock lock(tally->mutex);
        tally->changed.wait(lock, [&] { return tally->gate_open; });
      }
      spawn([tally, caller, i, blocked] { tally->record(blocked + i, caller); });
      tally->record(i, caller);
    });
  }
  {
    std::lock_guard lock(tally->mutex);
    tally->gate_open = true;
  }
  tally->changed.notify_all();
  expect_each_ran_once_off_the_caller(*tally);
}

}  // namespace
}  // namespace qt::testing
