#include "lib/runtime.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <functional>
#include <thread>
#include <vector>

#include "lib/thread_annotations.h"

namespace qt {
namespace {

class Runtime {
 public:
  Runtime() {
    unsigned count = std::max(2u, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < count; ++i) {
      std::thread([this] { work(); }).detach();
    }
  }

  void push(std::function<void()> task) {
    UniqueLock lock(mutex_);
    if (idle_.empty()) {
      tasks_.push_back(std::move(task));
      return;
    }
    // The worker that went idle last takes it: its caches and its allocator
    // arena are still warm, where waking the longest idle worker would make
    // every command of a sequence start cold (page faults on big replies).
    Worker* worker = idle_.back();
    idle_.pop_back();
    worker->task = std::move(task);
    lock.unlock();
    worker->wake.notify_one();
  }

 private:
  struct Worker {
    std::condition_variable wake;
    std::function<void()> task;  // guarded by the runtime's mutex_; set once while the worker is idle
  };

  // Workers are detached and live as long as the process. A worker only goes
  // idle when no task is waiting, and a task only waits when no worker is
  // idle, so tasks still start in arrival order.
  void work() {
    Worker self;
    for (;;) {
      std::function<void()> task;
      {
        UniqueLock lock(mutex_);
        if (tasks_.empty()) {
          idle_.push_back(&self);
          self.wake.wait(lock.native(), [&self] { return static_cast<bool>(self.task); });
          task = std::move(self.task);
          self.task = nullptr;
        } else {
          task = std::move(tasks_.front());
          tasks_.pop_front();
        }
      }
      task();
    }
  }

  Mutex mutex_;
  std::deque<std::function<void()>> tasks_ QT_GUARDED_BY(mutex_);
  std::vector<Worker*> idle_ QT_GUARDED_BY(mutex_);  // the last went idle last
};

Runtime& shared_runtime() {
  // Never destroyed: workers may still be waiting on it at exit.
  static Runtime* runtime = new Runtime();
  return *runtime;
}

}  // namespace

void spawn(std::function<void()> task) { shared_runtime().push(std::move(task)); }

}  // namespace qt
