// The outer form of one call and of its answer, as the headless runner and
// the window's bridge speak them: a call is JSON text {"cmd": NAME, "args":
// {...}} (the bridge adds "key"); an answer is {"ok":VALUE} or {"err":TEXT}.
//
// Reading a call is the only walk over a caller's text before the command
// runs, so it is where a text is refused that could hurt whatever reads it
// next: one that is not exactly one JSON object, that nests too deep, or that
// gives a top-level key twice.
//
// An answer is written straight into the text, never copied into an enclosing
// object first: a whole-project read answers with megabytes. Byte for byte the
// compact dump of {"ok": VALUE}, invalid UTF-8 replaced by U+FFFD.
// Pure functions; safe from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "lib/args.h"
#include "lib/json_writer.h"
#include "lib/result.h"

namespace qt {

struct Envelope {
  std::string command;
  std::optional<Json> args;             // absent when the text has no "args"
  std::optional<std::string> key;       // the bridge key, when given as a string
  std::optional<RepeatedKey> repeated;  // a key repeated inside "args", path below it
};

// The shape every refusal of read_envelope() names.
inline constexpr const char* kEnvelopeShape = "expected {\"cmd\": NAME, \"args\": {...}}";

// Reads one call. Errors: the text is not one JSON object (kEnvelopeShape),
// nests deeper than kMaxJsonDepth, has no string "cmd" (kEnvelopeShape), or
// repeats a top-level key ("duplicate field `cmd`").
Result<Envelope> read_envelope(std::string_view text);

// Appends {"ok":VALUE} to `out`.
void append_ok_envelope(std::string& out, const Json& value);
// Appends {"ok":TEXT} to `out`, the text as the command wrote it.
void append_ok_envelope(std::string& out, const WrittenJson& value);
// The same, taking the text: into an empty `out` it is wrapped where it lies
// rather than copied (replies run to megabytes).
void append_ok_envelope(std::string& out, WrittenJson&& value);
// {"ok":VALUE}
std::string ok_envelope_text(const Json& value);
// {"err":TEXT}
std::string err_envelope_text(std::string_view text);

// The same JSON text with every character outside ASCII written as a \u
// escape (a pair of them above U+FFFF) and a malformed byte as \ufffd, so a
// JSON reader gets the same value from it. An all-ASCII text comes back as it
// is, without a copy.
std::string ascii_json_text(std::string text);
// Whether ascii_json_text() of the text takes fewer bytes than the text takes
// at two bytes a character (how a web view holds a string with any character
// outside Latin-1): true unless the text is mostly characters outside ASCII.
bool narrower_as_ascii(std::string_view text);

}  // namespace qt
