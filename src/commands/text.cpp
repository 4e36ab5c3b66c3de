#include "commands/text.h"

namespace qt {
namespace {

// Decodes one UTF-8 scalar at `i` and advances; a malformed byte reads as
// itself, which is never white space.
char32_t next_scalar(std::string_view text, std::size_t& i) {
  auto byte = static_cast<unsigned char>(text[i]);
  std::size_t length = byte < 0x80 ? 1 : (byte >> 5) == 0x6 ? 2 : (byte >> 4) == 0xE ? 3 : (byte >> 3) == 0x1E ? 4 : 0;
  if (length <= 1 || i + length > text.size()) {
    ++i;
    return byte;
  }
  char32_t c = byte & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    auto follow = static_cast<unsigned char>(text[i + k]);
    if ((follow & 0xC0) != 0x80) {
      ++i;
      return byte;
    }
    c = (c << 6) | (follow & 0x3F);
  }
  i += length;
  return c;
}

}  // namespace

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

std::int64_t word_count(std::string_view text) {
  std::int64_t words = 0;
  bool inside_tag = false;
  bool inside_word = false;
  for (std::size_t i = 0; i < text.size();) {
    char32_t c = next_scalar(text, i);
    if (c == '<') {
      // The tag stands for one blank, so it ends the word before it.
      inside_tag = true;
      inside_word = false;
    } else if (c == '>') {
      inside_tag = false;
    } else if (inside_tag) {
      continue;
    } else if (is_white_space(c)) {
      inside_word = false;
    } else if (!inside_word) {
      inside_word = true;
      ++words;
    }
  }
  return words;
}

}  // namespace qt
