/*
 * Checks that database set-up gives a fresh file its full shape and brings an older file to it
 * without losing rows. The Schema tests work on the workspace's own database and read tables,
 * columns and indexes back from SQLite's catalogue. The SchemaUpgrade tests write an old file with
 * plain SQLite calls, close it, hand its path to init_pool and inspect the result. Some of them
 * make the set-up fail part way and expect the file to be as it was before.
 */
#include "db/schema.h"

#include <gtest/gtest.h>

#include "workspace.h"

namespace qt::testing {
namespace {

// The indexes on the columns lists and cascades filter by, in creation order.
constexpr const char* kAddedIndexes =
    "idx_books_project_id,idx_chapters_book_id,idx_scenes_chapter_id_sequence_word_count,idx_characters_project_id,"
    "idx_places_project_id,idx_notes_project_id,idx_frames_project_id,idx_canvas_positions_entity,"
    "idx_canvas_connections_project_id,idx_scene_characters_character_id,idx_scene_places_place_id,"
    "idx_character_relationships_character_id,idx_character_relationships_target_character_id,"
    "idx_scene_revisions_scene_id,idx_scene_revisions_perspective_id,idx_scene_perspectives_scene_id,"
    "idx_scene_perspectives_book_id,idx_perspective_characters_character_id,idx_perspective_places_place_id,"
    "idx_book_revisions_book_id";

// Adds a catalogue helper to the workspace, whose database has already been set up when a test
// begins.
class Schema : public Workspace {
 protected:
  // Joins a table's column names in cid order, which is their position in the table. The inner
  // query sorts before group_concat joins, so the result is stable. The table name is pasted into
  // the SQL, so pass plain names only.
  std::string columns(const std::string& table) {
    return rows("SELECT group_concat(name, ',') FROM (SELECT name FROM pragma_table_info('" + table +
                "') ORDER BY cid)");
  }
};

TEST_F(Schema, FreshFileHasEveryTableAndTheLateColumns) {
  // Rows of sqlite_master sorted by rowid come in creation order here, so this pins the order in
  // which set-up creates the tables as well as their names.
  EXPECT_EQ(rows("SELECT group_concat(name, ',') FROM (SELECT name FROM sqlite_master WHERE type = 'table' "
                 "ORDER BY rowid)"),
            "projects,books,chapters,scenes,characters,places,notes,frames,canvas_positions,canvas_connections,"
            "scene_characters,scene_places,character_relationships,scene_revisions,writing_goals,writing_sessions,"
            "scene_perspectives,perspective_characters,perspective_places,book_layout_settings,book_revisions,"
            "project_word_totals");
  // SQLite makes indexes of its own for primary keys and UNIQUE columns and stores no SQL for
  // them. The NULL test leaves those out, so only the indexes that set-up creates by name are
  // compared.
  EXPECT_EQ(rows("SELECT group_concat(name, ',') FROM (SELECT name FROM sqlite_master WHERE type = 'index' AND "
                 "sql IS NOT NULL ORDER BY rowid)"),
            std::string("idx_writing_goals_type_month,") + kAddedIndexes);
  // ai_summary stands after updated_at, at the end, where a column added to an existing table
  // lands. Fresh and upgraded files therefore share one column order.
  EXPECT_EQ(columns("scenes"),
            "id,chapter_id,title,content,sequence,pov_character_id,time_of_day,mood,word_count,status,image_url,"
            "created_at,updated_at,ai_summary");
  EXPECT_EQ(columns("writing_sessions"), "id,date,words_added,words_removed,save_count");
  // label, perspective_id and content_hash follow created_at, so code that reads columns by
  // position must not expect the time to come last.
  EXPECT_EQ(columns("scene_revisions"),
            "id,scene_id,title,content,word_count,type,created_at,label,perspective_id,content_hash");
}

TEST_F(Schema, RunningAgainChangesNothing) {
  // The snapshot includes the stored SQL, so a second run that altered a table would show up, not
  // just one that added or dropped something.
  std::string before = rows("SELECT type, name, sql FROM sqlite_master ORDER BY name");
  // The workspace's file is already set up, so this is a repeat run, as on any later start of the
  // app. It must succeed and not stop on tables or columns that exist.
  ASSERT_TRUE(migrate(*state->pool));
  EXPECT_EQ(rows("SELECT type, name, sql FROM sqlite_master ORDER BY name"), before);
}

TEST_F(Schema, ForeignKeysAndTheGoalIndexAreEnforced) {
  // SQLite by default does not enforce foreign keys until a connection asks for it. This failure
  // shows that the connections behind the commands do ask.
  EXPECT_EQ(err("create_book", {{"projectId", "no-such-project"}, {"title", "B"}}),
            "error returned from database: (code: 787) FOREIGN KEY constraint failed");
  std::string project = add_project();
  std::string book = add_book(project);
  // The chapter gives the book a row that points at it, which is what blocks the plain delete
  // below.
  add_chapter(book);
  auto lease = state->pool->acquire();
  ASSERT_TRUE(lease);
  // Plain SQL goes past the delete commands. The refusal shows that the schema does not cascade
  // from books to chapters, so whoever deletes a book must clear what hangs on it first.
  auto plain_delete = (*lease)->execute("DELETE FROM books WHERE id = ?", book);
  ASSERT_FALSE(plain_delete);
  EXPECT_EQ(plain_delete.error().text, "error returned from database: (code: 787) FOREIGN KEY constraint failed");
  ASSERT_TRUE((*lease)->exec("INSERT INTO writing_goals (id, type, word_count) VALUES ('a', 'daily', 5)"));
  // Both goals leave goal_date and goal_month NULL. A unique index treats NULLs as different from
  // each other, so an index that simply listed the month column would let this second daily goal
  // in.
  auto second = (*lease)->exec("INSERT INTO writing_goals (id, type, word_count) VALUES ('b', 'daily', 6)");
  ASSERT_FALSE(second);
  // rfind with position 0 tests for a prefix. The code is pinned, while the rest of the message is
  // left open.
  EXPECT_EQ(second.error().text.rfind("error returned from database: (code: 2067) ", 0), 0u) << second.error().text;
}

// The tables of a file from before the later columns.
constexpr const char* kOldTables =
    "CREATE TABLE projects (id TEXT PRIMARY KEY, title TEXT NOT NULL, genres TEXT DEFAULT '[]', premise TEXT, "
    "target_audience TEXT, tone_tags TEXT DEFAULT '[]', target_word_count INTEGER, target_date TEXT, "
    "status TEXT DEFAULT 'active', created_at TEXT NOT NULL, updated_at TEXT NOT NULL, deleted_at TEXT);"
    "CREATE TABLE books (id TEXT PRIMARY KEY, project_id TEXT NOT NULL REFERENCES projects(id), title TEXT NOT "
    "NULL, description TEXT, sequence INTEGER DEFAULT 0, image_url TEXT, created_at TEXT NOT NULL, updated_at "
    "TEXT NOT NULL);"
    "CREATE TABLE chapters (id TEXT PRIMARY KEY, book_id TEXT NOT NULL REFERENCES books(id), title TEXT NOT "
    "NULL, summary TEXT, sequence INTEGER DEFAULT 0, image_url TEXT, created_at TEXT NOT NULL, updated_at TEXT "
    "NOT NULL);"
    "CREATE TABLE scenes (id TEXT PRIMARY KEY, chapter_id TEXT NOT NULL REFERENCES chapters(id), title TEXT NOT "
    "NULL, content TEXT, sequence INTEGER DEFAULT 0, pov_character_id TEXT, time_of_day TEXT, mood TEXT, "
    "word_count INTEGER DEFAULT 0, status TEXT DEFAULT 'draft', image_url TEXT, created_at TEXT NOT NULL, "
    "updated_at TEXT NOT NULL);"
    "CREATE TABLE writing_sessions (id TEXT PRIMARY KEY, date TEXT NOT NULL UNIQUE, words_added INTEGER NOT "
    "NULL DEFAULT 0, words_removed INTEGER NOT NULL DEFAULT 0);";

// A file from before the later columns keeps its rows and gains the columns.
TEST(SchemaUpgrade, AddsMissingColumnsAndKeepsRows) {
  auto dir = make_temp_dir("quorvel-upgrade");
  std::string path = (dir / "quorvel.db").string();
  {
    // The file is written through SQLite directly, so nothing of the app's set-up has touched it
    // before init_pool does.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // One row at each level from project to scene satisfies the references. The scene has a count
    // of 42 but no content, so nothing in it could give that number again.
    const std::string old_shape =
        std::string(kOldTables) +
        "INSERT INTO projects (id, title, created_at, updated_at) VALUES ('p', 'Old', 't', 't');"
        "INSERT INTO books (id, project_id, title, created_at, updated_at) VALUES ('b', 'p', 'B', 't', 't');"
        "INSERT INTO chapters (id, book_id, title, created_at, updated_at) VALUES ('c', 'b', 'C', 't', 't');"
        "INSERT INTO scenes (id, chapter_id, title, word_count, created_at, updated_at) "
        "VALUES ('s', 'c', 'S', 42, 't', 't');"
        "INSERT INTO writing_sessions (id, date, words_added) VALUES ('w', '2026-01-01', 9);";
    ASSERT_EQ(sqlite3_exec(db, old_shape.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    // The handle is closed before init_pool opens the same path, so the upgrade does not have to
    // share the file with this connection.
    sqlite3_close(db);
  }
  auto pool = init_pool(path);
  ASSERT_TRUE(pool) << pool.error().text;
  auto lease = (*pool)->acquire();
  ASSERT_TRUE(lease);
  // The join has no condition, which is fine with one scene and one session: 1 x 1 gives the
  // single row read below.
  auto stmt = (*lease)->prepare(
      "SELECT s.ai_summary IS NULL AS no_summary, w.save_count, s.word_count FROM scenes s, writing_sessions w");
  ASSERT_TRUE(stmt);
  ASSERT_TRUE(*stmt->step());
  EXPECT_EQ(stmt->integer("no_summary"), 1);
  // An existing session gets 0 saves as the new column's value, not NULL.
  EXPECT_EQ(stmt->integer("save_count"), 0);
  // The recount of stored words must pass over scenes without content. Counting a missing text as
  // 0 words would wipe out the 42.
  EXPECT_EQ(stmt->integer("word_count"), 42);
  // The old file gains the indexes too, one of them on a column added just before.
  auto indexes = (*lease)->prepare(
      "SELECT group_concat(name, ',') FROM (SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL "
      "AND name <> 'idx_writing_goals_type_month' ORDER BY rowid)");
  ASSERT_TRUE(indexes);
  ASSERT_TRUE(*indexes->step());
  EXPECT_EQ(indexes->optional_text_at(0).value_or(""), kAddedIndexes);
  // and its project's total, counted once from the rows it had.
  auto total = (*lease)->prepare("SELECT group_concat(project_id || '=' || total_words) FROM project_word_totals");
  ASSERT_TRUE(total);
  ASSERT_TRUE(*total->step());
  EXPECT_EQ(total->optional_text_at(0).value_or(""), "p=42");
  std::filesystem::remove_all(dir);
}

// Goals that break the unique index stop the set-up and leave the file as it was.
TEST(SchemaUpgrade, FailingScriptIsUndoneWhole) {
  auto dir = make_temp_dir("quorvel-upgrade");
  std::string path = (dir / "quorvel.db").string();
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // Both goals are daily and have no date or month, so the old table accepts them but the unique
    // index on goals cannot be built over them.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE writing_goals (id TEXT PRIMARY KEY, type TEXT NOT NULL, word_count INTEGER "
                           "NOT NULL, goal_date TEXT, goal_month TEXT, created_at TEXT, updated_at TEXT);"
                           "INSERT INTO writing_goals (id, type, word_count) VALUES ('a', 'daily', 1), "
                           "('b', 'daily', 2);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  auto pool = init_pool(path);
  ASSERT_FALSE(pool);
  EXPECT_EQ(pool.error().text.rfind("error returned from database: (code: 2067) ", 0), 0u) << pool.error().text;
  // Looks at the file through plain SQLite. Opening it with init_pool would run the failing set-up
  // again and give no connection to ask.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table'", -1, &stmt, nullptr);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(stmt, 0), 1);  // only the old table
  // The statement must be finalized before its pointer is used again below, and before the close,
  // since sqlite3_close refuses while a statement is still open.
  sqlite3_finalize(stmt);
  sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master WHERE type = 'index'", -1, &stmt, nullptr);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(stmt, 0), 1);  // only the old table's key
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  std::filesystem::remove_all(dir);
}

// Rows whose counts were stored under the old rule (tags split words and the
// page break's label counted), with the perspectives of that time.
constexpr const char* kOldCounts =
    "CREATE TABLE scene_perspectives (id TEXT PRIMARY KEY, scene_id TEXT NOT NULL REFERENCES scenes(id), "
    "book_id TEXT NOT NULL, chapter_id TEXT NOT NULL, title TEXT, content TEXT, ai_summary TEXT, "
    "pov_character_id TEXT, time_of_day TEXT, mood TEXT, status TEXT DEFAULT 'draft', sequence INTEGER DEFAULT 0, "
    "word_count INTEGER DEFAULT 0, created_at TEXT NOT NULL, updated_at TEXT NOT NULL);"
    "INSERT INTO projects (id, title, created_at, updated_at) VALUES ('p', 'Old', 't', 't');"
    "INSERT INTO books (id, project_id, title, created_at, updated_at) VALUES ('b', 'p', 'B', 't', 't');"
    "INSERT INTO chapters (id, book_id, title, created_at, updated_at) VALUES ('c', 'b', 'C', 't', 't');"
    "INSERT INTO scenes (id, chapter_id, title, content, word_count, created_at, updated_at) VALUES "
    "('s1', 'c', 'Italics', '<p>for <em>her</em>.\xE2\x80\x9D</p>', 3, 't', 't'),"
    "('s2', 'c', 'Break', '<p>one</p><div data-page-break=\"true\" class=\"page-break-node\"><span>Page "
    "Break</span></div><p>two</p>', 4, 't', 't'),"
    "('s3', 'c', 'Plain', 'one two', 2, 't', 't'),"
    "('s4', 'c', 'Empty', NULL, 0, 't', 'u');"
    "INSERT INTO scene_perspectives (id, scene_id, book_id, chapter_id, content, word_count, created_at, "
    "updated_at) VALUES ('v1', 's1', 'b', 'c', '<p>\xE2\x80\x9C<em>You</em> came</p>', 3, 't', 't'),"
    "('v2', 's1', 'b', 'c', NULL, 0, 't', 't');"
    "INSERT INTO writing_sessions (id, date, words_added) VALUES ('w', '2026-01-01', 9);";

// Writes a file with the old tables and old counts, then runs a test's own extra SQL on it. The
// tables must come first because the rows go into them. EXPECT is used since ASSERT cannot be used
// in a function that returns a value.
std::filesystem::path old_counts_file(const std::filesystem::path& dir, const char* extra = "") {
  std::filesystem::path path = dir / "quorvel.db";
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(path.string().c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, kOldTables, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  EXPECT_EQ(sqlite3_exec(db, kOldCounts, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  EXPECT_EQ(sqlite3_exec(db, extra, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
  return path;
}

// Rows of `sql` as "a|b;c|d" ("~" for NULL), read straight from the file.
std::string file_rows(const std::filesystem::path& path, const char* sql) {
  // Opens and closes a connection of its own for each query, so it sees what is stored in the file
  // and not the state of a pool.
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(path.string().c_str(), &db), SQLITE_OK);
  std::string out = raw_rows(db, sql);
  sqlite3_close(db);
  return out;
}

// Puts both tables into one string, marked 's' for scenes and 'v' for perspectives, and sorts by
// mark and id. updated_at is included to show whether a recount touched it.
constexpr const char* kCounts =
    "SELECT 's', id, word_count, updated_at FROM scenes UNION ALL "
    "SELECT 'v', id, word_count, updated_at FROM scene_perspectives ORDER BY 1, 2";

TEST(SchemaUpgrade, RecountsStoredWordsOnceAndKeepsTheTotalsAndSessions) {
  auto dir = make_temp_dir("quorvel-recount");
  std::filesystem::path path = old_counts_file(dir);
  {
    // The block ends the pool's life before the file is read directly.
    auto pool = init_pool(path.string());
    ASSERT_TRUE(pool) << pool.error().text;
  }
  // s1 is "for her" with its closing marks, so 3 becomes 2; s2 loses the two words of the page
  // break's label, 4 to 2; s3 was right; v1 drops from 3 to 2. The times stay, so a recount does
  // not make a scene look freshly edited.
  EXPECT_EQ(file_rows(path, kCounts), "s|s1|2|t;s|s2|2|t;s|s3|2|t;s|s4|0|u;v|v1|2|t;v|v2|0|t");
  // The total is 2 + 2 + 2 + 0 = 6, from the scenes alone. Summing before the recount would give
  // 9, and adding the perspectives would give 8.
  EXPECT_EQ(file_rows(path, "SELECT project_id, total_words FROM project_word_totals"), "p|6");
  // The corrections are not writing: the session keeps its 9 added words, with nothing removed and
  // no save counted.
  EXPECT_EQ(file_rows(path, "SELECT date, words_added, words_removed, save_count FROM writing_sessions"),
            "2026-01-01|9|0|0");
  // The file's version number is the mark that the recount has been done.
  EXPECT_EQ(file_rows(path, "PRAGMA user_version"), "1");
  // Once: a later start leaves whatever the counts have become.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.string().c_str(), &db), SQLITE_OK);
  // 40 is wrong on purpose for "one two". A second recount would bring back 2, so a surviving 40
  // shows that the next start skipped it.
  ASSERT_EQ(sqlite3_exec(db, "UPDATE scenes SET word_count = 40 WHERE id = 's3'", nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  {
    auto pool = init_pool(path.string());
    ASSERT_TRUE(pool) << pool.error().text;
  }
  EXPECT_EQ(file_rows(path, "SELECT word_count FROM scenes WHERE id = 's3'"), "40");
  std::filesystem::remove_all(dir);
}

// The recount is part of the upgrade's one transaction: a failure on the
// perspectives leaves the scenes' counts and the file's mark as they were.
TEST(SchemaUpgrade, FailingRecountLeavesEveryCount) {
  auto dir = make_temp_dir("quorvel-recount");
  std::filesystem::path path =
      old_counts_file(dir,
                      "CREATE TRIGGER refuse BEFORE UPDATE OF word_count ON scene_perspectives "
                      "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
  auto pool = init_pool(path.string());
  ASSERT_FALSE(pool);
  EXPECT_NE(pool.error().text.find("refused"), std::string::npos) << pool.error().text;
  // These are the counts as first written, with s1 at 3 and s2 at 4, so corrections to scenes do
  // not outlive the failure on perspectives.
  EXPECT_EQ(file_rows(path, kCounts), "s|s1|3|t;s|s2|4|t;s|s3|2|t;s|s4|0|u;v|v1|3|t;v|v2|0|t");
  // With the mark still at 0, the file does not pass for one already recounted.
  EXPECT_EQ(file_rows(path, "PRAGMA user_version"), "0");
  // SQLite undoes table creation with the rest of a transaction, so the totals table must be gone
  // as well.
  EXPECT_EQ(file_rows(path, "SELECT count(*) FROM sqlite_master WHERE name = 'project_word_totals'"), "0");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace qt::testing
