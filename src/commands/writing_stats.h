// Writing sessions, statistics and word goals. Sessions: one row per local day
// of words added, words removed and saves, fed by every save of scene or
// perspective text. Statistics: one read of the last two years with streaks,
// totals, today's and this month's figures and the goals. Goals: one daily goal
// and one goal per month, each replaced whole when set.
//
// Everything here belongs to the whole workspace, not to a project. Handlers
// run on the command runtime and take their connections from the pool.
#pragma once

#include <cstdint>
#include <string>

#include "commands/command.h"

namespace qt {

// What a session does to a figure of today's row that would pass the 64-bit range.
enum class SessionOverflow { refuse, saturate };

// "writing session not recorded: today's figures would pass the largest number they can hold"
std::string session_overflow_text();

// Adds one save to today's row (local date), creating the row on the day's
// first save. Reads the row and writes it on `conn`, so the caller runs it in a
// write transaction. A sum that would leave the 64-bit range is refused with
// session_overflow_text(), writing nothing, or held at the end of the range.
Result<void> record_session_impl(Connection& conn, std::int64_t words_added, std::int64_t words_removed,
                                 SessionOverflow overflow);

// A save of text: reads the stored word count of row `id` of `table` (our own
// constant, "scenes" or "scene_perspectives") and records the rise or the fall
// to `words` with record_session_impl, holding today's figures at the end of
// the range rather than refusing the text. False, with nothing recorded, when
// the row does not exist.
Result<bool> record_word_change(Connection& conn, const char* table, const std::string& id, std::int64_t words);

// The `WritingStats` record for the clock's current reading, all statements in
// one read transaction; fails with the database's text and answers nothing else.
// Sums are taken exactly and clamped to the 64-bit range only when written.
Result<Json> get_writing_stats_impl(Pool& pool);

// Replaces the daily goal (delete, then insert, in one transaction).
Result<void> upsert_daily_goal_impl(Pool& pool, std::int64_t word_count);
// Removes the daily goal; no goal is not an error.
Result<void> delete_daily_goal_impl(Pool& pool);
// Replaces the goal of `goal_month` (delete, then insert, in one transaction).
Result<void> upsert_monthly_goal_impl(Pool& pool, std::int64_t word_count, const std::string& goal_month);
// Removes the goal of `goal_month` only; no goal is not an error.
Result<void> delete_monthly_goal_impl(Pool& pool, const std::string& goal_month);

Result<Json> cmd_record_writing_session(const Args& args, AppState& state);
Result<Json> cmd_get_writing_stats(const Args& args, AppState& state);
Result<Json> cmd_upsert_daily_goal(const Args& args, AppState& state);
Result<Json> cmd_delete_daily_goal(const Args& args, AppState& state);
Result<Json> cmd_upsert_monthly_goal(const Args& args, AppState& state);
Result<Json> cmd_delete_monthly_goal(const Args& args, AppState& state);

}  // namespace qt
