// The word counter for scene text (editor HTML or plain text).
#pragma once

#include <cstdint>
#include <string_view>

namespace qt {

// Words in `text`: tags become separators and their insides are skipped, a
// '>' outside a tag vanishes, and words are split at the 25 Unicode
// White_Space code points. One pass, no allocation. Never fails.
std::int64_t word_count(std::string_view text);

// True for the code points with the Unicode White_Space property.
bool is_white_space(char32_t c);

}  // namespace qt
