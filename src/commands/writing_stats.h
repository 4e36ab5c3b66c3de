// Writing sessions: one row per local day of words added, words removed and
// saves, fed by every save of scene or perspective text.
#pragma once

#include <cstdint>

#include "lib/dispatch.h"

namespace qt {

// Adds one save to today's row (local date), creating the row on the day's
// first save. Runs one statement on `conn`, so it joins the caller's transaction.
Result<void> record_session_impl(Connection& conn, std::int64_t words_added, std::int64_t words_removed);

Result<Json> cmd_record_writing_session(const Args& args, AppState& state);

}  // namespace qt
