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

// "writing session not recorded: today's figures would pass the largest number they can hold"
std::string session_overflow_text();

// A save of text: reads the stored word count of row `id` of `table` (our own
// constant, "scenes" or "scene_perspectives") and records the rise or the fall
// to `words` as a writing session, holding today's figures at the end of
// the range rather than refusing the text. False, with nothing recorded, when
// the row does not exist.
Result<bool> record_word_change(Connection& conn, const char* table, const std::string& id, std::int64_t words);

Result<Json> cmd_record_writing_session(const Args& args, AppState& state);
// Writes the statistics for the clock's current reading to `out` (its reads
// in one read transaction); the database's text on failure, nothing written then.
Result<void> write_writing_stats(Pool& pool, JsonOut& out);

Result<WrittenJson> cmd_get_writing_stats(const Args& args, AppState& state);
Result<Json> cmd_upsert_daily_goal(const Args& args, AppState& state);
Result<Json> cmd_delete_daily_goal(const Args& args, AppState& state);
Result<Json> cmd_upsert_monthly_goal(const Args& args, AppState& state);
Result<Json> cmd_delete_monthly_goal(const Args& args, AppState& state);

}  // namespace qt
