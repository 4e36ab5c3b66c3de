// The word counter for scene text (editor HTML or plain text). A pure
// function, no state. The editor's live count in the interface follows the
// same rule; both are checked against one table of cases
// (tests/shared/word_rule_cases.json).
#pragma once

#include <cstdint>
#include <string_view>

namespace qt {

// Words in `text`, split at the 25 Unicode White_Space code points:
// - a '<' opens markup only before a letter, '/', '!' or '?'; elsewhere it is
//   text. Markup never closed hides the rest of the text.
// - inline formatting tags (em, strong, span, a, sup, ...) and comments join
//   the text around them; every other tag (blocks, line breaks) separates.
// - the page break's content and the footnote marker's content are skipped.
// - character references that stand for white space separate; any other
//   reference is part of the word it touches.
// A malformed byte is part of a word. One pass, no allocation. Never fails.
std::int64_t word_count(std::string_view text);

}  // namespace qt
