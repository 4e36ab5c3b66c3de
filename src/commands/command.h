// What a command handler is: a free function from its decoded arguments and
// the shared state to a result. Every command header includes this and no
// more, so it does not pull in the pool or the dispatcher.
#pragma once

#include <filesystem>
#include <memory>

#include "lib/args.h"
#include "lib/json_writer.h"
#include "lib/result.h"

namespace qt {

// Database handles, declared here so a command header can name them.
class Connection;
class Pool;
class Statement;

// What every handler receives besides its arguments: the pool and, for the
// commands that work on the database file itself, the data directory.
struct AppState {
  std::shared_ptr<Pool> pool;
  std::filesystem::path data_dir;
};

using Handler = Result<Json> (*)(const Args& args, AppState& state);
// A handler that writes its answer as JSON text itself (the large reads).
using WritingHandler = Result<WrittenJson> (*)(const Args& args, AppState& state);

}  // namespace qt
