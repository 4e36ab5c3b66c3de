// Perspectives: further versions of a scene, each placed in a book and chapter
// of its own with its own title, text and properties, plus their links to
// characters and places of the story bible.
//
// Threading: free functions; those taking a Connection run on the caller's
// connection (inside the caller's transaction, when there is one).
#pragma once

#include <string>

#include "commands/command.h"

namespace qt {

// The `Perspective` record (16 keys, no text) of a row read by the perspective query.
// Writes the row's record (the same keys and values read_perspective gives).
void write_perspective(const Statement& row, JsonOut& out);
Json read_perspective(const Statement& row);

// One perspective joined to its book and chapter, or the missing-row text
// (also when its book or chapter no longer exists).
Result<Json> load_perspective(Connection& conn, const std::string& id);

Result<Json> cmd_list_perspectives(const Args& args, AppState& state);
Result<Json> cmd_get_perspective(const Args& args, AppState& state);
Result<Json> cmd_create_perspective(const Args& args, AppState& state);
Result<Json> cmd_update_perspective(const Args& args, AppState& state);
// Removes the perspective's links and revisions, then the row; an unknown id changes nothing.
Result<Json> cmd_delete_perspective(const Args& args, AppState& state);

// Links: assigning an existing pair changes nothing; ids that name no row fail
// on the foreign key. Removing a missing link changes nothing. All answer null.
Result<Json> cmd_assign_character_to_perspective(const Args& args, AppState& state);
Result<Json> cmd_unassign_character_from_perspective(const Args& args, AppState& state);
Result<Json> cmd_assign_place_to_perspective(const Args& args, AppState& state);
Result<Json> cmd_unassign_place_from_perspective(const Args& args, AppState& state);

}  // namespace qt
