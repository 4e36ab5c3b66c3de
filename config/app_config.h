// The application's compiled-in configuration: product, window "main",
// development and packaging settings, security and package information.
// Nothing here is read from a file or the environment at run time.
#pragma once

#include <array>
#include <string_view>

namespace qt::config {

inline constexpr std::string_view kProductName = "Quorvel Tindlewick";
inline constexpr std::string_view kVersion = "1.0.1";
inline constexpr std::string_view kIdentifier = "app.quorvel.tindlewick";

// Window "main". Sizes are logical pixels.
inline constexpr std::string_view kMainWindowLabel = "main";
inline constexpr std::string_view kMainWindowStart = "index.html";
inline constexpr double kMainWindowWidth = 1280.0;
inline constexpr double kMainWindowHeight = 800.0;
inline constexpr double kMainWindowMinWidth = 900.0;
inline constexpr double kMainWindowMinHeight = 600.0;

// Development server (never loaded by the shipped app) and build folder.
inline constexpr std::string_view kDevAddress = "http://localhost:1420/";
inline constexpr std::string_view kFrontendDist = "../dist";

inline constexpr std::array<std::string_view, 5> kIcons = {
    "icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns", "icons/icon.ico"};

// Security: no content security policy; pictures only from the uploads folder.
inline constexpr std::string_view kAssetScope = "$APPDATA/uploads/**";

// Package information.
inline constexpr std::string_view kAuthors = "Quorvel";
inline constexpr std::string_view kDescription = "Quorvel Tindlewick \u2014 offline writing workspace";
inline constexpr std::string_view kPackageName = "quorvel-tindlewick";

}  // namespace qt::config
