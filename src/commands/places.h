// Places: the locations of a project's story bible. A place's scene and
// perspective links go with it; canvas cards naming it are left to the canvas.
//
// Threading: free functions; those taking a Connection run on the caller's
// connection (and inside its transaction, when there is one).
#pragma once

#include "commands/command.h"

namespace qt {

// The `Place` record of a `places` row under the cursor.
// Writes the row's record (the same keys and values read_place gives).
void write_place(const Statement& row, JsonOut& out);
Json read_place(const Statement& row);

Result<Json> cmd_list_places(const Args& args, AppState& state);
Result<Json> cmd_get_place(const Args& args, AppState& state);
Result<Json> cmd_create_place(const Args& args, AppState& state);
Result<Json> cmd_update_place(const Args& args, AppState& state);
Result<Json> cmd_delete_place(const Args& args, AppState& state);

}  // namespace qt
