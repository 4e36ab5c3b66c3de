/*
 * Parses the JSON arguments of a command and hands them out as typed values, with refusals worded
 * for the caller. parse_arguments builds the tree, notes the first repeated key beside it and
 * stops at excessive nesting. Args looks keys up through find(), where key recording and the
 * repeat check also happen, and passes the result to the decode functions. RecordReader checks one
 * element of a list argument in its constructor and keeps pointers to its fields, so the element
 * must outlive it. Bad arguments travel as ArgumentError, which exception_text turns into the
 * final message.
 */
#include "lib/args.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qt {

std::string describe_json(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
    case Json::value_t::number_integer:
      return "integer `" + std::to_string(value.get<std::int64_t>()) + "`";
    case Json::value_t::number_unsigned:
      return "integer `" + std::to_string(value.get<std::uint64_t>()) + "`";
    case Json::value_t::number_float:
      return "floating point `" + value.dump() + "`";
    case Json::value_t::string:
      return "string " + value.dump();
    case Json::value_t::array:
      return "sequence";
    case Json::value_t::object:
      return "map";
    default:
      return "value";
  }
}

std::string type_mismatch(const Json& found, std::string_view expected) {
  return "invalid type: " + describe_json(found) + ", expected " + std::string(expected);
}

std::string decode_text(const Json& value, const char* key) {
  if (!value.is_string()) throw ArgumentError(key, type_mismatch(value, "a string"));
  return value.get<std::string>();
}

// The parser stores a non-negative integer as unsigned and a negative one as signed, so both forms
// are handled. 9223372036854775807 passes, 9223372036854775808 is an invalid value, and 1.0 is a
// float and so an invalid type.
std::int64_t decode_integer(const Json& value, const char* key) {
  if (value.is_number_integer() && !value.is_number_unsigned()) return value.get<std::int64_t>();
  if (value.is_number_unsigned()) {
    auto n = value.get<std::uint64_t>();
    if (n <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return static_cast<std::int64_t>(n);
    }
    throw ArgumentError(key, "invalid value: integer `" + std::to_string(n) + "`, expected i64");
  }
  throw ArgumentError(key, type_mismatch(value, "i64"));
}

double decode_number(const Json& value, const char* key) {
  if (!value.is_number()) throw ArgumentError(key, type_mismatch(value, "f64"));
  return value.get<double>();
}

std::vector<std::string> decode_text_list(const Json& value, const char* key) {
  if (!value.is_array()) throw ArgumentError(key, type_mismatch(value, "a sequence"));
  std::vector<std::string> items;
  items.reserve(value.size());
  // A bad item is reported under the list's key, without its position, and ends the decoding at
  // once.
  for (const Json& item : value) items.push_back(decode_text(item, key));
  return items;
}

namespace {

// One open object or array while parsing.
struct Frame {
  bool is_object = false;
  std::vector<std::string> keys;  // keys seen so far (objects)
  std::size_t index = 0;          // element being read (arrays)
};

// Thrown by the parse callback to stop at the first level too deep.
struct TooDeep {};

}  // namespace

std::string too_deep_text() { return "JSON nested more than " + std::to_string(kMaxJsonDepth) + " levels deep"; }

std::string exception_text(const std::exception& error, std::string_view command) {
  if (const auto* refused = dynamic_cast<const ArgumentError*>(&error)) {
    return "invalid args `" + refused->key + "` for command `" + std::string(command) + "`: " + refused->reason;
  }
  return error.what();
}

namespace {

// Builds the value with the library's own tree builder and beside it notes
// the first key given twice (with its path) and stops at the first level too
// deep. It takes the parser's events directly: the callback form adds a call
// through a function object and a keep stack to every event of every call read.
class ArgumentReader {
 public:
  // The false turns the library's exceptions off, so a syntax error is held in tree_ until
  // errored() asks for it. The tree is written straight into parsed.value, so parsed must outlive
  // the reader.
  explicit ArgumentReader(ParsedArguments& parsed) : parsed_(parsed), tree_(parsed.value, false) {}

  bool null() { return value_done(tree_.null()); }
  bool boolean(bool value) { return value_done(tree_.boolean(value)); }
  bool number_integer(Json::number_integer_t value) { return value_done(tree_.number_integer(value)); }
  bool number_unsigned(Json::number_unsigned_t value) { return value_done(tree_.number_unsigned(value)); }
  bool number_float(Json::number_float_t value, const Json::string_t& text) {
    return value_done(tree_.number_float(value, text));
  }
  bool string(Json::string_t& value) { return value_done(tree_.string(value)); }
  bool binary(Json::binary_t& value) { return value_done(tree_.binary(value)); }

  bool start_object(std::size_t length) {
    open(true);
    return tree_.start_object(length);
  }
  bool start_array(std::size_t length) {
    open(false);
    return tree_.start_array(length);
  }
  bool end_object() { return close(tree_.end_object()); }
  bool end_array() { return close(tree_.end_array()); }

  // Runs before the key's value arrives. For {"scenes":[{"x":1},{"x":1,"x":2}]} the outer frames
  // give scenes and 1, and the key completes the path: scenes, 1, x. Later repeats leave the noted
  // one alone.
  bool key(Json::string_t& key) {
    Frame& frame = frames_.back();
    auto found = std::find(frame.keys.begin(), frame.keys.end(), key);
    bool seen = found != frame.keys.end();
    if (seen && !parsed_.repeated) {
      RepeatedKey repeated;
      for (std::size_t i = 0; i + 1 < frames_.size(); ++i) {
        if (frames_[i].is_object) {
          repeated.path.emplace_back(frames_[i].keys.back());
        } else {
          repeated.path.emplace_back(frames_[i].index);
        }
      }
      repeated.path.emplace_back(key);
      parsed_.repeated = std::move(repeated);
    }
    // The current key of this object is the last one read.
    if (seen) frame.keys.erase(found);
    // Moving a repeated key to the end keeps keys.back() the name of the value being read, which
    // the paths of deeper repeats depend on: after a, b, a the list is b, a.
    frame.keys.push_back(key);
    return tree_.key(key);
  }

  template <class Exception>
  bool parse_error(std::size_t position, const std::string& token, const Exception& error) {
    return tree_.parse_error(position, token, error);
  }

  bool errored() const { return tree_.is_errored(); }

 private:
  // frames_ holds the levels already open around the new one.
  void open(bool is_object) {
    // The test comes before the push, so kMaxJsonDepth levels are accepted and the next one throws
    // before the tree hears of it.
    if (frames_.size() >= static_cast<std::size_t>(kMaxJsonDepth)) throw TooDeep{};
    frames_.push_back(Frame{is_object, {}, 0});
  }
  bool close(bool kept) {
    frames_.pop_back();
    return value_done(kept);
  }
  bool value_done(bool kept) {
    // Advancing after a value leaves index at the element now being read: 0 during the first, 1
    // once it is done. A closed container counts too, because close() pops its frame before coming
    // here.
    if (!frames_.empty() && !frames_.back().is_object) ++frames_.back().index;
    return kept;
  }

  ParsedArguments& parsed_;
  nlohmann::detail::json_sax_dom_parser<Json> tree_;
  std::vector<Frame> frames_;
};

}  // namespace

ParsedArguments parse_arguments(std::string_view text) {
  ParsedArguments parsed;
  // The parser ends its input at a NUL byte and would ignore what follows.
  if (text.find('\0') != std::string_view::npos) return parsed;
  try {
    ArgumentReader reader(parsed);
    bool read = Json::sax_parse(text.begin(), text.end(), &reader);
    parsed.valid = read && !reader.errored();
  } catch (const TooDeep&) {
    // The half-built tree is dropped. The value becomes null with too_deep set, whereas a syntax
    // error leaves a discarded value.
    parsed.value = Json();
    parsed.too_deep = true;
    return parsed;
  }
  if (!parsed.valid) parsed.value = Json(Json::value_t::discarded);
  return parsed;
}

// Applies the same depth bound as parse_arguments, since the outermost level arrives in the
// callback with depth 0. A repeated key is not noted, and its last value stays. A NUL byte, bad
// syntax and deep nesting all give nullopt.
std::optional<Json> parse_stored_json(std::string_view text) {
  if (text.find('\0') != std::string_view::npos) return std::nullopt;
  try {
    Json parsed = Json::parse(
        text.begin(), text.end(),
        [](int depth, Json::parse_event_t event, Json&) {
          bool opens = event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start;
          if (opens && depth >= kMaxJsonDepth) throw TooDeep{};
          return true;
        },
        false);
    if (parsed.is_discarded()) return std::nullopt;
    return parsed;
  } catch (const TooDeep&) {
    return std::nullopt;
  }
}

// Rebases a repeat for code that treats the value under key as its own top level: scenes, 1, x
// asked for scenes becomes 1, x. A path of one part names a key of this level, so nothing lies
// below it.
std::optional<RepeatedKey> repeated_below(const std::optional<RepeatedKey>& repeated, const char* key) {
  if (!repeated || repeated->path.size() < 2) return std::nullopt;
  const auto* top = std::get_if<std::string>(&repeated->path.front());
  if (top == nullptr || *top != key) return std::nullopt;
  RepeatedKey below;
  below.path.assign(repeated->path.begin() + 1, repeated->path.end());
  return below;
}

namespace {
thread_local KeyRecorder* active_recorder = nullptr;
}  // namespace

// Recorders nest through previous_: while an inner one lives, it takes the keys and the outer one
// gets none. They must end in reverse order, on the thread that made them, or active_recorder is
// left pointing at the wrong one.
KeyRecorder::KeyRecorder() : previous_(active_recorder) { active_recorder = this; }
KeyRecorder::~KeyRecorder() { active_recorder = previous_; }

// Both object and repeated are held by pointer and must outlive the Args; the values that find()
// hands out point into object.
Args::Args(const Json* object, std::string command, const RepeatedKey* repeated, std::uint64_t arrival)
    : object_(object), command_(std::move(command)), repeated_(repeated), arrival_(arrival) {}

// Unlike repeated_below this returns the full path, key included; RecordReader counts on that when
// it looks for three parts.
const RepeatedKey* Args::repeated_within(const char* key) const {
  if (repeated_ == nullptr || repeated_->path.size() < 2) return nullptr;
  const auto* top = std::get_if<std::string>(&repeated_->path.front());
  return top != nullptr && *top == key ? repeated_ : nullptr;
}

const Json* Args::find(const char* key) const {
  // Noted before the checks, so a key is recorded even when the lookup then throws or finds
  // nothing.
  if (active_recorder != nullptr) active_recorder->keys_.emplace_back(key);
  if (object_ == nullptr) throw ArgumentError(key, "expected a JSON object of arguments, found raw bytes");
  if (!object_->is_object()) throw ArgumentError(key, type_mismatch(*object_, "a map of arguments"));
  // A one-part path is a repeat among the arguments themselves. It is refused when that key is
  // looked up, so a repeated key that the command does not read raises nothing here.
  if (repeated_ != nullptr && repeated_->path.size() == 1 && std::get<std::string>(repeated_->path[0]) == key) {
    throw ArgumentError(key, "duplicate field `" + std::string(key) + "`");
  }
  auto it = object_->find(key);
  return it == object_->end() ? nullptr : &*it;
}

// Absence is refused here, but a null is returned as found; text() and integer() then refuse it as
// an invalid type.
const Json& Args::require(const char* key) const {
  const Json* found = find(key);
  if (found == nullptr) throw ArgumentError(key, "command " + command_ + " missing required key " + key);
  return *found;
}

std::string Args::text(const char* key) const { return decode_text(require(key), key); }

std::optional<std::string> Args::optional_text(const char* key) const {
  const Json* found = find(key);
  if (found == nullptr || found->is_null()) return std::nullopt;
  return decode_text(*found, key);
}

// Keeps three cases apart, as UpdateSet::set_given needs: absent gives a default Nullable, null
// gives present without a value, and a string gives both.
Nullable<std::string> Args::nullable_text(const char* key) const {
  const Json* found = find(key);
  if (found == nullptr) return {};
  if (found->is_null()) return {true, std::nullopt};
  return {true, decode_text(*found, key)};
}

std::int64_t Args::integer(const char* key) const { return decode_integer(require(key), key); }

std::optional<std::int64_t> Args::optional_integer(const char* key) const {
  const Json* found = find(key);
  if (found == nullptr || found->is_null()) return std::nullopt;
  return decode_integer(*found, key);
}

Nullable<std::int64_t> Args::nullable_integer(const char* key) const {
  const Json* found = find(key);
  if (found == nullptr) return {};
  if (found->is_null()) return {true, std::nullopt};
  return {true, decode_integer(*found, key)};
}

double Args::number(const char* key) const { return decode_number(require(key), key); }

std::optional<double> Args::optional_number(const char* key) const {
  const Json* found = find(key);
  if (found == nullptr || found->is_null()) return std::nullopt;
  return decode_number(*found, key);
}

bool Args::boolean(const char* key) const {
  const Json& found = require(key);
  if (!found.is_boolean()) throw ArgumentError(key, type_mismatch(found, "a boolean"));
  return found.get<bool>();
}

std::optional<bool> Args::optional_boolean(const char* key) const {
  const Json* found = find(key);
  if (found == nullptr || found->is_null()) return std::nullopt;
  if (!found->is_boolean()) throw ArgumentError(key, type_mismatch(*found, "a boolean"));
  return found->get<bool>();
}

std::vector<std::string> Args::text_list(const char* key) const { return decode_text_list(require(key), key); }

std::optional<std::vector<std::string>> Args::optional_text_list(const char* key) const {
  const Json* found = find(key);
  if (found == nullptr || found->is_null()) return std::nullopt;
  return decode_text_list(*found, key);
}

// A null passes through here as a value, whereas optional_value treats it as absent.
const Json& Args::value(const char* key) const { return require(key); }

const Json* Args::optional_value(const char* key) const {
  const Json* found = find(key);
  return found == nullptr || found->is_null() ? nullptr : found;
}

// --- records inside list arguments ---

namespace {

// Why `value` is no value of `kind`, or "" when it is one.
std::string kind_refusal(FieldKind kind, const Json& value) {
  switch (kind) {
    case FieldKind::text:
      return value.is_string() ? "" : type_mismatch(value, "a string");
    case FieldKind::optional_text:
      return value.is_string() || value.is_null() ? "" : type_mismatch(value, "a string or null");
    case FieldKind::integer:
      try {
        decode_integer(value, "");
        return "";
      } catch (const ArgumentError& refused) {
        return refused.reason;
      }
    case FieldKind::number:
      return value.is_number() ? "" : type_mismatch(value, "f64");
    case FieldKind::boolean:
      return value.is_boolean() ? "" : type_mismatch(value, "a boolean");
  }
  return "";
}

}  // namespace

RecordReader::RecordReader(const Json& element, std::size_t index, const char* key, const RecordForm& form,
                           const RepeatedKey* repeated)
    : key_(key), index_(index), form_(form) {
  // Fields are stored in values_ by number, so the count is tested before anything is stored. The
  // mistake would lie in the form, not in the arguments, hence no ArgumentError.
  if (form.fields.size() > kMaxFields) throw std::logic_error("record form with too many fields");
  const bool named = form.style == RecordStyle::named_fields;
  const std::string of_struct = named ? " of struct " + std::string(form.name) : "";
  // The parser kept the last of a repeated key; the text said it twice, which is refused.
  if (repeated != nullptr && repeated->path.size() == 3 && element.is_object()) {
    // The parts are list key, element index and field name. The first is not compared, so the
    // caller must pass a repeat that belongs to this list, as repeated_within gives.
    const auto* at = std::get_if<std::size_t>(&repeated->path[1]);
    const auto* field = std::get_if<std::string>(&repeated->path[2]);
    if (at != nullptr && *at == index && field != nullptr) refuse("duplicate field `" + *field + "`" + of_struct);
  }
  const std::size_t count = form.fields.size();
  auto wrong_length = [&] {
    refuse("invalid length " + std::to_string(element.size()) + ", expected " +
           (named ? "struct " + std::string(form.name) + " with " + std::to_string(count) + " elements"
                  : "a " + std::string(form.name) + " of " + std::to_string(count) + " elements"));
  };
  if (element.is_array()) {
    // Named forms test the length first; others check fields until the element runs out. With two
    // text fields, [5] is a wrong length in a named form and a wrong type otherwise. Even an
    // optional field must be written out, as null.
    if (named && element.size() != count) wrong_length();
    for (std::size_t field = 0; field < count; ++field) {
      if (field >= element.size()) wrong_length();
      check(field, element[field]);
    }
    if (element.size() > count) wrong_length();
    return;
  }
  if (!element.is_object()) refuse(type_mismatch(element, "struct " + std::string(form.name)));
  if (named) {
    for (std::size_t field = 0; field < count; ++field) {
      auto it = element.find(form.fields[field].name);
      if (it != element.end()) {
        check(field, *it);
      } else if (form.fields[field].kind != FieldKind::optional_text) {
        refuse("missing field `" + std::string(form.fields[field].name) + "`" + of_struct);
      }
    }
    return;
  }
  // The named style above goes by form order; this one walks the element's own keys, so a wrong
  // type is reported before a missing field. Both ignore keys unknown to the form.
  for (const auto& [name, value] : element.items()) {
    for (std::size_t field = 0; field < count; ++field) {
      if (name == form.fields[field].name) check(field, value);
    }
  }
  for (std::size_t field = 0; field < count; ++field) {
    // A slot still null here had no key in the element, which is allowed for an optional_text
    // field.
    if (values_[field] == nullptr && form.fields[field].kind != FieldKind::optional_text) {
      refuse("missing field `" + std::string(form.fields[field].name) + "`");
    }
  }
}

void RecordReader::check(std::size_t field, const Json& value) {
  std::string refusal = kind_refusal(form_.fields[field].kind, value);
  if (!refusal.empty()) {
    if (form_.style == RecordStyle::named_fields) {
      refusal += " in field `" + std::string(form_.fields[field].name) + "` of struct " + std::string(form_.name);
    }
    refuse(refusal);
  }
  values_[field] = &value;
}

// This must always throw: callers do not return after it, and wrong_length() would otherwise run
// on to read past the end of a short array.
void RecordReader::refuse(const std::string& detail) const {
  const char* where = form_.style == RecordStyle::named_fields ? " at element " : " in element ";
  throw ArgumentError(key_, detail + where + std::to_string(index_));
}

// The accessors expect a field number of the matching kind and check nothing themselves. The
// constructor has filled the slots of required fields, but an optional_text slot may be null and
// has to be read through optional_text().
std::string RecordReader::text(std::size_t field) const { return values_[field]->get<std::string>(); }

std::optional<std::string> RecordReader::optional_text(std::size_t field) const {
  const Json* value = values_[field];
  if (value == nullptr || value->is_null()) return std::nullopt;
  return value->get<std::string>();
}

// Going through decode_integer covers the signed and unsigned forms; its range test already passed
// in the constructor for an integer field.
std::int64_t RecordReader::integer(std::size_t field) const { return decode_integer(*values_[field], key_); }

double RecordReader::number(std::size_t field) const { return values_[field]->get<double>(); }

bool RecordReader::boolean(std::size_t field) const { return values_[field]->get<bool>(); }

}  // namespace qt
