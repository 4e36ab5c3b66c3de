// Streak maths of the writing statistics: which days count as writing days and
// how long the runs of consecutive writing days are. Pure functions on plain
// records; no database, no clock, safe from any thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qt {

// One day's row of writing_sessions as the statistics read it.
struct SessionRow {
  std::string date;  // local calendar day "%Y-%m-%d" as stored; may be malformed
  std::int64_t words_added = 0;
  std::int64_t words_removed = 0;
  std::int64_t save_count = 0;
};

struct Streaks {
  std::int64_t current = 0;
  std::int64_t longest = 0;
};

// True when added plus removed is above 0, computed without overflow.
bool is_active(const SessionRow& row);

// Reads "Y-M-D" (year of one to four digits, month and day of one or two) as a
// real calendar day; anything else, trailing text included, gives nullopt.
std::optional<std::chrono::sys_days> parse_calendar_date(std::string_view text);

// Runs of consecutive active days among `rows` (any order, duplicates and
// unparseable dates allowed). `current` is the run ending at the last active
// day when that day is today, yesterday or later; otherwise 0.
Streaks compute_streaks(const std::vector<SessionRow>& rows, std::chrono::sys_days today);

}  // namespace qt
