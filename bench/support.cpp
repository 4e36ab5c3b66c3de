#include "support.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

#include "db/schema.h"

namespace bench {
namespace {

struct Ratio {
  std::string label, ours, baseline;
};

std::vector<Ratio>& ratios() {
  static std::vector<Ratio> list;
  return list;
}

// Prints each command's time as a ratio to its baseline after the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) times_[run.benchmark_name()] = run.GetAdjustedRealTime() * unit(run.time_unit);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    // The table ends with a colour reset; the ratio lines start on a clean line after it.
    std::printf("\n");
    for (const Ratio& r : ratios()) {
      if (!times_.count(r.ours) || !times_.count(r.baseline) || times_[r.baseline] <= 0) continue;
      std::printf("ratio %-55s %8.2fx\n", r.label.c_str(), times_[r.ours] / times_[r.baseline]);
    }
  }

 private:
  static double unit(benchmark::TimeUnit u) {
    switch (u) {
      case benchmark::kNanosecond: return 1e-9;
      case benchmark::kMicrosecond: return 1e-6;
      case benchmark::kMillisecond: return 1e-3;
      default: return 1.0;
    }
  }
  std::map<std::string, double> times_;
};

}  // namespace

Workspace::Workspace(const std::string& name) {
  dir = std::filesystem::temp_directory_path() / ("quorvel-bench-" + name);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  auto pool = qt::init_pool((dir / "quorvel.db").string());
  if (!pool) {
    std::fprintf(stderr, "%s\n", pool.error().text.c_str());
    std::abort();
  }
  state = std::make_shared<qt::AppState>();
  state->pool = *pool;
  state->data_dir = dir;
  activate();
  if (sqlite3_open((dir / "quorvel.db").c_str(), &raw) != SQLITE_OK) std::abort();
  sqlite3_busy_timeout(raw, 5000);
  raw_exec(raw, "PRAGMA foreign_keys = ON");
}

void Workspace::activate() { qt::register_app_state(state); }

Workspace::~Workspace() {
  sqlite3_close(raw);
  std::filesystem::remove_all(dir);
}

qt::Json call(const std::string& command, const qt::Json& args) {
  qt::Reply reply = qt::dispatch_and_wait({command, args, nullptr});
  if (!reply.ok) {
    std::fprintf(stderr, "%s failed: %s\n", command.c_str(), reply.value.dump().c_str());
    std::abort();
  }
  return std::move(reply.value);
}

void raw_exec(sqlite3* db, const std::string& sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    std::fprintf(stderr, "%s\n%s\n", message != nullptr ? message : "sqlite3_exec failed", sql.c_str());
    std::abort();
  }
}

void report_ratio(const std::string& label, const std::string& ours, const std::string& baseline) {
  ratios().push_back({label, ours, baseline});
}

}  // namespace bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
