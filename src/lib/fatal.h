// The fatal stop: one line on standard error, then status 101.
#pragma once

#include <string>
#include <string_view>

namespace qt {

inline constexpr int kFatalStatus = 101;

// Writes "{text}: {description}" to standard error and exits with status 101.
[[noreturn]] void fatal_stop(std::string_view text, std::string_view description);

// A path as a quoted text: '"' and '\' escaped, control characters as \u{..}.
std::string quote_path(std::string_view path);

}  // namespace qt
