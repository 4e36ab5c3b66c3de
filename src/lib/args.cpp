#include "lib/args.h"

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
  for (const Json& item : value) items.push_back(decode_text(item, key));
  return items;
}

Args::Args(const Json* object, std::string command) : object_(object), command_(std::move(command)) {}

const Json* Args::find(const char* key) const {
  if (object_ == nullptr) throw ArgumentError(key, "expected a JSON object of arguments, found raw bytes");
  if (!object_->is_object()) throw ArgumentError(key, type_mismatch(*object_, "a map of arguments"));
  auto it = object_->find(key);
  return it == object_->end() ? nullptr : &*it;
}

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

const Json& Args::value(const char* key) const { return require(key); }

const Json* Args::optional_value(const char* key) const {
  const Json* found = find(key);
  return found == nullptr || found->is_null() ? nullptr : found;
}

}  // namespace qt
