// Sticky notes and frames: the free-standing items of a project's canvas.
// Where they stand and how large they are is kept by the canvas layout store,
// under the kinds "note" and "frame"; deleting one leaves its card to the next
// layout save.
//
// A note's content is the canvas editor's rich content JSON text, plain text
// for notes a template made, or empty; it is stored as sent.
//
// Threading: free functions on the shared pool; no state of their own.
#pragma once

#include "commands/command.h"

namespace qt {

// The `Note` record of a `notes` row under the cursor; tags parsed into a list
// (anything but a JSON array of strings reads as none), a NULL colour as "yellow".
// Writes the row's record (the same keys and values read_note gives).
void write_note(const Statement& row, JsonOut& out);
Json read_note(const Statement& row);
// The `Frame` record of a `frames` row under the cursor; a NULL colour as "teal".
// Writes the row's record (the same keys and values read_frame gives).
void write_frame(const Statement& row, JsonOut& out);
Json read_frame(const Statement& row);

Result<Json> cmd_create_note(const Args& args, AppState& state);
Result<Json> cmd_update_note(const Args& args, AppState& state);
Result<Json> cmd_delete_note(const Args& args, AppState& state);
Result<Json> cmd_create_frame(const Args& args, AppState& state);
Result<Json> cmd_update_frame(const Args& args, AppState& state);
Result<Json> cmd_delete_frame(const Args& args, AppState& state);

}  // namespace qt
