/*
 * Serves the commands for directed links between two characters. Reads share one query that joins
 * the characters table twice, once for the source and once for the target, so the answered names
 * come from the characters themselves and are not stored with the link. Creating and updating both
 * write first and then read the row back through that query on the same connection, which is how
 * the names get into their answers. Deleting needs a single statement and answers null.
 */
#include "commands/relationships.h"

#include <optional>
#include <string>

#include "db/rows.h"
#include "db/update.h"
#include "lib/clock.h"

namespace qt {
namespace {

// The two character ids are left out, so an update cannot move a relationship to other characters.
// Type can be replaced but not cleared; description can also be set to null.
struct RelationshipUpdate {
  std::string id;
  std::optional<std::string> type;
  Nullable<std::string> description;
};

// Here c1 is the source and c2 the target; the aliases are needed because both names come from the
// same column of the same table. The joins are inner, so a row is returned only while both
// characters exist. Callers append the WHERE clause with a leading space.
constexpr const char* kRelationshipRead =
    "SELECT cr.id, cr.character_id, cr.target_character_id, cr.type, cr.description, cr.created_at, "
    "cr.updated_at, c1.name AS character_name, c2.name AS target_character_name\n"
    "FROM character_relationships cr\n"
    "JOIN characters c1 ON cr.character_id = c1.id\n"
    "JOIN characters c2 ON cr.target_character_id = c2.id";

// The nine appended keys match the room asked for. character_name and target_character_name exist
// only as aliases in kRelationshipRead, so this reader works with rows of that query and not with
// a plain SELECT * on the table.
Json read_relationship(const Statement& row) {
  Json relationship = object_with_room(9);
  append(relationship, "id", row.text("id"));
  append(relationship, "character_id", row.text("character_id"));
  append(relationship, "target_character_id", row.text("target_character_id"));
  append(relationship, "type", row.text("type"));
  append(relationship, "description", or_null(row.optional_text("description")));
  append(relationship, "character_name", row.text("character_name"));
  append(relationship, "target_character_name", row.text("target_character_name"));
  append(relationship, "created_at", row.text("created_at"));
  append(relationship, "updated_at", row.text("updated_at"));
  return relationship;
}

// Takes a connection instead of the pool so that create and update can read on the one they have
// just written with.
Result<Json> get_relationship(Connection& conn, const std::string& id) {
  QT_TRY_ASSIGN(Statement stmt, conn.prepare(std::string(kRelationshipRead) + " WHERE cr.id = ?"));
  stmt.bind(1, id);
  return read_one(stmt, read_relationship);
}

// The character's own relationships (it is the source), oldest first; ties in
// creation order.
Result<Json> list_character_relationships_impl(Pool& pool, const std::string& character_id) {
  return with_connection(pool, [&](Connection& conn) -> Result<Json> {
    // Only the source side is matched: a link from A to B is listed for A and not for B. To show a
    // link on both sides, a second row from B to A has to be created.
    QT_TRY_ASSIGN(Statement stmt, conn.prepare(std::string(kRelationshipRead) +
                                               " WHERE cr.character_id = ? ORDER BY cr.created_at ASC, cr.rowid ASC"));
    stmt.bind(1, character_id);
    return read_array(stmt, read_relationship);
  });
}

// Inserts and reads the relationship back; an id naming no character fails on
// the foreign key.
Result<Json> create_character_relationship_impl(Pool& pool, const std::string& character_id,
                                                const std::string& target_character_id, const std::string& type,
                                                const std::optional<std::string>& description) {
  std::string id = new_uuid();
  std::string timestamp = now_timestamp();
  return with_connection(pool, [&](Connection& conn) -> Result<Json> {
    // A failed insert returns here, before the read, so the caller gets the database error and not
    // the missing-row text.
    QT_TRY(
        conn.execute("INSERT INTO character_relationships (id, character_id, target_character_id, type, "
                     "description, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
                     id, character_id, target_character_id, type, description, timestamp, timestamp));
    return get_relationship(conn, id);
  });
}

// Sets updated_at and the given fields, then reads back (missing-row text for an unknown id).
Result<Json> update_character_relationship_impl(Pool& pool, const RelationshipUpdate& update) {
  UpdateSet set(now_timestamp());
  set.set_given("type", update.type);
  set.set_given("description", update.description);
  return with_connection(pool, [&](Connection& conn) -> Result<Json> {
    // An unknown id changes no row here, and the read that follows is what reports it.
    QT_TRY(set.run(conn, "character_relationships", update.id));
    return get_relationship(conn, update.id);
  });
}

}  // namespace

Result<Json> cmd_list_character_relationships(const Args& args, AppState& state) {
  return list_character_relationships_impl(*state.pool, args.text("characterId"));
}

// The type arrives under the key relType and is stored in the type column. It is passed on as
// given, with no check here against a list of known types.
Result<Json> cmd_create_character_relationship(const Args& args, AppState& state) {
  std::string character_id = args.text("characterId");
  std::string target_character_id = args.text("targetCharacterId");
  std::string type = args.text("relType");
  auto description = args.optional_text("description");
  return create_character_relationship_impl(*state.pool, character_id, target_character_id, type, description);
}

Result<Json> cmd_update_character_relationship(const Args& args, AppState& state) {
  RelationshipUpdate update;
  update.id = args.text("id");
  update.type = args.optional_text("relType");
  update.description = args.nullable_text("description");
  return update_character_relationship_impl(*state.pool, update);
}

// The row is not looked up first, so an id that names no relationship is answered with null as
// well.
Result<Json> cmd_delete_character_relationship(const Args& args, AppState& state) {
  std::string id = args.text("id");
  QT_TRY(with_connection(*state.pool, [&](Connection& conn) {
    return conn.execute("DELETE FROM character_relationships WHERE id = ?", id);
  }));
  return Json(nullptr);
}

}  // namespace qt
