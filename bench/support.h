// Shared pieces of the benchmarks: a workspace on a temporary file with the
// state registered, commands run through the dispatch table, a raw sqlite3
// handle on the same file for the baselines, and the ratio report.
#pragma once

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "app/dispatch.h"

namespace bench {

// A fresh workspace database under the temporary folder, registered as the
// commands' shared state; `raw` is a second, plain connection to the same file.
struct Workspace {
  explicit Workspace(const std::string& name);
  ~Workspace();
  // Makes this workspace the commands' shared state (each benchmark calls it first).
  void activate();
  std::filesystem::path dir;
  std::shared_ptr<qt::AppState> state;
  sqlite3* raw = nullptr;
};

// Dispatches a command and waits for its reply; aborts on an error reply.
qt::Json call(const std::string& command, const qt::Json& args);

// Runs `sql` on the raw handle; aborts on failure.
void raw_exec(sqlite3* db, const std::string& sql);

// Asks the report to print ours / baseline under `label`.
void report_ratio(const std::string& label, const std::string& ours, const std::string& baseline);

}  // namespace bench
