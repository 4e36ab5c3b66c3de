// Scene commands beside scenes.h: the scene detail read, the links between
// scenes and the characters and places in them, and the plain text save.
//
// Link tables: scene_characters (scene_id, character_id) and scene_places
// (scene_id, place_id), each pair the primary key, both ends foreign keys.
// Nothing ties the two ends to one project.
//
// Threading: free functions on the shared pool; the detail read runs in one
// read transaction and the text save in one write transaction.
#pragma once

#include "commands/command.h"

namespace qt {

Result<Json> cmd_get_scene(const Args& args, AppState& state);
Result<Json> cmd_assign_character_to_scene(const Args& args, AppState& state);
Result<Json> cmd_unassign_character_from_scene(const Args& args, AppState& state);
Result<Json> cmd_assign_place_to_scene(const Args& args, AppState& state);
Result<Json> cmd_unassign_place_from_scene(const Args& args, AppState& state);
Result<Json> cmd_save_scene_content(const Args& args, AppState& state);

}  // namespace qt
