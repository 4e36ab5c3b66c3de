// Word counter against `wc -w`, and manuscript commands against the same SQL
// run directly on sqlite3.
#include <cstdlib>
#include <fstream>

#include "commands/text.h"
#include "support.h"

namespace {

std::string scene_html(std::size_t bytes) {
  const std::string paragraph =
      "<p>The lighthouse keeper counted the ships, one by one, as the fog rolled in "
      "from the <em>northern</em> sea, and wondered whether anyone still remembered "
      "her name.</p>\n";
  std::string html;
  html.reserve(bytes + paragraph.size());
  while (html.size() < bytes) html += paragraph;
  return html;
}

const std::string& ten_megabytes() {
  static const std::string text = scene_html(10u << 20);
  return text;
}

void BM_WordCount(benchmark::State& state) {
  const std::string& text = ten_megabytes();
  for (auto _ : state) benchmark::DoNotOptimize(qt::word_count(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_WordCount)->Unit(benchmark::kMillisecond);

void BM_WcW(benchmark::State& state) {
  auto path = std::filesystem::temp_directory_path() / "quorvel-bench-scene.html";
  {
    std::ofstream out(path, std::ios::binary);
    out << ten_megabytes();
  }
  std::string command = "LC_ALL=C.UTF-8 wc -w < '" + path.string() + "' > /dev/null";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("wc failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * ten_megabytes().size()));
  std::filesystem::remove(path);
}
BENCHMARK(BM_WcW)->Unit(benchmark::kMillisecond);

// 1,000 projects; the last has a book and a chapter.
struct Manuscript {
  bench::Workspace workspace{"manuscript"};
  std::string project_id;
  std::string chapter_id;

  Manuscript() {
    for (int i = 0; i < 1000; ++i) {
      project_id = bench::call("create_project", {{"title", "Project " + std::to_string(i)}, {"genres", {"Fantasy"}}})
                       ["id"];
    }
    auto book = bench::call("create_book", {{"projectId", project_id}, {"title", "Book"}});
    chapter_id = bench::call("create_chapter", {{"bookId", book["id"]}, {"title", "Chapter"}})["id"];
  }
};

Manuscript& manuscript() {
  static Manuscript m;
  m.workspace.activate();
  return m;
}

void BM_ListProjectsCommand(benchmark::State& state) {
  manuscript();
  for (auto _ : state) benchmark::DoNotOptimize(bench::call("list_projects", qt::Json::object()));
}
BENCHMARK(BM_ListProjectsCommand)->Unit(benchmark::kMicrosecond);

void BM_ListProjectsRawSql(benchmark::State& state) {
  Manuscript& m = manuscript();
  const char* sql =
      "SELECT p.id, p.title, p.genres, p.premise, p.status, p.created_at, p.updated_at, "
      "COALESCE((SELECT SUM(s.word_count) FROM scenes s JOIN chapters c ON s.chapter_id = c.id "
      "JOIN books b ON c.book_id = b.id WHERE b.project_id = p.id), 0) AS total_words "
      "FROM projects p WHERE p.deleted_at IS NULL ORDER BY p.updated_at DESC";
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(m.workspace.raw, sql, -1, &stmt, nullptr);
  for (auto _ : state) {
    std::size_t bytes = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      for (int i = 0; i < 8; ++i) bytes += static_cast<std::size_t>(sqlite3_column_bytes(stmt, i));
    }
    sqlite3_reset(stmt);
    benchmark::DoNotOptimize(bytes);
  }
  sqlite3_finalize(stmt);
}
BENCHMARK(BM_ListProjectsRawSql)->Unit(benchmark::kMicrosecond);

void BM_GetChapterCommand(benchmark::State& state) {
  Manuscript& m = manuscript();
  for (auto _ : state) benchmark::DoNotOptimize(bench::call("get_chapter", {{"id", m.chapter_id}}));
}
BENCHMARK(BM_GetChapterCommand)->Unit(benchmark::kMicrosecond);

void BM_GetChapterRawSql(benchmark::State& state) {
  Manuscript& m = manuscript();
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(m.workspace.raw,
                     "SELECT c.*, b.title AS book_title FROM chapters c JOIN books b ON c.book_id = b.id "
                     "WHERE c.id = ?",
                     -1, &stmt, nullptr);
  for (auto _ : state) {
    sqlite3_bind_text(stmt, 1, m.chapter_id.c_str(), -1, SQLITE_STATIC);
    benchmark::DoNotOptimize(sqlite3_step(stmt));
    sqlite3_reset(stmt);
  }
  sqlite3_finalize(stmt);
}
BENCHMARK(BM_GetChapterRawSql)->Unit(benchmark::kMicrosecond);

void BM_CreateBookCommand(benchmark::State& state) {
  Manuscript& m = manuscript();
  for (auto _ : state) {
    benchmark::DoNotOptimize(bench::call("create_book", {{"projectId", m.project_id}, {"title", "Another"}}));
  }
}
BENCHMARK(BM_CreateBookCommand)->Unit(benchmark::kMicrosecond);

void BM_CreateBookRawSql(benchmark::State& state) {
  Manuscript& m = manuscript();
  sqlite3_stmt* max = nullptr;
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(m.workspace.raw, "SELECT COALESCE(MAX(sequence), -1) FROM books WHERE project_id = ?", -1, &max,
                     nullptr);
  sqlite3_prepare_v2(m.workspace.raw,
                     "INSERT INTO books (id, project_id, title, description, sequence, image_url, created_at, "
                     "updated_at) VALUES (?, ?, ?, NULL, ?, NULL, ?, ?)",
                     -1, &insert, nullptr);
  std::int64_t n = 0;
  for (auto _ : state) {
    bench::raw_exec(m.workspace.raw, "BEGIN IMMEDIATE");
    sqlite3_bind_text(max, 1, m.project_id.c_str(), -1, SQLITE_STATIC);
    sqlite3_step(max);
    std::int64_t next = sqlite3_column_int64(max, 0) + 1;
    sqlite3_reset(max);
    std::string id = "raw-" + std::to_string(n++);
    sqlite3_bind_text(insert, 1, id.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 2, m.project_id.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(insert, 3, "Another", -1, SQLITE_STATIC);
    sqlite3_bind_int64(insert, 4, next);
    sqlite3_bind_text(insert, 5, "2026-01-01T00:00:00.000000Z", -1, SQLITE_STATIC);
    sqlite3_bind_text(insert, 6, "2026-01-01T00:00:00.000000Z", -1, SQLITE_STATIC);
    sqlite3_step(insert);
    sqlite3_reset(insert);
    bench::raw_exec(m.workspace.raw, "COMMIT");
  }
  sqlite3_finalize(max);
  sqlite3_finalize(insert);
}
BENCHMARK(BM_CreateBookRawSql)->Unit(benchmark::kMicrosecond);

const bool kRatios = [] {
  bench::report_ratio("word_count vs wc -w (10 MB of scene HTML)", "BM_WordCount", "BM_WcW");
  bench::report_ratio("list_projects (1,000 projects) vs raw SQL", "BM_ListProjectsCommand", "BM_ListProjectsRawSql");
  bench::report_ratio("get_chapter vs raw SQL", "BM_GetChapterCommand", "BM_GetChapterRawSql");
  bench::report_ratio("create_book vs raw SQL", "BM_CreateBookCommand", "BM_CreateBookRawSql");
  return true;
}();

}  // namespace
