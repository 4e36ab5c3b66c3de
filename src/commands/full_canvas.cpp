#include "commands/full_canvas.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "commands/books.h"
#include "commands/canvas.h"
#include "commands/chapters.h"
#include "commands/characters.h"
#include "commands/notes.h"
#include "commands/perspectives.h"
#include "commands/places.h"
#include "commands/save_order.h"
#include "commands/scenes.h"
#include "commands/writing_stats.h"
#include "db/rows.h"
#include "lib/clock.h"
#include "lib/words.h"

namespace qt {
namespace {

using RowReader = Json (*)(const Statement&);
using RowWriter = void (*)(const Statement&, JsonOut&);

void write_scene_character(const Statement& row, JsonOut& out) {
  out.begin_object(2);
  out.field("scene_id", row.view("scene_id"));
  out.field("character_id", row.view("character_id"));
  out.end_object();
}

void write_scene_place(const Statement& row, JsonOut& out) {
  out.begin_object(2);
  out.field("scene_id", row.view("scene_id"));
  out.field("place_id", row.view("place_id"));
  out.end_object();
}

void write_perspective_character(const Statement& row, JsonOut& out) {
  out.begin_object(2);
  out.field("perspective_id", row.view("perspective_id"));
  out.field("character_id", row.view("character_id"));
  out.end_object();
}

void write_perspective_place(const Statement& row, JsonOut& out) {
  out.begin_object(2);
  out.field("perspective_id", row.view("perspective_id"));
  out.field("place_id", row.view("place_id"));
  out.end_object();
}

Json read_detail_character(const Statement& row) {
  Json character = object_with_room(3);
  append(character, "id", row.text("id"));
  append(character, "name", row.text("name"));
  append(character, "role", row.text("role"));
  return character;
}

Json read_detail_place(const Statement& row) {
  Json place = object_with_room(2);
  append(place, "id", row.text("id"));
  append(place, "name", row.text("name"));
  return place;
}

struct CanvasList {
  const char* key;
  const char* sql;  // one parameter: the project id
  RowWriter write;
};

// Scenes, chapters and perspectives belong to the project through a book;
// perspectives through the book they are placed in, not through their scene.
// Rows that tie on their order keys come in the order they were written
// (rowid), whichever index a read goes through.
const std::array<CanvasList, 14>& canvas_lists() {
  static const std::string scenes_sql =
      std::string(kSceneQuery) + "\nWHERE b.project_id = ?\nORDER BY s.sequence, s.rowid";
  static const std::array<CanvasList, 14> lists{{
      {"books", "SELECT * FROM books WHERE project_id = ? ORDER BY sequence, rowid", write_book},
      {"chapters",
       "SELECT c.id, c.book_id, c.title, c.summary, c.sequence, c.image_url, b.title AS book_title, c.created_at, "
       "c.updated_at FROM chapters c JOIN books b ON c.book_id = b.id WHERE b.project_id = ? "
       "ORDER BY c.sequence, c.rowid",
       write_chapter},
      {"scenes", scenes_sql.c_str(), write_scene},
      {"characters", "SELECT * FROM characters WHERE project_id = ? ORDER BY name, rowid", write_character},
      {"places", "SELECT * FROM places WHERE project_id = ? ORDER BY name, rowid", write_place},
      {"notes", "SELECT * FROM notes WHERE project_id = ? ORDER BY rowid", write_note},
      {"frames", "SELECT * FROM frames WHERE project_id = ? ORDER BY rowid", write_frame},
      {"positions", "SELECT * FROM canvas_positions WHERE project_id = ? AND view_mode = 'default'",
       write_canvas_position},
      {"connections", "SELECT * FROM canvas_connections WHERE project_id = ? ORDER BY rowid", write_canvas_connection},
      {"scene_characters",
       "SELECT sc.* FROM scene_characters sc JOIN scenes s ON sc.scene_id = s.id JOIN chapters c ON s.chapter_id = "
       "c.id JOIN books b ON c.book_id = b.id WHERE b.project_id = ? ORDER BY sc.rowid",
       write_scene_character},
      {"scene_places",
       "SELECT sp.* FROM scene_places sp JOIN scenes s ON sp.scene_id = s.id JOIN chapters c ON s.chapter_id = c.id "
       "JOIN books b ON c.book_id = b.id WHERE b.project_id = ? ORDER BY sp.rowid",
       write_scene_place},
      {"perspectives",
       "SELECT p.id, p.scene_id, p.book_id, p.chapter_id, p.title, p.ai_summary, p.pov_character_id, p.time_of_day, "
       "p.mood, p.status, p.sequence, p.word_count, p.created_at, p.updated_at, b.title AS book_title, "
       "c.title AS chapter_title FROM scene_perspectives p JOIN books b ON p.book_id = b.id "
       "JOIN chapters c ON p.chapter_id = c.id WHERE b.project_id = ? ORDER BY p.sequence, p.rowid",
       write_perspective},
      {"perspective_characters",
       "SELECT pc.* FROM perspective_characters pc JOIN scene_perspectives p ON pc.perspective_id = p.id "
       "JOIN books b ON p.book_id = b.id WHERE b.project_id = ? ORDER BY pc.rowid",
       write_perspective_character},
      {"perspective_places",
       "SELECT pp.* FROM perspective_places pp JOIN scene_perspectives p ON pp.perspective_id = p.id "
       "JOIN books b ON p.book_id = b.id WHERE b.project_id = ? ORDER BY pp.rowid",
       write_perspective_place},
  }};
  return lists;
}

Result<Json> read_list(Connection& conn, const char* sql, const std::string& id, RowReader read) {
  QT_TRY_ASSIGN(Statement stmt, conn.prepare(sql));
  stmt.bind(1, id);
  return read_array(stmt, read);
}

Result<Json> run_link(Pool& pool, const char* sql, const std::string& scene_id, const std::string& other_id) {
  QT_TRY(with_connection(pool, [&](Connection& conn) { return conn.execute(sql, scene_id, other_id); }));
  return Json(nullptr);
}

// The fourteen lists of a project, in their fixed key order, read in one
// snapshot. An unknown project gives fourteen empty lists; nothing checks
// whether the project exists or is marked deleted.
Result<void> write_canvas_data_impl(Pool& pool, const std::string& project_id, JsonOut& out) {
  return read_transaction(pool, [&](Connection& conn) -> Result<void> {
    out.begin_object(canvas_lists().size());
    for (const CanvasList& list : canvas_lists()) {
      QT_TRY_ASSIGN(Statement stmt, conn.prepare(list.sql));
      stmt.bind(1, project_id);
      out.key(list.key);
      QT_TRY(write_array(stmt, out, list.write));
    }
    out.end_object();
    return {};
  });
}

// The scene's 17 `Scene` keys, then `characters` {id, name, role} and `places`
// {id, name}, each by name; missing-row text for an unknown scene.
Result<Json> get_scene_impl(Pool& pool, const std::string& scene_id) {
  return read_transaction(pool, [&](Connection& conn) -> Result<Json> {
    QT_TRY_ASSIGN(Json detail, load_scene(conn, scene_id));
    QT_TRY_ASSIGN(detail["characters"],
                  read_list(conn,
                            "SELECT ch.id, ch.name, ch.role FROM scene_characters sc JOIN characters ch ON "
                            "sc.character_id = ch.id WHERE sc.scene_id = ? ORDER BY ch.name",
                            scene_id, read_detail_character));
    QT_TRY_ASSIGN(detail["places"], read_list(conn,
                                              "SELECT pl.id, pl.name FROM scene_places sp JOIN places pl ON "
                                              "sp.place_id = pl.id WHERE sp.scene_id = ? ORDER BY pl.name",
                                              scene_id, read_detail_place));
    return detail;
  });
}

// Replaces the scene's text (and title, when given), recounts its words and
// records the change in today's writing session, in one transaction. An
// unknown scene records nothing, changes nothing and succeeds.
Result<void> save_scene_content_impl(Pool& pool, const std::string& scene_id, const std::string& content,
                                     const std::optional<std::string>& title) {
  std::string timestamp = now_timestamp();
  std::int64_t words = word_count(content);
  return write_transaction(pool, [&](Connection& conn) -> Result<void> {
    QT_TRY_ASSIGN(bool found, record_word_change(conn, "scenes", scene_id, words));
    if (!found) return {};
    if (title) {
      return conn.execute("UPDATE scenes SET content = ?, word_count = ?, title = ?, updated_at = ? WHERE id = ?",
                          content, words, *title, timestamp, scene_id);
    }
    return conn.execute("UPDATE scenes SET content = ?, word_count = ?, updated_at = ? WHERE id = ?", content, words,
                        timestamp, scene_id);
  });
}

}  // namespace

Result<void> write_canvas_data(Pool& pool, const std::string& project_id, JsonOut& out) {
  return write_canvas_data_impl(pool, project_id, out);
}

Result<WrittenJson> cmd_fetch_canvas_data(const Args& args, AppState& state) {
  std::string project_id = args.text("projectId");
  JsonTextWriter out;
  QT_TRY(write_canvas_data_impl(*state.pool, project_id, out));
  return out.take();
}

Result<Json> cmd_get_scene(const Args& args, AppState& state) {
  return get_scene_impl(*state.pool, args.text("sceneId"));
}

Result<Json> cmd_assign_character_to_scene(const Args& args, AppState& state) {
  std::string scene_id = args.text("sceneId");
  std::string character_id = args.text("characterId");
  return run_link(*state.pool, "INSERT OR IGNORE INTO scene_characters (scene_id, character_id) VALUES (?, ?)",
                  scene_id, character_id);
}

Result<Json> cmd_unassign_character_from_scene(const Args& args, AppState& state) {
  std::string scene_id = args.text("sceneId");
  std::string character_id = args.text("characterId");
  return run_link(*state.pool, "DELETE FROM scene_characters WHERE scene_id = ? AND character_id = ?", scene_id,
                  character_id);
}

Result<Json> cmd_assign_place_to_scene(const Args& args, AppState& state) {
  std::string scene_id = args.text("sceneId");
  std::string place_id = args.text("placeId");
  return run_link(*state.pool, "INSERT OR IGNORE INTO scene_places (scene_id, place_id) VALUES (?, ?)", scene_id,
                  place_id);
}

Result<Json> cmd_unassign_place_from_scene(const Args& args, AppState& state) {
  std::string scene_id = args.text("sceneId");
  std::string place_id = args.text("placeId");
  return run_link(*state.pool, "DELETE FROM scene_places WHERE scene_id = ? AND place_id = ?", scene_id, place_id);
}

Result<Json> cmd_save_scene_content(const Args& args, AppState& state) {
  std::string scene_id = args.text("sceneId");
  std::string content = args.text("content");
  auto title = args.optional_text("title");
  QT_TRY(in_arrival_order("scene:" + scene_id, args.arrival(),
                          [&] { return save_scene_content_impl(*state.pool, scene_id, content, title); }));
  return Json(nullptr);
}

}  // namespace qt
