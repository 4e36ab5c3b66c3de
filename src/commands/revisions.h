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

// The `RevisionDetail` of one revision, or the missing-row text.
Result<Json> get_revision_impl(Connection& conn, const std::string& id);

// The scene's own revisions, or that perspective's, newest first.
Result<Json> list_revisions_impl(Pool& pool, const std::string& scene_id,
                                 const std::optional<std::string>& perspective_id);
// Skips when the scene's newest automatic revision has the same hash;
// otherwise stores one and keeps the newest 30 automatic ones of the scene.
Result<Json> create_auto_revision_impl(Pool& pool, const std::string& scene_id, const std::string& content_hash,
                                       const std::optional<std::string>& perspective_id);
Result<Json> create_manual_revision_impl(Pool& pool, const std::string& scene_id,
                                         const std::optional<std::string>& label,
                                         const std::optional<std::string>& perspective_id);
// Takes a "Before restore" point of the same target, then writes the revision's
// title and text back; returns {scene, restore_point_id}. A revision of another
// scene fails with "Revision does not belong to this scene" and writes nothing.
Result<Json> restore_revision_impl(Pool& pool, const std::string& scene_id, const std::string& revision_id);

Result<Json> cmd_list_revisions(const Args& args, AppState& state);
Result<Json> cmd_get_revision(const Args& args, AppState& state);
Result<Json> cmd_create_auto_revision(const Args& args, AppState& state);
Result<Json> cmd_create_manual_revision(const Args& args, AppState& state);
Result<Json> cmd_restore_revision(const Args& args, AppState& state);

}  // namespace qt
