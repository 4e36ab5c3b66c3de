// The whole-project canvas read: the fourteen lists of a project (its books,
// chapters, scenes, characters, places, notes, frames, card positions and
// lines, the scenes' and perspectives' links and the perspectives), written
// as they are read.
//
// Threading: free functions on the shared pool; the read runs in one read
// transaction, so the lists show one state.
#pragma once

#include <string>

#include "commands/command.h"

namespace qt {

// Writes the project's canvas data (the fourteen lists, in one read
// transaction) to `out`; the database's text on failure, `out` then unfinished.
Result<void> write_canvas_data(Pool& pool, const std::string& project_id, JsonOut& out);

Result<WrittenJson> cmd_fetch_canvas_data(const Args& args, AppState& state);

}  // namespace qt
