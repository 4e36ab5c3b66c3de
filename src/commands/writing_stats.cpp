#include "commands/writing_stats.h"

#include "lib/clock.h"

namespace qt {

Result<void> record_session_impl(Connection& conn, std::int64_t words_added, std::int64_t words_removed) {
  std::string date = local_date(now());
  return conn.execute(
      "INSERT INTO writing_sessions (id, date, words_added, words_removed, save_count)\n"
      "VALUES (?, ?, ?, ?, 1)\n"
      "ON CONFLICT(date) DO UPDATE SET\n"
      "words_added = writing_sessions.words_added + excluded.words_added,\n"
      "words_removed = writing_sessions.words_removed + excluded.words_removed,\n"
      "save_count = writing_sessions.save_count + 1",
      new_uuid(), date, words_added, words_removed);
}

Result<Json> cmd_record_writing_session(const Args& args, AppState& state) {
  std::int64_t added = args.integer("wordsAdded");
  std::int64_t removed = args.integer("wordsRemoved");
  QT_TRY(with_connection(*state.pool, [&](Connection& conn) { return record_session_impl(conn, added, removed); }));
  return Json(nullptr);
}

}  // namespace qt
