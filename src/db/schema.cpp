#include "db/schema.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "lib/words.h"

namespace qt {
namespace {

// 21 tables and one unique index, in the order other files rely on.
constexpr const char* kSchemaScript = R"sql(
CREATE TABLE IF NOT EXISTS projects (
    id TEXT PRIMARY KEY,
    title TEXT NOT NULL,
    genres TEXT DEFAULT '[]',
    premise TEXT,
    target_audience TEXT,
    tone_tags TEXT DEFAULT '[]',
    target_word_count INTEGER,
    target_date TEXT,
    status TEXT DEFAULT 'active',
    created_at TEXT NOT NULL DEFAULT (datetime('now')),
    updated_at TEXT NOT NULL DEFAULT (datetime('now')),
    deleted_at TEXT
);
CREATE TABLE IF NOT EXISTS books (
    id TEXT PRIMARY KEY,
    project_id TEXT NOT NULL REFERENCES projects(id),
    title TEXT NOT NULL,
    description TEXT,
    sequence INTEGER DEFAULT 0,
    image_url TEXT,
    created_at TEXT NOT NULL DEFAULT (datetime('now')),
    updated_at TEXT NOT NULL DEFAULT (datetime('now'))
);
CREATE TABLE IF NOT EXISTS chapters (
    id TEXT PRIMARY KEY,
    book_id TEXT NOT NULL REFERENCES books(id),
    title TEXT NOT NULL,
    summary TEXT,
    sequence INTEGER DEFAULT 0,
    image_url TEXT,
    created_at TEXT NOT NULL DEFAULT (datetime('now')),
    updated_at TEXT NOT NULL DEFAULT (datetime('now'))
);
CREATE TABLE IF NOT EXISTS scenes (
    id TEXT PRIMARY KEY,
    chapter_id TEXT NOT NULL REFERENCES chapters(id),
    title TEXT NOT NULL,
    content TEXT,
    sequence INTEGER DEFAULT 0,
    pov_character_id TEXT,
    time_of_day TEXT,
    mood TEXT,
    word_count INTEGER DEFAULT 0,
    status TEXT DEFAULT 'draft',
    image_url TEXT,
    created_at TEXT NOT NULL DEFAULT (datetime('now')),
    updated_at TEXT NOT NULL DEFAULT (datetime('now'))
);
CREATE TABLE IF NOT EXISTS characters (
    id TEXT PRIMARY KEY,
    project_id TEXT NOT NULL REFERENCES projects(id),
    name TEXT NOT NULL,
    role TEXT DEFAULT 'Supporting',
    description TEXT,
    appearance TEXT,
    traits TEXT DEFAULT '[]',
    backstory TEXT,
    avatar_url TEXT,
    created_at TEXT NOT NULL DEFAULT (datetime('now')),
    updated_at TEXT NOT NULL DEFAULT (datetime('now'))
);
CREATE TABLE IF NOT EXISTS places (
    id TEXT PRIMARY KEY,
    project_id TEXT NOT NULL REFERENCES projects(id),
    name TEXT NOT NULL,
    description TEXT,
    atmosphere TEXT,
    image_url TEXT,
    created_at TEXT NOT NULL DEFAULT (datetime('now')),
    updated_at TEXT NOT NULL DEFAULT (datetime('now'))
);
CREATE TABLE IF NOT EXISTS notes (
    id TEXT PRIMARY KEY,
    project_id TEXT NOT NULL REFERENCES projects(id),
    title TEXT NOT NULL DEFAULT '',
    content TEXT NOT NULL DEFAULT '',
    tags TEXT DEFAULT '[]',
    color TEXT DEFAULT 'yellow',
    created_at TEXT NOT NULL DEFAULT (datetime('now')),
    updated_at TEXT NOT NULL DEFAULT (datetime('now'))
);
CREATE TABLE IF NOT EXISTS frames (
    id TEXT PRIMARY KEY,
    project_id TEXT NOT NULL REFERENCES projects(id),
    title TEXT NOT NULL DEFAULT '',
    color TEXT DEFAULT 'teal',
    created_at TEXT NOT NULL DEFAULT (datetime('now')),
    updated_at TEXT NOT NULL DEFAULT (datetime('now'))
);
CREATE TABLE IF NOT EXISTS canvas_positions (
    id TEXT PRIMARY KEY,
    project_id TEXT NOT NULL REFERENCES projects(id),
    entity_type TEXT NOT NULL,
    entity_id TEXT NOT NULL,
    x REAL NOT NULL DEFAULT 0,
    y REAL NOT NULL DEFAULT 0,
    width REAL NOT NULL DEFAULT 240,
    height REAL NOT NULL DEFAULT 200,
    collapsed INTEGER DEFAULT 0,
    view_mode TEXT DEFAULT 'default',
    UNIQUE(project_id, entity_type, entity_id, view_mode)
);
CREATE TABLE IF NOT EXISTS canvas_connections (
    id TEXT PRIMARY KEY,
    project_id TEXT NOT NULL REFERENCES projects(id),
    from_type TEXT NOT NULL,
    from_id TEXT NOT NULL,
    to_type TEXT NOT NULL,
    to_id TEXT NOT NULL,
    connection_type TEXT DEFAULT 'scene_to_scene',
    label TEXT,
    source_handle TEXT,
    target_handle TEXT
);
CREATE TABLE IF NOT EXISTS scene_characters (
    scene_id TEXT NOT NULL REFERENCES scenes(id),
    character_id TEXT NOT NULL REFERENCES characters(id),
    PRIMARY KEY (scene_id, character_id)
);
CREATE TABLE IF NOT EXISTS scene_places (
    scene_id TEXT NOT NULL REFERENCES scenes(id),
    place_id TEXT NOT NULL REFERENCES places(id),
    PRIMARY KEY (scene_id, place_id)
);
CREATE TABLE IF NOT EXISTS character_relationships (
    id TEXT PRIMARY KEY,
    character_id TEXT NOT NULL REFERENCES characters(id),
    target_character_id TEXT NOT NULL REFERENCES characters(id),
    type TEXT NOT NULL DEFAULT 'Other',
    description TEXT,
    created_at TEXT NOT NULL DEFAULT (datetime('now')),
    updated_at TEXT NOT NULL DEFAULT (datetime('now'))
);
CREATE TABLE IF NOT EXISTS scene_revisions (
    id TEXT PRIMARY KEY,
    scene_id TEXT NOT NULL REFERENCES scenes(id),
    title TEXT,
    content TEXT,
    word_count INTEGER DEFAULT 0,
    type TEXT DEFAULT 'auto',
    created_at TEXT NOT NULL DEFAULT (datetime('now'))
);
CREATE TABLE IF NOT EXISTS writing_goals (
    id TEXT PRIMARY KEY,
    type TEXT NOT NULL,
    word_count INTEGER NOT NULL,
    goal_date TEXT,
    goal_month TEXT,
    created_at TEXT NOT NULL DEFAULT (datetime('now')),
    updated_at TEXT NOT NULL DEFAULT (datetime('now'))
);
CREATE UNIQUE INDEX IF NOT EXISTS idx_writing_goals_type_month
    ON writing_goals(type, COALESCE(goal_month, ''));
CREATE TABLE IF NOT EXISTS writing_sessions (
    id TEXT PRIMARY KEY,
    date TEXT NOT NULL UNIQUE,
    words_added INTEGER NOT NULL DEFAULT 0,
    words_removed INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS scene_perspectives (
    id TEXT PRIMARY KEY,
    scene_id TEXT NOT NULL REFERENCES scenes(id),
    book_id TEXT NOT NULL,
    chapter_id TEXT NOT NULL,
    title TEXT,
    content TEXT,
    ai_summary TEXT,
    pov_character_id TEXT,
    time_of_day TEXT,
    mood TEXT,
    status TEXT NOT NULL DEFAULT 'draft',
    sequence INTEGER NOT NULL DEFAULT 0,
    word_count INTEGER NOT NULL DEFAULT 0,
    created_at TEXT NOT NULL DEFAULT (datetime('now')),
    updated_at TEXT NOT NULL DEFAULT (datetime('now'))
);
CREATE TABLE IF NOT EXISTS perspective_characters (
    perspective_id TEXT NOT NULL REFERENCES scene_perspectives(id),
    character_id TEXT NOT NULL REFERENCES characters(id),
    PRIMARY KEY (perspective_id, character_id)
);
CREATE TABLE IF NOT EXISTS perspective_places (
    perspective_id TEXT NOT NULL REFERENCES scene_perspectives(id),
    place_id TEXT NOT NULL REFERENCES places(id),
    PRIMARY KEY (perspective_id, place_id)
);
CREATE TABLE IF NOT EXISTS book_layout_settings (
    book_id TEXT PRIMARY KEY REFERENCES books(id),
    layout_settings TEXT,
    cover_image_url TEXT,
    updated_at TEXT NOT NULL DEFAULT (datetime('now'))
);
CREATE TABLE IF NOT EXISTS book_revisions (
    id TEXT PRIMARY KEY,
    book_id TEXT NOT NULL REFERENCES books(id),
    name TEXT NOT NULL,
    notes TEXT,
    layout_settings TEXT,
    cover_image_url TEXT,
    created_at TEXT NOT NULL DEFAULT (datetime('now'))
);
)sql";

// Indexes on the columns the lists and cascading deletes filter by. They come
// after the column additions (one covers a later column); files from earlier
// versions gain them in the same upgrade transaction. A file carrying them
// opens unchanged in a build that does not know them. The scenes index carries
// word_count so a project's total is summed from the index alone.
constexpr const char* kIndexScript = R"sql(
CREATE INDEX IF NOT EXISTS idx_books_project_id ON books(project_id);
CREATE INDEX IF NOT EXISTS idx_chapters_book_id ON chapters(book_id);
CREATE INDEX IF NOT EXISTS idx_scenes_chapter_id_sequence_word_count ON scenes(chapter_id, sequence, word_count);
CREATE INDEX IF NOT EXISTS idx_characters_project_id ON characters(project_id);
CREATE INDEX IF NOT EXISTS idx_places_project_id ON places(project_id);
CREATE INDEX IF NOT EXISTS idx_notes_project_id ON notes(project_id);
CREATE INDEX IF NOT EXISTS idx_frames_project_id ON frames(project_id);
CREATE INDEX IF NOT EXISTS idx_canvas_positions_entity ON canvas_positions(entity_type, entity_id);
CREATE INDEX IF NOT EXISTS idx_canvas_connections_project_id ON canvas_connections(project_id);
CREATE INDEX IF NOT EXISTS idx_scene_characters_character_id ON scene_characters(character_id);
CREATE INDEX IF NOT EXISTS idx_scene_places_place_id ON scene_places(place_id);
CREATE INDEX IF NOT EXISTS idx_character_relationships_character_id ON character_relationships(character_id);
CREATE INDEX IF NOT EXISTS idx_character_relationships_target_character_id
    ON character_relationships(target_character_id);
CREATE INDEX IF NOT EXISTS idx_scene_revisions_scene_id ON scene_revisions(scene_id);
CREATE INDEX IF NOT EXISTS idx_scene_revisions_perspective_id ON scene_revisions(perspective_id);
CREATE INDEX IF NOT EXISTS idx_scene_perspectives_scene_id ON scene_perspectives(scene_id);
CREATE INDEX IF NOT EXISTS idx_scene_perspectives_book_id ON scene_perspectives(book_id);
CREATE INDEX IF NOT EXISTS idx_perspective_characters_character_id ON perspective_characters(character_id);
CREATE INDEX IF NOT EXISTS idx_perspective_places_place_id ON perspective_places(place_id);
CREATE INDEX IF NOT EXISTS idx_book_revisions_book_id ON book_revisions(book_id);
)sql";

// Each project's word total, kept by triggers so the home page reads one row
// per project instead of summing every scene. The triggers live in the file,
// so every build that writes it keeps the totals right. A total counts what
// the join from scene to chapter to book reaches, as the sum it replaces did.
// Each level names the columns that move words between projects and the rows
// (project, words) one of its rows, NEW or OLD in `{row}`, reaches.
struct TotalsLevel {
  const char* table;
  std::array<const char*, 2> columns;
  const char* reach;
};

constexpr std::array<TotalsLevel, 3> kTotalsLevels{{
    {"scenes",
     {"word_count", "chapter_id"},
     "SELECT b.project_id AS project_id, COALESCE({row}.word_count, 0) AS words "
     "FROM chapters c JOIN books b ON b.id = c.book_id WHERE c.id = {row}.chapter_id"},
    {"chapters",
     {"id", "book_id"},
     "SELECT b.project_id AS project_id, "
     "(SELECT COALESCE(SUM(s.word_count), 0) FROM scenes s WHERE s.chapter_id = {row}.id) AS words "
     "FROM books b WHERE b.id = {row}.book_id"},
    {"books",
     {"id", "project_id"},
     "SELECT {row}.project_id AS project_id, (SELECT COALESCE(SUM(s.word_count), 0) "
     "FROM scenes s JOIN chapters c ON c.id = s.chapter_id WHERE c.book_id = {row}.id) AS words"},
}};

std::string reached_by(const char* reach, const std::string& row) {
  std::string sql = reach;
  for (std::size_t at = sql.find("{row}"); at != std::string::npos; at = sql.find("{row}", at)) sql.replace(at, 5, row);
  return sql;
}

// Adds (or with sign "-" takes away) what `row` reaches; a subtraction always
// meets the row its addition made.
std::string count_step(const TotalsLevel& level, const char* row, const char* sign) {
  return std::string("  INSERT INTO project_word_totals (project_id, total_words)\n    SELECT project_id, ") + sign +
         "words FROM (" + reached_by(level.reach, row) +
         ") WHERE true\n    ON CONFLICT (project_id) DO UPDATE SET total_words = total_words + excluded.total_words;\n";
}

// The insert, delete and update triggers of one level.
std::string level_triggers(const TotalsLevel& level) {
  const std::string table = level.table;
  const std::string first = level.columns[0];
  const std::string second = level.columns[1];
  const std::string name = "CREATE TRIGGER IF NOT EXISTS " + table + "_total_after_";
  return name + "insert AFTER INSERT ON " + table + " BEGIN\n" + count_step(level, "NEW", "") + "END;\n" + name +
         "delete AFTER DELETE ON " + table + " BEGIN\n" + count_step(level, "OLD", "-") + "END;\n" + name +
         "update AFTER UPDATE OF " + first + ", " + second + " ON " + table + " WHEN OLD." + first + " IS NOT NEW." +
         first + " OR OLD." + second + " IS NOT NEW." + second + " BEGIN\n" + count_step(level, "OLD", "-") +
         count_step(level, "NEW", "") + "END;\n";
}

std::string totals_script() {
  std::string sql =
      "CREATE TABLE IF NOT EXISTS project_word_totals (\n"
      "    project_id TEXT PRIMARY KEY,\n"
      "    total_words INTEGER NOT NULL DEFAULT 0\n"
      ");\n";
  for (const TotalsLevel& level : kTotalsLevels) sql += level_triggers(level);
  return sql;
}

// A file made before the totals existed gets them counted once, when the table is made.
constexpr const char* kTotalsFill = R"sql(
INSERT INTO project_word_totals (project_id, total_words)
  SELECT b.project_id, COALESCE(SUM(s.word_count), 0)
  FROM books b LEFT JOIN chapters c ON c.book_id = b.id LEFT JOIN scenes s ON s.chapter_id = c.id
  GROUP BY b.project_id;
)sql";

struct ColumnAddition {
  const char* table;
  const char* column;
  const char* statement;
};

// Columns that files made by earlier versions lack, appended in this order.
constexpr std::array<ColumnAddition, 5> kColumnAdditions{{
    {"scenes", "ai_summary", "ALTER TABLE scenes ADD COLUMN ai_summary TEXT"},
    {"writing_sessions", "save_count", "ALTER TABLE writing_sessions ADD COLUMN save_count INTEGER NOT NULL DEFAULT 0"},
    {"scene_revisions", "label", "ALTER TABLE scene_revisions ADD COLUMN label TEXT"},
    {"scene_revisions", "perspective_id", "ALTER TABLE scene_revisions ADD COLUMN perspective_id TEXT"},
    {"scene_revisions", "content_hash", "ALTER TABLE scene_revisions ADD COLUMN content_hash TEXT"},
}};

Result<bool> has_table(Connection& conn, const char* table) {
  QT_TRY_ASSIGN(Statement stmt, conn.prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"));
  stmt.bind_all(table);
  return stmt.step();
}

Result<bool> has_column(Connection& conn, const char* table, const char* column) {
  QT_TRY_ASSIGN(Statement stmt, conn.prepare("SELECT 1 FROM pragma_table_info(?) WHERE name = ?"));
  stmt.bind_all(table, column);
  return stmt.step();
}

// Stored counts made before inline formatting joined words and the page
// break's label stopped counting are counted again, once, in the upgrade's
// transaction; the file's user_version then records that its counts follow
// the rule. The new counts are gathered before any is written, so the scan
// never meets a row it changed.
constexpr std::int64_t kWordRuleVersion = 1;

Result<void> recount_words(Connection& conn, const char* table) {
  std::vector<std::pair<std::int64_t, std::int64_t>> changed;
  {
    QT_TRY_ASSIGN(Statement rows, conn.prepare(std::string("SELECT rowid, content, word_count FROM ") + table +
                                               " WHERE content IS NOT NULL"));
    while (true) {
      QT_TRY_ASSIGN(bool more, rows.step());
      if (!more) break;
      std::int64_t words = word_count(rows.view_at(1));
      if (words != rows.integer_at(2)) changed.emplace_back(rows.integer_at(0), words);
    }
  }
  const std::string update = std::string("UPDATE ") + table + " SET word_count = ? WHERE rowid = ?";
  for (const auto& [rowid, words] : changed) QT_TRY(conn.execute(update, words, rowid));
  return {};
}

Result<void> recount_once(Connection& conn) {
  QT_TRY_ASSIGN(Statement version, conn.prepare("PRAGMA user_version"));
  QT_TRY_ASSIGN(bool read, version.step());
  if (read && version.integer_at(0) >= kWordRuleVersion) return {};
  QT_TRY(recount_words(conn, "scenes"));
  QT_TRY(recount_words(conn, "scene_perspectives"));
  return conn.exec("PRAGMA user_version = 1");
}

}  // namespace

Result<void> migrate(Pool& pool) {
  QT_TRY_ASSIGN(Lease lease, pool.acquire());
  Connection& conn = *lease;
  QT_TRY(conn.exec("BEGIN IMMEDIATE"));
  auto applied = [&]() -> Result<void> {
    QT_TRY(conn.exec(kSchemaScript));
    for (const ColumnAddition& addition : kColumnAdditions) {
      QT_TRY_ASSIGN(bool present, has_column(conn, addition.table, addition.column));
      if (!present) QT_TRY(conn.exec(addition.statement));
    }
    QT_TRY(conn.exec(kIndexScript));
    QT_TRY_ASSIGN(bool counted, has_table(conn, "project_word_totals"));
    QT_TRY(conn.exec(totals_script().c_str()));
    if (!counted) QT_TRY(conn.exec(kTotalsFill));
    // After the totals exist, so their triggers carry the recount into them.
    return recount_once(conn);
  }();
  if (!applied) {
    (void)conn.exec("ROLLBACK");
    return applied;
  }
  return conn.exec("COMMIT");
}

Result<std::shared_ptr<Pool>> init_pool(const std::string& path, PoolOptions options) {
  QT_TRY_ASSIGN(std::shared_ptr<Pool> pool, Pool::open(path, std::move(options)));
  if (auto migrated = migrate(*pool); !migrated) {
    pool->close_idle();
    return std::move(migrated).error();
  }
  return pool;
}

}  // namespace qt
