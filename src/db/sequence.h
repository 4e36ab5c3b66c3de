// Order numbers of siblings (books of a project, chapters of a book, scenes of
// a chapter, perspectives of a scene): a new one goes after the largest.
//
// Any 64-bit number can be stored through a resequence, so the step past the
// largest is checked: at the top of the range there is no next number, and
// the write is refused rather than wrapped round to the bottom.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "db/pool.h"
#include "lib/result.h"

namespace qt {

// "sequence overflow: nothing can follow {largest}"
std::string sequence_overflow_text(std::int64_t largest);

// The number after `largest`; the overflow text when there is none.
Result<std::int64_t> sequence_after(std::int64_t largest);

// Runs `max_sql` (one integer, the largest sibling number or its default)
// bound to `parent_id` and answers the number after it.
Result<std::int64_t> next_sequence(Connection& conn, std::string_view max_sql, const std::string& parent_id);

}  // namespace qt
