#include "lib/json_writer.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>

#include "lib/utf8.h"

namespace qt {
namespace {

constexpr char kHex[] = "0123456789abcdef";

// True when one of the eight bytes of `word` is a control character, '"',
// '\\' or not ASCII, so that stretch needs the byte-by-byte path; prose
// holds none of them for long runs, and checking a word at a time is what
// keeps a megabyte reply from costing a branch per byte.
constexpr bool needs_care(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
  auto has_zero_byte = [](std::uint64_t v) { return (v - kOnes) & ~v & kHighs; };
  std::uint64_t below_space = (word - kOnes * 0x20) & ~word & kHighs;
  return ((word & kHighs) | below_space | has_zero_byte(word ^ (kOnes * '"')) | has_zero_byte(word ^ (kOnes * '\\'))) !=
         0;
}

// Appends `text` as a JSON string in the serializer's form: `"` and `\` and
// the control characters escaped (the short forms where JSON has them, else
// \u00xx), everything else as it is. False, with `out` as it was, when the
// text is not well-formed UTF-8.
bool append_plain_string(std::string& out, std::string_view text) {
  std::size_t start = out.size();
  out.reserve(start + text.size() + 2);
  out += '"';
  std::size_t run = 0;  // first byte not copied yet
  std::size_t i = 0;
  while (i < text.size()) {
    if (text.size() - i >= sizeof(std::uint64_t)) {
      std::uint64_t word = 0;
      std::memcpy(&word, text.data() + i, sizeof word);
      if (!needs_care(word)) {
        i += sizeof word;
        continue;
      }
    }
    auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x80) {
      Utf8Scalar scalar = decode_utf8(text, i);
      if (!scalar.valid) {
        out.resize(start);
        return false;
      }
      i += scalar.length;
      continue;
    }
    if (byte >= 0x20 && byte != '"' && byte != '\\') {
      ++i;
      continue;
    }
    out.append(text.data() + run, i - run);
    switch (byte) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default: {
        const char escape[] = {'\\', 'u', '0', '0', kHex[byte >> 4], kHex[byte & 0xF]};
        out.append(escape, sizeof escape);
      }
    }
    run = ++i;
  }
  out.append(text.data() + run, text.size() - run);
  out += '"';
  return true;
}

}  // namespace

// The library's serializer, writing into the writer's text: numbers with a
// fraction and strings holding invalid UTF-8 go through it, so their forms are its forms.
class JsonTextWriter::Dumper {
 public:
  explicit Dumper(std::string& out)
      : writer_(nlohmann::detail::output_adapter<char>(out), ' ', Json::error_handler_t::replace) {}
  void dump(const Json& json) { writer_.dump(json, false, false, 0); }

 private:
  nlohmann::detail::serializer<Json> writer_;
};

// --- JsonTextWriter ---

JsonTextWriter::JsonTextWriter() = default;
JsonTextWriter::~JsonTextWriter() = default;

void JsonTextWriter::before_value() {
  if (comma_) out_ += ',';
  comma_ = true;
}

// The comma when due and `mark`, in one append: the writer runs for every
// field of every row.
void JsonTextWriter::open(char mark) {
  const char marks[] = {',', mark};
  out_.append(comma_ ? marks : marks + 1, comma_ ? 2 : 1);
  comma_ = false;
}

void JsonTextWriter::begin_object(std::size_t) { open('{'); }

void JsonTextWriter::end_object() {
  out_ += '}';
  comma_ = true;
}

void JsonTextWriter::begin_array() { open('['); }

void JsonTextWriter::end_array() {
  out_ += ']';
  comma_ = true;
}

void JsonTextWriter::key(const char* name) {
  std::size_t length = std::strlen(name);
  char text[64];
  if (length + 4 > sizeof text) {
    if (comma_) out_ += ',';
    out_ += '"';
    out_.append(name, length);
    out_ += "\":";
  } else {
    // `,"name":` in one append.
    char* at = text;
    if (comma_) *at++ = ',';
    *at++ = '"';
    std::memcpy(at, name, length);
    at += length;
    *at++ = '"';
    *at++ = ':';
    out_.append(text, static_cast<std::size_t>(at - text));
  }
  comma_ = false;
}

void JsonTextWriter::string(std::string_view text) {
  before_value();
  if (!append_plain_string(out_, text)) dump(Json(std::string(text)));
}

void JsonTextWriter::null() {
  before_value();
  out_ += "null";
}

void JsonTextWriter::integer(std::int64_t number) {
  char digits[24];  // a comma and at most 20 characters
  char* at = digits;
  if (comma_) *at++ = ',';
  comma_ = true;
  at = std::to_chars(at, digits + sizeof digits, number).ptr;
  out_.append(digits, at);
}

void JsonTextWriter::number(double number) {
  before_value();
  dump(Json(number));
}

void JsonTextWriter::boolean(bool value) {
  before_value();
  out_ += value ? "true" : "false";
}

void JsonTextWriter::value(const Json& json) {
  before_value();
  dump(json);
}

void JsonTextWriter::dump(const Json& json) {
  // Made on first use and kept: the serializer reads the locale when made.
  if (!dumper_) dumper_ = std::make_unique<Dumper>(out_);
  dumper_->dump(json);
}

WrittenJson JsonTextWriter::take() {
  WrittenJson written{std::move(out_)};
  out_.clear();
  comma_ = false;
  return written;
}

// --- JsonTreeWriter ---

Json& JsonTreeWriter::put(Json json) {
  if (open_.empty()) {
    root_ = std::move(json);
    return root_;
  }
  Json& container = *open_.back();
  if (container.is_array()) {
    container.get_ref<Json::array_t&>().push_back(std::move(json));
    return container.get_ref<Json::array_t&>().back();
  }
  auto& fields = container.get_ref<Json::object_t&>();
  fields.emplace_back(key_, std::move(json));
  key_ = nullptr;
  return fields.back().second;
}

void JsonTreeWriter::begin_object(std::size_t fields) {
  Json object = Json::object();
  // Growing an object copies every field (its keys are const), texts included.
  object.get_ref<Json::object_t&>().reserve(fields);
  open_.push_back(&put(std::move(object)));
}
void JsonTreeWriter::end_object() { open_.pop_back(); }
void JsonTreeWriter::begin_array() { open_.push_back(&put(Json::array())); }
void JsonTreeWriter::end_array() { open_.pop_back(); }
void JsonTreeWriter::key(const char* name) { key_ = name; }
void JsonTreeWriter::string(std::string_view text) { put(Json(std::string(text))); }
void JsonTreeWriter::null() { put(Json(nullptr)); }
void JsonTreeWriter::integer(std::int64_t number) { put(Json(number)); }
void JsonTreeWriter::number(double number) { put(Json(number)); }
void JsonTreeWriter::boolean(bool value) { put(Json(value)); }
void JsonTreeWriter::value(const Json& json) { put(json); }

Json JsonTreeWriter::take() {
  Json value = std::move(root_);
  root_ = Json();
  open_.clear();
  key_ = nullptr;
  return value;
}

}  // namespace qt
