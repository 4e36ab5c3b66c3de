// Chapters: the level between a book and its scenes. Scenes follow their
// chapter when it moves to another book.
#pragma once

#include "commands/command.h"

namespace qt {

// The `Chapter` record (with its book's title) of the row under the cursor.
// Writes the row's record (the same keys and values read_chapter gives).
void write_chapter(const Statement& row, JsonOut& out);
Json read_chapter(const Statement& row);

Result<Json> cmd_get_chapter(const Args& args, AppState& state);
Result<Json> cmd_list_chapters(const Args& args, AppState& state);
Result<Json> cmd_create_chapter(const Args& args, AppState& state);
Result<Json> cmd_update_chapter(const Args& args, AppState& state);
Result<Json> cmd_delete_chapter(const Args& args, AppState& state);
Result<Json> cmd_reparent_chapter(const Args& args, AppState& state);

}  // namespace qt
