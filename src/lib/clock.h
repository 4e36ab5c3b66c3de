// Wall clock and record ids. Both can be replaced by tests; the replacement is
// process-wide and must be set before commands run.
#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace qt {

using Clock = std::function<std::chrono::system_clock::time_point()>;

// Current time, from the test clock when one is set.
std::chrono::system_clock::time_point now();

// Replaces the clock; an empty function restores the system clock.
void set_clock_for_tests(Clock clock);

// UTC "YYYY-MM-DDTHH:MM:SS.ffffffZ": fixed width, so text order is time order.
std::string format_timestamp(std::chrono::system_clock::time_point t);
std::string now_timestamp();

// Local calendar day "%Y-%m-%d" and month "%Y-%m" in the process's time zone.
std::string local_date(std::chrono::system_clock::time_point t);
std::string local_month(std::chrono::system_clock::time_point t);

// A fresh random version-4 UUID, lowercase and hyphenated.
std::string new_uuid();

}  // namespace qt
