/*
 * Supplies the time and the random ids, with the one piece of shared state, the replaceable clock,
 * kept behind a mutex. now_timestamp() goes through now(), so a test clock shows in its text,
 * while the formatting functions work only on the time point they are given.
 */
#include "lib/clock.h"

#include <openssl/rand.h>

#include <array>
#include <cstdio>
#include <ctime>
#include <random>

#include "lib/thread_annotations.h"

namespace qt {
namespace {

Mutex clock_mutex;
Clock test_clock QT_GUARDED_BY(clock_mutex);

std::string format_local(std::chrono::system_clock::time_point t, const char* pattern) {
  std::time_t seconds = std::chrono::system_clock::to_time_t(t);
  std::tm parts{};
  localtime_r(&seconds, &parts);
  char text[32];
  // strftime returns the length without the terminator; both patterns used here, at ten characters
  // or fewer for four-digit years, fit the buffer.
  std::size_t n = std::strftime(text, sizeof text, pattern, &parts);
  return std::string(text, n);
}

}  // namespace

std::chrono::system_clock::time_point now() {
  {
    MutexLock lock(clock_mutex);
    // The test clock runs with the lock held, so set_clock_for_tests() cannot swap it out during
    // the call.
    if (test_clock) return test_clock();
  }
  return std::chrono::system_clock::now();
}

void set_clock_for_tests(Clock clock) {
  MutexLock lock(clock_mutex);
  test_clock = std::move(clock);
}

std::string format_timestamp(std::chrono::system_clock::time_point t) {
  using namespace std::chrono;
  auto micros = duration_cast<microseconds>(t.time_since_epoch()).count();
  auto seconds = micros / 1'000'000;
  auto fraction = micros % 1'000'000;
  // Division truncates toward zero, so a time before 1970 leaves a negative fraction. One
  // microsecond before the epoch gives 0 seconds and -1, which becomes -1 seconds and 999999,
  // printed as 1969-12-31T23:59:59.999999Z.
  if (fraction < 0) {
    fraction += 1'000'000;
    seconds -= 1;
  }
  std::time_t whole = static_cast<std::time_t>(seconds);
  std::tm parts{};
  gmtime_r(&whole, &parts);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%06lldZ", parts.tm_year + 1900, parts.tm_mon + 1,
                parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec, static_cast<long long>(fraction));
  return text;
}

std::string now_timestamp() { return format_timestamp(now()); }

std::string local_date(std::chrono::system_clock::time_point t) { return format_local(t, "%Y-%m-%d"); }

std::string local_month(std::chrono::system_clock::time_point t) { return format_local(t, "%Y-%m"); }

std::string new_uuid() {
  std::array<unsigned char, 16> bytes{};
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
    // The system generator is the fallback should OpenSSL's ever be unavailable.
    std::random_device device;
    for (auto& b : bytes) b = static_cast<unsigned char>(device());
  }
  // The version goes in the high half of byte 6 and the variant in the top two bits of byte 8:
  // 0xFF becomes 0x4F and 0xBF.
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
  static const char* digits = "0123456789abcdef";
  std::string id;
  id.reserve(36);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Hyphens before these bytes give groups of 8, 4, 4, 4 and 12 digits, 36 characters in all.
    if (i == 4 || i == 6 || i == 8 || i == 10) id.push_back('-');
    id.push_back(digits[bytes[i] >> 4]);
    id.push_back(digits[bytes[i] & 0x0F]);
  }
  return id;
}

}  // namespace qt
