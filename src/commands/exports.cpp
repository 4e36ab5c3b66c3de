#include "commands/exports.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "db/rows.h"

namespace qt {
namespace {

Error unexpected_null(std::string_view column) {
  return Error{"error occurred while decoding column \"" + std::string(column) + "\": unexpected null"};
}

// Required columns are read strictly: another tool may have left a NULL there,
// and reading it as 0 or "" would put a wrong book into an export.
Result<std::string> required_text(const Statement& row, std::string_view column) {
  if (row.is_null(column)) return unexpected_null(column);
  return row.text(column);
}

Result<std::int64_t> required_integer(const Statement& row, std::string_view column) {
  if (row.is_null(column)) return unexpected_null(column);
  return row.integer(column);
}

Result<Json> read_book(const Statement& row) {
  Json book = object_with_room(3);
  QT_TRY_ASSIGN(std::string id, required_text(row, "id"));
  QT_TRY_ASSIGN(std::string title, required_text(row, "title"));
  append(book, "id", std::move(id));
  append(book, "title", std::move(title));
  append(book, "description", or_null(row.optional_text("description")));
  return book;
}

Result<Json> read_chapter(const Statement& row) {
  Json chapter = object_with_room(5);
  QT_TRY_ASSIGN(std::string id, required_text(row, "id"));
  QT_TRY_ASSIGN(std::string title, required_text(row, "title"));
  QT_TRY_ASSIGN(std::int64_t sequence, required_integer(row, "sequence"));
  append(chapter, "id", std::move(id));
  append(chapter, "title", std::move(title));
  append(chapter, "sequence", sequence);
  append(chapter, "image_url", or_null(row.optional_text("image_url")));
  return chapter;
}

Result<Json> read_scene(const Statement& row) {
  Json scene = object_with_room(5);
  QT_TRY_ASSIGN(std::string id, required_text(row, "id"));
  QT_TRY_ASSIGN(std::string title, required_text(row, "title"));
  QT_TRY_ASSIGN(std::int64_t sequence, required_integer(row, "sequence"));
  QT_TRY_ASSIGN(std::int64_t words, required_integer(row, "word_count"));
  append(scene, "id", std::move(id));
  append(scene, "title", std::move(title));
  append(scene, "content", or_null(row.optional_text("content")));
  append(scene, "sequence", sequence);
  append(scene, "word_count", words);
  return scene;
}

// Every row of `stmt` through a reader that may refuse it.
template <class Read>
Result<Json> read_rows(Statement& stmt, Read&& read) {
  Json rows = Json::array();
  for (;;) {
    QT_TRY_ASSIGN(bool row, stmt.step());
    if (!row) return rows;
    QT_TRY_ASSIGN(Json record, read(stmt));
    rows.push_back(std::move(record));
  }
}

// The `ExportData` of the book. An unknown book fails with the missing-row
// text; a NULL in a required column (id, title, sequence, word_count) fails
// the whole call with a text naming the column.
Result<Json> get_export_data_impl(Pool& pool, const std::string& book_id) {
  return read_transaction(pool, [&](Connection& conn) -> Result<Json> {
    QT_TRY_ASSIGN(Statement book_stmt, conn.prepare("SELECT id, title, description FROM books WHERE id = ?"));
    book_stmt.bind(1, book_id);
    QT_TRY_ASSIGN(bool found, book_stmt.step());
    if (!found) return Error{kMissingRowText};
    QT_TRY_ASSIGN(Json book, read_book(book_stmt));

    // Ties in sequence keep the order the rows were written in, whichever index a read goes through.
    QT_TRY_ASSIGN(Statement chapter_stmt, conn.prepare("SELECT id, title, sequence, image_url FROM chapters "
                                                       "WHERE book_id = ? ORDER BY sequence, rowid"));
    chapter_stmt.bind(1, book_id);
    QT_TRY_ASSIGN(Json chapters, read_rows(chapter_stmt, read_chapter));

    for (Json& chapter : chapters) {
      // Taken from the connection's cache each time; handing it back resets it for the next chapter.
      QT_TRY_ASSIGN(Statement scene_stmt, conn.prepare("SELECT id, title, content, sequence, word_count FROM scenes "
                                                       "WHERE chapter_id = ? ORDER BY sequence, rowid"));
      scene_stmt.bind(1, chapter.at("id").get_ref<const std::string&>());
      QT_TRY_ASSIGN(Json scenes, read_rows(scene_stmt, read_scene));
      append(chapter, "scenes", std::move(scenes));
    }

    Json data = object_with_room(2);
    append(data, "book", std::move(book));
    append(data, "chapters", std::move(chapters));
    return data;
  });
}

}  // namespace

Result<Json> cmd_get_export_data(const Args& args, AppState& state) {
  std::string book_id = args.text("bookId");
  return get_export_data_impl(*state.pool, book_id);
}

}  // namespace qt
