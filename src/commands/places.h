// Places: the locations of a project's story bible. A place's scene and
// perspective links go with it; canvas cards naming it are left to the canvas.
//
// Threading: free functions; those taking a Connection run on the caller's
// connection (and inside its transaction, when there is one).
#pragma once

#include <optional>
#include <string>

#include "commands/command.h"

namespace qt {

struct NewPlace {
  std::string project_id;
  std::string name;
  std::optional<std::string> description;
  std::optional<std::string> atmosphere;
  std::optional<std::string> image_url;
};

struct PlaceUpdate {
  std::string id;
  std::optional<std::string> name;
  Nullable<std::string> description;
  Nullable<std::string> atmosphere;
  Nullable<std::string> image_url;
};

// The `Place` record of a `places` row under the cursor.
Json read_place(const Statement& row);

// One place by id, or the missing-row text.
Result<Json> get_place_impl(Connection& conn, const std::string& id);
// The project's places by name (byte order); empty for an unknown project.
Result<Json> list_places_impl(Pool& pool, const std::string& project_id);
// Inserts the place and answers it from the bound values.
Result<Json> create_place_impl(Pool& pool, const NewPlace& place);
// Sets updated_at and the given fields, then reads back (missing-row text for an unknown id).
Result<Json> update_place_impl(Pool& pool, const PlaceUpdate& update);
// Removes its scene and perspective links and the row, in one transaction.
Result<void> delete_place_impl(Pool& pool, const std::string& id);

Result<Json> cmd_list_places(const Args& args, AppState& state);
Result<Json> cmd_get_place(const Args& args, AppState& state);
Result<Json> cmd_create_place(const Args& args, AppState& state);
Result<Json> cmd_update_place(const Args& args, AppState& state);
Result<Json> cmd_delete_place(const Args& args, AppState& state);

}  // namespace qt
