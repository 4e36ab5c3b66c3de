// Shared pieces of the benchmarks: a workspace on a temporary file with the
// state registered, commands run through the dispatch table and answered as
// reply text (as the runner and the bridge write it), a raw sqlite3 handle on
// the same file for the baselines, realistic scene text, and the paired
// comparison that every figure comes from.
//
// Every comparison runs its two sides alternately (the first side swapping
// each round) and keeps the median wall-clock time of each; the ratio of the
// two medians is printed at the end of the run whatever the reporting flags.
#pragma once

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include "app/dispatch.h"

namespace bench {

// A fresh workspace database under the temporary folder, registered as the
// commands' shared state; `raw` is a second, plain connection to the same file.
struct Workspace {
  explicit Workspace(const std::string& name);
  ~Workspace();
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;
  // Makes this workspace the commands' shared state.
  void activate();
  std::filesystem::path dir;
  std::shared_ptr<qt::AppState> state;
  sqlite3* raw = nullptr;
};

// Dispatches a command and waits for its reply; aborts on an error reply.
qt::Json call(const std::string& command, const qt::Json& args);
// The same, answered as the reply text {"ok":...} the runner and bridge write.
std::string reply_text(const std::string& command, const qt::Json& args);

// Runs `sql` on the raw handle; aborts on failure.
void raw_exec(sqlite3* db, const std::string& sql);
// Prepares `sql` on the raw handle; aborts on failure.
sqlite3_stmt* raw_prepare(sqlite3* db, const std::string& sql);

// Scene text as an author writes it: `paragraphs` paragraphs of 150 to 300
// words each, with sentences, commas and the odd emphasis, as HTML.
std::string scene_prose(std::mt19937& random, int paragraphs);

// Times `ours` against `baseline` in alternating rounds until both have run
// at least `min_rounds` times and for about `budget_seconds` together (at most
// 41 rounds, or `min_rounds` when more). The benchmark's own time is our median; the baseline's median
// and the ratio are counters, and the ratio is printed under `label` at the end.
// Call it once, as the whole body of a benchmark registered with bench::paired.
void compare(benchmark::State& state, const std::string& label, const std::function<void()>& ours,
             const std::function<void()>& baseline, int min_rounds = 7, double budget_seconds = 1.0);

// The registration every comparison uses: one manual-time iteration, no repetitions.
void paired(benchmark::internal::Benchmark* b);

// Aborts with both texts when a baseline does not build what the command answers.
void expect_same(const std::string& label, const std::string& ours, const std::string& baseline);

}  // namespace bench
