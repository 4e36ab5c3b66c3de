/*
 * Checks how daily and monthly writing goals are stored, replaced, deleted and refused. Tests
 * change goals through commands, then compare the table's rows and, where reading matters, the
 * goals part of the statistics reply. The inherited fixture fixes the clock at noon UTC on 6 March
 * 2024, so "2024-03" is the current month unless a test moves the time. Later tests go below the
 * commands, with direct inserts against the unique index, a trigger that makes inserts fail, and
 * several threads setting goals at once.
 */
#include <gtest/gtest.h>

#include <limits>
#include <thread>
#include <vector>

#include "writing_stats_fixture.h"

namespace qt::testing {
namespace {

class Goals : public StatsWorkspace {
 protected:
  // Sorting by type and then month gives a fixed order: "daily" comes before "monthly", and months
  // in year-month form sort by date. Ids and timestamps are left out because they differ from run
  // to run or are checked elsewhere.
  std::string goal_rows() {
    return rows("SELECT type, word_count, goal_month, goal_date FROM writing_goals ORDER BY type, goal_month");
  }
};

TEST_F(Goals, SettingTheDailyGoalReplacesItsRow) {
  EXPECT_EQ(ok("upsert_daily_goal", {{"wordCount", 500}}), Json(nullptr));
  std::string first_id = rows("SELECT id FROM writing_goals");
  // Moving the clock from 12:00 to 14:30 makes a kept creation time visible. Both timestamps must
  // show 14:30 and the id must change, so the old row is replaced and not updated in place.
  set_now(utc(2024, 3, 6, 14, 30));
  EXPECT_EQ(ok("upsert_daily_goal", {{"wordCount", 750}}), Json(nullptr));
  EXPECT_EQ(rows("SELECT type, word_count, goal_month, goal_date, created_at, updated_at FROM writing_goals"),
            "daily|750|~|~|2024-03-06T14:30:00.000000Z|2024-03-06T14:30:00.000000Z");
  EXPECT_NE(rows("SELECT id FROM writing_goals"), first_id);
  EXPECT_EQ(stats()["goals"]["daily"]["word_count"], 750);
}

TEST_F(Goals, WordCountsAreStoredUnchanged) {
  // The largest int64 would be rounded to 2^63 if it passed through a double, so it shows that
  // counts stay integers from the arguments to the table. Each pass replaces both goals, which is
  // why two rows are expected every time.
  for (std::int64_t count : {std::int64_t{1}, std::int64_t{500}, std::numeric_limits<std::int64_t>::max()}) {
    ok("upsert_daily_goal", {{"wordCount", count}});
    ok("upsert_monthly_goal", {{"wordCount", count}, {"goalMonth", "2024-03"}});
    EXPECT_EQ(goal_rows(), "daily|" + std::to_string(count) + "|~|~;monthly|" + std::to_string(count) + "|2024-03|~");
  }
}

TEST_F(Goals, MonthlyGoalsAreKeptPerMonthAndOnlyTheCurrentOneIsRead) {
  ok("upsert_daily_goal", {{"wordCount", 500}});
  ok("upsert_monthly_goal", {{"wordCount", 9}, {"goalMonth", "2024-02"}});
  ok("upsert_monthly_goal", {{"wordCount", 20000}, {"goalMonth", "2024-03"}});
  ok("upsert_monthly_goal", {{"wordCount", 30000}, {"goalMonth", "2024-04"}});
  // A second goal for March replaces the 20000 and leaves February and April alone, so four rows
  // remain in all.
  ok("upsert_monthly_goal", {{"wordCount", 25000}, {"goalMonth", "2024-03"}});
  EXPECT_EQ(goal_rows(), "daily|500|~|~;monthly|9|2024-02|~;monthly|25000|2024-03|~;monthly|30000|2024-04|~");
  EXPECT_EQ(stats()["goals"]["monthly"]["word_count"], 25000);

  EXPECT_EQ(ok("delete_monthly_goal", {{"goalMonth", "2024-03"}}), Json(nullptr));
  EXPECT_EQ(goal_rows(), "daily|500|~|~;monthly|9|2024-02|~;monthly|30000|2024-04|~");
  Json goals = stats()["goals"];
  EXPECT_EQ(goals["monthly"]["word_count"], nullptr);  // last month's goal is not this month's
  EXPECT_EQ(goals["daily"]["word_count"], 500);

  EXPECT_EQ(ok("delete_daily_goal"), Json(nullptr));
  EXPECT_EQ(goal_rows(), "monthly|9|2024-02|~;monthly|30000|2024-04|~");
}

// Deleting a missing goal succeeds with null, as a real deletion does. The February goal must
// survive both the daily delete and the delete for March.
TEST_F(Goals, DeletingAGoalThatIsNotThereChangesNothing) {
  ok("upsert_monthly_goal", {{"wordCount", 9}, {"goalMonth", "2024-02"}});
  EXPECT_EQ(ok("delete_daily_goal"), Json(nullptr));
  EXPECT_EQ(ok("delete_monthly_goal", {{"goalMonth", "2024-03"}}), Json(nullptr));
  EXPECT_EQ(goal_rows(), "monthly|9|2024-02|~");
}

// A call that must fail, with the argument its error message has to name.
struct RefusedGoal {
  const char* command;
  Json args;
  const char* key;
};

TEST_F(Goals, RefusesUndecodableArgumentsBeforeWriting) {
  ok("upsert_daily_goal", {{"wordCount", 500}});
  ok("upsert_monthly_goal", {{"wordCount", 20000}, {"goalMonth", "2024-03"}});
  // The snapshot takes every column, ids included, so even replacing a goal with an equal one
  // would show. Goals of both types exist beforehand, which would also expose a delete done before
  // the arguments were checked.
  const std::string before = rows("SELECT * FROM writing_goals ORDER BY type");
  const RefusedGoal cases[] = {
      {"upsert_daily_goal", {{"wordCount", 12.5}}, "wordCount"},
      {"upsert_daily_goal", {{"wordCount", "500"}}, "wordCount"},
      {"upsert_daily_goal", Json::object(), "wordCount"},
      {"upsert_daily_goal", {{"wordCount", nullptr}}, "wordCount"},
      {"upsert_monthly_goal", {{"goalMonth", "2024-03"}}, "wordCount"},
      {"upsert_monthly_goal", {{"wordCount", 1}}, "goalMonth"},
      {"upsert_monthly_goal", {{"wordCount", 1}, {"goalMonth", 202403}}, "goalMonth"},
      {"delete_monthly_goal", Json::object(), "goalMonth"},
      {"delete_monthly_goal", {{"goalMonth", nullptr}}, "goalMonth"},
      {"upsert_daily_goal", {{"wordCount", 0}}, "wordCount"},
      {"upsert_daily_goal", {{"wordCount", -5}}, "wordCount"},
      {"upsert_monthly_goal", {{"wordCount", 0}, {"goalMonth", "2024-03"}}, "wordCount"},
  };
  for (const RefusedGoal& c : cases) {
    std::string error = err(c.command, c.args);
    std::string expected = std::string("invalid args `") + c.key + "` for command `" + c.command + "`";
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // the rest of the message, which gives the reason, is not compared.
    EXPECT_EQ(error.rfind(expected, 0), 0u) << c.command << " " << c.args.dump() << " gave " << error;
    EXPECT_EQ(rows("SELECT * FROM writing_goals ORDER BY type"), before) << c.command << " " << c.args.dump();
  }
}

TEST_F(Goals, IndexAllowsOneDailyGoalAndOneGoalPerMonth) {
  ok("upsert_daily_goal", {{"wordCount", 500}});
  ok("upsert_monthly_goal", {{"wordCount", 20000}, {"goalMonth", "2024-03"}});
  // SQLite names the index instead of columns when the index is built on an expression. That
  // matters for daily goals: their month is NULL, and a plain unique index treats NULLs as
  // distinct, so it would accept a second daily row.
  const char* unique_failure =
      "error returned from database: (code: 2067) UNIQUE constraint failed: index "
      "'idx_writing_goals_type_month'";
  EXPECT_EQ(exec_error("INSERT INTO writing_goals (id, type, word_count, created_at, updated_at) "
                       "VALUES ('x', 'daily', 1, '', '')"),
            unique_failure);
  EXPECT_EQ(exec_error("INSERT INTO writing_goals (id, type, word_count, goal_month, created_at, updated_at) "
                       "VALUES ('y', 'monthly', 1, '2024-03', '', '')"),
            unique_failure);
  // The same type with a month not yet used is accepted, so the index refuses the pair and not the
  // type alone.
  EXPECT_EQ(exec_error("INSERT INTO writing_goals (id, type, word_count, goal_month, created_at, updated_at) "
                       "VALUES ('z', 'monthly', 1, '2024-05', '', '')"),
            "");
}

struct FailedReplace {
  const char* command;
  Json args;
};

TEST_F(Goals, FailedReplaceKeepsThePreviousGoal) {
  ok("upsert_daily_goal", {{"wordCount", 500}});
  ok("upsert_monthly_goal", {{"wordCount", 20000}, {"goalMonth", "2024-03"}});
  const std::string before = rows("SELECT * FROM writing_goals ORDER BY type");
  // The trigger is created after the two starting goals, so it stops just the replacements. If a
  // replacement removes the old row before its insert is aborted, that removal must be undone too,
  // or the comparison with the snapshot fails.
  exec("CREATE TRIGGER refuse_goal BEFORE INSERT ON writing_goals BEGIN SELECT RAISE(ABORT, 'goal refused'); END");
  const FailedReplace cases[] = {
      {"upsert_daily_goal", {{"wordCount", 750}}},
      {"upsert_monthly_goal", {{"wordCount", 25000}, {"goalMonth", "2024-03"}}},
  };
  for (const FailedReplace& c : cases) {
    EXPECT_EQ(err(c.command, c.args), "error returned from database: (code: 1811) goal refused") << c.command;
    EXPECT_EQ(rows("SELECT * FROM writing_goals ORDER BY type"), before) << c.command;
  }
}

TEST_F(Goals, OverlappingSettingsLeaveOneGoal) {
  constexpr int kThreads = 4;
  constexpr int kEach = 10;
  // Each thread appends to its own vector, so no lock is needed, and the main thread reads them
  // after the joins.
  std::vector<std::string> failures[kThreads];
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([this, t, &failures] {
      for (int i = 0; i < kEach; ++i) {
        // The added 1 keeps the first count above zero, since zero is refused; the counts run from
        // 1 to 310 over the four threads.
        Reply daily = call("upsert_daily_goal", {{"wordCount", 100 * t + i + 1}});
        Reply monthly = call("upsert_monthly_goal", {{"wordCount", 100 * t + i + 1}, {"goalMonth", "2024-03"}});
        if (!daily.ok) failures[t].push_back(daily.value.dump());
        if (!monthly.ok) failures[t].push_back(monthly.value.dump());
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  // The message is evaluated only when the check fails, so front() is never called on an empty
  // vector.
  for (int t = 0; t < kThreads; ++t) EXPECT_TRUE(failures[t].empty()) << failures[t].front();
  // Which thread's count survives depends on timing, so the test looks at the number of rows: 80
  // calls must leave one goal of each kind.
  EXPECT_EQ(rows("SELECT type, goal_month, COUNT(*) FROM writing_goals GROUP BY type, goal_month ORDER BY type"),
            "daily|~|1;monthly|2024-03|1");
}

}  // namespace
}  // namespace qt::testing
