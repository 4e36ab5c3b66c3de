// The shared task runtime: a fixed set of worker threads taking tasks in
// arrival order. Created at first use and kept for the life of the process.
#pragma once

#include <functional>

namespace qt {

// Starts `task` on a worker thread; never runs it on the caller's thread.
void spawn(std::function<void()> task);

}  // namespace qt
