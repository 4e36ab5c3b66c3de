/*
 * Builds the application context from configuration constants and the caller's assets, and parses
 * addresses and versions. Both parsers hand their digits to parse_number, so they share one strict
 * decimal rule. The permission tables are converted into a Catalogue, grants are resolved against
 * it, and both then move into the Authority. A version or grant error returns early, before a
 * context is put together.
 */
#include "shell/app_context.h"

#include <charconv>

#include "config/app_config.h"
#include "config/permissions.h"
#include "shell/window_icon.h"

namespace qt::shell {
namespace {

// Accepts plain decimal digits only: from_chars takes no leading space or sign here and reports
// overflow, while the end check rejects trailing text. "0" passes, but "" and "07" fail.
Result<std::uint64_t> parse_number(std::string_view text, std::string_view what) {
  std::uint64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || (text.size() > 1 && text[0] == '0')) {
    return make_error("invalid " + std::string(what) + ": \"" + std::string(text) + "\"");
  }
  return value;
}

WindowConfig main_window_config() {
  WindowConfig window;
  window.label = std::string(config::kMainWindowLabel);
  window.title = std::string(config::kProductName);
  window.width = config::kMainWindowWidth;
  window.height = config::kMainWindowHeight;
  window.min_width = config::kMainWindowMinWidth;
  window.min_height = config::kMainWindowMinHeight;
  return window;
}

}  // namespace

Result<Address> parse_address(std::string_view text) {
  std::size_t scheme_end = text.find("://");
  if (scheme_end == std::string_view::npos || scheme_end == 0) return make_error("address without a scheme");
  Address address;
  address.scheme = std::string(text.substr(0, scheme_end));
  std::string_view rest = text.substr(scheme_end + 3);
  std::size_t slash = rest.find('/');
  // An npos count takes everything that remains, so a missing slash here or a missing colon below
  // needs no branch of its own.
  std::string_view authority = rest.substr(0, slash);
  address.path = slash == std::string_view::npos ? "/" : std::string(rest.substr(slash));
  std::size_t colon = authority.rfind(':');
  std::string_view host = authority.substr(0, colon);
  if (host.empty()) return make_error("address without a host");
  address.host = std::string(host);
  if (colon != std::string_view::npos) {
    QT_TRY_ASSIGN(std::uint64_t port, parse_number(authority.substr(colon + 1), "port"));
    // Checked before the narrowing cast, which would turn 65536 into 0.
    if (port > 65535) return make_error("invalid port: " + std::to_string(port));
    address.port = static_cast<std::uint16_t>(port);
  } else if (address.scheme == "http") {
    // The comparison is case-sensitive, and any other scheme without a port keeps the default of
    // Address.
    address.port = 80;
  } else if (address.scheme == "https") {
    address.port = 443;
  }
  return address;
}

Result<SemanticVersion> parse_version(std::string_view text) {
  SemanticVersion version;
  std::uint64_t* parts[] = {&version.major, &version.minor, &version.patch};
  for (int i = 0; i < 3; ++i) {
    std::size_t dot = i < 2 ? text.find('.') : text.size();
    if (dot == std::string_view::npos) return make_error("version needs three numbers: \"" + std::string(text) + "\"");
    QT_TRY_ASSIGN(*parts[i], parse_number(text.substr(0, dot), "version number"));
    text.remove_prefix(i < 2 ? dot + 1 : dot);
  }
  return version;
}

Catalogue permission_catalogue() {
  Catalogue catalogue;
  for (config::PluginPermissions& plugin : config::permission_catalogue()) {
    CatalogueEntry entry;
    // Copied, not moved, because the same key also names the map entry at the end of this pass.
    entry.key = plugin.key;
    entry.default_set = std::move(plugin.default_set);
    for (config::PermissionEntry& permission : plugin.permissions) {
      std::vector<ScopeValue> allow;
      // Each path becomes its own one-field scope value; a permission without paths gets an empty
      // allow list.
      for (const std::string& path : permission.scope_paths) allow.push_back(ScopeValue{{"path", path}});
      entry.permissions.push_back(
          Permission{std::move(permission.id), std::move(permission.commands), std::move(allow)});
    }
    for (config::PermissionSetEntry& set : plugin.sets) {
      entry.sets.push_back(PermissionSet{std::move(set.id), std::move(set.members)});
    }
    catalogue.emplace(std::move(plugin.key), std::move(entry));
  }
  return catalogue;
}

// Needs at least one window, since front() on an empty vector is undefined; build_app_context adds
// the main window first.
const WindowConfig& main_window(const AppContext& context) { return context.config.windows.front(); }

Result<AppContext> build_app_context(AssetSet assets) {
  // Straight-line work on constants, in the documented order.
  AppConfig config;
  config.version = std::string(config::kVersion);
  config.windows.push_back(main_window_config());
  // This assignment replaces the whole list, so the font scopes must be appended after it.
  config.security.asset_scope = {std::string(config::kAssetScope)};
  for (std::string_view fonts : config::kFontScopes) config.security.asset_scope.emplace_back(fonts);

  AssetSet provider = std::move(assets);

  PackageInfo package;
  package.name = std::string(config::kProductName);
  QT_TRY_ASSIGN(package.version, parse_version(config::kVersion));

  Catalogue catalogue = permission_catalogue();
  // Must run while the catalogue is still intact, before it is moved into the Authority below.
  QT_TRY_ASSIGN(ResolvedGrants grants,
                resolve_grants(catalogue, config::granted_permissions(), config::kGrantedWindow));

  return AppContext{
      std::move(config),
      std::move(package),
      WindowIcon{window_icon_pixels(), kWindowIconSize, kWindowIconSize},
      Authority(std::move(catalogue), std::move(grants)),
      std::move(provider),
  };
}

}  // namespace qt::shell
