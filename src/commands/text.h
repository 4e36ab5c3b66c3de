// The word counter for scene text (editor HTML or plain text), and the text
// step that scene and perspective saves share.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "commands/command.h"

namespace qt {

class UpdateSet;

// Words in `text`: tags become separators and their insides are skipped, a
// '>' outside a tag vanishes, and words are split at the 25 Unicode
// White_Space code points (a malformed byte is part of a word). One pass,
// no allocation. Never fails.
std::int64_t word_count(std::string_view text);

// The text of a save: sets `content` and its `word_count` on `set` and gives
// the count; sets nothing and gives nullopt when no text came.
std::optional<std::int64_t> set_text(UpdateSet& set, const std::optional<std::string>& content);

// Runs `set` on row `id` of `table` ("scenes" or "scene_perspectives"); when
// `words` holds a count, first records the change in words as a writing
// session. Call inside the save's write transaction, so both land or neither.
Result<void> run_text_update(Connection& conn, const char* table, const std::string& id, const UpdateSet& set,
                             std::optional<std::int64_t> words);

}  // namespace qt
