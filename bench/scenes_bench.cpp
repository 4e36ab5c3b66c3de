// Saving a 10,000-word scene against the same statements run directly on
// sqlite3, counting the words on both sides.
#include <string>

#include "lib/clock.h"
#include "lib/words.h"
#include "support.h"

namespace {

void BM_UpdateScene(benchmark::State& state) {
  bench::Workspace workspace("update-scene");
  // The rows are made through the app's own commands, each needing the id the one before returned.
  // This benchmark writes, so it has a workspace to itself.
  std::string project = bench::call("create_project", {{"title", "Big"}, {"genres", qt::Json::array()}})["id"];
  std::string book = bench::call("create_book", {{"projectId", project}, {"title", "Book"}})["id"];
  std::string chapter = bench::call("create_chapter", {{"bookId", book}, {"title", "Chapter"}})["id"];
  std::string scene = bench::call("create_scene", {{"chapterId", chapter}, {"title", "Scene"}})["id"];
  std::mt19937 random(3);
  // Two texts of at least 10,000 words each, so that a side's successive saves carry different
  // content.
  std::string texts[2];
  for (std::string& text : texts) {
    while (qt::word_count(text) < 10'000) text += bench::scene_prose(random, 4);
  }

  sqlite3* db = workspace.raw;
  sqlite3_stmt* previous = bench::raw_prepare(db, "SELECT word_count FROM scenes WHERE id = ?");
  // The first save of a day inserts a row, and later ones meet the conflict on date and add to its
  // counters, leaving the new id unused.
  sqlite3_stmt* session = bench::raw_prepare(
      db,
      "INSERT INTO writing_sessions (id, date, words_added, words_removed, save_count) VALUES (?, ?, ?, ?, 1) "
      "ON CONFLICT(date) DO UPDATE SET words_added = writing_sessions.words_added + excluded.words_added, "
      "words_removed = writing_sessions.words_removed + excluded.words_removed, "
      "save_count = writing_sessions.save_count + 1");
  sqlite3_stmt* update =
      bench::raw_prepare(db, "UPDATE scenes SET updated_at = ?, title = ?, content = ?, word_count = ? WHERE id = ?");
  int ours_turn = 0;
  int baseline_turn = 0;
  bench::compare(
      state, "update_scene (10,000 words)",
      [&] {
        // Each side flips its own index, starting with texts[1], so its alternation does not
        // depend on how the runs of the two sides are ordered.
        bench::call("update_scene", {{"id", scene}, {"title", "Scene"}, {"content", texts[ours_turn ^= 1]}});
      },
      [&] {
        const std::string& text = texts[baseline_turn ^= 1];
        std::int64_t words = qt::word_count(text);
        std::string timestamp = qt::now_timestamp();
        std::string id = qt::new_uuid();
        // Takes the write lock at once, so no other writer can change the scene between reading
        // its old count and storing the new one.
        bench::raw_exec(db, "BEGIN IMMEDIATE");
        sqlite3_bind_text(previous, 1, scene.c_str(), -1, SQLITE_STATIC);
        sqlite3_step(previous);
        // The old count has to be read before the reset discards the row, and before the update
        // replaces it. Going from 10,050 to 10,120 words adds 70 and removes 0, and going back
        // adds 0 and removes 70.
        std::int64_t change = words - sqlite3_column_int64(previous, 0);
        sqlite3_reset(previous);
        sqlite3_bind_text(session, 1, id.c_str(), -1, SQLITE_STATIC);
        // The substring dies at the end of this line, so SQLite must copy it. The strings bound as
        // static live until their statement has run.
        sqlite3_bind_text(session, 2, timestamp.substr(0, 10).c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(session, 3, change > 0 ? change : 0);
        sqlite3_bind_int64(session, 4, change < 0 ? -change : 0);
        sqlite3_step(session);
        sqlite3_reset(session);
        sqlite3_bind_text(update, 1, timestamp.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(update, 2, "Scene", -1, SQLITE_STATIC);
        sqlite3_bind_text(update, 3, text.c_str(), static_cast<int>(text.size()), SQLITE_STATIC);
        sqlite3_bind_int64(update, 4, words);
        sqlite3_bind_text(update, 5, scene.c_str(), -1, SQLITE_STATIC);
        if (sqlite3_step(update) != SQLITE_DONE) std::abort();
        sqlite3_reset(update);
        bench::raw_exec(db, "COMMIT");
      },
      15, 0.5);
  // The statements are finalized while the workspace, destroyed on return, still exists.
  sqlite3_finalize(previous);
  sqlite3_finalize(session);
  sqlite3_finalize(update);
}
BENCHMARK(BM_UpdateScene)->Apply(bench::paired);

}  // namespace
