// Decoding a command's JSON arguments.
//
// Each accessor reads one camelCase key; a key that cannot be decoded throws
// ArgumentError, which the dispatcher turns into the rejection
// "invalid args `{key}` for command `{cmd}`: {reason}". Handlers decode every
// argument before they touch the database, so a refusal writes nothing.
#pragma once

#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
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

// The refusal a command answers for an exception its handler let through: an
// ArgumentError gives "invalid args `{key}` for command `{command}`: {reason}",
// any other exception its own text.
std::string exception_text(const std::exception& error, std::string_view command);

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

// While one is alive on a thread, every top-level key an Args on that thread looks up is appended
// to it, in lookup order. A test seam for the tool that lists the keys each command reads; the app
// never creates one. A later one on the same thread records instead of the earlier until it ends.
class KeyRecorder {
 public:
  KeyRecorder();
  ~KeyRecorder();
  KeyRecorder(const KeyRecorder&) = delete;
  KeyRecorder& operator=(const KeyRecorder&) = delete;
  const std::vector<std::string>& keys() const { return keys_; }

 private:
  friend class Args;
  std::vector<std::string> keys_;
  KeyRecorder* previous_;
};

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

// --- records inside list arguments -------------------------------------------
//
// An element of a list argument that holds a record comes as an object with
// the record's keys (others skipped) or as an array of its values in field
// order. Every refusal throws ArgumentError(key, reason) with the element's
// index in the reason, worded in one of two styles.

enum class FieldKind { text, optional_text, integer, number, boolean };

struct RecordField {
  const char* name;
  FieldKind kind;
};

enum class RecordStyle {
  // Refusals name the field and the struct ("... in field `x` of struct
  // PositionInput at element 2"); an array's length is checked first; fields
  // are read in their declared order. An absent optional field is none.
  named_fields,
  // Refusals name the element only ("... in element 2"); an object's keys are
  // read in the order they come, so a wrong value is reported before a missing
  // key; an array's length is checked as far as its values are read.
  plain,
};

struct RecordForm {
  std::string_view name;  // "PositionInput"
  std::span<const RecordField> fields;
  RecordStyle style = RecordStyle::named_fields;
};

// One element decoded and checked whole on construction; the accessors then
// only convert. `field` is an index into the form's fields and must name a
// field of the accessor's kind.
class RecordReader {
 public:
  static constexpr std::size_t kMaxFields = 16;

  // `repeated`: a key the argument text gave twice, as found under `key`
  // (path: key, element index, field); an element holding it is refused.
  RecordReader(const Json& element, std::size_t index, const char* key, const RecordForm& form,
               const RepeatedKey* repeated = nullptr);

  std::string text(std::size_t field) const;
  std::optional<std::string> optional_text(std::size_t field) const;  // absent and null are none
  std::int64_t integer(std::size_t field) const;
  double number(std::size_t field) const;
  bool boolean(std::size_t field) const;

 private:
  [[noreturn]] void refuse(const std::string& detail) const;
  void check(std::size_t field, const Json& value);

  const char* key_;
  std::size_t index_;
  const RecordForm& form_;
  std::array<const Json*, kMaxFields> values_{};  // nullptr: absent
};

// Decodes every element of the list under `key` with `decode(reader)`; a value
// that is not a list is refused as "invalid type: ..., expected a sequence".
template <class Decode>
auto decode_records(const Json& list, const char* key, const RecordForm& form, const RepeatedKey* repeated,
                    Decode&& decode) -> std::vector<decltype(decode(std::declval<const RecordReader&>()))> {
  if (!list.is_array()) throw ArgumentError(key, type_mismatch(list, "a sequence"));
  std::vector<decltype(decode(std::declval<const RecordReader&>()))> records;
  records.reserve(list.size());
  for (std::size_t i = 0; i < list.size(); ++i)
    records.push_back(decode(RecordReader(list[i], i, key, form, repeated)));
  return records;
}

}  // namespace qt
