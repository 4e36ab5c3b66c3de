// Scene revisions: copies of the title and text of a scene, or of one of its
// perspectives, taken automatically (by content hash), by hand, or as a
// restore point just before a restore. Rows are never changed once written.
//
// Threading: free functions; those taking a Connection run on the caller's
// connection (inside the caller's transaction, when there is one).
#pragma once

#include <optional>
#include <string>

#include "commands/command.h"

namespace qt {

// Stores one revision of the current title and text of the scene, or of the
// perspective when one is given, and returns its new id. Fails with the
// missing-row text when the scene or perspective does not exist, and with
// "Perspective does not belong to this scene" when it is another scene's.
Result<std::string> snapshot(Connection& conn, const std::string& scene_id,
                             const std::optional<std::string>& perspective_id, const std::string& type,
                             const std::optional<std::string>& label, const std::optional<std::string>& content_hash);

Result<Json> cmd_list_revisions(const Args& args, AppState& state);
Result<Json> cmd_get_revision(const Args& args, AppState& state);
Result<Json> cmd_create_auto_revision(const Args& args, AppState& state);
Result<Json> cmd_create_manual_revision(const Args& args, AppState& state);
Result<Json> cmd_restore_revision(const Args& args, AppState& state);

}  // namespace qt
