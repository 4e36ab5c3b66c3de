// get_writing_stats over two full years of daily sessions and both goals,
// against its three SELECTs run straight on sqlite3 in one read transaction,
// the same sums and streaks taken from the rows, and the same reply text
// written by the bench's own plain writer; and the same command dispatched
// against it run on the calling thread, which is the hop to the task pool.
#include <chrono>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "app/dispatch.h"
#include "commands/streaks.h"
#include "lib/clock.h"
#include "plain_json.h"
#include "support.h"

namespace {

// Sums of 64-bit counts are kept in 128 bits so they cannot overflow on the way. The __extension__
// mark stops the compiler warning about a non-standard type.
__extension__ typedef __int128 Wide;

// Brings a wide sum back into 64 bits, holding at the nearest limit instead of wrapping: a sum of
// 2^63 comes out as 2^63 - 1.
std::int64_t clamp(Wide value) {
  constexpr Wide low = std::numeric_limits<std::int64_t>::min();
  constexpr Wide high = std::numeric_limits<std::int64_t>::max();
  return static_cast<std::int64_t>(value < low ? low : value > high ? high : value);
}

// Rounds to the nearest whole number, halves away from zero; the denominator must be positive. 7 /
// 2 truncates to 3 with remainder 1 and becomes 4, and 7 / 3 stays 2. The step's sign comes from
// the numerator because the quotient may be 0: -1 / 2 gives -1.
Wide divide_rounded(Wide numerator, Wide denominator) {
  Wide quotient = numerator / denominator;
  Wide remainder = numerator % denominator;
  if (remainder < 0) remainder = -remainder;
  if (remainder * 2 >= denominator) quotient += numerator < 0 ? -1 : 1;
  return quotient;
}

struct RawStats {
  explicit RawStats(sqlite3* db) : db(db) {
    // Counting from today's UTC date, the bound is inclusive and there is no upper one. The rows
    // come oldest first, and the reply's daily list keeps that order.
    window = bench::raw_prepare(db,
                                "SELECT date, words_added, words_removed, save_count FROM writing_sessions "
                                "WHERE date >= date(?, '-731 days') ORDER BY date ASC");
    daily = bench::raw_prepare(db, "SELECT word_count FROM writing_goals WHERE type = 'daily' LIMIT 1");
    monthly = bench::raw_prepare(
        db, "SELECT word_count FROM writing_goals WHERE type = 'monthly' AND goal_month = ? LIMIT 1");
  }
  ~RawStats() {
    sqlite3_finalize(window);
    sqlite3_finalize(daily);
    sqlite3_finalize(monthly);
  }
  // The destructor finalizes the statements, so a copy would finalize them a second time.
  RawStats(const RawStats&) = delete;
  RawStats& operator=(const RawStats&) = delete;

  // A missing row and a NULL count both come back empty, which the reply shows as null. The reset
  // readies the statement for the next round; any parameter must be bound before the call.
  static std::optional<std::int64_t> goal(sqlite3_stmt* stmt) {
    std::optional<std::int64_t> found;
    if (sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_type(stmt, 0) != SQLITE_NULL) {
      found = sqlite3_column_int64(stmt, 0);
    }
    sqlite3_reset(stmt);
    return found;
  }

  std::string text() {
    using namespace bench::plain;
    // The clock is read once, so the day, the month and the UTC date all belong to the same
    // moment.
    auto clock = qt::now();
    std::string today = qt::local_date(clock);
    std::string month = qt::local_month(clock);
    std::string month_start = month + "-01";
    // Only the query's window uses the UTC date. The streaks, today's figures and the month go by
    // the local date, which can differ from it around midnight.
    std::string utc_date = qt::format_timestamp(clock).substr(0, 10);
    auto today_day = qt::parse_calendar_date(today).value_or(std::chrono::floor<std::chrono::days>(clock));

    // The three SELECTs share one transaction so that sessions and goals come from the same state
    // of the database. It ends before any of the reply is written.
    bench::raw_exec(db, "BEGIN");
    std::vector<qt::SessionRow> rows;
    sqlite3_bind_text(window, 1, utc_date.c_str(), -1, SQLITE_STATIC);
    while (sqlite3_step(window) == SQLITE_ROW) {
      rows.push_back({reinterpret_cast<const char*>(sqlite3_column_text(window, 0)), sqlite3_column_int64(window, 1),
                      sqlite3_column_int64(window, 2), sqlite3_column_int64(window, 3)});
    }
    sqlite3_reset(window);
    std::optional<std::int64_t> daily_goal = goal(daily);
    sqlite3_bind_text(monthly, 1, month.c_str(), -1, SQLITE_STATIC);
    std::optional<std::int64_t> monthly_goal = goal(monthly);
    bench::raw_exec(db, "COMMIT");

    std::string out = "{\"ok\":{";
    key(out, "server_date");
    string(out, today);
    out += ',';
    key(out, "daily");
    out += '[';
    Wide total_written = 0, total_net = 0, total_saves = 0, month_added = 0, month_removed = 0;
    std::int64_t days_active = 0;
    const qt::SessionRow* today_row = nullptr;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const qt::SessionRow& row = rows[i];
      // For 400 words added and 30 removed, net is 370 and written is 430. The reply's words_added
      // carries the net figure, not the stored column of that name.
      Wide net = Wide{row.words_added} - row.words_removed;
      Wide written = Wide{row.words_added} + row.words_removed;
      if (i > 0) out += ',';
      out += '{';
      key(out, "date");
      string(out, row.date);
      out += ',';
      key(out, "words_added");
      integer(out, clamp(net));
      out += ',';
      key(out, "words_written");
      integer(out, clamp(written));
      out += ',';
      key(out, "save_count");
      integer(out, row.save_count);
      out += '}';
      total_written += written;
      total_net += net;
      total_saves += row.save_count;
      if (qt::is_active(row)) ++days_active;
      // The pointer stays valid because rows no longer grows at this point.
      if (today_row == nullptr && row.date == today) today_row = &row;
      // Comparing the strings works because dates written year, month, day with leading zeros sort
      // as text in calendar order.
      if (row.date >= month_start) {
        month_added += row.words_added;
        month_removed += row.words_removed;
      }
    }
    out += "],";
    qt::Streaks streaks = qt::compute_streaks(rows, today_day);
    key(out, "streaks");
    out += '{';
    key(out, "current");
    integer(out, streaks.current);
    out += ',';
    key(out, "longest");
    integer(out, streaks.longest);
    out += "},";
    key(out, "totals");
    out += '{';
    key(out, "total_words_written");
    integer(out, clamp(total_written));
    out += ',';
    key(out, "total_net_words");
    integer(out, clamp(total_net));
    out += ',';
    key(out, "total_days_active");
    integer(out, days_active);
    out += ',';
    key(out, "avg_words_per_active_day");
    // The average is taken from net words over active days only, and is 0 when there are none,
    // which also avoids dividing by zero. A net of 1,001 over 2 days gives 501.
    integer(out, days_active == 0 ? 0 : clamp(divide_rounded(total_net, days_active)));
    out += ',';
    key(out, "total_save_count");
    integer(out, clamp(total_saves));
    out += "},";
    auto goal_figure = [&](const std::optional<std::int64_t>& figure) {
      if (figure) {
        integer(out, *figure);
      } else {
        out += "null";
      }
    };
    key(out, "goals");
    out += '{';
    key(out, "daily");
    out += '{';
    key(out, "word_count");
    goal_figure(daily_goal);
    out += ',';
    key(out, "today_added");
    // These two are the stored columns as they are, unlike words_added in the daily list, and 0
    // when today has no session.
    integer(out, today_row ? today_row->words_added : 0);
    out += ',';
    key(out, "today_removed");
    integer(out, today_row ? today_row->words_removed : 0);
    out += "},";
    key(out, "monthly");
    out += '{';
    key(out, "word_count");
    goal_figure(monthly_goal);
    out += ',';
    key(out, "month");
    string(out, month);
    out += ',';
    key(out, "month_added");
    integer(out, clamp(month_added));
    out += ',';
    key(out, "month_removed");
    integer(out, clamp(month_removed));
    // Closes monthly, goals, ok and the whole reply, in that order.
    out += "}}}}";
    return out;
  }

  sqlite3* db;
  sqlite3_stmt* window = nullptr;
  sqlite3_stmt* daily = nullptr;
  sqlite3_stmt* monthly = nullptr;
};

// A session on each of the last 731 days (a few idle), a daily goal and this month's goal.
void seed_two_years(sqlite3* db) {
  auto today = std::chrono::floor<std::chrono::days>(qt::now());
  bench::raw_exec(db, "BEGIN");
  sqlite3_stmt* insert = bench::raw_prepare(
      db, "INSERT INTO writing_sessions (id, date, words_added, words_removed, save_count) VALUES (?, ?, ?, ?, ?)");
  for (int d = 0; d < 731; ++d) {
    std::string id = "session-" + std::to_string(d);
    // Day 0 is today in UTC and day 730 the oldest, so each row has a date of its own and all lie
    // within the window RawStats reads.
    std::string date = qt::format_timestamp(today - std::chrono::days(d)).substr(0, 10);
    sqlite3_bind_text(insert, 1, id.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 2, date.c_str(), -1, SQLITE_TRANSIENT);
    // Every ninth day, today included, has no words. The others add 400 to 1,299 and remove at
    // most 119, so their net is always positive; day 1 adds 437 and removes 13.
    sqlite3_bind_int64(insert, 3, d % 9 == 0 ? 0 : 400 + (d * 37) % 900);
    sqlite3_bind_int64(insert, 4, d % 9 == 0 ? 0 : (d * 13) % 120);
    sqlite3_bind_int64(insert, 5, 1 + d % 7);
    if (sqlite3_step(insert) != SQLITE_DONE) std::abort();
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  bench::raw_exec(db, "COMMIT");
  // The goals go through the commands after the COMMIT, as a write transaction still open here
  // could get in the way of their own writes.
  bench::call("upsert_daily_goal", {{"wordCount", 500}});
  // The goal is stored under the local month, the same key RawStats.text() looks it up by.
  bench::call("upsert_monthly_goal", {{"wordCount", 15000}, {"goalMonth", qt::local_month(qt::now())}});
}

void BM_GetWritingStats(benchmark::State& state) {
  bench::Workspace workspace("stats");
  sqlite3* db = workspace.raw;
  seed_two_years(db);
  // Declared after the workspace and so destroyed before it, which lets its statements be
  // finalized while the workspace still exists.
  RawStats raw(db);
  std::string ours;
  std::string baseline;
  bench::compare(
      state, "get_writing_stats (731 days)", [&] { ours = bench::reply_text("get_writing_stats", qt::Json::object()); },
      [&] { baseline = raw.text(); }, 41, 0.5);
  bench::expect_same("get_writing_stats", ours, baseline);
}
BENCHMARK(BM_GetWritingStats)->Apply(bench::paired);

// What the hop to the task pool and back costs: the same command dispatched,
// as the bridge and the runner call it, against the same command run on the
// calling thread, both answered as the same reply text.
void BM_DispatchHop(benchmark::State& state) {
  bench::Workspace workspace("hop");
  seed_two_years(workspace.raw);
  // The command is looked up once, outside the timed functions, so the direct side does not pay
  // for finding it.
  const qt::CommandEntry* entry = qt::find_command("get_writing_stats");
  const qt::Json args = qt::Json::object();
  std::string dispatched;
  std::string here;
  bench::compare(
      state, "get_writing_stats dispatched vs run on the calling thread",
      [&] { dispatched = bench::reply_text("get_writing_stats", args); },
      [&] {
        // The reply is appended, so without clearing, each round would add to the last one and the
        // texts would no longer match.
        here.clear();
        qt::append_ok_reply(here, qt::run_command(*entry, args));
      },
      41, 0.5);
  bench::expect_same("get_writing_stats on the calling thread", dispatched, here);
}
BENCHMARK(BM_DispatchHop)->Apply(bench::paired);

}  // namespace
