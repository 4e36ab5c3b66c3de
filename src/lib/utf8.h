// UTF-8 text: reading one scalar at a time, the Unicode White_Space property,
// trimming and mending malformed bytes. Pure functions, no state.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qt {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// One scalar read from bytes: its code point and how many bytes it took.
struct Utf8Scalar {
  char32_t code_point = kReplacementCharacter;
  std::size_t length = 1;
  bool valid = false;
};

// The scalar starting at text[at] (at < text.size()). A well-formed sequence
// (shortest form, no surrogate, at most U+10FFFF) gives its code point; any
// other lead byte reads as one invalid byte, U+FFFD.
inline Utf8Scalar decode_utf8(std::string_view text, std::size_t at) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(at);
  if (lead < 0x80) return {lead, 1, true};
  std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (length == 0 || lead > 0xF4 || at + length > text.size()) return {};
  char32_t c = lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    unsigned char follow = byte(at + k);
    if ((follow & 0xC0) != 0x80) return {};
    c = (c << 6) | (follow & 0x3F);
  }
  unsigned char second = byte(at + 1);
  if (lead == 0xE0 && second < 0xA0) return {};  // overlong
  if (lead == 0xED && second > 0x9F) return {};  // surrogate
  if (lead == 0xF0 && second < 0x90) return {};  // overlong
  if (lead == 0xF4 && second > 0x8F) return {};  // above U+10FFFF
  return {c, length, true};
}

// True for the 25 code points with the Unicode White_Space property.
bool is_white_space(char32_t c);

// The text without White_Space at either end (a view into `text`).
std::string_view trim_white_space(std::string_view text);

// The text with every byte that does not start a well-formed scalar replaced
// by U+FFFD; well-formed text comes back unchanged.
std::string replace_invalid_utf8(std::string_view text);

}  // namespace qt
