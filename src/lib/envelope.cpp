#include "lib/envelope.h"

namespace qt {

void append_ok_envelope(std::string& out, const Json& value) {
  out += "{\"ok\":";
  // The library's own serializer, appending to `out`: what dump() runs, minus its return copy.
  nlohmann::detail::serializer<Json> writer(nlohmann::detail::output_adapter<char>(out), ' ',
                                            Json::error_handler_t::replace);
  writer.dump(value, false, false, 0);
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
