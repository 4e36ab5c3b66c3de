/*
 * Tests the date parser and the streak calculation on plain values, with no database or clock. The
 * parser decides which session rows count as days at all; the calculation then joins active days
 * into runs and reports the current and the longest one. Today is passed in with each case, so
 * results do not depend on when or where the tests run.
 */
#include <gtest/gtest.h>

#include <limits>

#include "commands/streaks.h"

namespace qt {
namespace {

using std::chrono::sys_days;

// Builds expected values without going through the parser under test. It does no checking of its
// own, so callers pass real calendar days.
sys_days day(int y, unsigned m, unsigned d) {
  return sys_days{std::chrono::year{y} / std::chrono::month{m} / std::chrono::day{d}};
}

struct DateCase {
  const char* text;
  std::optional<sys_days> expected;
};

// A month or day may have one digit ("2024-1-5") but not three, and nothing may stand before or
// after the date. Leap years follow the Gregorian rule: 2000 has a 29 February because 400 divides
// it, 1900 has none.
TEST(CalendarDate, ParsesOnlyRealDaysInYearMonthDayForm) {
  const DateCase cases[] = {
      {"2024-03-06", day(2024, 3, 6)},  {"2024-02-29", day(2024, 2, 29)},
      {"2000-02-29", day(2000, 2, 29)}, {"2024-1-5", day(2024, 1, 5)},
      {"2023-02-29", std::nullopt},     {"1900-02-29", std::nullopt},
      {"2024-04-31", std::nullopt},     {"2024-13-01", std::nullopt},
      {"2024-00-10", std::nullopt},     {"2024-03-00", std::nullopt},
      {"2024-03", std::nullopt},        {"2024-03-06x", std::nullopt},
      {"2024-03-06 ", std::nullopt},    {" 2024-03-06", std::nullopt},
      {"2024/03/06", std::nullopt},     {"20240-03-06", std::nullopt},
      {"2024-003-06", std::nullopt},    {"-2024-03-06", std::nullopt},
      {"garbage", std::nullopt},        {"", std::nullopt},
  };
  for (const DateCase& c : cases) {
    EXPECT_EQ(parse_calendar_date(c.text), c.expected) << "text: '" << c.text << "'";
  }
}

struct StreakCase {
  const char* name;
  std::vector<SessionRow> rows;
  sys_days today;
  std::int64_t current;
  std::int64_t longest;
};

// Every row has one save, even with both word counts at zero, so a case can show that a save alone
// does not make a day active.
SessionRow wrote(const char* date, std::int64_t added = 100, std::int64_t removed = 0) {
  return SessionRow{date, added, removed, 1};
}

// The current streak survives until a whole day is missed: a last active day of yesterday still
// counts, two days ago gives 0. With days 1, 2, 4, 5 and 6 the runs are 2 and 3 long; on the 6th
// both figures are 3, on the 9th the current one is 0 and the longest stays 3. Active days after
// today extend a run as well.
TEST(Streaks, CountRunsOfConsecutiveActiveDays) {
  // A day is active when added plus removed is above zero, so -10 and 5 do not count. Two of these
  // maxima would wrap to -2 in 64 bits and wrongly look inactive.
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  const StreakCase cases[] = {
      {"no rows", {}, day(2024, 3, 6), 0, 0},
      {"one day, today", {wrote("2024-03-06")}, day(2024, 3, 6), 1, 1},
      {"one day, yesterday", {wrote("2024-03-05")}, day(2024, 3, 6), 1, 1},
      {"one day, two days ago", {wrote("2024-03-04")}, day(2024, 3, 6), 0, 1},
      {"gap ending today",
       {wrote("2024-03-01"), wrote("2024-03-02"), wrote("2024-03-04"), wrote("2024-03-05"), wrote("2024-03-06")},
       day(2024, 3, 6),
       3,
       3},
      {"gap ending three days ago",
       {wrote("2024-03-01"), wrote("2024-03-02"), wrote("2024-03-04"), wrote("2024-03-05"), wrote("2024-03-06")},
       day(2024, 3, 9),
       0,
       3},
      {"longest before current",
       {wrote("2024-03-01"), wrote("2024-03-02"), wrote("2024-03-03"), wrote("2024-03-04"), wrote("2024-03-08"),
        wrote("2024-03-09")},
       day(2024, 3, 9),
       2,
       4},
      {"saves without change break a run",
       {wrote("2024-03-04"), wrote("2024-03-05", 0, 0), wrote("2024-03-06")},
       day(2024, 3, 6),
       1,
       1},
      {"deletions alone continue a run",
       {wrote("2024-03-04"), wrote("2024-03-05", 0, 40), wrote("2024-03-06")},
       day(2024, 3, 6),
       3,
       3},
      {"negative sum is not active", {wrote("2024-03-05", -10, 5), wrote("2024-03-06")}, day(2024, 3, 6), 1, 1},
      {"huge columns whose sum overflows int64 are active",
       {wrote("2024-03-05", kMax, kMax), wrote("2024-03-06")},
       day(2024, 3, 6),
       2,
       2},
      {"unparseable dates are skipped",
       {wrote("2024-03-04"), wrote("garbage"), wrote("2024-02-30"), wrote("2024-03-05")},
       day(2024, 3, 6),
       2,
       2},
      {"rows out of order and repeated days",
       {wrote("2024-03-06"), wrote("2024-03-04"), wrote("2024-03-05"), wrote("2024-3-5"), wrote("2024-03-04")},
       day(2024, 3, 6),
       3,
       3},
      {"leap day joins February to March",
       {wrote("2024-02-28"), wrote("2024-02-29"), wrote("2024-03-01")},
       day(2024, 3, 1),
       3,
       3},
      {"no leap day", {wrote("2023-02-28"), wrote("2023-03-01")}, day(2023, 3, 1), 2, 2},
      {"across the new year", {wrote("2023-12-31"), wrote("2024-01-01")}, day(2024, 1, 2), 2, 2},
      {"last day after today keeps current", {wrote("2024-03-05"), wrote("2024-03-09")}, day(2024, 3, 6), 1, 1},
      {"run reaching into the future",
       {wrote("2024-03-06"), wrote("2024-03-07"), wrote("2024-03-08")},
       day(2024, 3, 6),
       3,
       3},
  };
  // Rows may arrive unsorted and name a day twice, even in different spellings: "2024-03-05" and
  // "2024-3-5" are one day and must add one to a run.
  for (const StreakCase& c : cases) {
    Streaks got = compute_streaks(c.rows, c.today);
    EXPECT_EQ(got.current, c.current) << c.name;
    EXPECT_EQ(got.longest, c.longest) << c.name;
  }
}

}  // namespace
}  // namespace qt
