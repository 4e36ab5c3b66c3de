#include "commands/exports.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/rows.h"

namespace qt {
namespace {

Error unexpected_null(std::string_view column) {
  return Error{"error occurred while decoding column \"" + std::string(column) + "\": unexpected null"};
}

// Required columns are read strictly: another tool may have left a NULL there,
// and reading it as 0 or "" would put a wrong book into an export.
Result<std::string_view> required_view(const Statement& row, std::string_view column) {
  std::optional<std::string_view> text = row.optional_view(column);
  if (!text) return unexpected_null(column);
  return *text;
}

Result<std::int64_t> required_integer(const Statement& row, std::string_view column) {
  std::optional<std::int64_t> number = row.optional_integer(column);
  if (!number) return unexpected_null(column);
  return *number;
}

// A chapter's fields, kept while its scenes are read: all chapters are read
// (and checked) before the first scene, as the reply lists them.
struct ExportChapter {
  std::string id;
  std::string title;
  std::int64_t sequence = 0;
  std::optional<std::string> image_url;
};

Result<ExportChapter> read_chapter(const Statement& row) {
  ExportChapter chapter;
  QT_TRY_ASSIGN(std::string_view id, required_view(row, "id"));
  QT_TRY_ASSIGN(std::string_view title, required_view(row, "title"));
  QT_TRY_ASSIGN(chapter.sequence, required_integer(row, "sequence"));
  chapter.id = id;
  chapter.title = title;
  chapter.image_url = row.optional_text("image_url");
  return chapter;
}

Result<void> write_book(const Statement& row, JsonOut& out) {
  QT_TRY_ASSIGN(std::string_view id, required_view(row, "id"));
  QT_TRY_ASSIGN(std::string_view title, required_view(row, "title"));
  out.begin_object(3);
  out.field("id", id);
  out.field("title", title);
  out.field("description", row.optional_view("description"));
  out.end_object();
  return {};
}

Result<void> write_scene(const Statement& row, JsonOut& out) {
  QT_TRY_ASSIGN(std::string_view id, required_view(row, "id"));
  QT_TRY_ASSIGN(std::string_view title, required_view(row, "title"));
  QT_TRY_ASSIGN(std::int64_t sequence, required_integer(row, "sequence"));
  QT_TRY_ASSIGN(std::int64_t words, required_integer(row, "word_count"));
  out.begin_object(5);
  out.field("id", id);
  out.field("title", title);
  out.field("content", row.optional_view("content"));
  out.field("sequence", sequence);
  out.field("word_count", words);
  out.end_object();
  return {};
}

// The `ExportData` of the book, written as it is read.
Result<void> write_export_data_impl(Pool& pool, const std::string& book_id, JsonOut& out) {
  return read_transaction(pool, [&](Connection& conn) -> Result<void> {
    QT_TRY_ASSIGN(Statement book_stmt, conn.prepare("SELECT id, title, description FROM books WHERE id = ?"));
    book_stmt.bind(1, book_id);
    QT_TRY_ASSIGN(bool found, book_stmt.step());
    if (!found) return Error{kMissingRowText};

    out.begin_object(2);
    out.key("book");
    QT_TRY(write_book(book_stmt, out));

    // Ties in sequence keep the order the rows were written in, whichever index a read goes through.
    QT_TRY_ASSIGN(Statement chapter_stmt, conn.prepare("SELECT id, title, sequence, image_url FROM chapters "
                                                       "WHERE book_id = ? ORDER BY sequence, rowid"));
    chapter_stmt.bind(1, book_id);
    std::vector<ExportChapter> chapters;
    for (;;) {
      QT_TRY_ASSIGN(bool row, chapter_stmt.step());
      if (!row) break;
      QT_TRY_ASSIGN(ExportChapter chapter, read_chapter(chapter_stmt));
      chapters.push_back(std::move(chapter));
    }

    out.key("chapters");
    out.begin_array();
    for (const ExportChapter& chapter : chapters) {
      out.begin_object(5);
      out.field("id", chapter.id);
      out.field("title", chapter.title);
      out.field("sequence", chapter.sequence);
      out.field("image_url", chapter.image_url);
      // Taken from the connection's cache each time; handing it back resets it for the next chapter.
      QT_TRY_ASSIGN(Statement scene_stmt, conn.prepare("SELECT id, title, content, sequence, word_count FROM scenes "
                                                       "WHERE chapter_id = ? ORDER BY sequence, rowid"));
      scene_stmt.bind(1, chapter.id);
      out.key("scenes");
      out.begin_array();
      for (;;) {
        QT_TRY_ASSIGN(bool row, scene_stmt.step());
        if (!row) break;
        QT_TRY(write_scene(scene_stmt, out));
      }
      out.end_array();
      out.end_object();
    }
    out.end_array();
    out.end_object();
    return {};
  });
}

}  // namespace

Result<void> write_export_data(Pool& pool, const std::string& book_id, JsonOut& out) {
  return write_export_data_impl(pool, book_id, out);
}

Result<WrittenJson> cmd_get_export_data(const Args& args, AppState& state) {
  std::string book_id = args.text("bookId");
  JsonTextWriter out;
  QT_TRY(write_export_data_impl(*state.pool, book_id, out));
  return out.take();
}

}  // namespace qt
