// The word counter against the rule written out plainly: decode the text to
// scalars (a byte that does not start a well-formed sequence stands for
// itself), build the second text ('<' gives a blank and opens a tag, '>'
// closes it and vanishes, anything inside a tag is skipped), split it at the
// 25 White_Space code points and count the non-empty pieces.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "lib/words.h"

namespace qt::fuzz {
namespace {

constexpr char32_t kNotAScalar = 0xFFFFFFFF;

// Well-formed UTF-8 by the table of valid byte ranges, one scalar at a time.
std::vector<char32_t> scalars(std::string_view text) {
  std::vector<char32_t> out;
  std::size_t i = 0;
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  auto in = [](unsigned char b, unsigned lo, unsigned hi) { return b >= lo && b <= hi; };
  while (i < text.size()) {
    unsigned char b0 = byte(i);
    std::size_t left = text.size() - i;
    if (b0 < 0x80) {
      out.push_back(b0);
      i += 1;
      continue;
    }
    unsigned char b1 = left > 1 ? byte(i + 1) : 0, b2 = left > 2 ? byte(i + 2) : 0, b3 = left > 3 ? byte(i + 3) : 0;
    bool two = in(b0, 0xC2, 0xDF) && left > 1 && in(b1, 0x80, 0xBF);
    bool three = left > 2 && in(b2, 0x80, 0xBF) &&
                 ((b0 == 0xE0 && in(b1, 0xA0, 0xBF)) || (in(b0, 0xE1, 0xEC) && in(b1, 0x80, 0xBF)) ||
                  (b0 == 0xED && in(b1, 0x80, 0x9F)) || (in(b0, 0xEE, 0xEF) && in(b1, 0x80, 0xBF)));
    bool four = left > 3 && in(b2, 0x80, 0xBF) && in(b3, 0x80, 0xBF) &&
                ((b0 == 0xF0 && in(b1, 0x90, 0xBF)) || (in(b0, 0xF1, 0xF3) && in(b1, 0x80, 0xBF)) ||
                 (b0 == 0xF4 && in(b1, 0x80, 0x8F)));
    if (two) {
      out.push_back(((b0 & 0x1F) << 6) | (b1 & 0x3F));
      i += 2;
    } else if (three) {
      out.push_back(((b0 & 0x0F) << 12) | ((b1 & 0x3F) << 6) | (b2 & 0x3F));
      i += 3;
    } else if (four) {
      out.push_back(((b0 & 0x07) << 18) | ((b1 & 0x3F) << 12) | ((b2 & 0x3F) << 6) | (b3 & 0x3F));
      i += 4;
    } else {
      out.push_back(kNotAScalar);
      i += 1;
    }
  }
  return out;
}

bool white_space(char32_t c) {
  static const char32_t kWhiteSpace[] = {0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x20,   0x85,   0xA0,   0x1680,
                                         0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008,
                                         0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
  for (char32_t w : kWhiteSpace) {
    if (c == w) return true;
  }
  return false;
}

std::int64_t reference_count(std::string_view text) {
  std::vector<char32_t> second;
  bool inside = false;
  for (char32_t c : scalars(text)) {
    if (c == '<') {
      second.push_back(' ');
      inside = true;
    } else if (c == '>') {
      inside = false;
    } else if (!inside) {
      second.push_back(c);
    }
  }
  std::int64_t pieces = 0;
  std::size_t length = 0;
  for (char32_t c : second) {
    if (white_space(c)) {
      pieces += length > 0;
      length = 0;
    } else {
      ++length;
    }
  }
  return pieces + (length > 0);
}

std::uint64_t runs = 0;

void print_figures() { std::fprintf(stderr, "words: %llu texts counted, 0 disagreements\n", (unsigned long long)runs); }

}  // namespace
}  // namespace qt::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::atexit(qt::fuzz::print_figures);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::int64_t counted = qt::word_count(text);
  std::int64_t expected = qt::fuzz::reference_count(text);
  if (counted != expected) {
    std::string hex;
    for (unsigned char c : text.substr(0, 200)) {
      char b[4];
      std::snprintf(b, sizeof b, "%02X", c);
      hex += b;
    }
    qt::fuzz::broken("word_count disagrees with the plain rule",
                     "counted " + std::to_string(counted) + ", expected " + std::to_string(expected) + " for " + hex);
  }
  ++qt::fuzz::runs;
  return 0;
}
