/*
 * Reads the largest sibling order number with the caller's query and answers the next one, or an
 * error when that number is already the int64 maximum, so the addition cannot overflow.
 */
#include "db/sequence.h"

#include <limits>

namespace qt {

std::string sequence_overflow_text(std::int64_t largest) {
  return "sequence overflow: nothing can follow " + std::to_string(largest);
}

Result<std::int64_t> sequence_after(std::int64_t largest) {
  if (largest == std::numeric_limits<std::int64_t>::max()) return Error{sequence_overflow_text(largest)};
  return largest + 1;
}

Result<std::int64_t> next_sequence(Connection& conn, std::string_view max_sql, const std::string& parent_id) {
  QT_TRY_ASSIGN(Statement max, conn.prepare(max_sql));
  max.bind(1, parent_id);
  QT_TRY(max.step());
  return sequence_after(max.integer_at(0));
}

}  // namespace qt
