// The text step that scene and perspective saves share: the text with its
// word count, and the writing session the change in words adds to.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "commands/command.h"

namespace qt {

class UpdateSet;

// The text of a save: sets `content` and its `word_count` on `set` and gives
// the count; sets nothing and gives nullopt when no text came.
std::optional<std::int64_t> set_text(UpdateSet& set, const std::optional<std::string>& content);

// Runs `set` on row `id` of `table` ("scenes" or "scene_perspectives"); when
// `words` holds a count, first records the change in words as a writing
// session. Call inside the save's write transaction, so both land or neither.
Result<void> run_text_update(Connection& conn, const char* table, const std::string& id, const UpdateSet& set,
                             std::optional<std::int64_t> words);

}  // namespace qt
