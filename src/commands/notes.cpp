/*
 * Creates, changes and deletes a project's notes and frames, and turns their rows into JSON
 * records. The commands unpack their arguments and settle defaults, then pass them to helpers that
 * run the SQL on a pooled connection. A create answers from the values it has just inserted, while
 * an update reads the row again. The row writers define the record's shape for both the tree
 * replies and streamed output, and the create helpers repeat that shape by hand.
 */
#include "commands/notes.h"

#include <optional>
#include <string>
#include <vector>

#include "commands/characters.h"
#include "db/rows.h"
#include "db/update.h"
#include "lib/clock.h"

namespace qt {
namespace {

// A note ready to insert: cmd_create_note has already replaced absent arguments, so no field here
// means "not given".
struct NewNote {
  std::string project_id;
  std::string title;
  std::string content;
  std::string color = "yellow";
  std::vector<std::string> tags;
};

// An empty optional leaves its column as it is, so a given empty text or empty list still counts
// as a change.
struct NoteUpdate {
  std::string id;
  std::optional<std::string> title;
  std::optional<std::string> content;  // null in the arguments stores the empty text
  std::optional<std::string> color;
  std::optional<std::vector<std::string>> tags;
};

// Same rule as NoteUpdate: an empty optional leaves the column alone.
struct FrameUpdate {
  std::string id;
  std::optional<std::string> title;
  std::optional<std::string> color;
};

// Each default colour is used twice: stored when a create names none, and shown when a stored
// colour is NULL. Both kinds of row therefore look alike to the reader.
constexpr const char* kDefaultNoteColor = "yellow";
constexpr const char* kDefaultFrameColor = "teal";

Result<Json> get_note(Connection& conn, const std::string& id) {
  QT_TRY_ASSIGN(Statement stmt, conn.prepare("SELECT * FROM notes WHERE id = ?"));
  stmt.bind(1, id);
  return read_one(stmt, read_note);
}

Result<Json> get_frame(Connection& conn, const std::string& id) {
  QT_TRY_ASSIGN(Statement stmt, conn.prepare("SELECT * FROM frames WHERE id = ?"));
  stmt.bind(1, id);
  return read_one(stmt, read_frame);
}

// The statement must take the id as its single parameter. Deleting an id that matches no row is
// not an error in SQL, so the answer is null then too.
Result<Json> delete_by_id(Pool& pool, const char* sql, const std::string& id) {
  QT_TRY(with_connection(pool, [&](Connection& conn) { return conn.execute(sql, id); }));
  return Json(nullptr);
}

}  // namespace

// The fields are read by column name, so any query that selects these eight columns will do. A key
// added here must also go into the count and into the reply built in create_note_impl.
void write_note(const Statement& row, JsonOut& out) {
  out.begin_object(8);
  out.field("id", row.view("id"));
  out.field("project_id", row.view("project_id"));
  out.field("title", row.view("title"));
  out.field("content", row.view("content"));
  out.field("tags", parse_text_list(row.optional_text("tags")));
  out.field("color", row.optional_view("color").value_or(kDefaultNoteColor));
  out.field("created_at", row.view("created_at"));
  out.field("updated_at", row.view("updated_at"));
  out.end_object();
}

// Builds the tree by running the writer, so the streamed record and the tree cannot drift apart.
Json read_note(const Statement& row) { return tree_of(row, write_note); }

// The frame's counterpart of write_note; create_frame_impl repeats these six keys and must be kept
// in step.
void write_frame(const Statement& row, JsonOut& out) {
  out.begin_object(6);
  out.field("id", row.view("id"));
  out.field("project_id", row.view("project_id"));
  out.field("title", row.view("title"));
  out.field("color", row.optional_view("color").value_or(kDefaultFrameColor));
  out.field("created_at", row.view("created_at"));
  out.field("updated_at", row.view("updated_at"));
  out.end_object();
}

Json read_frame(const Statement& row) { return tree_of(row, write_frame); }

namespace {

// Inserts and answers from the bound values; an unknown project fails on the foreign key.
Result<Json> create_note_impl(Pool& pool, const NewNote& note) {
  std::string id = new_uuid();
  // One reading of the clock serves both time columns, so a new note has equal created_at and
  // updated_at.
  std::string timestamp = now_timestamp();
  std::string tags = text_list_json(note.tags);
  QT_TRY(with_connection(pool, [&](Connection& conn) {
    return conn.execute(
        "INSERT INTO notes (id, project_id, title, content, color, tags, created_at, updated_at) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
        id, note.project_id, note.title, note.content, note.color, tags, timestamp, timestamp);
  }));
  // Reached only after the insert succeeded. No second query is needed, since every column was
  // bound from values at hand.
  Json result = Json::object();
  result["id"] = id;
  result["project_id"] = note.project_id;
  result["title"] = note.title;
  result["content"] = note.content;
  // Parsed back from the stored text instead of copied from the argument, so the reply shows the
  // tags as a later read will.
  result["tags"] = parse_text_list(tags);
  result["color"] = note.color;
  result["created_at"] = timestamp;
  result["updated_at"] = timestamp;
  return result;
}

// Sets updated_at and the given fields, then reads back (missing-row text for an unknown id).
Result<Json> update_note_impl(Pool& pool, const NoteUpdate& update) {
  // The set starts with the timestamp, so updated_at moves even when no other field is given.
  UpdateSet set(now_timestamp());
  set.set_given("title", update.title);
  set.set_given("content", update.content);
  set.set_given("color", update.color);
  // An empty list is still a given value: tags [] replaces the old tags, while an absent argument
  // leaves them.
  if (update.tags) set.set("tags", text_list_json(*update.tags));
  // The update runs first and get_note then reads on the same connection, so the reply also holds
  // the fields the caller left out.
  return with_connection(pool, [&](Connection& conn) -> Result<Json> {
    QT_TRY(set.run(conn, "notes", update.id));
    return get_note(conn, update.id);
  });
}

// Works like create_note_impl: insert first, then answer from the bound values, with one timestamp
// for both time columns.
Result<Json> create_frame_impl(Pool& pool, const std::string& project_id, const std::string& title,
                               const std::string& color) {
  std::string id = new_uuid();
  std::string timestamp = now_timestamp();
  QT_TRY(with_connection(pool, [&](Connection& conn) {
    return conn.execute(
        "INSERT INTO frames (id, project_id, title, color, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?)", id,
        project_id, title, color, timestamp, timestamp);
  }));
  Json result = Json::object();
  result["id"] = id;
  result["project_id"] = project_id;
  result["title"] = title;
  result["color"] = color;
  result["created_at"] = timestamp;
  result["updated_at"] = timestamp;
  return result;
}

// Follows update_note_impl: write the given fields and updated_at, then read the whole row back.
Result<Json> update_frame_impl(Pool& pool, const FrameUpdate& update) {
  UpdateSet set(now_timestamp());
  set.set_given("title", update.title);
  set.set_given("color", update.color);
  return with_connection(pool, [&](Connection& conn) -> Result<Json> {
    QT_TRY(set.run(conn, "frames", update.id));
    return get_frame(conn, update.id);
  });
}

}  // namespace

Result<Json> cmd_create_note(const Args& args, AppState& state) {
  NewNote note;
  note.project_id = args.text("projectId");
  // Title and content fall back to the empty text, so a note can be created from a project id
  // alone.
  note.title = args.optional_text("title").value_or("");
  note.content = args.optional_text("content").value_or("");
  note.color = args.optional_text("color").value_or(kDefaultNoteColor);
  note.tags = args.optional_text_list("tags").value_or(std::vector<std::string>{});
  return create_note_impl(*state.pool, note);
}

Result<Json> cmd_update_note(const Args& args, AppState& state) {
  NoteUpdate update;
  update.id = args.text("id");
  update.title = args.optional_text("title");
  // The column is NOT NULL: a cleared note holds the empty text.
  Nullable<std::string> content = args.nullable_text("content");
  // Three cases: absent leaves the stored content, null stores "", and a text is stored as sent.
  if (content.present) update.content = content.value.value_or("");
  update.color = args.optional_text("color");
  update.tags = args.optional_text_list("tags");
  return update_note_impl(*state.pool, update);
}

Result<Json> cmd_delete_note(const Args& args, AppState& state) {
  std::string id = args.text("id");
  return delete_by_id(*state.pool, "DELETE FROM notes WHERE id = ?", id);
}

Result<Json> cmd_create_frame(const Args& args, AppState& state) {
  std::string project_id = args.text("projectId");
  std::string title = args.optional_text("title").value_or("");
  std::string color = args.optional_text("color").value_or(kDefaultFrameColor);
  return create_frame_impl(*state.pool, project_id, title, color);
}

Result<Json> cmd_update_frame(const Args& args, AppState& state) {
  FrameUpdate update;
  update.id = args.text("id");
  update.title = args.optional_text("title");
  update.color = args.optional_text("color");
  return update_frame_impl(*state.pool, update);
}

Result<Json> cmd_delete_frame(const Args& args, AppState& state) {
  std::string id = args.text("id");
  return delete_by_id(*state.pool, "DELETE FROM frames WHERE id = ?", id);
}

}  // namespace qt
