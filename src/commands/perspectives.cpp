/*
 * Keeps a scene's perspectives: listing, reading, creating, changing and deleting them, and
 * linking characters and places. Records are read through one joined query and one row writer, so
 * lists, single reads and the replies to writes have the same shape. Creates and updates check the
 * rows they refer to, write, and read the record back inside one write transaction. Changes to the
 * text also recount its words and are run in the order they arrived.
 */
#include "commands/perspectives.h"

#include <cstdint>
#include <optional>
#include <string>

#include "commands/save_order.h"
#include "commands/scenes.h"
#include "commands/text.h"
#include "db/rows.h"
#include "db/sequence.h"
#include "db/update.h"
#include "lib/clock.h"
#include "lib/words.h"

namespace qt {
namespace {

// The three ids are required. Of the rest, an absent status becomes "draft", and the other absent
// fields are stored as NULL.
struct NewPerspective {
  std::string scene_id;
  std::string book_id;
  std::string chapter_id;
  std::optional<std::string> title;
  std::optional<std::string> pov_character_id;
  std::optional<std::string> mood;
  std::optional<std::string> time_of_day;
  std::optional<std::string> status;
  // Text put back by an undone deletion: stored with its count, and, as for
  // any created text, no writing session is recorded.
  std::optional<std::string> content;
};

// Fields an update supplies; absent ones stay, null clears the clearable ones.
struct PerspectiveUpdate {
  std::string id;
  std::optional<std::string> title;
  std::optional<std::string> content;
  std::optional<std::string> status;
  std::optional<std::string> chapter_id;
  Nullable<std::string> ai_summary;
  Nullable<std::string> pov_character_id;
  Nullable<std::string> mood;
  Nullable<std::string> time_of_day;
};

// Has no WHERE or ORDER BY, so callers append their own. The inner joins drop a perspective whose
// book or chapter is gone. The text is left out of the record; get_perspective_impl fetches it
// separately. The canvas read spells out the same columns in its own query, so a column added for
// write_perspective must be added in both places.
constexpr const char* kPerspectiveQuery =
    "SELECT p.id, p.scene_id, p.book_id, p.chapter_id, p.title, p.ai_summary, p.pov_character_id, p.time_of_day, "
    "p.mood, p.status, p.sequence, p.word_count, p.created_at, p.updated_at, "
    "b.title AS book_title, c.title AS chapter_title\n"
    "FROM scene_perspectives p\n"
    "JOIN books b ON p.book_id = b.id\n"
    "JOIN chapters c ON p.chapter_id = c.id";

// A perspective placed in a missing book or chapter would be stored but never
// listed or loaded again, so both must exist before the row is written.
Result<void> require_row(Connection& conn, const char* sql, const std::string& id) {
  // The query must take the id as its one parameter. Only whether a first row exists matters, so
  // SELECT 1 is enough.
  QT_TRY_ASSIGN(Statement stmt, conn.prepare(sql));
  stmt.bind(1, id);
  QT_TRY_ASSIGN(bool found, stmt.step());
  if (!found) return Error{kMissingRowText};
  return {};
}

// A short form of the character for the detail view. Name and role are read as required columns,
// while a NULL avatar_url becomes a JSON null.
Json read_linked_character(const Statement& row) {
  Json character = object_with_room(4);
  append(character, "id", row.text("id"));
  append(character, "name", row.text("name"));
  append(character, "role", row.text("role"));
  append(character, "avatar_url", or_null(row.optional_text("avatar_url")));
  return character;
}

// The place's short form; atmosphere and image_url may be NULL and then read as JSON null.
Json read_linked_place(const Statement& row) {
  Json place = object_with_room(4);
  append(place, "id", row.text("id"));
  append(place, "name", row.text("name"));
  append(place, "atmosphere", or_null(row.optional_text("atmosphere")));
  append(place, "image_url", or_null(row.optional_text("image_url")));
  return place;
}

// Shared by the four assign and unassign commands. The perspective id is bound first and the other
// id second, so each statement must name its parameters in that order. Both are plain text, so the
// compiler cannot catch a swap.
Result<Json> run_link_statement(AppState& state, const char* sql, const std::string& perspective_id,
                                const std::string& other_id) {
  QT_TRY(with_connection(*state.pool, [&](Connection& conn) { return conn.execute(sql, perspective_id, other_id); }));
  return Json(nullptr);
}

}  // namespace

// The row must come from a query that joins books and chapters, because book_title and
// chapter_title are not columns of scene_perspectives; a plain SELECT * would lack them. The
// columns read through optional_view may be NULL. Keep the count in step with the fields.
void write_perspective(const Statement& row, JsonOut& out) {
  out.begin_object(16);
  out.field("id", row.view("id"));
  out.field("scene_id", row.view("scene_id"));
  out.field("book_id", row.view("book_id"));
  out.field("chapter_id", row.view("chapter_id"));
  out.field("title", row.optional_view("title"));
  out.field("ai_summary", row.optional_view("ai_summary"));
  out.field("pov_character_id", row.optional_view("pov_character_id"));
  out.field("time_of_day", row.optional_view("time_of_day"));
  out.field("mood", row.optional_view("mood"));
  out.field("status", row.view("status"));
  out.field("sequence", row.integer("sequence"));
  out.field("word_count", row.integer("word_count"));
  out.field("book_title", row.view("book_title"));
  out.field("chapter_title", row.view("chapter_title"));
  out.field("created_at", row.view("created_at"));
  out.field("updated_at", row.view("updated_at"));
  out.end_object();
}

Json read_perspective(const Statement& row) { return tree_of(row, write_perspective); }

// Takes the caller's connection, so inside a write transaction it sees the row just written,
// before the commit.
Result<Json> load_perspective(Connection& conn, const std::string& id) {
  QT_TRY_ASSIGN(Statement stmt, conn.prepare(std::string(kPerspectiveQuery) + " WHERE p.id = ?"));
  stmt.bind(1, id);
  return read_one(stmt, read_perspective);
}

namespace {

// The scene's perspectives by sequence; an empty array when there are none.
Result<Json> list_perspectives_impl(Pool& pool, const std::string& scene_id) {
  return with_connection(pool, [&](Connection& conn) -> Result<Json> {
    // Perspectives that share a sequence fall back to rowid, so the order does not change from one
    // read to the next.
    QT_TRY_ASSIGN(Statement stmt, conn.prepare(std::string(kPerspectiveQuery) +
                                               " WHERE p.scene_id = ? ORDER BY p.sequence ASC, p.rowid ASC"));
    stmt.bind(1, scene_id);
    return read_array(stmt, read_perspective);
  });
}

// The record with its text and its linked characters and places, each by name.
Result<Json> get_perspective_impl(Pool& pool, const std::string& id) {
  // The four reads run in one transaction. Otherwise a change between them could pair one state of
  // the record with the text or links of another.
  return read_transaction(pool, [&](Connection& conn) -> Result<Json> {
    // Comes first so that an unknown id fails here, before the text and links are looked up.
    QT_TRY_ASSIGN(Json detail, load_perspective(conn, id));
    QT_TRY_ASSIGN(Statement text, conn.prepare("SELECT content FROM scene_perspectives WHERE id = ?"));
    text.bind(1, id);
    // The lambda turns a NULL text into a JSON null; a perspective without text is not an error.
    QT_TRY_ASSIGN(Json content,
                  read_one(text, [](const Statement& row) { return or_null(row.optional_text("content")); }));
    // The inner join skips a link whose character no longer exists; the places query below does
    // the same.
    QT_TRY_ASSIGN(Statement characters,
                  conn.prepare("SELECT ch.id, ch.name, ch.role, ch.avatar_url FROM perspective_characters pc "
                               "JOIN characters ch ON pc.character_id = ch.id WHERE pc.perspective_id = ? "
                               "ORDER BY ch.name"));
    characters.bind(1, id);
    QT_TRY_ASSIGN(Json character_list, read_array(characters, read_linked_character));
    QT_TRY_ASSIGN(Statement places,
                  conn.prepare("SELECT pl.id, pl.name, pl.atmosphere, pl.image_url FROM perspective_places pp "
                               "JOIN places pl ON pp.place_id = pl.id WHERE pp.perspective_id = ? "
                               "ORDER BY pl.name"));
    places.bind(1, id);
    QT_TRY_ASSIGN(Json place_list, read_array(places, read_linked_place));
    // These three keys are added to the record only after every read has succeeded. They appear in
    // this detail reply, not in list replies.
    detail["content"] = std::move(content);
    detail["characters"] = std::move(character_list);
    detail["places"] = std::move(place_list);
    return detail;
  });
}

// Appends a perspective after the scene's largest sequence (0 for the first),
// status "draft" unless given, with its text and word count when given. A
// book or chapter that names nothing fails with the missing-row text before
// anything is written; an unknown scene fails on the foreign key.
Result<Json> create_perspective_impl(Pool& pool, const NewPerspective& perspective) {
  // Everything that needs no database, counting the words included, is worked out before the
  // transaction opens, which keeps the time spent writing short.
  std::string id = new_uuid();
  std::string timestamp = now_timestamp();
  std::string status = perspective.status.value_or("draft");
  std::int64_t words = perspective.content ? word_count(*perspective.content) : 0;
  // Finding the next sequence and inserting belong in one write transaction: two creates for the
  // same scene could otherwise read the same maximum and take the same place.
  return write_transaction(pool, [&](Connection& conn) -> Result<Json> {
    QT_TRY(require_row(conn, "SELECT 1 FROM books WHERE id = ?", perspective.book_id));
    QT_TRY(require_row(conn, "SELECT 1 FROM chapters WHERE id = ?", perspective.chapter_id));
    // The query gives the largest sequence in use, or -1 for a scene with none. With no rows the
    // new one gets 0; with 0, 1 and 4 stored it gets 5, so gaps are not filled.
    QT_TRY_ASSIGN(std::int64_t sequence,
                  next_sequence(conn, "SELECT COALESCE(MAX(sequence), -1) FROM scene_perspectives WHERE scene_id = ?",
                                perspective.scene_id));
    QT_TRY(
        conn.execute("INSERT INTO scene_perspectives (id, scene_id, book_id, chapter_id, title, pov_character_id, "
                     "mood, time_of_day, status, sequence, content, word_count, created_at, updated_at) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                     id, perspective.scene_id, perspective.book_id, perspective.chapter_id, perspective.title,
                     perspective.pov_character_id, perspective.mood, perspective.time_of_day, status, sequence,
                     perspective.content, words, timestamp, timestamp));
    // Read back through the join because the reply needs the book and chapter titles, which the
    // insert does not have.
    return load_perspective(conn, id);
  });
}

// Writes the given fields and returns the record read again. With content the
// words are recounted and the change goes to today's writing session, in the
// same transaction. An unknown id, or a chapter id that names nothing, fails
// with the missing-row text and writes nothing.
Result<Json> update_perspective_impl(Pool& pool, const PerspectiveUpdate& update) {
  // Starting the set with the timestamp means updated_at changes even when the caller gives no
  // field.
  UpdateSet set(now_timestamp());
  set.set_given("title", update.title);
  // Handles the text and its word count together, so the two columns do not disagree. The count is
  // kept for run_text_update, which needs it to record the change.
  std::optional<std::int64_t> words = set_text(set, update.content);
  // The next four fields are Nullable, so a null argument clears the column: mood null empties it,
  // while leaving mood out keeps the old value. Title, status and chapter_id are plain optionals
  // and have no such clearing form.
  set.set_given("ai_summary", update.ai_summary);
  set.set_given("pov_character_id", update.pov_character_id);
  set.set_given("mood", update.mood);
  set.set_given("time_of_day", update.time_of_day);
  set.set_given("status", update.status);
  set.set_given("chapter_id", update.chapter_id);
  return write_transaction(pool, [&](Connection& conn) -> Result<Json> {
    // Checked before the update, so a bad chapter id stops the call with the row untouched. Scene
    // and book are not among the fields an update can change.
    if (update.chapter_id) QT_TRY(require_row(conn, "SELECT 1 FROM chapters WHERE id = ?", *update.chapter_id));
    QT_TRY(run_text_update(conn, "scene_perspectives", update.id, set, words));
    return load_perspective(conn, update.id);
  });
}

}  // namespace

// An unknown scene id is not told apart from a scene without perspectives; both give an empty
// list.
Result<Json> cmd_list_perspectives(const Args& args, AppState& state) {
  return list_perspectives_impl(*state.pool, args.text("sceneId"));
}

Result<Json> cmd_get_perspective(const Args& args, AppState& state) {
  return get_perspective_impl(*state.pool, args.text("perspectiveId"));
}

Result<Json> cmd_create_perspective(const Args& args, AppState& state) {
  NewPerspective perspective;
  perspective.scene_id = args.text("sceneId");
  perspective.book_id = args.text("bookId");
  perspective.chapter_id = args.text("chapterId");
  // From here on every argument may be absent, and the empty optional is passed on so that
  // create_perspective_impl applies the defaults.
  perspective.title = args.optional_text("title");
  perspective.pov_character_id = args.optional_text("povCharacterId");
  perspective.mood = args.optional_text("mood");
  perspective.time_of_day = args.optional_text("timeOfDay");
  perspective.status = args.optional_text("status");
  perspective.content = args.optional_text("content");
  return create_perspective_impl(*state.pool, perspective);
}

Result<Json> cmd_update_perspective(const Args& args, AppState& state) {
  PerspectiveUpdate update;
  update.id = args.text("id");
  update.title = args.optional_text("title");
  update.content = args.optional_text("content");
  update.status = args.optional_text("status");
  update.chapter_id = args.optional_text("chapterId");
  update.ai_summary = args.nullable_text("aiSummary");
  update.pov_character_id = args.nullable_text("povCharacterId");
  update.mood = args.nullable_text("mood");
  update.time_of_day = args.nullable_text("timeOfDay");
  // Updates without text skip the ordering and run straight away, so a change of mood or status
  // does not wait behind text saves.
  if (!update.content) return update_perspective_impl(*state.pool, update);
  // Saves of one perspective's text run by arrival number, so an older save that is handled late
  // does not overwrite a newer one. The prefix keeps the key apart from other kinds of record. The
  // lambda borrows update by reference, which is fine because its result is this call's return
  // value.
  return in_arrival_order("perspective:" + update.id, args.arrival(),
                          [&] { return update_perspective_impl(*state.pool, update); });
}

Result<Json> cmd_delete_perspective(const Args& args, AppState& state) {
  std::string id = args.text("id");
  // The perspective and the rows that depend on it go in one transaction, so a failure midway does
  // not leave half of them deleted.
  QT_TRY(
      write_transaction(*state.pool, [&](Connection& conn) { return delete_perspective_with_dependents(conn, id); }));
  return Json(nullptr);
}

Result<Json> cmd_assign_character_to_perspective(const Args& args, AppState& state) {
  std::string perspective_id = args.text("perspectiveId");
  std::string character_id = args.text("characterId");
  // OR IGNORE skips a pair that breaks a uniqueness rule, so assigning the same character twice
  // still answers null. In SQLite it does not cover foreign keys: an id that breaks one still
  // fails.
  return run_link_statement(state,
                            "INSERT OR IGNORE INTO perspective_characters (perspective_id, character_id) "
                            "VALUES (?, ?)",
                            perspective_id, character_id);
}

// Removing a pair that is not linked matches no row and still answers null, so the call can be
// repeated.
Result<Json> cmd_unassign_character_from_perspective(const Args& args, AppState& state) {
  std::string perspective_id = args.text("perspectiveId");
  std::string character_id = args.text("characterId");
  return run_link_statement(state, "DELETE FROM perspective_characters WHERE perspective_id = ? AND character_id = ?",
                            perspective_id, character_id);
}

// Same rules as assigning a character: a repeated pair is ignored, and the perspective id is bound
// first.
Result<Json> cmd_assign_place_to_perspective(const Args& args, AppState& state) {
  std::string perspective_id = args.text("perspectiveId");
  std::string place_id = args.text("placeId");
  return run_link_statement(state, "INSERT OR IGNORE INTO perspective_places (perspective_id, place_id) VALUES (?, ?)",
                            perspective_id, place_id);
}

// Removes only the link; the place and the perspective themselves stay.
Result<Json> cmd_unassign_place_from_perspective(const Args& args, AppState& state) {
  std::string perspective_id = args.text("perspectiveId");
  std::string place_id = args.text("placeId");
  return run_link_statement(state, "DELETE FROM perspective_places WHERE perspective_id = ? AND place_id = ?",
                            perspective_id, place_id);
}

}  // namespace qt
