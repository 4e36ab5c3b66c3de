// The word counter for scene text (editor HTML or plain text). A pure
// function, no state.
#pragma once

#include <cstdint>
#include <string_view>

namespace qt {

// Words in `text`: tags become separators and their insides are skipped, a
// '>' outside a tag vanishes, and words are split at the 25 Unicode
// White_Space code points (a malformed byte is part of a word). One pass,
// no allocation. Never fails.
std::int64_t word_count(std::string_view text);

}  // namespace qt
