/*
 * Appends JSON to a string the caller owns, one value at a time, straight from C++ values or
 * SQLite columns and without building a tree. Commas and braces between values are left to the
 * caller; only a list writes its own. Text from a column or a list ends up in the same string
 * writer, which does the escaping and replaces broken UTF-8. A stored list is first decoded by a
 * small strict parser and then written again, so its original spacing and escapes don't survive.
 * No state is kept between calls.
 */
#include "plain_json.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

namespace bench::plain {
namespace {

constexpr char kHex[] = "0123456789abcdef";
constexpr const char* kReplacement = "\xef\xbf\xbd";

// How many bytes the sequence led by `lead` takes and the range of its
// second byte; 0 for a byte that leads nothing.
struct Lead {
  int length;
  // Both bounds are inclusive and apply to the second byte alone; later bytes only need the form
  // 10xxxxxx.
  unsigned char low;
  unsigned char high;
};

// The narrowed ranges shut out overlong forms (after E0 and F0), surrogates (after ED) and code
// points above U+10FFFF (after F4). ED must be tested before the general E1 to EF range, which
// would otherwise accept it with the wide bounds. Stray continuation bytes, C0, C1 and F5 upwards
// fall through to length 0.
Lead lead_of(unsigned char byte) {
  if (byte >= 0xC2 && byte <= 0xDF) return {2, 0x80, 0xBF};
  if (byte == 0xE0) return {3, 0xA0, 0xBF};
  if (byte == 0xED) return {3, 0x80, 0x9F};
  if (byte >= 0xE1 && byte <= 0xEF) return {3, 0x80, 0xBF};
  if (byte == 0xF0) return {4, 0x90, 0xBF};
  if (byte == 0xF4) return {4, 0x80, 0x8F};
  if (byte >= 0xF1 && byte <= 0xF3) return {4, 0x80, 0xBF};
  return {0, 0, 0};
}

}  // namespace

void string(std::string& out, std::string_view text) {
  // Room for the text and its two quotes; escapes and replacements may still make the string grow.
  out.reserve(out.size() + text.size() + 2);
  out += '"';
  std::size_t run = 0;  // first byte not copied yet
  std::size_t i = 0;
  while (i < text.size()) {
    auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x20 && byte < 0x80 && byte != '"' && byte != '\\') {
      ++i;
      continue;
    }
    if (byte >= 0x80) {
      // A well-formed sequence stays in the run; the longest broken start of
      // one becomes one U+FFFD and the byte that broke it is read again.
      Lead lead = lead_of(byte);
      // Counts the lead byte too. For E2 82 41 the lead wants three bytes, 82 fits and 41 doesn't,
      // so taken ends at 2: both bytes become one U+FFFD and the 41 is then read as "A". Text that
      // ends inside a sequence is handled the same way.
      std::size_t taken = 1;
      while (lead.length != 0 && taken < static_cast<std::size_t>(lead.length) && i + taken < text.size()) {
        auto next = static_cast<unsigned char>(text[i + taken]);
        bool fits = taken == 1 ? next >= lead.low && next <= lead.high : (next & 0xC0) == 0x80;
        if (!fits) break;
        ++taken;
      }
      if (lead.length == 0 || taken != static_cast<std::size_t>(lead.length)) {
        out.append(text.data() + run, i - run);
        out += kReplacement;
        run = i + taken;
      }
      i += taken;
      continue;
    }
    // The pending run has to go out before the escape, or the output would lose its order.
    out.append(text.data() + run, i - run);
    switch (byte) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        out += "\\u00";
        out += kHex[byte >> 4];
        out += kHex[byte & 0xF];
    }
    run = ++i;
  }
  out.append(text.data() + run, text.size() - run);
  out += '"';
}

void integer(std::string& out, std::int64_t number) {
  // The longest value, -9223372036854775808, takes 20 characters. to_chars writes no terminator,
  // so the end comes from the returned pointer.
  char digits[24];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
}

void real(std::string& out, double number) {
  // JSON has no form for NaN or infinity.
  if (!std::isfinite(number)) {
    out += "null";
    return;
  }
  char digits[32];
  char* end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  std::string_view written(digits, static_cast<std::size_t>(end - digits));
  out += written;
  // Keeps a whole number recognisable as a real: 240 is written by to_chars as "240" and becomes
  // "240.0", while "280.5" and "1e+30" stay as they are.
  if (written.find_first_of(".e") == std::string_view::npos) out += ".0";
}

void column_text(std::string& out, sqlite3_stmt* stmt, int column) {
  if (sqlite3_column_type(stmt, column) == SQLITE_NULL) {
    out += "null";
    return;
  }
  const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
  // The byte count is asked for after the text, because fetching the text may convert the value
  // and change its size. Using it also keeps any NUL inside the text.
  string(out, std::string_view(bytes, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column))));
}

namespace {

void skip_space(std::string_view text, std::size_t& at) {
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r')) ++at;
}

void append_code_point(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Reads four hex digits without moving the position; the caller advances after success. "00e9"
// gives 0xE9.
std::optional<char32_t> hex4(std::string_view text, std::size_t at) {
  if (at + 4 > text.size()) return std::nullopt;
  char32_t c = 0;
  for (std::size_t k = 0; k < 4; ++k) {
    char h = text[at + k];
    int digit = h >= '0' && h <= '9'   ? h - '0'
                : h >= 'a' && h <= 'f' ? h - 'a' + 10
                : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                       : -1;
    if (digit < 0) return std::nullopt;
    c = c * 16 + static_cast<char32_t>(digit);
  }
  return c;
}

// One JSON string starting at text[at] == '"', decoded; none when malformed.
std::optional<std::string> read_string(std::string_view text, std::size_t& at) {
  std::string value;
  ++at;
  while (at < text.size()) {
    char c = text[at++];
    if (c == '"') return value;
    if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;
    if (c != '\\') {
      value += c;
      continue;
    }
    if (at >= text.size()) return std::nullopt;
    char e = text[at++];
    switch (e) {
      case '"':
      case '\\':
      case '/':
        value += e;
        break;
      case 'b':
        value += '\b';
        break;
      case 'f':
        value += '\f';
        break;
      case 'n':
        value += '\n';
        break;
      case 'r':
        value += '\r';
        break;
      case 't':
        value += '\t';
        break;
      case 'u': {
        auto unit = hex4(text, at);
        if (!unit) return std::nullopt;
        at += 4;
        char32_t code = *unit;
        if (code >= 0xD800 && code <= 0xDBFF) {
          if (at + 2 > text.size() || text[at] != '\\' || text[at + 1] != 'u') return std::nullopt;
          auto low = hex4(text, at + 2);
          if (!low || *low < 0xDC00 || *low > 0xDFFF) return std::nullopt;
          // Skips the second escape: backslash, u and four digits.
          at += 6;
          code = 0x10000 + ((code - 0xD800) << 10) + (*low - 0xDC00);
        } else if (code >= 0xDC00 && code <= 0xDFFF) {
          return std::nullopt;
        }
        append_code_point(value, code);
        break;
      }
      default:
        return std::nullopt;
    }
  }
  return std::nullopt;
}

// Accepts exactly one array of strings with nothing but white space around it. A number, a nested
// array or a trailing comma makes the whole result none, with no partial list.
std::optional<std::vector<std::string>> read_text_list(std::string_view text) {
  std::vector<std::string> items;
  std::size_t at = 0;
  skip_space(text, at);
  if (at >= text.size() || text[at] != '[') return std::nullopt;
  ++at;
  skip_space(text, at);
  // The empty array is handled apart because the loop demands a string first, which is also how it
  // refuses a comma before the bracket.
  if (at < text.size() && text[at] == ']') {
    ++at;
  } else {
    for (;;) {
      skip_space(text, at);
      if (at >= text.size() || text[at] != '"') return std::nullopt;
      auto item = read_string(text, at);
      if (!item) return std::nullopt;
      items.push_back(std::move(*item));
      skip_space(text, at);
      if (at < text.size() && text[at] == ',') {
        ++at;
        continue;
      }
      if (at < text.size() && text[at] == ']') {
        ++at;
        break;
      }
      return std::nullopt;
    }
  }
  skip_space(text, at);
  if (at != text.size()) return std::nullopt;
  return items;
}

}  // namespace

// Stored text that doesn't parse is written as an empty list, the same as a stored "[]".
void text_list(std::string& out, std::string_view stored) {
  auto items = read_text_list(stored);
  out += '[';
  if (items) {
    for (std::size_t i = 0; i < items->size(); ++i) {
      if (i > 0) out += ',';
      string(out, (*items)[i]);
    }
  }
  out += ']';
}

}  // namespace bench::plain
