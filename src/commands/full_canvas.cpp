/*
 * Streams a project's whole canvas as one JSON object. A fixed table pairs each reply key with a
 * query and a row writer, and write_canvas_data_impl walks it in order, running each query with
 * the project id and writing its rows straight to the output. The exported function and the
 * command both go through that one routine, so they give the same keys in the same order.
 */
#include "commands/full_canvas.h"

#include <array>
#include <string>

#include "commands/books.h"
#include "commands/canvas.h"
#include "commands/chapters.h"
#include "commands/characters.h"
#include "commands/notes.h"
#include "commands/perspectives.h"
#include "commands/places.h"
#include "commands/scenes.h"
#include "db/rows.h"

namespace qt {
namespace {

using RowWriter = void (*)(const Statement&, JsonOut&);

// The count passed to begin_object matches the fields that follow; change both together when a
// link gains a column. The same holds for the three link writers below.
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

// One entry of the reply: its key, the query that fills it and the writer for each row. The
// pointers are borrowed, so the text behind them must live as long as the table.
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
  // Static and declared before the table because the table keeps its c_str(); a local string would
  // leave that pointer dangling. The added clause relies on kSceneQuery naming scenes s and books
  // b and having no WHERE of its own.
  static const std::string scenes_sql =
      std::string(kSceneQuery) + "\nWHERE b.project_id = ?\nORDER BY s.sequence, s.rowid";
  // Table order is reply order. The size is part of the type: an entry too many does not compile,
  // but one too few leaves a last entry of null pointers, so change the number with the list.
  // Positions are limited to the 'default' view mode and have no set order. The link queries use
  // inner joins, so a scene link is listed only while its scene, chapter and book all exist.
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

// The fourteen lists of a project, in their fixed key order, read in one
// snapshot. An unknown project gives fourteen empty lists; nothing checks
// whether the project exists or is marked deleted.
Result<void> write_canvas_data_impl(Pool& pool, const std::string& project_id, JsonOut& out) {
  return read_transaction(pool, [&](Connection& conn) -> Result<void> {
    // The member count comes from the table, so it stays right when a list is added.
    out.begin_object(canvas_lists().size());
    for (const CanvasList& list : canvas_lists()) {
      QT_TRY_ASSIGN(Statement stmt, conn.prepare(list.sql));
      stmt.bind(1, project_id);
      out.key(list.key);
      // A failure here or in prepare returns at once with the object still open, which is why a
      // failed call leaves the output unfinished.
      QT_TRY(write_array(stmt, out, list.write));
    }
    out.end_object();
    return {};
  });
}

}  // namespace

// For callers that supply their own output; the command below collects the same data as text.
Result<void> write_canvas_data(Pool& pool, const std::string& project_id, JsonOut& out) {
  return write_canvas_data_impl(pool, project_id, out);
}

Result<WrittenJson> cmd_fetch_canvas_data(const Args& args, AppState& state) {
  std::string project_id = args.text("projectId");
  JsonTextWriter out;
  // On failure the half-written text is dropped with the writer; take() is reached only after the
  // closing brace has been written.
  QT_TRY(write_canvas_data_impl(*state.pool, project_id, out));
  return out.take();
}

}  // namespace qt
