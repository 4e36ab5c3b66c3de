#include "lib/words.h"

#include <array>

#include "lib/utf8.h"

namespace qt {
namespace {

constexpr std::size_t kNone = std::string_view::npos;

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool is_ascii_letter(char c) { return ascii_lower(c) >= 'a' && ascii_lower(c) <= 'z'; }

// `name` as written against a lowercase name.
bool names_match(std::string_view name, std::string_view lowercase) {
  if (name.size() != lowercase.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (ascii_lower(name[i]) != lowercase[i]) return false;
  }
  return true;
}

// The blanks that end a tag's name or an attribute, as a browser reads markup.
bool is_markup_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

// Tags that only style the text they hold: the words on either side run on.
constexpr std::array<std::string_view, 31> kJoiningTags{
    "a",      "abbr",   "b",   "bdi", "bdo",  "big",  "cite", "code", "data", "del",   "dfn",
    "em",     "font",   "i",   "ins", "kbd",  "mark", "q",    "s",    "samp", "small", "span",
    "strike", "strong", "sub", "sup", "time", "tt",   "u",    "var",  "wbr"};

bool joins(std::string_view name) {
  for (std::string_view tag : kJoiningTags) {
    if (names_match(name, tag)) return true;
  }
  return false;
}

enum class MarkupKind { kText, kIgnored, kStartTag, kEndTag };

// What a '<' opens. `end` is just past it, or kNone when it is never closed.
struct Markup {
  MarkupKind kind = MarkupKind::kText;
  std::size_t end = kNone;
  std::string_view name;
  bool page_break = false;  // carries data-page-break
  bool footnote = false;    // carries data-footnote-id
};

std::size_t past(std::size_t at, std::size_t length) { return at == kNone ? kNone : at + length; }

// The tag whose name starts at `at`, up to its '>'; a quoted attribute value
// may hold a '>' of its own.
Markup read_tag(std::string_view text, std::size_t at, MarkupKind kind) {
  Markup tag;
  tag.kind = kind;
  auto ends_name = [&](std::size_t i) { return is_markup_blank(text[i]) || text[i] == '/' || text[i] == '>'; };
  std::size_t i = at;
  while (i < text.size() && !ends_name(i)) ++i;
  tag.name = text.substr(at, i - at);
  while (i < text.size()) {
    if (text[i] == '>') {
      tag.end = i + 1;
      return tag;
    }
    if (is_markup_blank(text[i]) || text[i] == '/') {
      ++i;
      continue;
    }
    std::size_t attribute_start = i++;  // a name may start with '='
    while (i < text.size() && !ends_name(i) && text[i] != '=') ++i;
    std::string_view attribute = text.substr(attribute_start, i - attribute_start);
    tag.page_break = tag.page_break || names_match(attribute, "data-page-break");
    tag.footnote = tag.footnote || names_match(attribute, "data-footnote-id");
    while (i < text.size() && is_markup_blank(text[i])) ++i;
    if (i >= text.size() || text[i] != '=') continue;
    ++i;
    while (i < text.size() && is_markup_blank(text[i])) ++i;
    if (i < text.size() && (text[i] == '"' || text[i] == '\'')) {
      std::size_t close = text.find(text[i], i + 1);
      if (close == kNone) return tag;
      i = close + 1;
    } else {
      while (i < text.size() && !is_markup_blank(text[i]) && text[i] != '>') ++i;
    }
  }
  return tag;
}

// What the '<' at `at` opens: a tag before a letter, a comment or other
// markup that leaves nothing before '!', '?' or a '/' without a letter, and
// otherwise plain text.
Markup read_markup(std::string_view text, std::size_t at) {
  Markup markup;
  if (at + 1 >= text.size()) return markup;
  char next = text[at + 1];
  if (is_ascii_letter(next)) return read_tag(text, at + 1, MarkupKind::kStartTag);
  if (next == '/' && at + 2 < text.size() && is_ascii_letter(text[at + 2])) {
    return read_tag(text, at + 2, MarkupKind::kEndTag);
  }
  if (next == '/' && at + 2 >= text.size()) return markup;
  if (next != '/' && next != '!' && next != '?') return markup;
  markup.kind = MarkupKind::kIgnored;
  if (text.compare(at + 1, 3, "!--") == 0) {
    markup.end = past(text.find("-->", at + 2), 3);
  } else {
    markup.end = past(text.find('>', at + 2), 1);
  }
  return markup;
}

// The named references that stand for white space (with their ';'; a browser
// also reads a bare "&nbsp").
constexpr std::array<std::string_view, 17> kSpaceReferences{
    "Tab;",    "NewLine;",       "nbsp;",        "NonBreakingSpace;", "ensp;",   "emsp;",
    "emsp13;", "emsp14;",        "numsp;",       "puncsp;",           "thinsp;", "ThinSpace;",
    "hairsp;", "VeryThinSpace;", "MediumSpace;", "ThickSpace;",       "nbsp"};

std::size_t numeric_space_reference(std::string_view text, std::size_t at) {
  std::size_t i = at + 2;
  bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
  if (hex) ++i;
  std::size_t digits_start = i;
  char32_t value = 0;
  for (; i < text.size(); ++i) {
    char c = ascii_lower(text[i]);
    int digit = c >= '0' && c <= '9' ? c - '0' : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (digit < 0) break;
    if (value <= 0x10FFFF) value = value * (hex ? 16 : 10) + static_cast<char32_t>(digit);
  }
  if (i == digits_start) return 0;
  if (i < text.size() && text[i] == ';') ++i;
  // A browser reads 0x80-0x9F as the Windows-1252 characters, none of them blank.
  bool blank = is_white_space(value) && !(value >= 0x80 && value <= 0x9F);
  return blank ? i - at : 0;
}

// The length of the character reference at text[at] ('&') when it stands for
// white space; 0 for any other reference and for a lone '&'.
std::size_t space_reference(std::string_view text, std::size_t at) {
  if (text.compare(at, 2, "&#") == 0) return numeric_space_reference(text, at);
  for (std::string_view name : kSpaceReferences) {
    if (text.compare(at + 1, name.size(), name) == 0) return name.size() + 1;
  }
  return 0;
}

}  // namespace

std::int64_t word_count(std::string_view text) {
  std::int64_t words = 0;
  bool inside_word = false;
  // The element whose content is not the author's text, and how deep in it.
  std::string_view skipped;
  int skip_depth = 0;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == '<') {
      Markup markup = read_markup(text, i);
      if (markup.kind != MarkupKind::kText) {
        if (markup.end == kNone) break;
        i = markup.end;
        if (markup.kind == MarkupKind::kIgnored) continue;
        bool start = markup.kind == MarkupKind::kStartTag;
        if (skip_depth > 0) {
          if (names_match(markup.name, skipped)) skip_depth += start ? 1 : -1;
          continue;
        }
        if (!joins(markup.name)) inside_word = false;
        if (start && markup.page_break && names_match(markup.name, "div")) {
          skipped = "div";
          skip_depth = 1;
        } else if (start && markup.footnote && names_match(markup.name, "sup")) {
          skipped = "sup";
          skip_depth = 1;
        }
        continue;
      }
    }
    if (skip_depth == 0 && text[i] == '&') {
      if (std::size_t reference = space_reference(text, i); reference > 0) {
        inside_word = false;
        i += reference;
        continue;
      }
    }
    Utf8Scalar scalar = decode_utf8(text, i);
    i += scalar.length;
    if (skip_depth > 0) continue;
    if (is_white_space(scalar.code_point)) {
      inside_word = false;
    } else if (!inside_word) {
      inside_word = true;
      ++words;
    }
  }
  return words;
}

}  // namespace qt
