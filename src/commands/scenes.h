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
#include <vector>

#include "lib/dispatch.h"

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

// Removes the scene and every row that refers to it by foreign key, children
// first (links, revisions, perspectives with their links, then the row). Runs
// seven statements on `conn`: call it inside a write transaction. An unknown id
// deletes nothing and succeeds. Canvas cards and connections are left alone.
Result<void> delete_scene_impl(Connection& conn, const std::string& id);

Result<Json> cmd_list_scenes(const Args& args, AppState& state);
Result<Json> cmd_list_project_scenes(const Args& args, AppState& state);
Result<Json> cmd_delete_scene(const Args& args, AppState& state);

}  // namespace qt
