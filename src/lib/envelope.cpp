#include "lib/envelope.h"

namespace qt {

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

}  // namespace qt
