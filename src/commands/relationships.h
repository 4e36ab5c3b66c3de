// Character relationships: typed, directed links from a source character to a
// target character, stored once from the source's side. Every read joins both
// characters' current names.
//
// Threading: free functions on the shared pool; no state of their own.
#pragma once

#include <optional>
#include <string>

#include "commands/command.h"

namespace qt {

struct RelationshipUpdate {
  std::string id;
  std::optional<std::string> type;
  Nullable<std::string> description;
};

// The character's own relationships (it is the source), oldest first; ties in
// creation order.
Result<Json> list_character_relationships_impl(Pool& pool, const std::string& character_id);
// Inserts and reads the relationship back; an id naming no character fails on
// the foreign key.
Result<Json> create_character_relationship_impl(Pool& pool, const std::string& character_id,
                                                const std::string& target_character_id, const std::string& type,
                                                const std::optional<std::string>& description);
// Sets updated_at and the given fields, then reads back (missing-row text for an unknown id).
Result<Json> update_character_relationship_impl(Pool& pool, const RelationshipUpdate& update);

Result<Json> cmd_list_character_relationships(const Args& args, AppState& state);
Result<Json> cmd_create_character_relationship(const Args& args, AppState& state);
Result<Json> cmd_update_character_relationship(const Args& args, AppState& state);
Result<Json> cmd_delete_character_relationship(const Args& args, AppState& state);

}  // namespace qt
