// What the reliability suites cost when nothing goes wrong: scene saves from 8
// concurrent writers against the same saves from one, and opening a file that
// a kill -9 left with a hot journal against opening the same file clean.
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <thread>

#include "db/schema.h"
#include "support.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWriters = 8;
constexpr int kSavesPerWriter = 25;

struct Scenes {
  Scenes() : workspace("reliability-writers") {
    std::string project = bench::call("create_project", {{"title", "W"}, {"genres", qt::Json::array()}})["id"];
    std::string book = bench::call("create_book", {{"projectId", project}, {"title", "B"}})["id"];
    std::string chapter = bench::call("create_chapter", {{"bookId", book}, {"title", "C"}})["id"];
    for (int i = 0; i < kWriters; ++i)
      ids.push_back(bench::call("create_scene", {{"chapterId", chapter}, {"title", "S"}})["id"]);
    std::mt19937 random(7);
    for (int i = 0; i < 4; ++i) texts.push_back(bench::scene_prose(random, 3));
  }
  void save(int writer, int n) {
    bench::call("update_scene", {{"id", ids[writer]}, {"content", texts[n % texts.size()]}});
  }
  bench::Workspace workspace;
  std::vector<std::string> ids;
  std::vector<std::string> texts;
};

// Both sides make kWriters x kSavesPerWriter commits of the same texts to the same scenes; one
// writer's time over eight's is eight writers' commits per second over one's.
void BM_EightWritersAgainstOne(benchmark::State& state) {
  Scenes scenes;
  bench::compare(
      state, "commits/s, 8 concurrent writers over 1 (1 writer's time / 8's), 200 saves",
      [&] {
        for (int w = 0; w < kWriters; ++w)
          for (int n = 0; n < kSavesPerWriter; ++n) scenes.save(w, n);
      },
      [&] {
        std::vector<std::thread> threads;
        for (int w = 0; w < kWriters; ++w)
          threads.emplace_back([&, w] {
            for (int n = 0; n < kSavesPerWriter; ++n) scenes.save(w, n);
          });
        for (std::thread& t : threads) t.join();
      },
      5, 2.0);
}
BENCHMARK(BM_EightWritersAgainstOne)->Apply(bench::paired);

// A saved workspace, and beside it the same file with the journal a writer
// left when it was killed half-way through a large save.
struct Files {
  Files() {
    root = fs::temp_directory_path() / "quorvel-bench-hot-journal";
    fs::remove_all(root);
    fs::create_directories(root / "clean");
    {
      bench::Workspace source("reliability-source");
      std::string project = bench::call("create_project", {{"title", "J"}, {"genres", qt::Json::array()}})["id"];
      std::string book = bench::call("create_book", {{"projectId", project}, {"title", "B"}})["id"];
      std::string chapter = bench::call("create_chapter", {{"bookId", book}, {"title", "C"}})["id"];
      std::mt19937 random(11);
      for (int i = 0; i < 200; ++i)
        bench::call("create_scene",
                    {{"chapterId", chapter}, {"title", "S"}, {"content", bench::scene_prose(random, 4)}});
      qt::register_app_state(nullptr);
      source.state.reset();
      fs::copy_file(source.dir / "quorvel.db", root / "clean" / "quorvel.db");
    }
    fs::create_directories(root / "hot");
    fs::copy_file(root / "clean" / "quorvel.db", root / "hot" / "quorvel.db");
    pid_t child = fork();
    if (child == 0) {
      // Rewrites every scene inside one transaction and dies before the commit.
      sqlite3* db = nullptr;
      sqlite3_open((root / "hot" / "quorvel.db").c_str(), &db);
      sqlite3_exec(db, "PRAGMA cache_size = 10; BEGIN IMMEDIATE; UPDATE scenes SET content = content || content",
                   nullptr, nullptr, nullptr);
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!fs::exists(root / "hot" / "quorvel.db-journal")) {
      std::fprintf(stderr, "the killed writer left no journal\n");
      std::abort();
    }
  }
  ~Files() { fs::remove_all(root); }

  // Copies `which` to a fresh folder and opens it as start-up does.
  void start_up(const char* which) {
    fs::path run = root / "run";
    fs::remove_all(run);
    fs::copy(root / which, run);
    auto pool = qt::init_pool((run / "quorvel.db").string());
    if (!pool) std::abort();
  }

  fs::path root;
};

void BM_StartUpOnHotJournal(benchmark::State& state) {
  Files files;
  bench::compare(
      state, "start-up on a file left by kill -9 vs a clean start-up", [&] { files.start_up("hot"); },
      [&] { files.start_up("clean"); }, 9, 2.0);
}
BENCHMARK(BM_StartUpOnHotJournal)->Apply(bench::paired);

}  // namespace
