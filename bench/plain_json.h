// The baselines' own JSON writer: plain appends to one string, sharing nothing
// with the app's JSON library or reply writer, so a baseline pays for its
// reply text as a hand-written C program would. Compact output in the form
// the app answers with (strings escaped as the app escapes them, invalid
// UTF-8 as U+FFFD, doubles in their shortest form with ".0" when whole).
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace bench::plain {

// Appends `text` as a JSON string.
void string(std::string& out, std::string_view text);
void integer(std::string& out, std::int64_t number);
// Non-finite numbers have no JSON form and are written as null.
void real(std::string& out, double number);

// Appends `"name":`; names are our own literals.
inline void key(std::string& out, const char* name) {
  out += '"';
  out += name;
  out += "\":";
}

// Column `column` of the current row as a JSON string, or null when NULL.
void column_text(std::string& out, sqlite3_stmt* stmt, int column);

// A stored JSON list of texts written back as one ("[]" for anything else).
void text_list(std::string& out, std::string_view stored);

}  // namespace bench::plain
