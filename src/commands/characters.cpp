/*
 * Keeps a project's characters and the JSON text form of their trait lists. Create and update
 * gather their arguments into a small struct and pass it to a helper; reads go through
 * write_character, while a creation builds its reply from the values it bound. Lists are stored
 * with text_list_json and read with parse_text_list, which turns malformed text into an empty
 * list, so a damaged column does not fail a read. Deletion clears the linking rows before the
 * character itself, in a single transaction.
 */
#include "commands/characters.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "db/rows.h"
#include "db/update.h"
#include "lib/clock.h"

namespace qt {
namespace {

struct NewCharacter {
  std::string project_id;
  std::string name;
  std::optional<std::string> role;  // "Supporting" when not given
  std::optional<std::string> description;
  std::optional<std::string> appearance;
  std::vector<std::string> traits;
  std::optional<std::string> backstory;
};

// Missing fields keep their stored value. Name, role and traits can be replaced but not set to
// NULL; the Nullable fields can be cleared with an explicit null.
struct CharacterUpdate {
  std::string id;
  std::optional<std::string> name;
  std::optional<std::string> role;
  Nullable<std::string> description;
  Nullable<std::string> appearance;
  std::optional<std::vector<std::string>> traits;
  Nullable<std::string> backstory;
  Nullable<std::string> avatar_url;
};

// Rows that refer to the character by foreign key, removed before it.
constexpr std::array<const char*, 4> kDeleteCharacterStatements{
    "DELETE FROM scene_characters WHERE character_id = ?1",
    "DELETE FROM perspective_characters WHERE character_id = ?1",
    "DELETE FROM character_relationships WHERE character_id = ?1 OR target_character_id = ?1",
    "DELETE FROM characters WHERE id = ?1",
};

}  // namespace

// The list is taken whole or not at all: one element that is not a string empties it. The text
// ["brave","shy"] gives two items, while ["brave",3] gives none, even though brave was already
// collected.
std::vector<std::string> parse_text_list(const std::optional<std::string>& stored) {
  if (!stored) return {};
  std::optional<Json> read = parse_stored_json(*stored);
  if (!read || !read->is_array()) return {};
  const Json& parsed = *read;
  std::vector<std::string> items;
  items.reserve(parsed.size());
  for (const Json& item : parsed) {
    if (!item.is_string()) return {};
    items.push_back(item.get<std::string>());
  }
  return items;
}

std::string text_list_json(const std::vector<std::string>& items) {
  try {
    return Json(items).dump();
  } catch (const Json::exception&) {
    // Only text that is not UTF-8 fails here, and decoded arguments always are.
    return "[]";
  }
}

void write_character(const Statement& row, JsonOut& out) {
  out.begin_object(11);
  out.field("id", row.view("id"));
  out.field("project_id", row.view("project_id"));
  out.field("name", row.view("name"));
  out.field("role", row.view("role"));
  out.field("description", row.optional_view("description"));
  out.field("appearance", row.optional_view("appearance"));
  // Decoded here so that the record carries an array of strings instead of the stored JSON text.
  out.field("traits", parse_text_list(row.optional_text("traits")));
  out.field("backstory", row.optional_view("backstory"));
  out.field("avatar_url", row.optional_view("avatar_url"));
  out.field("created_at", row.view("created_at"));
  out.field("updated_at", row.view("updated_at"));
  out.end_object();
}

Json read_character(const Statement& row) { return tree_of(row, write_character); }

namespace {

// One character by id, or the missing-row text.
Result<Json> get_character_impl(Connection& conn, const std::string& id) {
  QT_TRY_ASSIGN(Statement stmt, conn.prepare("SELECT * FROM characters WHERE id = ?"));
  stmt.bind(1, id);
  return read_one(stmt, read_character);
}

// The project's characters by name (byte order); empty for an unknown project.
Result<Json> list_characters_impl(Pool& pool, const std::string& project_id) {
  return with_connection(pool, [&](Connection& conn) -> Result<Json> {
    // Equal names are ordered by rowid, which keeps their order stable between calls.
    QT_TRY_ASSIGN(Statement stmt,
                  conn.prepare("SELECT * FROM characters WHERE project_id = ? ORDER BY name ASC, rowid ASC"));
    stmt.bind(1, project_id);
    return read_array(stmt, read_character);
  });
}

// Inserts the character and answers it from the bound values; a project id
// that names no project fails on the foreign key.
Result<Json> create_character_impl(Pool& pool, const NewCharacter& character) {
  std::string id = new_uuid();
  std::string timestamp = now_timestamp();
  // The default applies only when no role was given; an empty text counts as a given role and is
  // stored as it is.
  std::string role = character.role.value_or("Supporting");
  std::string traits = text_list_json(character.traits);
  // One INSERT is atomic by itself, so a plain connection is enough and no write transaction is
  // opened.
  QT_TRY(with_connection(pool, [&](Connection& conn) {
    return conn.execute(
        "INSERT INTO characters (id, project_id, name, role, description, appearance, traits, backstory, "
        "created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        id, character.project_id, character.name, role, character.description, character.appearance, traits,
        character.backstory, timestamp, timestamp);
  }));
  // Nothing is read back, so these keys must be kept in step with write_character by hand; a field
  // added there has to be added here too.
  Json result = Json::object();
  result["id"] = id;
  result["project_id"] = character.project_id;
  result["name"] = character.name;
  result["role"] = role;
  result["description"] = or_null(character.description);
  result["appearance"] = or_null(character.appearance);
  // Parsed from the text that was stored, not copied from the arguments, so that the reply matches
  // a later read even when text_list_json fell back to [].
  result["traits"] = parse_text_list(traits);
  result["backstory"] = or_null(character.backstory);
  result["avatar_url"] = nullptr;
  result["created_at"] = timestamp;
  result["updated_at"] = timestamp;
  return result;
}

// Sets updated_at and the given fields, then reads the row back (missing-row
// text for an unknown id).
Result<Json> update_character_impl(Pool& pool, const CharacterUpdate& update) {
  UpdateSet set(now_timestamp());
  set.set_given("name", update.name);
  set.set_given("role", update.role);
  set.set_given("description", update.description);
  set.set_given("appearance", update.appearance);
  // Traits are a list in the struct but JSON text in the column, so they are encoded first. A
  // given empty list stores [] and clears the traits, while a missing one leaves them as they are.
  if (update.traits) set.set("traits", text_list_json(*update.traits));
  set.set_given("backstory", update.backstory);
  set.set_given("avatar_url", update.avatar_url);
  return with_connection(pool, [&](Connection& conn) -> Result<Json> {
    QT_TRY(set.run(conn, "characters", update.id));
    return get_character_impl(conn, update.id);
  });
}

// Removes its scene and perspective links, its relationships on either side and
// the row, in one transaction. Unknown ids succeed.
Result<void> delete_character_impl(Pool& pool, const std::string& id) {
  return write_transaction(pool, [&](Connection& conn) -> Result<void> {
    // The parameter ?1 is one value however often it appears, so a single bound id serves all four
    // statements, also the one that tests both sides of a relationship. The first failure returns
    // at once, and the transaction then removes nothing.
    for (const char* sql : kDeleteCharacterStatements) QT_TRY(conn.execute(sql, id));
    return {};
  });
}

}  // namespace

Result<Json> cmd_list_characters(const Args& args, AppState& state) {
  return list_characters_impl(*state.pool, args.text("projectId"));
}

Result<Json> cmd_get_character(const Args& args, AppState& state) {
  std::string id = args.text("id");
  return with_connection(*state.pool, [&](Connection& conn) { return get_character_impl(conn, id); });
}

Result<Json> cmd_create_character(const Args& args, AppState& state) {
  NewCharacter character;
  character.project_id = args.text("projectId");
  character.name = args.text("name");
  character.role = args.optional_text("role");
  character.description = args.optional_text("description");
  character.appearance = args.optional_text("appearance");
  // A character created without traits gets an empty list, stored as [] and not as NULL.
  character.traits = args.optional_text_list("traits").value_or(std::vector<std::string>{});
  character.backstory = args.optional_text("backstory");
  return create_character_impl(*state.pool, character);
}

Result<Json> cmd_update_character(const Args& args, AppState& state) {
  CharacterUpdate update;
  update.id = args.text("id");
  update.name = args.optional_text("name");
  update.role = args.optional_text("role");
  update.description = args.nullable_text("description");
  update.appearance = args.nullable_text("appearance");
  // Kept optional, unlike in creation: falling back to an empty list here would wipe the traits on
  // each update that does not mention them.
  update.traits = args.optional_text_list("traits");
  update.backstory = args.nullable_text("backstory");
  update.avatar_url = args.nullable_text("avatarUrl");
  return update_character_impl(*state.pool, update);
}

Result<Json> cmd_delete_character(const Args& args, AppState& state) {
  std::string id = args.text("id");
  QT_TRY(delete_character_impl(*state.pool, id));
  return Json(nullptr);
}

}  // namespace qt
