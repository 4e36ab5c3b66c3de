/*
 * Queues a text and its word count together on one update, then runs that update after logging the
 * change in words.
 */
#include "commands/text.h"

#include "commands/writing_stats.h"
#include "db/update.h"
#include "lib/words.h"

namespace qt {

std::optional<std::int64_t> set_text(UpdateSet& set, const std::optional<std::string>& content) {
  if (!content) return std::nullopt;
  std::int64_t words = word_count(*content);
  set.set("content", *content);
  set.set("word_count", words);
  return words;
}

Result<void> run_text_update(Connection& conn, const char* table, const std::string& id, const UpdateSet& set,
                             std::optional<std::int64_t> words) {
  // Must come before the update, since the change is measured against the stored count: 120 over a
  // stored 100 records 20 added, but afterwards it would be 0.
  if (words) QT_TRY(record_word_change(conn, table, id, *words));
  QT_TRY(set.run(conn, table, id));
  return {};
}

}  // namespace qt
