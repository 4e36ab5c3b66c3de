// The whole-project canvas read, the scene detail read, the links between
// scenes and the characters and places in them, and the plain text save.
//
// Link tables: scene_characters (scene_id, character_id) and scene_places
// (scene_id, place_id), each pair the primary key, both ends foreign keys.
// Nothing ties the two ends to one project.
//
// Threading: free functions on the shared pool; multi-statement reads run in
// one read transaction and the text save in one write transaction.
#pragma once

#include <optional>
#include <string>

#include "commands/command.h"

namespace qt {

// The fourteen lists of a project, in their fixed key order, read in one
// snapshot. An unknown project gives fourteen empty lists; nothing checks
// whether the project exists or is marked deleted.
Result<Json> fetch_canvas_data_impl(Pool& pool, const std::string& project_id);

// The scene's 17 `Scene` keys, then `characters` {id, name, role} and `places`
// {id, name}, each by name; missing-row text for an unknown scene.
Result<Json> get_scene_impl(Pool& pool, const std::string& scene_id);

// Replaces the scene's text (and title, when given), recounts its words and
// records the change in today's writing session, in one transaction. An
// unknown scene records nothing, changes nothing and succeeds.
Result<void> save_scene_content_impl(Pool& pool, const std::string& scene_id, const std::string& content,
                                     const std::optional<std::string>& title);

Result<Json> cmd_fetch_canvas_data(const Args& args, AppState& state);
Result<Json> cmd_get_scene(const Args& args, AppState& state);
Result<Json> cmd_assign_character_to_scene(const Args& args, AppState& state);
Result<Json> cmd_unassign_character_from_scene(const Args& args, AppState& state);
Result<Json> cmd_assign_place_to_scene(const Args& args, AppState& state);
Result<Json> cmd_unassign_place_from_scene(const Args& args, AppState& state);
Result<Json> cmd_save_scene_content(const Args& args, AppState& state);

}  // namespace qt
