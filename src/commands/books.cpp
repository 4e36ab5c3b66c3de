/*
 * Reads, lists, creates, updates and deletes the books of a project. The command handlers at the
 * end unpack the arguments and pass them to the _impl functions, which borrow a connection from
 * the pool and run the SQL. Creating and updating finish by reading the row back through
 * get_book_impl on the same connection, so the answer is what the database stored. Creating and
 * deleting run as write transactions because they take several dependent steps.
 */
#include "commands/books.h"

#include <array>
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

// The title is either absent or a text, so an update cannot set it to null. The other two use
// Nullable because their columns may hold NULL, as write_book's optional_view reads show.
struct BookUpdate {
  std::string id;
  std::optional<std::string> title;
  Nullable<std::string> description;
  Nullable<std::string> image_url;
};

// Selects the book's scenes for delete_scene_dependents, with the book id as its one parameter. It
// finds them through the scenes and chapters tables, so it must run while those rows still exist.
constexpr const char* kBookScenes =
    "SELECT s.id FROM scenes s JOIN chapters c ON s.chapter_id = c.id WHERE c.book_id = ?";

// After the scenes' own dependents, children first, so no foreign key is left
// pointing at a removed row.
constexpr std::array<const char*, 4> kDeleteBookStatements{
    "DELETE FROM scenes WHERE chapter_id IN (SELECT id FROM chapters WHERE book_id = ?)",
    "DELETE FROM chapters WHERE book_id = ?",
    "DELETE FROM book_layout_settings WHERE book_id = ?",
    "DELETE FROM book_revisions WHERE book_id = ?",
};

}  // namespace

void write_book(const Statement& row, JsonOut& out) {
  // The 8 is the number of fields written below; change both together.
  out.begin_object(8);
  out.field("id", row.view("id"));
  out.field("project_id", row.view("project_id"));
  out.field("title", row.view("title"));
  out.field("description", row.optional_view("description"));
  out.field("sequence", row.integer("sequence"));
  out.field("image_url", row.optional_view("image_url"));
  out.field("created_at", row.view("created_at"));
  out.field("updated_at", row.view("updated_at"));
  out.end_object();
}

// Builds the tree by running write_book, so both forms of a book have the same fields and a new
// column is added in one place.
Json read_book(const Statement& row) { return tree_of(row, write_book); }

namespace {

// One book by id, or the missing-row text.
Result<Json> get_book_impl(Connection& conn, const std::string& id) {
  QT_TRY_ASSIGN(Statement stmt, conn.prepare("SELECT * FROM books WHERE id = ?"));
  stmt.bind(1, id);
  return read_one(stmt, read_book);
}

Result<Json> list_books_impl(Pool& pool, const std::string& project_id) {
  return with_connection(pool, [&](Connection& conn) -> Result<Json> {
    // Sorting by rowid as well gives books with an equal sequence a fixed order instead of one
    // that may change between calls.
    QT_TRY_ASSIGN(Statement stmt,
                  conn.prepare("SELECT * FROM books WHERE project_id = ? ORDER BY sequence ASC, rowid ASC"));
    stmt.bind(1, project_id);
    return read_array(stmt, read_book);
  });
}

// Appends a book after the project's largest sequence and answers the stored row.
Result<Json> create_book_impl(Pool& pool, const std::string& project_id, const std::string& title,
                              const std::optional<std::string>& description,
                              const std::optional<std::string>& image_url) {
  std::string id = new_uuid();
  std::string timestamp = now_timestamp();
  // The sequence read, the insert and the read-back are one transaction, so
  // two books added at once cannot share a place.
  return write_transaction(pool, [&](Connection& conn) -> Result<Json> {
    // MAX is NULL for a project without books, and COALESCE turns that into -1, the value just
    // before the first place, 0. Going by the largest sequence rather than the number of books
    // matters once there are gaps: with 0, 1 and 3 in use the count is 3, a place already taken.
    QT_TRY_ASSIGN(
        std::int64_t next,
        next_sequence(conn, "SELECT COALESCE(MAX(sequence), -1) FROM books WHERE project_id = ?", project_id));
    // Both time columns get the same value, so created_at and updated_at are equal on a new book.
    QT_TRY(
        conn.execute("INSERT INTO books (id, project_id, title, description, sequence, image_url, created_at, "
                     "updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                     id, project_id, title, description, next, image_url, timestamp, timestamp));
    return get_book_impl(conn, id);
  });
}

Result<Json> update_book_impl(Pool& pool, const BookUpdate& update) {
  UpdateSet set(now_timestamp());
  set.set_given("title", update.title);
  set.set_given("description", update.description);
  set.set_given("image_url", update.image_url);
  return with_connection(pool, [&](Connection& conn) -> Result<Json> {
    QT_TRY(set.run(conn, "books", update.id));
    // An id that has no row cannot end in success, since this read-back answers with the
    // missing-row error.
    return get_book_impl(conn, update.id);
  });
}

// Removes the book and every row that refers to it, in one transaction.
Result<void> delete_book_impl(Pool& pool, const std::string& id) {
  return write_transaction(pool, [&](Connection& conn) -> Result<void> {
    // Has to come first: once the statements below have removed the scenes and chapters,
    // kBookScenes would find nothing and the scenes' dependents would stay behind.
    QT_TRY(delete_scene_dependents(conn, kBookScenes, id));
    // Each statement takes the book id as its only parameter, and the array's order matters: the
    // scenes are found through the chapters, so they go before them. A failure returns from the
    // lambda at once, and the error ends the transaction without the later deletes.
    for (const char* sql : kDeleteBookStatements) QT_TRY(conn.execute(sql, id));
    // The book itself goes last, when the rows that refer to it are gone.
    return conn.execute("DELETE FROM books WHERE id = ?", id);
  });
}

}  // namespace

Result<Json> cmd_get_book(const Args& args, AppState& state) {
  std::string id = args.text("id");
  return with_connection(*state.pool, [&](Connection& conn) { return get_book_impl(conn, id); });
}

Result<Json> cmd_list_books(const Args& args, AppState& state) {
  return list_books_impl(*state.pool, args.text("projectId"));
}

Result<Json> cmd_create_book(const Args& args, AppState& state) {
  std::string project_id = args.text("projectId");
  std::string title = args.text("title");
  auto description = args.optional_text("description");
  auto image_url = args.optional_text("imageUrl");
  return create_book_impl(*state.pool, project_id, title, description, image_url);
}

Result<Json> cmd_update_book(const Args& args, AppState& state) {
  BookUpdate update;
  update.id = args.text("id");
  update.title = args.optional_text("title");
  update.description = args.nullable_text("description");
  update.image_url = args.nullable_text("imageUrl");
  return update_book_impl(*state.pool, update);
}

Result<Json> cmd_delete_book(const Args& args, AppState& state) {
  std::string id = args.text("id");
  QT_TRY(delete_book_impl(*state.pool, id));
  return Json(nullptr);
}

}  // namespace qt
