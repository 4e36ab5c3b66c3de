// The application context: everything the window shell needs before window
// "main" opens, built from compiled-in constants once per process on the
// context thread and read-only afterwards.
//
// Ownership: run_app() owns the context and hands it to the shell, which keeps it
// until the process ends. The window icon is a view of constant data.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "lib/result.h"
#include "shell/asset_table.h"
#include "shell/authority.h"

namespace qt::shell {

// What the shell reads of window "main".
struct WindowConfig {
  std::string label;
  std::string title;
  double width = 0;
  double height = 0;
  double min_width = 0;
  double min_height = 0;
  bool resizable = true;
  bool visible = true;
  bool focus = true;
  bool decorations = true;
  bool devtools = false;
};

// An address record: scheme://host:port/path.
struct Address {
  std::string scheme;
  std::string host;
  std::uint16_t port = 0;
  std::string path;
};

struct SemanticVersion {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
};

// Pictures only from the asset scope (the page's content policy is the asset server's).
struct SecurityConfig {
  std::vector<std::string> asset_scope;  // path patterns, with $APPDATA or absolute
};

struct AppConfig {
  std::string version;
  std::vector<WindowConfig> windows;
  SecurityConfig security;
};

struct PackageInfo {
  std::string name;
  SemanticVersion version;
};

struct WindowIcon {
  std::span<const std::uint8_t> rgba;  // straight alpha, rows top to bottom
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

struct AppContext {
  AppConfig config;
  PackageInfo package;
  WindowIcon default_window_icon;
  Authority authority;
  AssetSet assets;
};

// "scheme://host[:port]/path"; an error names what is wrong.
Result<Address> parse_address(std::string_view text);
// "MAJOR.MINOR.PATCH" without pre-release or build parts.
Result<SemanticVersion> parse_version(std::string_view text);

// The permission catalogue of config/ in the authority's form.
Catalogue permission_catalogue();

// Builds the context from the constants in config/ and the asset set handed in
// by run_app(). Fails only when a constant does not parse.
Result<AppContext> build_app_context(AssetSet assets);

// The window "main" of a context (the window list holds exactly that one).
const WindowConfig& main_window(const AppContext& context);

}  // namespace qt::shell
