// Scenes: the unit of writing, one titled piece of a chapter with its text,
// its place in the chapter's order and a few descriptive properties.
//
// Threading: free functions; the ones taking a Connection run on the caller's
// connection (and so inside the caller's transaction, when there is one).
// Handlers take their own connection from the pool in AppState.
#pragma once

#include <cstdint>
#include <optional>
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
Json read_scene(const Statement& row);

// One scene by id, or the missing-row text.
Result<Json> load_scene(Connection& conn, const std::string& id);
// The scenes of a chapter by sequence; an empty array when there are none.
Result<Json> list_scenes(Connection& conn, const std::string& chapter_id);
// Every scene of a project in manuscript order (book, chapter, scene sequence).
Result<Json> list_project_scenes(Connection& conn, const std::string& project_id);

// Removes the rows that hang off the scenes `scene_ids` selects (links,
// revisions, perspectives with their links), children first; the scene rows
// stay. `scene_ids` is SQL for those ids with one parameter, bound to
// `owner_id`: "?" for one scene, or a SELECT over a chapter's or a book's
// scenes. Call it inside a write transaction.
Result<void> delete_scene_dependents(Connection& conn, std::string_view scene_ids, const std::string& owner_id);
// The tables delete_scene_dependents() clears, in its order.
std::vector<std::string_view> scene_dependent_tables();

// Removes the scene with its dependent rows, then the row. Call it inside a
// write transaction. An unknown id deletes nothing and succeeds. Canvas cards
// and connections are left alone.
Result<void> delete_scene_impl(Connection& conn, const std::string& id);

// A new scene: optional fields absent are stored as NULL, status as "draft".
struct NewScene {
  std::string chapter_id;
  std::string title;
  std::optional<std::string> content;
  std::optional<std::string> mood;
  std::optional<std::string> time_of_day;
  std::optional<std::string> status;
  std::optional<std::string> pov_character_id;
  std::optional<std::string> image_url;
};

// The fields an update supplies; absent ones stay, null clears the clearable ones.
struct SceneUpdate {
  std::string id;
  std::optional<std::string> title;
  std::optional<std::string> content;
  std::optional<std::string> status;
  Nullable<std::string> mood;
  Nullable<std::string> time_of_day;
  Nullable<std::string> pov_character_id;
  Nullable<std::string> ai_summary;
  Nullable<std::string> image_url;
};

// One element of a resequence request.
struct SceneSequence {
  std::string scene_id;
  std::int64_t sequence = 0;
};

// Appends the scene after the chapter's largest sequence (0 in an empty
// chapter) and returns it built from the stored values (join fields null).
// A chapter id that names nothing fails on the foreign key.
Result<Json> create_scene_impl(Pool& pool, const NewScene& scene);
// Writes the given fields. With content: the word count is recounted and the
// change against the stored count is added to today's writing session, in the
// same transaction. An unknown id changes and records nothing.
Result<void> update_scene_impl(Pool& pool, const SceneUpdate& update);
// Moves the scene after the target chapter's largest sequence (1 when empty);
// returns {scene}. Unknown scene: missing-row text; unknown chapter: foreign key.
Result<Json> reparent_scene_impl(Pool& pool, const std::string& scene_id, const std::string& target_chapter_id);
// Stores each element's sequence for scenes of that chapter, as sent; returns
// {message, count}. Elements naming other scenes change nothing but count.
Result<Json> resequence_chapter_scenes_impl(Pool& pool, const std::string& chapter_id,
                                            const std::vector<SceneSequence>& scenes);
// Keeps the first `paragraph_index` paragraphs and moves the rest into a new
// scene right after it; returns {original_scene, new_scene}. An index outside
// 1..n-1 fails with "paragraph_index must be between 1 and {m}".
Result<Json> split_scene_impl(Pool& pool, const std::string& scene_id, std::int64_t paragraph_index);
// Appends the target's text to the scene, takes over its links and deletes it
// with its card and connections; returns {scene, deleted_scene_id}. Scenes of
// different chapters, or a scene merged with itself, are refused unchanged.
Result<Json> merge_scenes_impl(Pool& pool, const std::string& scene_id, const std::string& target_scene_id);

// Decodes the `scenes` argument of a resequence: an array whose elements are
// {scene_id, sequence} objects or [scene_id, sequence] pairs. `repeated` is a
// key the text gave twice inside the value, if any; an object element holding
// it is refused. Throws ArgumentError("scenes", reason) at the first element
// refused.
std::vector<SceneSequence> decode_scene_sequences(const Json& value, const RepeatedKey* repeated = nullptr);

Result<Json> cmd_list_scenes(const Args& args, AppState& state);
Result<Json> cmd_list_project_scenes(const Args& args, AppState& state);
Result<Json> cmd_create_scene(const Args& args, AppState& state);
Result<Json> cmd_update_scene(const Args& args, AppState& state);
Result<Json> cmd_delete_scene(const Args& args, AppState& state);
Result<Json> cmd_reparent_scene(const Args& args, AppState& state);
Result<Json> cmd_resequence_chapter_scenes(const Args& args, AppState& state);
Result<Json> cmd_split_scene(const Args& args, AppState& state);
Result<Json> cmd_merge_scenes(const Args& args, AppState& state);

}  // namespace qt
