/*
 * Reads, creates, edits, moves and deletes the chapters of a book. Each command takes out its
 * arguments and hands them to a helper that does the SQL; the reads and the update borrow a plain
 * connection, while creating, moving and deleting run several dependent statements in a write
 * transaction. Chapter records go through write_chapter, so each query that feeds it must supply
 * the same columns, book_title included. Create and move both work out the new place from the
 * target book's largest sequence before they write.
 */
#include "commands/chapters.h"

#include <cstdint>
#include <optional>
#include <string>

#include "commands/scenes.h"
#include "db/rows.h"
#include "db/sequence.h"
#include "db/update.h"
#include "lib/clock.h"

namespace qt {
namespace {

// An unset title leaves the stored one alone. The Nullable fields have a third state, a given
// null, which clears the column.
struct ChapterUpdate {
  std::string id;
  std::optional<std::string> title;
  Nullable<std::string> summary;
  Nullable<std::string> image_url;
};

// The join is an inner one, so a chapter is found only while its book row exists. The book's title
// needs its alias because c.* already yields a column named title. The text ends in a newline so
// that a WHERE clause can be appended directly.
constexpr const char* kChapterRead =
    "SELECT c.*, b.title AS book_title\n"
    "FROM chapters c\n"
    "JOIN books b ON c.book_id = b.id\n";

// The new row read back like any chapter, but without its book's title, which
// a creation does not answer.
constexpr const char* kCreatedChapterRead = "SELECT c.*, NULL AS book_title FROM chapters c WHERE c.id = ?";

// Picks the scenes whose dependents delete_scene_dependents removes; its single placeholder takes
// the chapter id.
constexpr const char* kChapterScenes = "SELECT id FROM scenes WHERE chapter_id = ?";

}  // namespace

void write_chapter(const Statement& row, JsonOut& out) {
  out.begin_object(9);
  out.field("id", row.view("id"));
  out.field("book_id", row.view("book_id"));
  out.field("title", row.view("title"));
  out.field("summary", row.optional_view("summary"));
  out.field("sequence", row.integer("sequence"));
  out.field("image_url", row.optional_view("image_url"));
  // Optional because kCreatedChapterRead supplies NULL here.
  out.field("book_title", row.optional_view("book_title"));
  out.field("created_at", row.view("created_at"));
  out.field("updated_at", row.view("updated_at"));
  out.end_object();
}

Json read_chapter(const Statement& row) { return tree_of(row, write_chapter); }

namespace {

// One chapter joined to its book, or the missing-row text.
Result<Json> get_chapter_impl(Connection& conn, const std::string& id) {
  QT_TRY_ASSIGN(Statement stmt, conn.prepare(std::string(kChapterRead) + "WHERE c.id = ?"));
  stmt.bind(1, id);
  return read_one(stmt, read_chapter);
}

Result<Json> list_chapters_impl(Pool& pool, const std::string& book_id) {
  return with_connection(pool, [&](Connection& conn) -> Result<Json> {
    // The rowid settles equal sequences, so chapters that share a number still come back in a
    // fixed order.
    QT_TRY_ASSIGN(Statement stmt,
                  conn.prepare(std::string(kChapterRead) + "WHERE c.book_id = ? ORDER BY c.sequence ASC, c.rowid ASC"));
    stmt.bind(1, book_id);
    return read_array(stmt, read_chapter);
  });
}

// Appends a chapter after the book's largest sequence and answers the stored row.
Result<Json> create_chapter_impl(Pool& pool, const std::string& book_id, const std::string& title,
                                 const std::optional<std::string>& summary,
                                 const std::optional<std::string>& image_url) {
  std::string id = new_uuid();
  std::string timestamp = now_timestamp();
  // The sequence read, the insert and the read-back are one transaction, so
  // two chapters added at once cannot share a place.
  return write_transaction(pool, [&](Connection& conn) -> Result<Json> {
    // COALESCE turns the NULL that MAX gives for a book without chapters into -1. With chapters at
    // 0, 1 and 2 the largest is 2 and the new one goes after it.
    QT_TRY_ASSIGN(std::int64_t next,
                  next_sequence(conn, "SELECT COALESCE(MAX(sequence), -1) FROM chapters WHERE book_id = ?", book_id));
    QT_TRY(
        conn.execute("INSERT INTO chapters (id, book_id, title, summary, sequence, image_url, created_at, "
                     "updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                     id, book_id, title, summary, next, image_url, timestamp, timestamp));
    QT_TRY_ASSIGN(Statement created, conn.prepare(kCreatedChapterRead));
    created.bind(1, id);
    return read_one(created, read_chapter);
  });
}

Result<Json> update_chapter_impl(Pool& pool, const ChapterUpdate& update) {
  UpdateSet set(now_timestamp());
  set.set_given("title", update.title);
  set.set_given("summary", update.summary);
  set.set_given("image_url", update.image_url);
  return with_connection(pool, [&](Connection& conn) -> Result<Json> {
    // An update with an unknown id matches no row; the read after it is what answers with the
    // missing-row text.
    QT_TRY(set.run(conn, "chapters", update.id));
    return get_chapter_impl(conn, update.id);
  });
}

// Removes the chapter, its scenes and everything hanging on them, in one transaction.
Result<void> delete_chapter_impl(Pool& pool, const std::string& id) {
  return write_transaction(pool, [&](Connection& conn) -> Result<void> {
    // The dependents are found through the scenes still present, so they must go first: once the
    // scenes were deleted, kChapterScenes would select nothing and the rows hanging on them would
    // stay. The chapter goes last, after the scenes that point to it.
    QT_TRY(delete_scene_dependents(conn, kChapterScenes, id));
    QT_TRY(conn.execute("DELETE FROM scenes WHERE chapter_id = ?", id));
    return conn.execute("DELETE FROM chapters WHERE id = ?", id);
  });
}

// Moves the chapter after the largest sequence of the target book; returns {chapter}.
Result<Json> reparent_chapter_impl(Pool& pool, const std::string& chapter_id, const std::string& target_book_id) {
  std::string timestamp = now_timestamp();
  return write_transaction(pool, [&](Connection& conn) -> Result<Json> {
    QT_TRY_ASSIGN(
        std::int64_t next,
        next_sequence(conn, "SELECT COALESCE(MAX(sequence), 0) FROM chapters WHERE book_id = ?", target_book_id));
    // Scenes refer to the chapter by its id, which does not change, so they move along without
    // being touched.
    QT_TRY(conn.execute("UPDATE chapters SET book_id = ?, sequence = ?, updated_at = ? WHERE id = ?", target_book_id,
                        next, timestamp, chapter_id));
    // Reading inside the transaction shows the new book's title, and an unknown chapter id fails
    // here, since the update matched nothing.
    QT_TRY_ASSIGN(Json chapter, get_chapter_impl(conn, chapter_id));
    Json result = Json::object();
    result["chapter"] = std::move(chapter);
    return result;
  });
}

}  // namespace

Result<Json> cmd_get_chapter(const Args& args, AppState& state) {
  std::string id = args.text("id");
  return with_connection(*state.pool, [&](Connection& conn) { return get_chapter_impl(conn, id); });
}

Result<Json> cmd_list_chapters(const Args& args, AppState& state) {
  return list_chapters_impl(*state.pool, args.text("bookId"));
}

Result<Json> cmd_create_chapter(const Args& args, AppState& state) {
  std::string book_id = args.text("bookId");
  std::string title = args.text("title");
  auto summary = args.optional_text("summary");
  auto image_url = args.optional_text("imageUrl");
  return create_chapter_impl(*state.pool, book_id, title, summary, image_url);
}

Result<Json> cmd_update_chapter(const Args& args, AppState& state) {
  ChapterUpdate update;
  update.id = args.text("id");
  update.title = args.optional_text("title");
  // Keeps a given null apart from a missing argument, without which a summary could not be
  // cleared.
  update.summary = args.nullable_text("summary");
  update.image_url = args.nullable_text("imageUrl");
  return update_chapter_impl(*state.pool, update);
}

Result<Json> cmd_delete_chapter(const Args& args, AppState& state) {
  std::string id = args.text("id");
  QT_TRY(delete_chapter_impl(*state.pool, id));
  return Json(nullptr);
}

Result<Json> cmd_reparent_chapter(const Args& args, AppState& state) {
  std::string chapter_id = args.text("chapterId");
  std::string target_book_id = args.text("targetBookId");
  return reparent_chapter_impl(*state.pool, chapter_id, target_book_id);
}

}  // namespace qt
