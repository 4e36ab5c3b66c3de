#include "commands/streaks.h"

#include <algorithm>

namespace qt {
namespace {

// Reads one to `max_digits` decimal digits from the front of `text`.
std::optional<int> take_number(std::string_view& text, std::size_t max_digits) {
  std::size_t n = 0;
  int value = 0;
  while (n < text.size() && n < max_digits && text[n] >= '0' && text[n] <= '9') {
    value = value * 10 + (text[n] - '0');
    ++n;
  }
  if (n == 0) return std::nullopt;
  text.remove_prefix(n);
  return value;
}

bool take_hyphen(std::string_view& text) {
  if (text.empty() || text.front() != '-') return false;
  text.remove_prefix(1);
  return true;
}

}  // namespace

bool is_active(const SessionRow& row) {
  // Either column may hold any 64-bit value, so their sum needs a wider type.
  return static_cast<__int128>(row.words_added) + row.words_removed > 0;
}

std::optional<std::chrono::sys_days> parse_calendar_date(std::string_view text) {
  using namespace std::chrono;
  auto y = take_number(text, 4);
  if (!y || !take_hyphen(text)) return std::nullopt;
  auto m = take_number(text, 2);
  if (!m || !take_hyphen(text)) return std::nullopt;
  auto d = take_number(text, 2);
  if (!d || !text.empty()) return std::nullopt;
  year_month_day day{year{*y}, month{static_cast<unsigned>(*m)}, std::chrono::day{static_cast<unsigned>(*d)}};
  if (!day.ok()) return std::nullopt;
  return sys_days{day};
}

Streaks compute_streaks(const std::vector<SessionRow>& rows, std::chrono::sys_days today) {
  std::vector<std::chrono::sys_days> days;
  for (const SessionRow& row : rows) {
    if (!is_active(row)) continue;
    if (auto day = parse_calendar_date(row.date)) days.push_back(*day);
  }
  std::sort(days.begin(), days.end());
  days.erase(std::unique(days.begin(), days.end()), days.end());
  if (days.empty()) return {};

  Streaks streaks;
  std::int64_t run = 0;
  for (std::size_t i = 0; i < days.size(); ++i) {
    bool follows = i > 0 && days[i] - days[i - 1] == std::chrono::days{1};
    run = follows ? run + 1 : 1;
    streaks.longest = std::max(streaks.longest, run);
  }
  // A last day after today (the clock was set back) keeps the run alive too.
  if (today - days.back() < std::chrono::days{2}) streaks.current = run;
  return streaks;
}

}  // namespace qt
