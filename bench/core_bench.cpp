// The word counter against `wc -w` (each as a process), and small manuscript
// commands against the same SQL run directly on sqlite3 writing the same reply.
#include <cstdlib>
#include <fstream>

#include "lib/clock.h"
#include "plain_json.h"
#include "records.h"
#include "support.h"

namespace {

constexpr const char* kStamp = "2026-01-01T00:00:00.000000Z";

// The text grows in whole pieces until it reaches at least 10 MiB. The fixed seed starts the
// generator in the same state on every run.
void BM_WordCount(benchmark::State& state) {
  std::mt19937 random(11);
  std::string text;
  while (text.size() < (10u << 20)) text += bench::scene_prose(random, 8);
  auto path = std::filesystem::temp_directory_path() / "quorvel-bench-scene.html";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before a child process opens it.
  std::ofstream(path, std::ios::binary) << text;
  // Process against process: each side starts, reads the same file and prints its count.
  auto counter = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "quorvel_count_words";
  // The quotes keep a path with spaces as one shell word, and the output is discarded so that no
  // terminal is timed.
  std::string ours = "'" + counter.string() + "' < '" + path.string() + "' > /dev/null";
  // The locale is set for this one command, so wc reads the text as UTF-8 whatever the caller's
  // environment says.
  std::string theirs = "LC_ALL=C.UTF-8 wc -w < '" + path.string() + "' > /dev/null";
  bench::compare(
      state, "word counter vs wc -w, as processes (10 MB of scene HTML)",
      [&] {
        if (std::system(ours.c_str()) != 0) std::abort();
      },
      [&] {
        if (std::system(theirs.c_str()) != 0) std::abort();
      });
  std::filesystem::remove(path);
}
BENCHMARK(BM_WordCount)->Apply(bench::paired);

// 1,000 projects with no books; the last has a book and a chapter.
struct Projects {
  bench::Workspace workspace{"projects"};
  std::string project_id;
  std::string chapter_id;
  // The rows go in as one transaction, and project_id is left holding the last id, "project-999".
  // The seconds run from 10 to 59, so they keep two digits and the timestamps keep one width; 20
  // projects share each value. The commit comes before the book is made, so its project is visible
  // to any connection.
  Projects() {
    bench::raw_exec(workspace.raw, "BEGIN");
    for (int i = 0; i < 1000; ++i) {
      project_id = "project-" + std::to_string(i);
      bench::raw_exec(workspace.raw, "INSERT INTO projects (id, title, genres, created_at, updated_at) VALUES ('" +
                                         project_id + "', 'Project " + std::to_string(i) + "', '[\"Fantasy\"]', '" +
                                         kStamp + "', '2026-01-01T00:00:" + std::to_string(10 + i % 50) + ".000000Z')");
    }
    bench::raw_exec(workspace.raw, "COMMIT");
    std::string book = bench::call("create_book", {{"projectId", project_id}, {"title", "Book"}})["id"];
    chapter_id = bench::call("create_chapter", {{"bookId", book}, {"title", "Chapter"}})["id"];
  }
};

void BM_ListProjects(benchmark::State& state) {
  Projects p;
  bench::RawRead read(p.workspace.raw, bench::kListProjectsSql, bench::kProjectRecord);
  std::string ours;
  std::string baseline;
  bench::compare(
      state, "list_projects (1,000 projects)", [&] { ours = bench::reply_text("list_projects", qt::Json::object()); },
      [&] { baseline = bench::ok_text(read.rows(nullptr)); });
  // Each call overwrites its string, so this compares the last reply of each side, after the
  // timing is over.
  bench::expect_same("list_projects", ours, baseline);
}
BENCHMARK(BM_ListProjects)->Apply(bench::paired);

void BM_GetChapter(benchmark::State& state) {
  Projects p;
  // The inner join returns a chapter only together with its book, whose title becomes one more
  // column after those of c.*.
  bench::RawRead read(
      p.workspace.raw,
      "SELECT c.*, b.title AS book_title\nFROM chapters c\nJOIN books b ON c.book_id = b.id\nWHERE c.id = ?",
      bench::kChapterRecord);
  qt::Json args = {{"id", p.chapter_id}};
  std::string ours;
  std::string baseline;
  bench::compare(
      state, "get_chapter", [&] { ours = bench::reply_text("get_chapter", args); },
      [&] { baseline = bench::ok_text(read.first(&p.chapter_id)); }, 15, 0.2);
  bench::expect_same("get_chapter", ours, baseline);
}
BENCHMARK(BM_GetChapter)->Apply(bench::paired);

// Each side adds a book to the last project: a fresh workspace, grown only by the rounds.
void BM_CreateBook(benchmark::State& state) {
  Projects p;
  sqlite3* db = p.workspace.raw;
  // MAX over no rows yields one row holding NULL, which COALESCE turns into -1. The first book of
  // a project therefore gets sequence 0, and one added after sequence 4 gets 5.
  sqlite3_stmt* max = bench::raw_prepare(db, "SELECT COALESCE(MAX(sequence), -1) FROM books WHERE project_id = ?");
  sqlite3_stmt* insert = bench::raw_prepare(
      db,
      "INSERT INTO books (id, project_id, title, description, sequence, image_url, created_at, updated_at) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
  qt::Json args = {{"projectId", p.project_id}, {"title", "Another"}};
  bench::compare(
      state, "create_book", [&] { benchmark::DoNotOptimize(bench::reply_text("create_book", args)); },
      [&] {
        std::string id = qt::new_uuid();
        std::string timestamp = qt::now_timestamp();
        // IMMEDIATE takes the write lock before the maximum is read. With a plain BEGIN another
        // writer could add a book between the read and the insert, and the number could be stale.
        bench::raw_exec(db, "BEGIN IMMEDIATE");
        sqlite3_bind_text(max, 1, p.project_id.c_str(), -1, SQLITE_STATIC);
        sqlite3_step(max);
        std::int64_t next = sqlite3_column_int64(max, 0) + 1;
        // The number is already copied into next, because a column value can't be read after the
        // reset.
        sqlite3_reset(max);
        sqlite3_bind_text(insert, 1, id.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 2, p.project_id.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 3, "Another", -1, SQLITE_STATIC);
        sqlite3_bind_null(insert, 4);
        sqlite3_bind_int64(insert, 5, next);
        sqlite3_bind_null(insert, 6);
        sqlite3_bind_text(insert, 7, timestamp.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 8, timestamp.c_str(), -1, SQLITE_STATIC);
        if (sqlite3_step(insert) != SQLITE_DONE) std::abort();
        sqlite3_reset(insert);
        bench::raw_exec(db, "COMMIT");
        // The reply is written by hand after the commit, with the commas placed here between the
        // members. The two sides make different ids and timestamps, so their texts can't be
        // compared byte for byte as the read benchmarks do.
        std::string book = "{\"ok\":{";
        bench::plain::key(book, "id");
        bench::plain::string(book, id);
        book += ',';
        bench::plain::key(book, "project_id");
        bench::plain::string(book, p.project_id);
        book += ',';
        bench::plain::key(book, "title");
        bench::plain::string(book, "Another");
        book += ',';
        bench::plain::key(book, "description");
        book += "null,";
        bench::plain::key(book, "sequence");
        bench::plain::integer(book, next);
        book += ',';
        bench::plain::key(book, "image_url");
        book += "null,";
        bench::plain::key(book, "created_at");
        bench::plain::string(book, timestamp);
        book += ',';
        bench::plain::key(book, "updated_at");
        bench::plain::string(book, timestamp);
        book += "}}";
        // The finished text has no other use, so this keeps the compiler from dropping the work
        // that built it.
        benchmark::DoNotOptimize(book);
      },
      15, 0.3);
  // Finalized before p goes out of scope and takes its workspace with it.
  sqlite3_finalize(max);
  sqlite3_finalize(insert);
}
BENCHMARK(BM_CreateBook)->Apply(bench::paired);

}  // namespace
