// The default window icon: the application icon drawn at 32 x 32 pixels,
// RGBA with straight alpha, rows top to bottom (4,096 bytes). Constant data
// written at build time by the icon tool; never copied.
#pragma once

#include <cstdint>
#include <span>

namespace qt::shell {

inline constexpr std::uint32_t kWindowIconSize = 32;

std::span<const std::uint8_t> window_icon_pixels();

}  // namespace qt::shell
