// The application's compiled-in configuration: product, window "main" and
// security. Nothing here is read from a file or the environment at run time.
#pragma once

#include <string_view>

namespace qt::config {

inline constexpr std::string_view kProductName = "Quorvel Tindlewick";
inline constexpr std::string_view kVersion = "1.0.1";
inline constexpr std::string_view kIdentifier = "app.quorvel.tindlewick";

// Window "main". Sizes are logical pixels.
inline constexpr std::string_view kMainWindowLabel = "main";
inline constexpr double kMainWindowWidth = 1280.0;
inline constexpr double kMainWindowHeight = 800.0;
inline constexpr double kMainWindowMinWidth = 900.0;
inline constexpr double kMainWindowMinHeight = 600.0;

// Security: pictures only from the uploads folder (the page's content policy is served with it).
// Font files only from the system font folders, which the EPUB export reads to embed the layout's
// faces (TeX Gyre's files live under texmf, linked from the font folder).
inline constexpr std::string_view kAssetScope = "$APPDATA/uploads/**";
inline constexpr std::string_view kFontScopes[] = {
    "/usr/share/fonts/**/*.ttf",
    "/usr/share/fonts/**/*.otf",
    "/usr/share/texmf/fonts/opentype/**/*.otf",
};

}  // namespace qt::config
