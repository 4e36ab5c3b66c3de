// Books: the first level below a project. A book's chapters, their scenes and
// everything hanging on them go with it when it is deleted.
#pragma once

#include <optional>
#include <string>

#include "commands/command.h"

namespace qt {

struct BookUpdate {
  std::string id;
  std::optional<std::string> title;
  Nullable<std::string> description;
  Nullable<std::string> image_url;
};

// The `Book` record of the row under the statement's cursor.
Json read_book(const Statement& row);

// One book by id, or the missing-row text.
Result<Json> get_book_impl(Connection& conn, const std::string& id);
Result<Json> list_books_impl(Pool& pool, const std::string& project_id);
// Appends a book after the project's largest sequence; returns it without reading back.
Result<Json> create_book_impl(Pool& pool, const std::string& project_id, const std::string& title,
                              const std::optional<std::string>& description,
                              const std::optional<std::string>& image_url);
Result<Json> update_book_impl(Pool& pool, const BookUpdate& update);
// Removes the book and every row that refers to it, in one transaction.
Result<void> delete_book_impl(Pool& pool, const std::string& id);

Result<Json> cmd_get_book(const Args& args, AppState& state);
Result<Json> cmd_list_books(const Args& args, AppState& state);
Result<Json> cmd_create_book(const Args& args, AppState& state);
Result<Json> cmd_update_book(const Args& args, AppState& state);
Result<Json> cmd_delete_book(const Args& args, AppState& state);

}  // namespace qt
