// The word counter against the rule written out plainly: decode the text to
// scalars (a byte that does not start a well-formed sequence stands for
// itself), read them into characters, blanks and tags as a browser's
// tokenizer does, build the second text (a tag other than inline formatting
// gives a blank; the page break's and the footnote marker's content is left
// out), split it at the 25 White_Space code points and count the pieces.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "lib/words.h"

namespace qt::fuzz {
namespace {

// Lies above the last code point, 0x10FFFF, so it matches no letter, delimiter or blank and counts
// as part of a word. Pushing the raw byte instead would turn a stray 0xA0 into a no-break space.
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
    // Bytes past the end read as 0, which lies outside 0x80 to 0xBF and so fails as a continuation
    // byte.
    unsigned char b1 = left > 1 ? byte(i + 1) : 0, b2 = left > 2 ? byte(i + 2) : 0, b3 = left > 3 ? byte(i + 3) : 0;
    bool two = in(b0, 0xC2, 0xDF) && left > 1 && in(b1, 0x80, 0xBF);
    // The narrower second-byte ranges shut out overlong forms after 0xE0 and surrogates after
    // 0xED.
    bool three = left > 2 && in(b2, 0x80, 0xBF) &&
                 ((b0 == 0xE0 && in(b1, 0xA0, 0xBF)) || (in(b0, 0xE1, 0xEC) && in(b1, 0x80, 0xBF)) ||
                  (b0 == 0xED && in(b1, 0x80, 0x9F)) || (in(b0, 0xEE, 0xEF) && in(b1, 0x80, 0xBF)));
    // 0xF0 needs a second byte of at least 0x90 to rule out overlong forms; 0xF4 stops at 0x8F to
    // stay within 0x10FFFF.
    bool four = left > 3 && in(b2, 0x80, 0xBF) && in(b3, 0x80, 0xBF) &&
                ((b0 == 0xF0 && in(b1, 0x90, 0xBF)) || (in(b0, 0xF1, 0xF3) && in(b1, 0x80, 0xBF)) ||
                 (b0 == 0xF4 && in(b1, 0x80, 0x8F)));
    if (two) {
      out.push_back(((b0 & 0x1F) << 6) | (b1 & 0x3F));
      i += 2;
    } else if (three) {
      // E2 80 83 gives 0x2000 | 0 | 3 = 0x2003, one of the blanks in white_space.
      out.push_back(((b0 & 0x0F) << 12) | ((b1 & 0x3F) << 6) | (b2 & 0x3F));
      i += 3;
    } else if (four) {
      out.push_back(((b0 & 0x07) << 18) | ((b1 & 0x3F) << 12) | ((b2 & 0x3F) << 6) | (b3 & 0x3F));
      i += 4;
    } else {
      // Only one byte is used up, so the next one gets its own chance to start a sequence: E2 80
      // 41 gives two of these marks and then 'A'.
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

// Markup read as a browser's tokenizer reads it, state by state, over the
// scalars: each tag comes out with its lowercase name and attribute names.
struct Token {
  enum Kind { kChar, kBlank, kTag } kind = kChar;
  char32_t c = 0;
  bool end_tag = false;
  std::u32string name;
  std::vector<std::u32string> attributes;
};

Token token_of(Token::Kind kind, char32_t c = 0) {
  Token token;
  token.kind = kind;
  token.c = c;
  return token;
}

// Folds ASCII only, as HTML does for tag and attribute names; other scalars pass through
// unchanged.
char32_t lower(char32_t c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }
bool letter(char32_t c) { return lower(c) >= 'a' && lower(c) <= 'z'; }
bool tag_blank(char32_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

bool starts(const std::vector<char32_t>& s, std::size_t at, std::string_view what) {
  if (at + what.size() > s.size()) return false;
  for (std::size_t k = 0; k < what.size(); ++k) {
    if (s[at + k] != static_cast<unsigned char>(what[k])) return false;
  }
  return true;
}

// How many scalars the reference at s[at] ('&') takes when it stands for a blank; 0 otherwise.
std::size_t blank_reference(const std::vector<char32_t>& s, std::size_t at) {
  // Names match with their exact case and need the semicolon; only &nbsp is also taken without
  // one, below, after the longer form has had its turn.
  static const char* const kNamed[] = {"&Tab;",    "&NewLine;",       "&nbsp;",        "&NonBreakingSpace;",
                                       "&ensp;",   "&emsp;",          "&emsp13;",      "&emsp14;",
                                       "&numsp;",  "&puncsp;",        "&thinsp;",      "&ThinSpace;",
                                       "&hairsp;", "&VeryThinSpace;", "&MediumSpace;", "&ThickSpace;"};
  for (const char* name : kNamed) {
    if (starts(s, at, name)) return std::string_view(name).size();
  }
  if (starts(s, at, "&nbsp")) return 5;
  if (!starts(s, at, "&#")) return 0;
  std::size_t k = at + 2;
  int base = 10;
  if (k < s.size() && lower(s[k]) == 'x') {
    base = 16;
    ++k;
  }
  std::size_t first = k;
  unsigned long long value = 0;
  while (k < s.size()) {
    char32_t d = lower(s[k]);
    int digit = d >= '0' && d <= '9' ? int(d - '0') : base == 16 && d >= 'a' && d <= 'f' ? int(d - 'a' + 10) : -1;
    if (digit < 0) break;
    // The cap keeps a long run of digits from overflowing and wrapping round to a blank's value;
    // 0x7FFFFFFF is itself no blank.
    value = std::min<unsigned long long>(value * base + digit, 0x7FFFFFFF);
    ++k;
  }
  // Without digits, as in "&#;" or "&#x", it is no reference and the characters stand as written.
  if (k == first) return 0;
  // The semicolon is optional but belongs to the length: "&#x20;" gives value 32 and returns 6,
  // "&#x20" returns 5.
  if (k < s.size() && s[k] == ';') ++k;
  // Must come before the white_space test, which would accept 0x85 as a blank.
  if (value >= 0x80 && value <= 0x9F) return 0;  // read as Windows-1252, none of them blank
  return white_space(static_cast<char32_t>(value)) ? k - at : 0;
}

std::vector<Token> tokens(const std::vector<char32_t>& s) {
  std::vector<Token> out;
  std::size_t i = 0;
  auto char_token = [&](char32_t c) { out.push_back(token_of(Token::kChar, c)); };
  while (i < s.size()) {
    char32_t c = s[i];
    if (c == '&') {
      // Other references fall through and come out character by character. "&amp;" becomes five
      // non-blank characters, which leaves the word count the same as one would.
      if (std::size_t n = blank_reference(s, i)) {
        out.push_back(token_of(Token::kBlank));
        i += n;
        continue;
      }
    }
    if (c != '<') {
      char_token(c);
      ++i;
      continue;
    }
    // Tag open.
    char32_t next = i + 1 < s.size() ? s[i + 1] : 0;
    bool end_tag = next == '/' && i + 2 < s.size() && letter(s[i + 2]);
    if (!letter(next) && !end_tag) {
      if (next == '!' && starts(s, i, "<!--")) {
        // The search starts at the opening dashes, so "<!-->" is already a whole comment. No token
        // comes out, so "a<!--x-->b" stays one word.
        std::size_t k = i + 2;
        while (k < s.size() && !starts(s, k, "-->")) ++k;
        i = k + 3;  // past the end when never closed
        continue;
      }
      // These run to the next '>' and leave no token; "</>" vanishes whole. A "</" at the very end
      // of the text fails the length test and is kept as two characters.
      if (next == '!' || next == '?' || (next == '/' && i + 2 < s.size())) {
        std::size_t k = i + 2;
        while (k < s.size() && s[k] != '>') ++k;
        i = k + 1;
        continue;
      }
      // A '<' that opens nothing is text, as in "1<2".
      char_token('<');
      ++i;
      continue;
    }
    Token tag = token_of(Token::kTag);
    tag.end_tag = end_tag;
    std::size_t k = i + (end_tag ? 2 : 1);
    enum { kName, kBeforeAttribute, kAttribute, kAfterAttribute, kBeforeValue, kQuoted, kUnquoted } state = kName;
    char32_t quote = 0;
    bool closed = false;
    // The increment still runs after the closing '>', so k ends one past it and the outer loop can
    // resume there.
    for (; k < s.size() && !closed; ++k) {
      char32_t d = s[k];
      switch (state) {
        case kName:
          if (d == '>')
            closed = true;
          else if (tag_blank(d) || d == '/')
            state = kBeforeAttribute;
          else
            tag.name += lower(d);
          break;
        case kBeforeAttribute:
          if (d == '>')
            closed = true;
          else if (!tag_blank(d) && d != '/') {
            // Whatever is not a blank, '/' or '>' starts a name here, even '=': "<p =x>" has an
            // attribute named "=x".
            tag.attributes.push_back(std::u32string(1, lower(d)));
            state = kAttribute;
          }
          break;
        case kAttribute:
          if (d == '>')
            closed = true;
          else if (d == '=')
            state = kBeforeValue;
          else if (tag_blank(d))
            state = kAfterAttribute;
          else if (d == '/')
            state = kBeforeAttribute;
          else
            tag.attributes.back() += lower(d);
          break;
        // A blank after the name does not settle whether a value follows: "a = b" is one
        // attribute, "a b" is two.
        case kAfterAttribute:
          if (d == '>')
            closed = true;
          else if (d == '=')
            state = kBeforeValue;
          else if (d == '/')
            state = kBeforeAttribute;
          else if (!tag_blank(d)) {
            tag.attributes.push_back(std::u32string(1, lower(d)));
            state = kAttribute;
          }
          break;
        case kBeforeValue:
          if (d == '"' || d == '\'') {
            quote = d;
            state = kQuoted;
          } else if (d == '>') {
            closed = true;
          } else if (!tag_blank(d)) {
            // Values are not stored, since only attribute names are looked up later. A '/' inside
            // an unquoted value belongs to it and does not end it.
            state = kUnquoted;
          }
          break;
        case kQuoted:
          // A '>' between quotes does not close the tag. After the closing quote a new attribute
          // may start with no blank between them.
          if (d == quote) state = kBeforeAttribute;
          break;
        case kUnquoted:
          if (d == '>')
            closed = true;
          else if (tag_blank(d))
            state = kBeforeAttribute;
          break;
      }
    }
    if (!closed) break;  // a tag cut off by the end of the text is dropped, with the rest
    out.push_back(tag);
    i = k;
  }
  return out;
}

bool has(const Token& tag, std::u32string_view attribute) {
  for (const std::u32string& a : tag.attributes) {
    if (a == attribute) return true;
  }
  return false;
}

// Builds the second text and counts its pieces in one pass each. "a<b>b</b><p>c" becomes "ab c",
// because b joins and p gives a blank, so the result is 2.
std::int64_t reference_count(std::string_view text) {
  static const std::u32string_view kInline[] = {
      U"a",      U"abbr",   U"b",   U"bdi", U"bdo",  U"big",  U"cite", U"code", U"data", U"del",   U"dfn",
      U"em",     U"font",   U"i",   U"ins", U"kbd",  U"mark", U"q",    U"s",    U"samp", U"small", U"span",
      U"strike", U"strong", U"sub", U"sup", U"time", U"tt",   U"u",    U"var",  U"wbr"};
  std::vector<char32_t> second;
  std::u32string skipped;
  // Zero means text is kept; above zero it is the number of open elements named skipped, counting
  // the one that started the skip.
  int depth = 0;
  for (const Token& token : tokens(scalars(text))) {
    if (token.kind != Token::kTag) {
      if (depth == 0) second.push_back(token.kind == Token::kBlank ? U' ' : token.c);
      continue;
    }
    if (depth > 0) {
      // Same-named tags nest, so an inner </sup> does not end a footnote marker early. If the
      // element is not closed, the rest of the text stays out.
      if (token.name == skipped) depth += token.end_tag ? -1 : 1;
      continue;
    }
    bool joining = false;
    for (std::u32string_view name : kInline) joining = joining || token.name == name;
    // Start and end tags both give a blank; extra blanks in a row do no harm because empty pieces
    // are not counted.
    if (!joining) second.push_back(U' ');
    // The blank for the div is already in place, so the words on either side of a page break stay
    // apart. A sup joins them: "a", a marker and "b" make one word.
    if (!token.end_tag && token.name == U"div" && has(token, U"data-page-break")) {
      skipped = U"div";
      depth = 1;
    } else if (!token.end_tag && token.name == U"sup" && has(token, U"data-footnote-id")) {
      skipped = U"sup";
      depth = 1;
    }
  }
  std::int64_t pieces = 0;
  std::size_t length = 0;
  for (char32_t c : second) {
    if (white_space(c)) {
      // Adds 1 only when the blank ends a non-empty piece. For "a  b" the first blank adds 1, the
      // second 0, and the return adds 1 for "b".
      pieces += length > 0;
      length = 0;
    } else {
      ++length;
    }
  }
  return pieces + (length > 0);
}

// Goes up only after both counts agree. A mismatch ends in abort, which skips atexit handlers, so
// the printed line with 0 disagreements holds whenever it appears.
std::uint64_t runs = 0;

void print_figures() { std::fprintf(stderr, "words: %llu texts counted, 0 disagreements\n", (unsigned long long)runs); }

}  // namespace
}  // namespace qt::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::atexit(qt::fuzz::print_figures);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The size is passed along, so zero bytes inside the input are part of the text.
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::int64_t counted = qt::word_count(text);
  std::int64_t expected = qt::fuzz::reference_count(text);
  if (counted != expected) {
    std::string hex;
    // Hex keeps unprintable input readable; 200 bytes make at most 400 digits, well under the 2000
    // characters that broken prints.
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
