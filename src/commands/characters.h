// Characters: the people of a project's story bible. A character's scene and
// perspective links and every relationship it takes part in go with it.
//
// Threading: free functions; those taking a Connection run on the caller's
// connection (and inside its transaction, when there is one).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/command.h"

namespace qt {

// A JSON list column (character traits, note tags): the text of a JSON array of
// strings. Anything else, NULL included, reads as an empty list; the stored
// text is never rewritten by a read.
std::vector<std::string> parse_text_list(const std::optional<std::string>& stored);
// The compact JSON text of `items` ("[]" for none).
std::string text_list_json(const std::vector<std::string>& items);

struct NewCharacter {
  std::string project_id;
  std::string name;
  std::optional<std::string> role;  // "Supporting" when not given
  std::optional<std::string> description;
  std::optional<std::string> appearance;
  std::vector<std::string> traits;
  std::optional<std::string> backstory;
};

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

// The `Character` record of a `characters` row under the cursor. A NULL role
// reads as the empty text and NULL traits as an empty list.
Json read_character(const Statement& row);

// One character by id, or the missing-row text.
Result<Json> get_character_impl(Connection& conn, const std::string& id);
// The project's characters by name (byte order); empty for an unknown project.
Result<Json> list_characters_impl(Pool& pool, const std::string& project_id);
// Inserts the character and answers it from the bound values; a project id
// that names no project fails on the foreign key.
Result<Json> create_character_impl(Pool& pool, const NewCharacter& character);
// Sets updated_at and the given fields, then reads the row back (missing-row
// text for an unknown id).
Result<Json> update_character_impl(Pool& pool, const CharacterUpdate& update);
// Removes its scene and perspective links, its relationships on either side and
// the row, in one transaction. Unknown ids succeed.
Result<void> delete_character_impl(Pool& pool, const std::string& id);

Result<Json> cmd_list_characters(const Args& args, AppState& state);
Result<Json> cmd_get_character(const Args& args, AppState& state);
Result<Json> cmd_create_character(const Args& args, AppState& state);
Result<Json> cmd_update_character(const Args& args, AppState& state);
Result<Json> cmd_delete_character(const Args& args, AppState& state);

}  // namespace qt
