// Perspectives: further versions of a scene, each placed in a book and chapter
// of its own with its own title, text and properties, plus their links to
// characters and places of the story bible.
//
// Threading: free functions; those taking a Connection run on the caller's
// connection (inside the caller's transaction, when there is one).
#pragma once

#include <optional>
#include <string>

#include "commands/command.h"

namespace qt {

struct NewPerspective {
  std::string scene_id;
  std::string book_id;
  std::string chapter_id;
  std::optional<std::string> title;
  std::optional<std::string> pov_character_id;
  std::optional<std::string> mood;
  std::optional<std::string> time_of_day;
  std::optional<std::string> status;
};

// Fields an update supplies; absent ones stay, null clears the clearable ones.
struct PerspectiveUpdate {
  std::string id;
  std::optional<std::string> title;
  std::optional<std::string> content;
  std::optional<std::string> status;
  std::optional<std::string> chapter_id;
  Nullable<std::string> ai_summary;
  Nullable<std::string> pov_character_id;
  Nullable<std::string> mood;
  Nullable<std::string> time_of_day;
};

// The `Perspective` record (16 keys, no text) of a row read by the perspective query.
Json read_perspective(const Statement& row);

// One perspective joined to its book and chapter, or the missing-row text
// (also when its book or chapter no longer exists).
Result<Json> load_perspective(Connection& conn, const std::string& id);

// The scene's perspectives by sequence; an empty array when there are none.
Result<Json> list_perspectives_impl(Pool& pool, const std::string& scene_id);
// The record with its text and its linked characters and places, each by name.
Result<Json> get_perspective_impl(Pool& pool, const std::string& id);
// Appends a perspective after the scene's largest sequence (0 for the first),
// status "draft" unless given. A book or chapter that names nothing fails with
// the missing-row text before anything is written; an unknown scene fails on
// the foreign key.
Result<Json> create_perspective_impl(Pool& pool, const NewPerspective& perspective);
// Writes the given fields and returns the record read again. With content the
// words are recounted and the change goes to today's writing session, in the
// same transaction. An unknown id, or a chapter id that names nothing, fails
// with the missing-row text and writes nothing.
Result<Json> update_perspective_impl(Pool& pool, const PerspectiveUpdate& update);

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
