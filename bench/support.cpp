/*
 * Times two pieces of work against each other and collects one pair of medians per comparison in a
 * process-wide list, which main() prints once the benchmarks have run. Commands go through the
 * dispatch table and are waited for, while baselines use a raw SQLite handle on the same database
 * file. A Workspace must be alive and registered before a command is called, because handlers get
 * whatever state is registered at that moment. A failed setup, command, raw statement or output
 * check aborts the process, so such a run prints no ratios.
 */
#include "support.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "db/schema.h"
#include "lib/envelope.h"

namespace bench {
namespace {

// Both times are medians in seconds; they become milliseconds only when printed or handed to the
// counters.
struct Figure {
  std::string label;
  double ours = 0;
  double baseline = 0;
  int rounds = 0;
};

std::vector<Figure>& figures() {
  static std::vector<Figure> list;
  return list;
}

// Takes a copy, so sorting leaves the caller's list in measuring order. The list must not be
// empty: with n = 0 the index n / 2 - 1 would wrap around. An even count averages the middle two,
// so {4, 1, 3, 2} gives (2 + 3) / 2 = 2.5.
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double seconds_of(const std::function<void()>& work) {
  auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void print_figures(std::FILE* out) {
  std::fprintf(out, "\nMedians of interleaved rounds (wall clock); ratio = ours / baseline\n");
  for (const Figure& f : figures()) {
    // A ratio below 1 means our side was faster: 0.002 s against 0.004 s prints 0.50x, 2.000 ms vs
    // 4.000 ms.
    std::fprintf(out, "ratio %-64s %7.2fx  (%10.3f ms vs %10.3f ms, %2d rounds)\n", f.label.c_str(),
                 f.ours / f.baseline, f.ours * 1e3, f.baseline * 1e3, f.rounds);
  }
  std::fflush(out);
}

}  // namespace

Workspace::Workspace(const std::string& name) {
  dir = std::filesystem::temp_directory_path() / ("quorvel-bench-" + name);
  // std::abort() skips destructors, so an earlier failed run can leave its folder behind. Clearing
  // it also means that two live workspaces need different names, or the second deletes the first
  // one's files.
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
  // Opened as the pool opens its connections: without SQLite's own mutex, which would otherwise
  // cost the baselines a lock at every column read that the commands do not pay.
  if (sqlite3_open_v2((dir / "quorvel.db").c_str(), &raw,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
    std::abort();
  sqlite3_busy_timeout(raw, 5000);
  // SQLite keeps this setting per connection, so the pool's own settings do not carry over to this
  // handle.
  raw_exec(raw, "PRAGMA foreign_keys = ON");
}

void Workspace::activate() { qt::register_app_state(state); }

// Clears the registration even if another workspace was activated since, so that one must call
// activate() again before its next command. Statements from raw_prepare() must be finalized by
// now, because sqlite3_close() refuses a connection that still has some. The files go last, after
// the handles on them are released.
Workspace::~Workspace() {
  qt::register_app_state(nullptr);
  state.reset();
  sqlite3_close(raw);
  std::filesystem::remove_all(dir);
}

namespace {

qt::Reply call_reply(const std::string& command, const qt::Json& args) {
  qt::Reply reply = qt::dispatch_and_wait({command, args, nullptr});
  // A command name missing from the table also arrives as a failed reply, so a misspelt name stops
  // the run here.
  if (!reply.ok) {
    std::fprintf(stderr, "%s failed: %s\n", command.c_str(), reply.value.dump().c_str());
    std::abort();
  }
  return reply;
}

}  // namespace

// Written answers are parsed into a tree here, a cost that reply_text() does not have.
qt::Json call(const std::string& command, const qt::Json& args) { return qt::reply_value(call_reply(command, args)); }

std::string reply_text(const std::string& command, const qt::Json& args) {
  std::string text;
  // The reply is a temporary, which selects the overload that moves the written text instead of
  // copying it.
  qt::append_ok_reply(text, call_reply(command, args));
  return text;
}

void raw_exec(sqlite3* db, const std::string& sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    std::fprintf(stderr, "%s\n%s\n", message != nullptr ? message : "sqlite3_exec failed", sql.c_str());
    std::abort();
  }
}

// Compiles only the first statement in `sql`. The caller owns the result and must finalize it.
sqlite3_stmt* raw_prepare(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "%s\n%s\n", sqlite3_errmsg(db), sql.c_str());
    std::abort();
  }
  return stmt;
}

// The same generator state and paragraph count give the same text on one standard library; other
// libraries may implement the distributions differently.
std::string scene_prose(std::mt19937& random, int paragraphs) {
  static const std::array<const char*, 48> words{
      "the",      "lighthouse", "keeper",  "counted",    "ships",  "as",    "fog",    "rolled",
      "in",       "from",       "a",       "northern",   "sea",    "and",   "she",    "wondered",
      "whether",  "anyone",     "still",   "remembered", "her",    "name",  "across", "harbour",
      "lanterns", "swung",      "over",    "wet",        "stones", "while", "gulls",  "cried",
      "above",    "narrow",     "streets", "of",         "quiet",  "town",  "where",  "old",
      "sailors",  "told",       "stories", "about",      "storms", "that",  "never",  "ended"};
  std::uniform_int_distribution<int> length(150, 300);
  std::uniform_int_distribution<std::size_t> pick(0, words.size() - 1);
  std::uniform_int_distribution<int> sentence(8, 22);
  std::uniform_int_distribution<int> odds(0, 19);
  std::string html;
  for (int p = 0; p < paragraphs; ++p) {
    html += "<p>";
    int count = length(random);
    int left_in_sentence = sentence(random);
    bool start = true;
    for (int w = 0; w < count; ++w) {
      if (!start) html += ' ';
      std::string word = words[pick(random)];
      if (start) word[0] = static_cast<char>(word[0] - 'a' + 'A');
      bool emphasis = odds(random) == 0;
      if (emphasis) html += "<em>";
      html += word;
      if (emphasis) html += "</em>";
      start = false;
      // The countdown runs on every word, and the last word always closes its sentence, so a
      // paragraph's final sentence may be shorter than 8 words. With left_in_sentence at 8, the
      // full stop follows word index 7 and word 8 gets the capital.
      if (--left_in_sentence == 0 || w + 1 == count) {
        html += '.';
        start = true;
        left_in_sentence = sentence(random);
      } else if (odds(random) < 2) {
        html += ',';
      }
    }
    html += "</p>";
  }
  return html;
}

void compare(benchmark::State& state, const std::string& label, const std::function<void()>& ours,
             const std::function<void()>& baseline, int min_rounds, double budget_seconds) {
  const int max_rounds = std::max(41, min_rounds);
  std::vector<double> ours_times;
  std::vector<double> baseline_times;
  for (auto _ : state) {
    // One untimed run of each warms the caches and the statement caches.
    ours();
    baseline();
    double spent = 0;
    for (int round = 0; round < max_rounds; ++round) {
      // Stopping only at an odd index leaves an odd number of finished rounds, so the median is a
      // time that was really measured. With min_rounds = 7 the first chance is round 7, after
      // rounds 0 to 6; if the budget is not yet spent, the next is round 9.
      if (round >= min_rounds && spent >= budget_seconds && round % 2 == 1) break;
      double a = 0;
      double b = 0;
      // Swapping the order spreads any advantage of running second over both sides.
      if (round % 2 == 0) {
        a = seconds_of(ours);
        b = seconds_of(baseline);
      } else {
        b = seconds_of(baseline);
        a = seconds_of(ours);
      }
      ours_times.push_back(a);
      baseline_times.push_back(b);
      spent += a + b;
    }
    state.SetIterationTime(median(ours_times));
  }
  Figure figure{label, median(ours_times), median(baseline_times), static_cast<int>(ours_times.size())};
  state.counters["baseline_ms"] = figure.baseline * 1e3;
  state.counters["ratio"] = figure.ours / figure.baseline;
  figures().push_back(figure);
}

// compare() does its own repeating, so the library must not add iterations or repetitions: a
// further repetition would add a second line under the same label.
void paired(benchmark::internal::Benchmark* b) {
  b->Iterations(1)->Repetitions(1)->UseManualTime()->Unit(benchmark::kMillisecond);
}

void expect_same(const std::string& label, const std::string& ours, const std::string& baseline) {
  if (ours == baseline) return;
  std::size_t at = 0;
  while (at < ours.size() && at < baseline.size() && ours[at] == baseline[at]) ++at;
  // Shows up to 200 bytes starting 80 before the difference: at = 500 prints from byte 420, and at
  // = 30 prints from the start.
  std::size_t from = at > 80 ? at - 80 : 0;
  std::fprintf(stderr, "%s: the baseline builds other output than the command, from byte %zu\nours: %s\nbase: %s\n",
               label.c_str(), at, ours.substr(from, 200).c_str(), baseline.substr(from, 200).c_str());
  std::abort();
}

}  // namespace bench

int main(int argc, char** argv) {
  // Machine-read formats own standard output; the ratios then go to standard error.
  std::FILE* figures_out = stdout;
  // Read before Initialize(), which removes the flags it recognises from argv.
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg.rfind("--benchmark_format=", 0) == 0 && arg != "--benchmark_format=console") figures_out = stderr;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  bench::print_figures(figures_out);
  return 0;
}
