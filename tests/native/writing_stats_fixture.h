// Fixture for the writing statistics and goals: a fresh workspace with a fixed
// clock and a fixed time zone, both restored afterwards.
#pragma once

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>

#include "lib/clock.h"
#include "workspace.h"

namespace qt::testing {

// POSIX zone strings, so no time-zone database is needed: local = UTC + 10 h.
inline constexpr const char* kUtcZone = "UTC0";
inline constexpr const char* kZoneAheadTen = "QVT-10";

inline std::chrono::system_clock::time_point utc(int y, unsigned m, unsigned d, int hour = 12, int minute = 0,
                                                 int second = 0) {
  using namespace std::chrono;
  return sys_days{year{y} / month{m} / day{d}} + hours{hour} + minutes{minute} + seconds{second};
}

class StatsWorkspace : public Workspace {
 protected:
  void SetUp() override {
    Workspace::SetUp();
    if (const char* zone = std::getenv("TZ")) saved_zone_ = zone;
    use_zone(kUtcZone);
    set_now(utc(2024, 3, 6));
  }

  void TearDown() override {
    set_clock_for_tests({});
    if (saved_zone_) {
      setenv("TZ", saved_zone_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
    Workspace::TearDown();
  }

  void use_zone(const char* zone) {
    setenv("TZ", zone, 1);
    tzset();
  }

  void set_now(std::chrono::system_clock::time_point t) {
    set_clock_for_tests([t] { return t; });
  }

  void seed(const std::string& date, std::int64_t added, std::int64_t removed, std::int64_t saves = 1) {
    exec("INSERT INTO writing_sessions (id, date, words_added, words_removed, save_count) VALUES ('" + new_uuid() +
         "', '" + date + "', " + std::to_string(added) + ", " + std::to_string(removed) + ", " + std::to_string(saves) +
         ")");
  }

  Json stats() { return ok("get_writing_stats"); }

  // The error text of `sql`, or "" when it ran.
  std::string exec_error(const std::string& sql) {
    auto lease = state->pool->acquire();
    if (!lease) return lease.error().text;
    auto done = (*lease)->exec(sql.c_str());
    return done ? "" : done.error().text;
  }

 private:
  std::optional<std::string> saved_zone_;
};

}  // namespace qt::testing
