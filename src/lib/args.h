// Decoding a command's JSON arguments.
//
// Each accessor reads one camelCase key; a key that cannot be decoded throws
// ArgumentError, which the dispatcher turns into the rejection
// "invalid args `{key}` for command `{cmd}`: {reason}". Handlers decode every
// argument before they touch the database, so a refusal writes nothing.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qt {

using Json = nlohmann::ordered_json;

struct ArgumentError : std::runtime_error {
  ArgumentError(std::string key_, std::string reason_)
      : std::runtime_error(reason_), key(std::move(key_)), reason(std::move(reason_)) {}
  std::string key;
  std::string reason;
};

// A field of an update command that may be cleared: absent leaves the column
// unchanged, null sets it to NULL, a value sets it.
template <class T>
struct Nullable {
  bool present = false;
  std::optional<T> value;  // empty while present means null
  bool is_null() const { return present && !value; }
};

// Where an argument text gave one key twice: the object keys and array
// indices from the top down to the repeated key. The parser keeps the last
// value, so the repetition is only known from the text.
struct RepeatedKey {
  std::vector<std::variant<std::string, std::size_t>> path;
};

// How deep objects and arrays may nest in a text we parse. Nothing we are sent
// comes near it, and it keeps every later walk of the value (copies, dumps,
// comparisons recurse) far from the end of a thread's stack.
inline constexpr int kMaxJsonDepth = 128;

struct ParsedArguments {
  bool valid = false;  // false: the text is not JSON, or nests too deep
  Json value;
  std::optional<RepeatedKey> repeated;  // the first repetition, if any
  bool too_deep = false;                // refused for its nesting
};

// The refusal of a text nested deeper than kMaxJsonDepth.
std::string too_deep_text();

// JSON text kept in the database (a restored file may hold anything): the
// value, or nullopt when it is not one JSON value or nests past the bound.
std::optional<Json> parse_stored_json(std::string_view text);

// Parses an argument text, noting the first key given twice in any object.
// Refused (valid false): text that is not exactly one JSON value (a NUL byte
// included, which the parser would take for the end), and values nested more
// than kMaxJsonDepth deep, found before anything deeper is built.
ParsedArguments parse_arguments(std::string_view text);

// The part of a repetition found below the top-level `key` (as in a message
// {"cmd": ..., "args": {...}}), with `key` taken off its path; nullopt otherwise.
std::optional<RepeatedKey> repeated_below(const std::optional<RepeatedKey>& repeated, const char* key);

class Args {
 public:
  // `object` is null when the arguments arrived as raw bytes; every key then fails.
  Args(const Json* object, std::string command, const RepeatedKey* repeated = nullptr, std::uint64_t arrival = 0);

  const std::string& command() const { return command_; }
  // Where the call stands in the order calls reached the dispatcher (1, 2, ...);
  // 0 when it was run without it.
  std::uint64_t arrival() const { return arrival_; }

  std::string text(const char* key) const;
  std::optional<std::string> optional_text(const char* key) const;
  Nullable<std::string> nullable_text(const char* key) const;

  std::int64_t integer(const char* key) const;
  std::optional<std::int64_t> optional_integer(const char* key) const;
  Nullable<std::int64_t> nullable_integer(const char* key) const;

  double number(const char* key) const;
  std::optional<double> optional_number(const char* key) const;

  bool boolean(const char* key) const;
  std::optional<bool> optional_boolean(const char* key) const;

  std::vector<std::string> text_list(const char* key) const;
  std::optional<std::vector<std::string>> optional_text_list(const char* key) const;

  // Any JSON value, passed on unchanged (required: present, null allowed).
  const Json& value(const char* key) const;
  // Absent or null give nullptr.
  const Json* optional_value(const char* key) const;

  // A key repeated somewhere inside the value of `key` (not `key` itself, which
  // every accessor refuses), for decoders of nested records; nullptr when none.
  const RepeatedKey* repeated_within(const char* key) const;

 private:
  const Json* find(const char* key) const;  // nullptr when absent
  const Json& require(const char* key) const;

  const Json* object_;
  std::string command_;
  const RepeatedKey* repeated_;
  std::uint64_t arrival_;
};

// Decoders shared with nested records. Each throws ArgumentError(key, reason).
std::string decode_text(const Json& value, const char* key);
std::int64_t decode_integer(const Json& value, const char* key);
double decode_number(const Json& value, const char* key);
std::vector<std::string> decode_text_list(const Json& value, const char* key);

// "invalid type: {what was found}, expected {expected}"
std::string type_mismatch(const Json& found, std::string_view expected);
// How a value is described in a refusal: null, boolean `true`, integer `5`, ...
std::string describe_json(const Json& value);

}  // namespace qt
