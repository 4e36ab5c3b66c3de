// Scene commands against the same SQL run directly on sqlite3: updating a
// 10,000-word scene, and listing a project of 2,000 scenes.
#include <string>

#include "support.h"

namespace {

std::string words_html(int words, const char* word) {
  std::string html = "<p>";
  for (int i = 0; i < words; ++i) {
    if (i > 0) html += (i % 120 == 0) ? "</p><p>" : " ";
    html += word;
  }
  return html + "</p>";
}

// One project with one book of 20 chapters of 100 scenes each.
struct Scenes {
  bench::Workspace workspace{"scenes"};
  std::string project_id;
  std::string scene_id;
  std::string texts[2] = {words_html(10'000, "lantern"), words_html(10'050, "harbour")};

  Scenes() {
    project_id = bench::call("create_project", {{"title", "Big"}, {"genres", qt::Json::array()}})["id"];
    std::string book = bench::call("create_book", {{"projectId", project_id}, {"title", "Book"}})["id"];
    bench::raw_exec(workspace.raw, "BEGIN");
    for (int c = 0; c < 20; ++c) {
      std::string chapter = "chapter-" + std::to_string(c);
      std::string sql = "INSERT INTO chapters (id, book_id, title, sequence, created_at, updated_at) VALUES ('" +
                        chapter + "', '" + book + "', 'C', " + std::to_string(c) + ", 't', 't')";
      bench::raw_exec(workspace.raw, sql.c_str());
      for (int s = 0; s < 100; ++s) {
        std::string scene = chapter + "-scene-" + std::to_string(s);
        sql = "INSERT INTO scenes (id, chapter_id, title, content, sequence, word_count, status, created_at, "
              "updated_at) VALUES ('" + scene + "', '" + chapter + "', 'Scene', '<p>short text</p>', " +
              std::to_string(s) + ", 2, 'draft', 't', 't')";
        bench::raw_exec(workspace.raw, sql.c_str());
      }
    }
    bench::raw_exec(workspace.raw, "COMMIT");
    scene_id = "chapter-0-scene-0";
  }
};

Scenes& scenes() {
  static Scenes s;
  s.workspace.activate();
  return s;
}

void BM_UpdateSceneCommand(benchmark::State& state) {
  Scenes& s = scenes();
  int turn = 0;
  for (auto _ : state) {
    bench::call("update_scene", {{"id", s.scene_id}, {"title", "Scene"}, {"content", s.texts[turn ^= 1]}});
  }
}
BENCHMARK(BM_UpdateSceneCommand)->Unit(benchmark::kMicrosecond);

void BM_UpdateSceneRawSql(benchmark::State& state) {
  Scenes& s = scenes();
  sqlite3* db = s.workspace.raw;
  sqlite3_stmt *previous = nullptr, *session = nullptr, *update = nullptr;
  sqlite3_prepare_v2(db, "SELECT word_count FROM scenes WHERE id = ?", -1, &previous, nullptr);
  sqlite3_prepare_v2(db,
                     "INSERT INTO writing_sessions (id, date, words_added, words_removed, save_count) "
                     "VALUES (?, ?, ?, ?, 1) ON CONFLICT(date) DO UPDATE SET "
                     "words_added = writing_sessions.words_added + excluded.words_added, "
                     "words_removed = writing_sessions.words_removed + excluded.words_removed, "
                     "save_count = writing_sessions.save_count + 1",
                     -1, &session, nullptr);
  sqlite3_prepare_v2(db, "UPDATE scenes SET updated_at = ?, title = ?, content = ?, word_count = ? WHERE id = ?", -1,
                     &update, nullptr);
  int turn = 0;
  std::int64_t counts[2] = {10'000, 10'050};
  for (auto _ : state) {
    turn ^= 1;
    bench::raw_exec(db, "BEGIN IMMEDIATE");
    sqlite3_bind_text(previous, 1, s.scene_id.c_str(), -1, SQLITE_STATIC);
    sqlite3_step(previous);
    std::int64_t change = counts[turn] - sqlite3_column_int64(previous, 0);
    sqlite3_reset(previous);
    sqlite3_bind_text(session, 1, "bench-session", -1, SQLITE_STATIC);
    sqlite3_bind_text(session, 2, "2026-01-01", -1, SQLITE_STATIC);
    sqlite3_bind_int64(session, 3, change > 0 ? change : 0);
    sqlite3_bind_int64(session, 4, change < 0 ? -change : 0);
    sqlite3_step(session);
    sqlite3_reset(session);
    sqlite3_bind_text(update, 1, "2026-01-01T00:00:00.000000Z", -1, SQLITE_STATIC);
    sqlite3_bind_text(update, 2, "Scene", -1, SQLITE_STATIC);
    sqlite3_bind_text(update, 3, s.texts[turn].c_str(), static_cast<int>(s.texts[turn].size()), SQLITE_STATIC);
    sqlite3_bind_int64(update, 4, counts[turn]);
    sqlite3_bind_text(update, 5, s.scene_id.c_str(), -1, SQLITE_STATIC);
    sqlite3_step(update);
    sqlite3_reset(update);
    bench::raw_exec(db, "COMMIT");
  }
  sqlite3_finalize(previous);
  sqlite3_finalize(session);
  sqlite3_finalize(update);
}
BENCHMARK(BM_UpdateSceneRawSql)->Unit(benchmark::kMicrosecond);

void BM_ListProjectScenesCommand(benchmark::State& state) {
  Scenes& s = scenes();
  for (auto _ : state) benchmark::DoNotOptimize(bench::call("list_project_scenes", {{"projectId", s.project_id}}));
}
BENCHMARK(BM_ListProjectScenesCommand)->Unit(benchmark::kMicrosecond);

void BM_ListProjectScenesRawSql(benchmark::State& state) {
  Scenes& s = scenes();
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(s.workspace.raw,
                     "SELECT s.*, c.title AS chapter_title, b.title AS book_title, b.id AS book_id FROM scenes s "
                     "JOIN chapters c ON s.chapter_id = c.id JOIN books b ON c.book_id = b.id "
                     "WHERE b.project_id = ? ORDER BY b.sequence, c.sequence, s.sequence",
                     -1, &stmt, nullptr);
  for (auto _ : state) {
    sqlite3_bind_text(stmt, 1, s.project_id.c_str(), -1, SQLITE_STATIC);
    std::size_t bytes = 0;
    int columns = sqlite3_column_count(stmt);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      for (int i = 0; i < columns; ++i) bytes += static_cast<std::size_t>(sqlite3_column_bytes(stmt, i));
    }
    sqlite3_reset(stmt);
    benchmark::DoNotOptimize(bytes);
  }
  sqlite3_finalize(stmt);
}
BENCHMARK(BM_ListProjectScenesRawSql)->Unit(benchmark::kMicrosecond);

const bool kRatios = [] {
  bench::report_ratio("update_scene (10,000 words) vs raw SQL", "BM_UpdateSceneCommand", "BM_UpdateSceneRawSql");
  bench::report_ratio("list_project_scenes (2,000 scenes) vs raw SQL", "BM_ListProjectScenesCommand",
                      "BM_ListProjectScenesRawSql");
  return true;
}();

}  // namespace
