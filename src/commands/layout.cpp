#include "commands/layout.h"

#include "db/rows.h"
#include "lib/clock.h"

namespace qt {
namespace {

// A book's current layout and cover as stored.
struct StoredLayout {
  std::optional<Json> layout;  // none: no row, a NULL column or text that is not JSON
  std::optional<std::string> cover;
};

// nlohmann::json keeps object members in a std::map, whose order is the byte
// order of the keys, so its dump is the stored form.
using SortedJson = nlohmann::json;

Json layout_or_null(const std::optional<Json>& layout) { return layout ? *layout : Json(nullptr); }

Json read_revision_item(const Statement& row) {
  Json item = object_with_room(4);
  append(item, "id", row.text("id"));
  append(item, "name", row.text("name"));
  append(item, "notes", or_null(row.optional_text("notes")));
  append(item, "created_at", row.text("created_at"));
  return item;
}

Json read_revision_detail(const Statement& row) {
  Json detail = object_with_room(6);
  append(detail, "id", row.text("id"));
  append(detail, "name", row.text("name"));
  append(detail, "layoutSettings", layout_or_null(parse_layout_text(row.optional_text("layout_settings"))));
  append(detail, "coverImageUrl", or_null(row.optional_text("cover_image_url")));
  append(detail, "notes", or_null(row.optional_text("notes")));
  append(detail, "createdAt", row.text("created_at"));
  return detail;
}

}  // namespace

std::string layout_text(const Json& value) { return SortedJson(value).dump(); }

std::optional<Json> parse_layout_text(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  // A restored file may hold text nested too deep for the reply's walk: the bounded parse.
  return parse_stored_json(*text);
}

namespace {

// The book's layout and cover; both none when the book has no row.
Result<StoredLayout> get_book_layout_settings_impl(Connection& conn, const std::string& book_id) {
  QT_TRY_ASSIGN(Statement stmt,
                conn.prepare("SELECT layout_settings, cover_image_url FROM book_layout_settings WHERE book_id = ?"));
  stmt.bind(1, book_id);
  QT_TRY_ASSIGN(bool found, stmt.step());
  if (!found) return StoredLayout{};
  return StoredLayout{parse_layout_text(stmt.optional_text("layout_settings")), stmt.optional_text("cover_image_url")};
}

// The `BookRevisionDetail` of one revision, or the missing-row text.
Result<Json> get_book_revision_impl(Connection& conn, const std::string& revision_id) {
  QT_TRY_ASSIGN(Statement stmt, conn.prepare("SELECT id, name, notes, layout_settings, cover_image_url, created_at "
                                             "FROM book_revisions WHERE id = ?"));
  stmt.bind(1, revision_id);
  return read_one(stmt, read_revision_detail);
}

// Inserts or replaces the book's row: layout (NULL when none), cover, updated_at.
// A book that does not exist fails at the foreign key.
Result<void> save_book_layout_settings_impl(Connection& conn, const std::string& book_id, const Json* layout,
                                            const std::optional<std::string>& cover) {
  std::optional<std::string> text;
  if (layout != nullptr) text = layout_text(*layout);
  return conn.execute(
      "INSERT INTO book_layout_settings (book_id, layout_settings, cover_image_url, updated_at) VALUES (?, ?, ?, ?) "
      "ON CONFLICT(book_id) DO UPDATE SET layout_settings = excluded.layout_settings, "
      "cover_image_url = excluded.cover_image_url, updated_at = excluded.updated_at",
      book_id, text, cover, now_timestamp());
}

}  // namespace

Result<Json> cmd_get_book_layout_settings(const Args& args, AppState& state) {
  std::string book_id = args.text("bookId");
  return with_connection(*state.pool, [&](Connection& conn) -> Result<Json> {
    QT_TRY_ASSIGN(StoredLayout stored, get_book_layout_settings_impl(conn, book_id));
    Json reply = object_with_room(2);
    append(reply, "layoutSettings", layout_or_null(stored.layout));
    append(reply, "coverImageUrl", or_null(stored.cover));
    return reply;
  });
}

Result<Json> cmd_save_book_layout_settings(const Args& args, AppState& state) {
  std::string book_id = args.text("bookId");
  const Json* layout = args.optional_value("layoutSettings");
  auto cover = args.optional_text("coverImageUrl");
  return with_connection(*state.pool, [&](Connection& conn) -> Result<Json> {
    QT_TRY(save_book_layout_settings_impl(conn, book_id, layout, cover));
    return Json(nullptr);
  });
}

Result<Json> cmd_list_book_revisions(const Args& args, AppState& state) {
  std::string book_id = args.text("bookId");
  return with_connection(*state.pool, [&](Connection& conn) -> Result<Json> {
    // Revisions made within one clock tick keep the order they were made in.
    QT_TRY_ASSIGN(Statement stmt, conn.prepare("SELECT id, name, notes, created_at FROM book_revisions "
                                               "WHERE book_id = ? ORDER BY created_at DESC, rowid DESC"));
    stmt.bind(1, book_id);
    return read_array(stmt, read_revision_item);
  });
}

Result<Json> cmd_create_book_revision(const Args& args, AppState& state) {
  std::string book_id = args.text("bookId");
  std::string name = args.text("name");
  auto notes = args.optional_text("notes");
  return write_transaction(*state.pool, [&](Connection& conn) -> Result<Json> {
    QT_TRY_ASSIGN(StoredLayout current, get_book_layout_settings_impl(conn, book_id));
    std::optional<std::string> text;
    if (current.layout) text = layout_text(*current.layout);
    std::string id = new_uuid();
    std::string created_at = now_timestamp();
    QT_TRY(
        conn.execute("INSERT INTO book_revisions (id, book_id, name, notes, layout_settings, cover_image_url, "
                     "created_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
                     id, book_id, name, notes, text, current.cover, created_at));
    Json item = object_with_room(4);
    append(item, "id", std::move(id));
    append(item, "name", std::move(name));
    append(item, "notes", or_null(notes));
    append(item, "created_at", std::move(created_at));
    return item;
  });
}

Result<Json> cmd_get_book_revision(const Args& args, AppState& state) {
  std::string revision_id = args.text("revisionId");
  return with_connection(*state.pool, [&](Connection& conn) { return get_book_revision_impl(conn, revision_id); });
}

Result<Json> cmd_restore_book_revision(const Args& args, AppState& state) {
  std::string book_id = args.text("bookId");
  std::string revision_id = args.text("revisionId");
  return write_transaction(*state.pool, [&](Connection& conn) -> Result<Json> {
    QT_TRY_ASSIGN(Json revision, get_book_revision_impl(conn, revision_id));
    // A revision without a layout writes the text null, not NULL.
    const Json& layout = revision.at("layoutSettings");
    std::optional<std::string> cover;
    if (const Json& stored = revision.at("coverImageUrl"); stored.is_string()) cover = stored.get<std::string>();
    QT_TRY(save_book_layout_settings_impl(conn, book_id, &layout, cover));
    Json reply = object_with_room(3);
    append(reply, "ok", true);
    append(reply, "layoutSettings", layout);
    append(reply, "coverImageUrl", or_null(cover));
    return reply;
  });
}

Result<Json> cmd_delete_book_revision(const Args& args, AppState& state) {
  std::string revision_id = args.text("revisionId");
  return with_connection(*state.pool, [&](Connection& conn) -> Result<Json> {
    QT_TRY(conn.execute("DELETE FROM book_revisions WHERE id = ?", revision_id));
    return Json(nullptr);
  });
}

}  // namespace qt
