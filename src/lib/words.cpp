#include "lib/words.h"

#include "lib/utf8.h"

namespace qt {

std::int64_t word_count(std::string_view text) {
  std::int64_t words = 0;
  bool inside_tag = false;
  bool inside_word = false;
  for (std::size_t i = 0; i < text.size();) {
    Utf8Scalar scalar = decode_utf8(text, i);
    i += scalar.length;
    char32_t c = scalar.code_point;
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
