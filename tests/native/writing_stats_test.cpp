/*
 * Tests how saves are added up per day and how the statistics reply is computed from those rows.
 * Recorder tests send saves through the commands and read the table back; Statistics tests mostly
 * insert rows directly, then ask for the reply. The clock and time zone are set by the fixture and
 * changed within tests, because the day, the month and the oldest row read all depend on them.
 * Several cases sit at the int64 limits, where recording refuses a sum but reading clamps it.
 */
#include "commands/writing_stats.h"

#include <gtest/gtest.h>

#include <limits>

#include "writing_stats_fixture.h"

namespace qt::testing {
namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

class Recorder : public StatsWorkspace {};

// One save and the row expected after it. Steps build on each other, so their order matters.
struct RecordStep {
  std::int64_t added;
  std::int64_t removed;
  const char* row;  // words_added|words_removed|save_count afterwards
};

// Negative amounts are added like any others: 120 and then -10 leaves 110. The query has no date
// filter, so a second row would appear in the text and fail the comparison.
TEST_F(Recorder, AddsEverySaveToTheDaysOneRow) {
  const RecordStep steps[] = {
      {120, 0, "120|0|1"},  {0, 30, "120|30|2"}, {0, 0, "120|30|3"},  // an unchanged count is still a save
      {-10, 0, "110|30|4"}, {0, -5, "110|25|5"},
  };
  std::string first_id;
  for (const RecordStep& step : steps) {
    EXPECT_EQ(ok("record_writing_session", {{"wordsAdded", step.added}, {"wordsRemoved", step.removed}}),
              Json(nullptr));
    EXPECT_EQ(rows("SELECT date, words_added || '|' || words_removed || '|' || save_count FROM writing_sessions"),
              std::string("2024-03-06|") + step.row)
        << step.added << "/" << step.removed;
    // The id from the first save must stay through all later ones, which shows the row is updated
    // and not replaced, unlike a goal.
    if (first_id.empty()) first_id = rows("SELECT id FROM writing_sessions");
    EXPECT_EQ(rows("SELECT id FROM writing_sessions"), first_id);
  }
}

// Each column is checked for overflow by itself, and a refused save changes neither the figures
// nor the save count. From max - 5, adding the minimum gives -6, which fits; adding the minimum
// again does not.
TEST_F(Recorder, RefusesSumsPastTheRangeAndStillTakesNegatives) {
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  struct Step {
    std::int64_t added;
    std::int64_t removed;
    bool stored;
    std::string row;  // words_added|words_removed|save_count afterwards
  };
  const std::string top = std::to_string(kMax);
  const Step steps[] = {
      {kMax - 1, 0, true, std::to_string(kMax - 1) + "|0|1"},
      {1, 0, true, top + "|0|2"},
      {1, 0, false, top + "|0|2"},
      {-5, kMax, true, std::to_string(kMax - 5) + "|" + top + "|3"},
      {0, 1, false, std::to_string(kMax - 5) + "|" + top + "|3"},
      {kMin, 0, true, "-6|" + top + "|4"},
      {kMin, 0, false, "-6|" + top + "|4"},
  };
  for (const Step& step : steps) {
    Reply reply = call("record_writing_session", {{"wordsAdded", step.added}, {"wordsRemoved", step.removed}});
    EXPECT_EQ(reply.ok, step.stored) << step.added << "/" << step.removed << ": " << reply.value.dump();
    if (!step.stored) EXPECT_EQ(reply.value, session_overflow_text());
    EXPECT_EQ(rows("SELECT words_added || '|' || words_removed || '|' || save_count FROM writing_sessions"), step.row)
        << step.added << "/" << step.removed;
    // SQLite turns an integer sum that overflows into a floating-point value without an error, so
    // the column types are checked as well as the digits.
    EXPECT_EQ(rows("SELECT typeof(words_added) || typeof(words_removed) FROM writing_sessions"), "integerinteger");
  }
}

TEST_F(Recorder, TextSavesAreNeverRefusedForTheDaysFigures) {
  // Puts the day's added words at the limit, where one more recorded word would be refused.
  ok("record_writing_session", {{"wordsAdded", kMax}, {"wordsRemoved", 0}});
  std::string project = add_project();
  std::string chapter = add_chapter(add_book(project));
  std::string scene = ok("create_scene", {{"chapterId", chapter}, {"title", "S"}})["id"].get<std::string>();
  ok("update_scene", {{"id", scene}, {"content", "three more words"}});
  EXPECT_EQ(rows("SELECT content FROM scenes"), "three more words");
  // The scene update counts as the second save while the added words stay at the maximum: its
  // three words are dropped from the figure so that the text itself is kept.
  EXPECT_EQ(rows("SELECT words_added || '|' || words_removed || '|' || save_count FROM writing_sessions"),
            std::to_string(kMax) + "|0|2");
  EXPECT_EQ(stats()["goals"]["daily"]["today_added"], kMax);
}

struct RefusedRecording {
  Json args;
  const char* key;
};

TEST_F(Recorder, RefusesUndecodableArgumentsBeforeWriting) {
  ok("record_writing_session", {{"wordsAdded", 7}, {"wordsRemoved", 1}});
  // A row with known values exists first, so a partial update, such as adding the valid 5 before
  // the other argument fails, would show.
  const std::string before = rows("SELECT * FROM writing_sessions");
  const RefusedRecording cases[] = {
      {{{"wordsAdded", 5}}, "wordsRemoved"},
      {{{"wordsRemoved", 5}}, "wordsAdded"},
      {{{"wordsAdded", 5.5}, {"wordsRemoved", 0}}, "wordsAdded"},
      {{{"wordsAdded", "5"}, {"wordsRemoved", 0}}, "wordsAdded"},
      {{{"wordsAdded", 5}, {"wordsRemoved", nullptr}}, "wordsRemoved"},
  };
  for (const RefusedRecording& c : cases) {
    std::string error = err("record_writing_session", c.args);
    EXPECT_EQ(error.rfind(std::string("invalid args `") + c.key + "` for command `record_writing_session`", 0), 0u)
        << c.args.dump() << " gave " << error;
    EXPECT_EQ(rows("SELECT * FROM writing_sessions"), before) << c.args.dump();
  }
}

// A moment and the zone it is seen from; together they decide the date a save is filed under.
struct LocalDateStep {
  const char* zone;
  std::chrono::system_clock::time_point at;
};

TEST_F(Recorder, FilesEachSaveUnderTheLocalDateOfTheMoment) {
  const LocalDateStep steps[] = {
      {kUtcZone, utc(2024, 3, 10, 23, 59)},       // 10th, late evening
      {kZoneAheadTen, utc(2024, 3, 10, 23, 59)},  // the same moment is already the 11th ten hours east
      {kUtcZone, utc(2024, 3, 11, 0, 0, 1)},      // just after midnight: the new day
  };
  for (const LocalDateStep& step : steps) {
    use_zone(step.zone);
    set_now(step.at);
    ok("record_writing_session", {{"wordsAdded", 1}, {"wordsRemoved", 0}});
  }
  // The second save is at 09:59 on the 11th in its own zone, so it shares a row with the third,
  // which gives two words and two saves for that date.
  EXPECT_EQ(rows("SELECT date, words_added, save_count FROM writing_sessions ORDER BY date"),
            "2024-03-10|1|1;2024-03-11|2|2");
}

class Statistics : public StatsWorkspace {};

// Comparing the dumped text fixes the order of the keys as well as the values. With no active day
// the average is 0, not a division by zero, and goals that were never set read as null.
TEST_F(Statistics, EmptyWorkspaceAnswersZerosAndNulls) {
  EXPECT_EQ(stats().dump(), R"({"server_date":"2024-03-06","daily":[],"streaks":{"current":0,"longest":0},)"
                            R"("totals":{"total_words_written":0,"total_net_words":0,"total_days_active":0,)"
                            R"("avg_words_per_active_day":0,"total_save_count":0},)"
                            R"("goals":{"daily":{"word_count":null,"today_added":0,"today_removed":0},)"
                            R"("monthly":{"word_count":null,"month":"2024-03","month_added":0,"month_removed":0}}})");
}

// In a daily entry words_added is the net figure and words_written the sum of both columns: 50
// added and 10 removed give 40 and 60. The goals section reports the raw columns instead. The
// average is net words over active days, 100 / 3, rounded to 33.
TEST_F(Statistics, AnswersEveryFigureInItsOrder) {
  seed("2024-02-28", 50, 10, 2);
  seed("2024-03-05", 0, 40, 1);
  seed("2024-03-06", 120, 20, 3);
  ok("upsert_daily_goal", {{"wordCount", 500}});
  ok("upsert_monthly_goal", {{"wordCount", 20000}, {"goalMonth", "2024-03"}});
  ok("upsert_monthly_goal", {{"wordCount", 9}, {"goalMonth", "2024-02"}});
  EXPECT_EQ(stats().dump(),
            R"({"server_date":"2024-03-06","daily":[)"
            R"({"date":"2024-02-28","words_added":40,"words_written":60,"save_count":2},)"
            R"({"date":"2024-03-05","words_added":-40,"words_written":40,"save_count":1},)"
            R"({"date":"2024-03-06","words_added":100,"words_written":140,"save_count":3}],)"
            R"("streaks":{"current":2,"longest":2},)"
            R"("totals":{"total_words_written":240,"total_net_words":100,"total_days_active":3,)"
            R"("avg_words_per_active_day":33,"total_save_count":6},)"
            R"("goals":{"daily":{"word_count":500,"today_added":120,"today_removed":20},)"
            R"("monthly":{"word_count":20000,"month":"2024-03","month_added":120,"month_removed":60}}})");
}

// The save on 2 March splits the run, so the streak covers the 3rd and 4th. The net is 10 + 5 - 40
// = -25 over three active days, or -8 after rounding, while the save count takes in the idle day:
// 1 + 2 + 1 + 1 = 5.
TEST_F(Statistics, SavesWithoutChangeAreListedButNotActive) {
  set_now(utc(2024, 3, 4));
  seed("2024-03-01", 10, 0);
  seed("2024-03-02", 0, 0, 2);  // saves that left every count unchanged
  seed("2024-03-03", 5, 0);
  seed("2024-03-04", 0, 40);  // deletions only
  Json reply = stats();
  EXPECT_EQ(reply["daily"][1].dump(), R"({"date":"2024-03-02","words_added":0,"words_written":0,"save_count":2})");
  EXPECT_EQ(reply["daily"][3].dump(), R"({"date":"2024-03-04","words_added":-40,"words_written":40,"save_count":1})");
  EXPECT_EQ(reply["streaks"].dump(), R"({"current":2,"longest":2})");
  EXPECT_EQ(reply["totals"]["total_days_active"], 3);
  EXPECT_EQ(reply["totals"]["total_net_words"], -25);
  EXPECT_EQ(reply["totals"]["avg_words_per_active_day"], -8);
  EXPECT_EQ(reply["totals"]["total_save_count"], 5);
}

// One seeded row; its date comes from its position in the list.
struct Day {
  std::int64_t added;
  std::int64_t removed;
  std::int64_t saves = 1;
};

struct AverageCase {
  const char* name;
  std::vector<Day> days;
  std::int64_t average;
};

// The negative cases tell this rule from rounding halves up: -3.5 must become -4, not -3. The 9
// words with two idle days stay 9, because the divisor is 1 and not 3.
TEST_F(Statistics, AverageRoundsHalvesAwayFromZero) {
  const AverageCase cases[] = {
      {"7 over 2", {{4, 0}, {3, 0}}, 4},
      {"-7 over 2", {{0, 4}, {0, 3}}, -4},
      {"5 over 3", {{2, 0}, {2, 0}, {1, 0}}, 2},
      {"3 over 2", {{2, 0}, {1, 0}}, 2},
      {"-3 over 2", {{0, 2}, {0, 1}}, -2},
      {"-5 over 3", {{0, 2}, {0, 2}, {0, 1}}, -2},
      {"inactive days are not in the divisor", {{9, 0}, {0, 0, 5}, {0, 0, 1}}, 9},
      {"no active day", {{0, 0, 3}}, 0},
      {"net zero over an active day", {{5, 5}}, 0},
  };
  for (const AverageCase& c : cases) {
    // Rows from the previous case would change both the sum and the divisor, so each case starts
    // with an empty table.
    exec("DELETE FROM writing_sessions");
    for (std::size_t i = 0; i < c.days.size(); ++i) {
      // The fixed "0" before the index gives a valid date for at most nine days per case.
      seed("2024-03-0" + std::to_string(i + 1), c.days[i].added, c.days[i].removed, c.days[i].saves);
    }
    EXPECT_EQ(stats()["totals"]["avg_words_per_active_day"], c.average) << c.name;
  }
}

TEST_F(Statistics, WindowEndsSevenHundredThirtyOneDaysBeforeTheUtcDate) {
  // 20:00 UTC on 10 March 2024 is already 11 March locally; the bound is
  // taken from the UTC date: 2024-03-10 less 731 days is 2022-03-10.
  use_zone(kZoneAheadTen);
  set_now(utc(2024, 3, 10, 20));
  // The leading zero matters because dates are compared as text; "2022-03-9" would sort after
  // "2022-03-10".
  for (int d = 1; d <= 12; ++d) seed("2022-03-" + std::string(d < 10 ? "0" : "") + std::to_string(d), 10, 0);
  seed("2024-03-11", 1, 0);
  Json reply = stats();
  EXPECT_EQ(reply["server_date"], "2024-03-11");
  // The bound itself is included, so 10, 11 and 12 March 2022 remain, plus the row for the local
  // today. A bound taken from the local date would leave three rows.
  ASSERT_EQ(reply["daily"].size(), 4u);
  EXPECT_EQ(reply["daily"][0]["date"], "2022-03-10");
  EXPECT_EQ(reply["streaks"].dump(), R"({"current":1,"longest":3})");  // the run is cut at the bound
  EXPECT_EQ(reply["totals"]["total_days_active"], 4);
  // Totals cover the same window as the daily list: 3 * 10 + 1, without the nine older days.
  EXPECT_EQ(reply["totals"]["total_words_written"], 31);
}

struct MonthCase {
  const char* zone;
  std::chrono::system_clock::time_point at;
  const char* server_date;
  const char* month;
  std::int64_t today_added;
  std::int64_t month_added;
  std::int64_t month_removed;
};

// The month sums have a lower bound and no upper one. Seen from February they take in all three
// rows, 100 + 10 + 1000 = 1110; seen from March they drop the first and give 1010. At 15:30 UTC on
// 29 February it is already 01:30 on 1 March ten hours ahead, so the same moment gives different
// days and months.
TEST_F(Statistics, MonthAndTodayFollowTheLocalCalendar) {
  seed("2024-02-29", 100, 1);
  seed("2024-03-01", 10, 2);
  seed("2024-04-02", 1000, 3);  // after today: still in the month sums
  const MonthCase cases[] = {
      {kUtcZone, utc(2024, 3, 15), "2024-03-15", "2024-03", 0, 1010, 5},
      {kZoneAheadTen, utc(2024, 2, 29, 15, 30), "2024-03-01", "2024-03", 10, 1010, 5},
      {kUtcZone, utc(2024, 2, 29, 15, 30), "2024-02-29", "2024-02", 100, 1110, 6},
  };
  for (const MonthCase& c : cases) {
    use_zone(c.zone);
    set_now(c.at);
    Json reply = stats();
    std::string label = std::string(c.zone) + " " + c.server_date;
    EXPECT_EQ(reply["server_date"], c.server_date) << label;
    EXPECT_EQ(reply["goals"]["monthly"]["month"], c.month) << label;
    EXPECT_EQ(reply["goals"]["daily"]["today_added"], c.today_added) << label;
    EXPECT_EQ(reply["goals"]["monthly"]["month_added"], c.month_added) << label;
    EXPECT_EQ(reply["goals"]["monthly"]["month_removed"], c.month_removed) << label;
  }
}

// Dates are compared as text when rows are selected and summed, so an impossible day still counts
// there. For the month this gives 10 + 10 + 7; "2024-02-30" sorts before "2024-03-01" and stays
// out.
TEST_F(Statistics, UnparseableDatesCountEverywhereButInStreaks) {
  seed("2024-03-04", 10, 0);
  seed("2024-03-05", 10, 0);
  seed("garbage", 7, 0);
  seed("2024-02-30", 3, 0);
  Json reply = stats();
  ASSERT_EQ(reply["daily"].size(), 4u);
  // Letters sort after digits, so this row comes last in the list and also passes the lower bound
  // of the window.
  EXPECT_EQ(reply["daily"][3]["date"], "garbage");
  EXPECT_EQ(reply["streaks"].dump(), R"({"current":2,"longest":2})");
  EXPECT_EQ(reply["totals"]["total_days_active"], 4);
  EXPECT_EQ(reply["totals"]["total_net_words"], 30);
  EXPECT_EQ(reply["goals"]["monthly"]["month_added"], 27);  // "garbage" sorts after "2024-03-01"
}

// The 9th lies after today, the 6th, yet it counts in the list, the totals and the month. It also
// keeps the current streak at 1, since a last active day later than yesterday has not lapsed.
// Today's own figure stays 0.
TEST_F(Statistics, RowsAfterTodayCountAndKeepTheStreak) {
  seed("2024-03-01", 10, 0);
  seed("2024-03-09", 20, 5);
  Json reply = stats();
  EXPECT_EQ(reply["daily"].size(), 2u);
  EXPECT_EQ(reply["streaks"].dump(), R"({"current":1,"longest":1})");
  EXPECT_EQ(reply["totals"]["total_words_written"], 35);
  EXPECT_EQ(reply["goals"]["daily"]["today_added"], 0);
  EXPECT_EQ(reply["goals"]["monthly"]["month_added"], 30);
  EXPECT_EQ(reply["goals"]["monthly"]["month_removed"], 5);
}

TEST_F(Statistics, SumsAreExactAndClampedOnlyAtTheInt64Limits) {
  seed("2024-03-01", kMax, 0, kMax);
  seed("2024-03-02", kMax, 0, kMax);
  seed("2024-03-03", 0, kMax, 1);
  seed("2024-03-04", kMax, -5, 1);  // net max + 5: clamped in its own entry
  Json reply = stats();
  EXPECT_EQ(reply["daily"][2]["words_added"], -kMax);
  EXPECT_EQ(reply["daily"][3]["words_added"], kMax);
  // The removed column is negative here, so the sum is below the limit and must come out exact,
  // although the net of the same row is clamped.
  EXPECT_EQ(reply["daily"][3]["words_written"], kMax - 5);
  // Net: max + max - max + (max + 5) = 2 max + 5, past the limit.
  EXPECT_EQ(reply["totals"]["total_net_words"], kMax);
  EXPECT_EQ(reply["totals"]["total_words_written"], kMax);
  EXPECT_EQ(reply["totals"]["total_save_count"], kMax);
  EXPECT_EQ(reply["goals"]["monthly"]["month_added"], kMax);
  // The month's removed words, max - 5, fit and are not clamped, while the added words beside them
  // are. Each figure is limited separately.
  EXPECT_EQ(reply["goals"]["monthly"]["month_removed"], kMax - 5);
  // The last active day is the 4th, two days before today, so the current streak is over; all four
  // days count towards the longest.
  EXPECT_EQ(reply["streaks"].dump(), R"({"current":0,"longest":4})");

  // A running sum that leaves the range on the way back in stays exact.
  exec("DELETE FROM writing_sessions WHERE date = '2024-03-04'");
  // The net is now max + max - max. Clamping after every row would give max, max and then 0, so
  // the sum has to be kept in a wider form and limited at the end.
  reply = stats();
  EXPECT_EQ(reply["totals"]["total_net_words"], kMax);
  // The maximum leaves a remainder of 1 when divided by 3, so rounding and integer division give
  // the same average here.
  EXPECT_EQ(reply["totals"]["avg_words_per_active_day"], kMax / 3);
}

TEST_F(Statistics, FailedReadAnswersOnlyTheDatabaseText) {
  seed("2024-03-06", 10, 0);
  // The sessions table is still readable, so this shows that one failed query fails the whole
  // command and no partial statistics are returned.
  exec("DROP TABLE writing_goals");
  EXPECT_EQ(err("get_writing_stats"), "error returned from database: (code: 1) no such table: writing_goals");
}

}  // namespace
}  // namespace qt::testing
