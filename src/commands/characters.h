// Characters: the people of a project's story bible. A character's scene and
// perspective links and every relationship it takes part in go with it.
//
// Threading: free functions; those taking a Connection run on the caller's
// connection (and inside its transaction, when there is one).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "commands/command.h"

namespace qt {

// A JSON list column (character traits, note tags): the text of a JSON array of
// strings. Anything else, NULL included, reads as an empty list; the stored
// text is never rewritten by a read.
std::vector<std::string> parse_text_list(const std::optional<std::string>& stored);
// The compact JSON text of `items` ("[]" for none).
std::string text_list_json(const std::vector<std::string>& items);

// The `Character` record of a `characters` row under the cursor. A NULL role
// reads as the empty text and NULL traits as an empty list.
// Writes the row's record (the same keys and values read_character gives).
void write_character(const Statement& row, JsonOut& out);
Json read_character(const Statement& row);

Result<Json> cmd_list_characters(const Args& args, AppState& state);
Result<Json> cmd_get_character(const Args& args, AppState& state);
Result<Json> cmd_create_character(const Args& args, AppState& state);
Result<Json> cmd_update_character(const Args& args, AppState& state);
Result<Json> cmd_delete_character(const Args& args, AppState& state);

}  // namespace qt
