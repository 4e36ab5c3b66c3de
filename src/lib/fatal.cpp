/*
 * Ends the process after one line of explanation, and quotes paths so that control characters in
 * them cannot break such a line.
 */
#include "lib/fatal.h"

#include <cstdio>
#include <cstdlib>

namespace qt {

void fatal_stop(std::string_view text, std::string_view description) {
  std::fflush(stdout);
  // A string_view need not end in a NUL, so each length is passed as the precision.
  std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(text.size()), text.data(), static_cast<int>(description.size()),
               description.data());
  std::fflush(stderr);
  // _Exit runs no atexit handlers or static destructors and need not flush streams, hence the
  // explicit flushes above.
  std::_Exit(kFatalStatus);
}

std::string quote_path(std::string_view path) {
  std::string quoted = "\"";
  for (char ch : path) {
    auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        quoted += "\\\"";
        break;
      case '\\':
        quoted += "\\\\";
        break;
      case '\n':
        quoted += "\\n";
        break;
      case '\r':
        quoted += "\\r";
        break;
      case '\t':
        quoted += "\\t";
        break;
      case '\0':
        quoted += "\\0";
        break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char escape[12];
          std::snprintf(escape, sizeof escape, "\\u{%x}", c);
          quoted += escape;
        } else {
          quoted += ch;
        }
    }
  }
  quoted += '"';
  return quoted;
}

}  // namespace qt
