/*
 * Answers the place commands by turning arguments into SQL on the places table and rows into JSON
 * records. A command function unpacks its arguments, then hands them to a helper that borrows a
 * pooled connection; deletion alone opens a write transaction, because it spans three tables.
 * Reads go through one record writer, so a listed place and a fetched one have the same keys.
 * Updates answer with the row read back, while creation answers from the values it has just bound.
 */
#include "commands/places.h"

#include <array>
#include <optional>
#include <string>

#include "db/rows.h"
#include "db/update.h"
#include "lib/clock.h"

namespace qt {
namespace {

// An optional text that was not given is stored as NULL, so creation needs no distinction between
// absent and null, unlike PlaceUpdate.
struct NewPlace {
  std::string project_id;
  std::string name;
  std::optional<std::string> description;
  std::optional<std::string> atmosphere;
  std::optional<std::string> image_url;
};

// The name is a plain optional: absent leaves the column alone, and there is no way to ask for
// null. The other texts are Nullable, so clearing a column can be told apart from not mentioning
// it.
struct PlaceUpdate {
  std::string id;
  std::optional<std::string> name;
  Nullable<std::string> description;
  Nullable<std::string> atmosphere;
  Nullable<std::string> image_url;
};

// Link rows go before the place row, so no step leaves a link naming a place that is gone. The
// loop in delete_place_impl binds the same id to every statement, so an entry added here must take
// exactly one parameter, the place id.
constexpr std::array<const char*, 3> kDeletePlaceStatements{
    "DELETE FROM scene_places WHERE place_id = ?",
    "DELETE FROM perspective_places WHERE place_id = ?",
    "DELETE FROM places WHERE id = ?",
};

}  // namespace

// The 8 given to begin_object is the number of fields written below; adding or dropping a field
// means changing both. Columns are looked up by name, which is why the queries can use SELECT *
// without depending on column order.
void write_place(const Statement& row, JsonOut& out) {
  out.begin_object(8);
  out.field("id", row.view("id"));
  out.field("project_id", row.view("project_id"));
  out.field("name", row.view("name"));
  out.field("description", row.optional_view("description"));
  out.field("atmosphere", row.optional_view("atmosphere"));
  out.field("image_url", row.optional_view("image_url"));
  out.field("created_at", row.view("created_at"));
  out.field("updated_at", row.view("updated_at"));
  out.end_object();
}

// Builds the tree from write_place instead of listing the fields again, so the two forms of the
// record cannot drift apart.
Json read_place(const Statement& row) { return tree_of(row, write_place); }

namespace {

// One place by id, or the missing-row text.
Result<Json> get_place_impl(Connection& conn, const std::string& id) {
  QT_TRY_ASSIGN(Statement stmt, conn.prepare("SELECT * FROM places WHERE id = ?"));
  stmt.bind(1, id);
  return read_one(stmt, read_place);
}

// The project's places by name (byte order); empty for an unknown project.
Result<Json> list_places_impl(Pool& pool, const std::string& project_id) {
  return with_connection(pool, [&](Connection& conn) -> Result<Json> {
    // Places sharing a name are ordered by rowid, which keeps the list stable between calls.
    QT_TRY_ASSIGN(Statement stmt,
                  conn.prepare("SELECT * FROM places WHERE project_id = ? ORDER BY name ASC, rowid ASC"));
    stmt.bind(1, project_id);
    return read_array(stmt, read_place);
  });
}

// Inserts the place and answers it from the bound values.
Result<Json> create_place_impl(Pool& pool, const NewPlace& place) {
  std::string id = new_uuid();
  std::string timestamp = now_timestamp();
  QT_TRY(with_connection(pool, [&](Connection& conn) {
    return conn.execute(
        "INSERT INTO places (id, project_id, name, description, atmosphere, image_url, created_at, updated_at) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
        id, place.project_id, place.name, place.description, place.atmosphere, place.image_url, timestamp, timestamp);
  }));
  // Reached only when the insert succeeded. This record is written out by hand, so a key added to
  // write_place has to be added here too.
  Json result = Json::object();
  result["id"] = id;
  result["project_id"] = place.project_id;
  result["name"] = place.name;
  result["description"] = or_null(place.description);
  result["atmosphere"] = or_null(place.atmosphere);
  result["image_url"] = or_null(place.image_url);
  result["created_at"] = timestamp;
  result["updated_at"] = timestamp;
  return result;
}

// Sets updated_at and the given fields, then reads back (missing-row text for an unknown id).
Result<Json> update_place_impl(Pool& pool, const PlaceUpdate& update) {
  UpdateSet set(now_timestamp());
  set.set_given("name", update.name);
  set.set_given("description", update.description);
  set.set_given("atmosphere", update.atmosphere);
  set.set_given("image_url", update.image_url);
  return with_connection(pool, [&](Connection& conn) -> Result<Json> {
    // The update runs first and on the same connection, so the read below sees the new values and
    // the new updated_at.
    QT_TRY(set.run(conn, "places", update.id));
    return get_place_impl(conn, update.id);
  });
}

// Removes its scene and perspective links and the row, in one transaction.
Result<void> delete_place_impl(Pool& pool, const std::string& id) {
  return write_transaction(pool, [&](Connection& conn) -> Result<void> {
    for (const char* sql : kDeletePlaceStatements) QT_TRY(conn.execute(sql, id));
    return {};
  });
}

}  // namespace

Result<Json> cmd_list_places(const Args& args, AppState& state) {
  return list_places_impl(*state.pool, args.text("projectId"));
}

Result<Json> cmd_get_place(const Args& args, AppState& state) {
  std::string id = args.text("id");
  return with_connection(*state.pool, [&](Connection& conn) { return get_place_impl(conn, id); });
}

Result<Json> cmd_create_place(const Args& args, AppState& state) {
  NewPlace place;
  place.project_id = args.text("projectId");
  place.name = args.text("name");
  place.description = args.optional_text("description");
  place.atmosphere = args.optional_text("atmosphere");
  place.image_url = args.optional_text("imageUrl");
  return create_place_impl(*state.pool, place);
}

// The request uses imageUrl where the column is image_url. Name is read with optional_text and the
// rest with nullable_text, matching the field types of PlaceUpdate.
Result<Json> cmd_update_place(const Args& args, AppState& state) {
  PlaceUpdate update;
  update.id = args.text("id");
  update.name = args.optional_text("name");
  update.description = args.nullable_text("description");
  update.atmosphere = args.nullable_text("atmosphere");
  update.image_url = args.nullable_text("imageUrl");
  return update_place_impl(*state.pool, update);
}

Result<Json> cmd_delete_place(const Args& args, AppState& state) {
  std::string id = args.text("id");
  QT_TRY(delete_place_impl(*state.pool, id));
  return Json(nullptr);
}

}  // namespace qt
