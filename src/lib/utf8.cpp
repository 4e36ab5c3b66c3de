/*
 * Both text functions walk front to back with decode_utf8, stepping by a length of at least 1, so
 * malformed input still ends the loop.
 */
#include "lib/utf8.h"

namespace qt {

bool is_white_space(char32_t c) {
  if (c <= 0x20) return c == 0x20 || (c >= 0x09 && c <= 0x0D);
  if (c < 0x85) return false;
  switch (c) {
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

std::string_view trim_white_space(std::string_view text) {
  // first == text.size() means no visible scalar yet; " a b " gives first 1 and end 4, keeping the
  // inner space.
  std::size_t first = text.size();
  std::size_t end = 0;
  for (std::size_t i = 0; i < text.size();) {
    Utf8Scalar scalar = decode_utf8(text, i);
    if (!is_white_space(scalar.code_point)) {
      if (first == text.size()) first = i;
      end = i + scalar.length;
    }
    i += scalar.length;
  }
  return first == text.size() ? std::string_view() : text.substr(first, end - first);
}

std::string replace_invalid_utf8(std::string_view text) {
  std::string valid;
  valid.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    Utf8Scalar scalar = decode_utf8(text, i);
    if (scalar.valid) {
      valid.append(text.substr(i, scalar.length));
    } else {
      // Malformed bytes are replaced singly: a truncated E2 82 becomes two U+FFFD, so the result
      // can outgrow the reserved size.
      valid += "\xEF\xBF\xBD";
    }
    i += scalar.length;
  }
  return valid;
}

}  // namespace qt
