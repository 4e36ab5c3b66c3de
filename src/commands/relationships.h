// Character relationships: typed, directed links from a source character to a
// target character, stored once from the source's side. Every read joins both
// characters' current names.
//
// Threading: free functions on the shared pool; no state of their own.
#pragma once

#include "commands/command.h"

namespace qt {

Result<Json> cmd_list_character_relationships(const Args& args, AppState& state);
Result<Json> cmd_create_character_relationship(const Args& args, AppState& state);
Result<Json> cmd_update_character_relationship(const Args& args, AppState& state);
Result<Json> cmd_delete_character_relationship(const Args& args, AppState& state);

}  // namespace qt
