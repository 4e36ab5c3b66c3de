// Books: the first level below a project. A book's chapters, their scenes and
// everything hanging on them go with it when it is deleted.
#pragma once

#include "commands/command.h"

namespace qt {

// The `Book` record of the row under the statement's cursor.
// Writes the row's record (the same keys and values read_book gives).
void write_book(const Statement& row, JsonOut& out);
Json read_book(const Statement& row);

Result<Json> cmd_get_book(const Args& args, AppState& state);
Result<Json> cmd_list_books(const Args& args, AppState& state);
Result<Json> cmd_create_book(const Args& args, AppState& state);
Result<Json> cmd_update_book(const Args& args, AppState& state);
Result<Json> cmd_delete_book(const Args& args, AppState& state);

}  // namespace qt
