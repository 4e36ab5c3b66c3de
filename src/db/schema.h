// Opening the workspace database and bringing its schema up to date.
#pragma once

#include <memory>
#include <string>

#include "db/pool.h"

namespace qt {

// Opens the pool on `path` (creating the file when missing) with `options` and runs migrate().
Result<std::shared_ptr<Pool>> init_pool(const std::string& path, PoolOptions options = {});

// Runs the schema script in one transaction, then adds each later column that
// the file lacks. Any failure is returned and leaves the script undone.
Result<void> migrate(Pool& pool);

}  // namespace qt
