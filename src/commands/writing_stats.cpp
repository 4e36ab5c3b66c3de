#include "commands/writing_stats.h"

#include <limits>

#include "commands/streaks.h"
#include "db/pool.h"
#include "lib/clock.h"

namespace qt {
namespace {

// What a session does to a figure of today's row that would pass the 64-bit range.
enum class SessionOverflow { refuse, saturate };

// Word figures may hold any 64-bit value (the recording command passes numbers
// unchecked), so sums are taken in 128 bits, which cannot overflow over two
// years of rows, and clamped only when written into the reply.
__extension__ typedef __int128 Wide;

std::int64_t clamp_to_int64(Wide value) {
  constexpr Wide low = std::numeric_limits<std::int64_t>::min();
  constexpr Wide high = std::numeric_limits<std::int64_t>::max();
  return static_cast<std::int64_t>(value < low ? low : value > high ? high : value);
}

// Integer quotient rounded half away from zero; exact for every magnitude.
Wide divide_rounded(Wide numerator, Wide denominator) {
  Wide quotient = numerator / denominator;
  Wide remainder = numerator % denominator;
  if (remainder < 0) remainder = -remainder;
  if (remainder * 2 >= denominator) quotient += numerator < 0 ? -1 : 1;
  return quotient;
}

// The one clock reading of a statistics call and the texts taken from it.
struct StatsDay {
  std::string today;        // local "%Y-%m-%d"
  std::string month;        // local "%Y-%m"
  std::string month_start;  // local "%Y-%m-01"
  std::string utc_date;     // UTC "%Y-%m-%d", the base of the window's lower bound
  std::chrono::sys_days today_day;
};

StatsDay stats_day(std::chrono::system_clock::time_point t) {
  StatsDay day;
  day.today = local_date(t);
  day.month = local_month(t);
  day.month_start = day.month + "-01";
  day.utc_date = format_timestamp(t).substr(0, 10);
  day.today_day = parse_calendar_date(day.today).value_or(std::chrono::floor<std::chrono::days>(t));
  return day;
}

struct StatsReading {
  std::vector<SessionRow> rows;
  std::optional<std::int64_t> daily_goal;
  std::optional<std::int64_t> monthly_goal;
};

// The window is bound from our own clock reading rather than the engine's
// 'now', so the bound and "today" come from one reading.
constexpr const char* kWindowRead =
    "SELECT date, words_added, words_removed, save_count FROM writing_sessions "
    "WHERE date >= date(?, '-731 days') ORDER BY date ASC";
constexpr const char* kDailyGoalRead = "SELECT word_count FROM writing_goals WHERE type = 'daily' LIMIT 1";
constexpr const char* kMonthlyGoalRead =
    "SELECT word_count FROM writing_goals WHERE type = 'monthly' AND goal_month = ? LIMIT 1";

// Read by position, as both statements that read sessions name their columns
// (date, words_added, words_removed, save_count): a statistics read takes
// hundreds of rows, and a lookup by name per column costs more than the row.
SessionRow read_session_row(const Statement& row) {
  return SessionRow{std::string(row.view_at(0)), row.integer_at(1), row.integer_at(2), row.integer_at(3)};
}

Result<std::optional<std::int64_t>> read_goal(Statement& stmt) {
  QT_TRY_ASSIGN(bool found, stmt.step());
  if (!found) return std::optional<std::int64_t>{};
  return stmt.optional_integer("word_count");
}

Result<StatsReading> read_stats(Connection& conn, const StatsDay& day) {
  StatsReading reading;
  {
    QT_TRY_ASSIGN(Statement stmt, conn.prepare(kWindowRead));
    stmt.bind(1, day.utc_date);
    for (;;) {
      QT_TRY_ASSIGN(bool row, stmt.step());
      if (!row) break;
      reading.rows.push_back(read_session_row(stmt));
    }
  }
  {
    QT_TRY_ASSIGN(Statement stmt, conn.prepare(kDailyGoalRead));
    QT_TRY_ASSIGN(reading.daily_goal, read_goal(stmt));
  }
  {
    QT_TRY_ASSIGN(Statement stmt, conn.prepare(kMonthlyGoalRead));
    stmt.bind(1, day.month);
    QT_TRY_ASSIGN(reading.monthly_goal, read_goal(stmt));
  }
  return reading;
}

// A goal is a number of words to reach: below 1 the progress figures of the
// activity view would divide by it, so it is refused like a wrong type.
std::int64_t goal_word_count(const Args& args) {
  std::int64_t word_count = args.integer("wordCount");
  if (word_count < 1) {
    throw ArgumentError(
        "wordCount", "invalid value: integer `" + std::to_string(word_count) + "`, expected a goal of at least 1 word");
  }
  return word_count;
}

// A template so the text writer's calls, once per field of each of hundreds
// of rows, are direct rather than through the interface.
template <class Out>
void write_stats(const StatsReading& reading, const StatsDay& day, Out& out) {
  Wide total_written = 0, total_net = 0, total_saves = 0, month_added = 0, month_removed = 0;
  std::int64_t days_active = 0;
  const SessionRow* today_row = nullptr;
  out.begin_object(6);
  out.field("server_date", day.today);
  out.key("daily");
  out.begin_array();
  for (const SessionRow& row : reading.rows) {
    Wide net = Wide{row.words_added} - row.words_removed;
    Wide written = Wide{row.words_added} + row.words_removed;
    out.begin_object(4);
    out.field("date", row.date);
    out.field("words_added", clamp_to_int64(net));
    out.field("words_written", clamp_to_int64(written));
    out.field("save_count", row.save_count);
    out.end_object();

    total_written += written;
    total_net += net;
    total_saves += row.save_count;
    if (is_active(row)) ++days_active;
    if (today_row == nullptr && row.date == day.today) today_row = &row;
    // No upper bound: a row dated after today (clock set back) still counts.
    if (row.date >= day.month_start) {
      month_added += row.words_added;
      month_removed += row.words_removed;
    }
  }
  out.end_array();
  Streaks streaks = compute_streaks(reading.rows, day.today_day);

  out.key("streaks");
  out.begin_object(2);
  out.field("current", std::int64_t{streaks.current});
  out.field("longest", std::int64_t{streaks.longest});
  out.end_object();

  out.key("totals");
  out.begin_object(5);
  out.field("total_words_written", clamp_to_int64(total_written));
  out.field("total_net_words", clamp_to_int64(total_net));
  out.field("total_days_active", days_active);
  out.field("avg_words_per_active_day",
            days_active == 0 ? std::int64_t{0} : clamp_to_int64(divide_rounded(total_net, days_active)));
  out.field("total_save_count", clamp_to_int64(total_saves));
  out.end_object();

  out.key("goals");
  out.begin_object(2);
  out.key("daily");
  out.begin_object(3);
  out.field("word_count", reading.daily_goal);
  out.field("today_added", today_row ? today_row->words_added : std::int64_t{0});
  out.field("today_removed", today_row ? today_row->words_removed : std::int64_t{0});
  out.end_object();
  out.key("monthly");
  out.begin_object(4);
  out.field("word_count", reading.monthly_goal);
  out.field("month", day.month);
  out.field("month_added", clamp_to_int64(month_added));
  out.field("month_removed", clamp_to_int64(month_removed));
  out.end_object();
  out.end_object();
  out.end_object();
}

}  // namespace

std::string session_overflow_text() {
  return "writing session not recorded: today's figures would pass the largest number they can hold";
}

namespace {

// Adds one save to today's row (local date), creating the row on the day's
// first save. Reads the row and writes it on `conn`, so the caller runs it in a
// write transaction. A sum that would leave the 64-bit range is refused with
// session_overflow_text(), writing nothing, or held at the end of the range.
Result<void> record_session_impl(Connection& conn, std::int64_t words_added, std::int64_t words_removed,
                                 SessionOverflow overflow) {
  std::string date = local_date(now());
  std::optional<SessionRow> today;
  {
    QT_TRY_ASSIGN(
        Statement stored,
        conn.prepare("SELECT date, words_added, words_removed, save_count FROM writing_sessions WHERE date = ?"));
    stored.bind(1, date);
    QT_TRY_ASSIGN(bool found, stored.step());
    if (found) today = read_session_row(stored);
  }
  if (!today) {
    return conn.execute(
        "INSERT INTO writing_sessions (id, date, words_added, words_removed, save_count) VALUES (?, ?, ?, ?, 1)",
        new_uuid(), date, words_added, words_removed);
  }
  // The engine would store a sum past the 64-bit range as an inexact float.
  Wide added = Wide{today->words_added} + words_added;
  Wide removed = Wide{today->words_removed} + words_removed;
  Wide saves = Wide{today->save_count} + 1;
  bool fits = added == clamp_to_int64(added) && removed == clamp_to_int64(removed) && saves == clamp_to_int64(saves);
  if (!fits && overflow == SessionOverflow::refuse) return Error{session_overflow_text()};
  return conn.execute("UPDATE writing_sessions SET words_added = ?, words_removed = ?, save_count = ? WHERE date = ?",
                      clamp_to_int64(added), clamp_to_int64(removed), clamp_to_int64(saves), date);
}

}  // namespace

Result<bool> record_word_change(Connection& conn, const char* table, const std::string& id, std::int64_t words) {
  QT_TRY_ASSIGN(Statement stored, conn.prepare(std::string("SELECT word_count FROM ") + table + " WHERE id = ?"));
  stored.bind(1, id);
  QT_TRY_ASSIGN(bool found, stored.step());
  if (!found) return false;
  // 128 bits: a count stored by another tool may be any 64-bit number.
  Wide change = Wide{words} - stored.integer("word_count");
  // A text save is never refused for the day's figures; they stop at the largest number instead.
  QT_TRY(record_session_impl(conn, clamp_to_int64(change > 0 ? change : 0), clamp_to_int64(change < 0 ? -change : 0),
                             SessionOverflow::saturate));
  return true;
}

namespace {

// The `WritingStats` record for the clock's current reading, all statements in
// one read transaction; fails with the database's text and writes nothing else.
// Sums are taken exactly and clamped to the 64-bit range only when written.
template <class Out>
Result<void> write_writing_stats_impl(Pool& pool, Out& out) {
  StatsDay day = stats_day(now());
  QT_TRY_ASSIGN(StatsReading reading, read_transaction(pool, [&](Connection& conn) { return read_stats(conn, day); }));
  write_stats(reading, day, out);
  return {};
}

// Replaces the daily goal (delete, then insert, in one transaction).
Result<void> upsert_daily_goal_impl(Pool& pool, std::int64_t word_count) {
  std::string id = new_uuid();
  std::string timestamp = now_timestamp();
  return write_transaction(pool, [&](Connection& conn) -> Result<void> {
    QT_TRY(conn.execute("DELETE FROM writing_goals WHERE type = 'daily'"));
    return conn.execute(
        "INSERT INTO writing_goals (id, type, word_count, created_at, updated_at) VALUES (?, 'daily', ?, ?, ?)", id,
        word_count, timestamp, timestamp);
  });
}

// Removes the daily goal; no goal is not an error.
Result<void> delete_daily_goal_impl(Pool& pool) {
  return with_connection(
      pool, [](Connection& conn) { return conn.execute("DELETE FROM writing_goals WHERE type = 'daily'"); });
}

// Replaces the goal of `goal_month` (delete, then insert, in one transaction).
Result<void> upsert_monthly_goal_impl(Pool& pool, std::int64_t word_count, const std::string& goal_month) {
  std::string id = new_uuid();
  std::string timestamp = now_timestamp();
  return write_transaction(pool, [&](Connection& conn) -> Result<void> {
    QT_TRY(conn.execute("DELETE FROM writing_goals WHERE type = 'monthly' AND goal_month = ?", goal_month));
    return conn.execute(
        "INSERT INTO writing_goals (id, type, word_count, goal_month, created_at, updated_at) "
        "VALUES (?, 'monthly', ?, ?, ?, ?)",
        id, word_count, goal_month, timestamp, timestamp);
  });
}

// Removes the goal of `goal_month` only; no goal is not an error.
Result<void> delete_monthly_goal_impl(Pool& pool, const std::string& goal_month) {
  return with_connection(pool, [&](Connection& conn) {
    return conn.execute("DELETE FROM writing_goals WHERE type = 'monthly' AND goal_month = ?", goal_month);
  });
}

}  // namespace

Result<Json> cmd_record_writing_session(const Args& args, AppState& state) {
  std::int64_t added = args.integer("wordsAdded");
  std::int64_t removed = args.integer("wordsRemoved");
  // Read and write of the day's row in one transaction, so the overflow check holds.
  QT_TRY(write_transaction(*state.pool, [&](Connection& conn) {
    return record_session_impl(conn, added, removed, SessionOverflow::refuse);
  }));
  return Json(nullptr);
}

Result<void> write_writing_stats(Pool& pool, JsonOut& out) { return write_writing_stats_impl(pool, out); }

Result<WrittenJson> cmd_get_writing_stats(const Args&, AppState& state) {
  JsonTextWriter out;
  QT_TRY(write_writing_stats_impl(*state.pool, out));
  return out.take();
}

Result<Json> cmd_upsert_daily_goal(const Args& args, AppState& state) {
  std::int64_t word_count = goal_word_count(args);
  QT_TRY(upsert_daily_goal_impl(*state.pool, word_count));
  return Json(nullptr);
}

Result<Json> cmd_delete_daily_goal(const Args&, AppState& state) {
  QT_TRY(delete_daily_goal_impl(*state.pool));
  return Json(nullptr);
}

Result<Json> cmd_upsert_monthly_goal(const Args& args, AppState& state) {
  std::int64_t word_count = goal_word_count(args);
  std::string goal_month = args.text("goalMonth");
  QT_TRY(upsert_monthly_goal_impl(*state.pool, word_count, goal_month));
  return Json(nullptr);
}

Result<Json> cmd_delete_monthly_goal(const Args& args, AppState& state) {
  std::string goal_month = args.text("goalMonth");
  QT_TRY(delete_monthly_goal_impl(*state.pool, goal_month));
  return Json(nullptr);
}

}  // namespace qt
