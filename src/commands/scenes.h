// Scenes: the unit of writing, one titled piece of a chapter with its text,
// its place in the chapter's order and a few descriptive properties.
//
// Threading: free functions; the ones taking a Connection run on the caller's
// connection (and so inside the caller's transaction, when there is one).
// Handlers take their own connection from the pool in AppState.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "commands/command.h"

namespace qt {

// Every column of `scenes` with its chapter's title and its book's title and id.
// Callers append their own WHERE / ORDER BY clause.
inline constexpr const char* kSceneQuery =
    "SELECT s.*, c.title AS chapter_title, b.title AS book_title, b.id AS book_id\n"
    "FROM scenes s\n"
    "JOIN chapters c ON s.chapter_id = c.id\n"
    "JOIN books b ON c.book_id = b.id";

// The `Scene` record (17 keys in their fixed order, nulls written) of the row
// under the cursor of a statement built on kSceneQuery. To embed a scene flat,
// start the enclosing object from this one and append its own keys after.
// Writes the row's record (the same keys and values read_scene gives).
void write_scene(const Statement& row, JsonOut& out);
Json read_scene(const Statement& row);

// One scene by id, or the missing-row text.
Result<Json> load_scene(Connection& conn, const std::string& id);
// The scenes of a chapter by sequence; an empty array when there are none.
Result<Json> list_scenes(Connection& conn, const std::string& chapter_id);
// Writes every scene of a project in manuscript order (book, chapter, scene
// sequence) as one array; the database's text on failure, `out` then unfinished.
Result<void> write_project_scenes(Connection& conn, const std::string& project_id, JsonOut& out);

// Removes the rows that hang off the scenes `scene_ids` selects (links,
// revisions, perspectives with their links), children first; the scene rows
// stay. `scene_ids` is SQL for those ids with one parameter, bound to
// `owner_id`: "?" for one scene, or a SELECT over a chapter's or a book's
// scenes. Call it inside a write transaction.
Result<void> delete_scene_dependents(Connection& conn, std::string_view scene_ids, const std::string& owner_id);
// Removes the perspective with the rows of the same list that hang off it
// (its links and revisions), children first; the scene stays. Call it inside
// a write transaction. An unknown id deletes nothing and succeeds.
Result<void> delete_perspective_with_dependents(Connection& conn, const std::string& perspective_id);
// The tables delete_scene_dependents() clears, in its order.
std::vector<std::string_view> scene_dependent_tables();

// One element of a resequence request.
struct SceneSequence {
  std::string scene_id;
  std::int64_t sequence = 0;
};

// Decodes the `scenes` argument of a resequence: an array whose elements are
// {scene_id, sequence} objects or [scene_id, sequence] pairs. `repeated` is a
// key the text gave twice inside the value, if any; an object element holding
// it is refused. Throws ArgumentError("scenes", reason) at the first element
// refused.
std::vector<SceneSequence> decode_scene_sequences(const Json& value, const RepeatedKey* repeated = nullptr);

Result<Json> cmd_list_scenes(const Args& args, AppState& state);
Result<WrittenJson> cmd_list_project_scenes(const Args& args, AppState& state);
Result<Json> cmd_create_scene(const Args& args, AppState& state);
Result<Json> cmd_update_scene(const Args& args, AppState& state);
Result<Json> cmd_delete_scene(const Args& args, AppState& state);
Result<Json> cmd_reparent_scene(const Args& args, AppState& state);
Result<Json> cmd_resequence_chapter_scenes(const Args& args, AppState& state);
Result<Json> cmd_split_scene(const Args& args, AppState& state);
Result<Json> cmd_merge_scenes(const Args& args, AppState& state);

}  // namespace qt
