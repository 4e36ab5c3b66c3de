#include "lib/envelope.h"

#include <cstdint>
#include <cstring>
#include <utility>

#include "lib/utf8.h"

namespace qt {
namespace {

// Where the first byte at or after `at` that is not ASCII is, or text.size().
std::size_t next_non_ascii(std::string_view text, std::size_t at) {
  // Eight bytes at a time: replies are megabytes, mostly ASCII.
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  for (std::uint64_t word = 0; at + sizeof word <= text.size(); at += sizeof word) {
    std::memcpy(&word, text.data() + at, sizeof word);
    if ((word & kHighBits) != 0) break;
  }
  while (at < text.size() && static_cast<unsigned char>(text[at]) < 0x80) ++at;
  return at;
}

void append_unit_escape(std::string& out, char32_t unit) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(unit >> shift) & 0xF];
}

}  // namespace

Result<Envelope> read_envelope(std::string_view text) {
  ParsedArguments parsed = parse_arguments(text);
  if (parsed.too_deep) return Error{too_deep_text()};
  if (!parsed.valid) return Error{kEnvelopeShape};
  Json& message = parsed.value;
  if (!message.is_object()) return Error{kEnvelopeShape};
  if (parsed.repeated && parsed.repeated->path.size() == 1) {
    // The parser kept the last of the two; which one the caller meant is unknown.
    return Error{"duplicate field `" + std::get<std::string>(parsed.repeated->path.front()) + "`"};
  }
  auto cmd = message.find("cmd");
  if (cmd == message.end() || !cmd->is_string()) return Error{kEnvelopeShape};
  Envelope envelope;
  envelope.command = cmd->get<std::string>();
  if (auto args = message.find("args"); args != message.end()) envelope.args = std::move(*args);
  if (auto key = message.find("key"); key != message.end() && key->is_string()) envelope.key = key->get<std::string>();
  envelope.repeated = repeated_below(parsed.repeated, "args");
  return envelope;
}

void append_ok_envelope(std::string& out, const Json& value) {
  out += "{\"ok\":";
  // The library's own serializer, appending to `out`: what dump() runs, minus its return copy.
  nlohmann::detail::serializer<Json> writer(nlohmann::detail::output_adapter<char>(out), ' ',
                                            Json::error_handler_t::replace);
  writer.dump(value, false, false, 0);
  out += '}';
}

void append_ok_envelope(std::string& out, const WrittenJson& value) {
  out.reserve(out.size() + value.text.size() + 7);
  out += "{\"ok\":";
  out += value.text;
  out += '}';
}

void append_ok_envelope(std::string& out, WrittenJson&& value) {
  if (!out.empty()) return append_ok_envelope(out, std::as_const(value));
  out = std::move(value.text);
  // Moves the text up within its own buffer when it has room (the writer's growth leaves some).
  out.insert(0, "{\"ok\":");
  out += '}';
}

std::string ok_envelope_text(const Json& value) {
  std::string out;
  append_ok_envelope(out, value);
  return out;
}

std::string err_envelope_text(std::string_view text) {
  Json envelope = Json::object();
  envelope["err"] = std::string(text);
  return envelope.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string ascii_json_text(std::string text) {
  std::size_t at = next_non_ascii(text, 0);
  if (at == text.size()) return text;
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  std::size_t copied = 0;
  while (at < text.size()) {
    out.append(text, copied, at - copied);
    Utf8Scalar scalar = decode_utf8(text, at);
    char32_t c = scalar.valid ? scalar.code_point : kReplacementCharacter;
    if (c > 0xFFFF) {
      c -= 0x10000;
      append_unit_escape(out, 0xD800 + (c >> 10));
      append_unit_escape(out, 0xDC00 + (c & 0x3FF));
    } else {
      append_unit_escape(out, c);
    }
    copied = at + scalar.length;
    at = next_non_ascii(text, copied);
  }
  out.append(text, copied, std::string::npos);
  return out;
}

bool narrower_as_ascii(std::string_view text) {
  std::size_t ascii_bytes = 0;
  std::size_t units = 0;  // UTF-16 units of the other characters, each a six-byte escape
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t next = next_non_ascii(text, at);
    ascii_bytes += next - at;
    if (next == text.size()) break;
    Utf8Scalar scalar = decode_utf8(text, next);
    units += scalar.valid && scalar.code_point > 0xFFFF ? 2 : 1;
    at = next + scalar.length;
  }
  return ascii_bytes + 6 * units <= 2 * (ascii_bytes + units);
}

}  // namespace qt
