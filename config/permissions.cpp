/*
 * Builds the permission catalogue from a compact table of command lists, expanded by one naming
 * rule, and a file system entry written out in full. The granted identifiers point into it by text
 * alone, as an entry's key, a colon, and then "default" or the id of a permission or set. A "core"
 * entry is assembled along the way and only refers to the default sets of the "core:" entries.
 * Renaming a key or id therefore means changing each string that mentions it.
 */
#include "config/permissions.h"

#include <array>
#include <string_view>
#include <vector>

namespace qt::config {
namespace {

// A plugin whose permissions are "allow-" + command and whose default set
// allows the listed commands.
struct SimpleEntry {
  std::string_view key;
  std::vector<std::string> default_commands;
};

// Each command listed here gets a permission of its own and also joins its entry's default set.
// Adding a name thus widens what the entry's ":default" identifier stands for, and that identifier
// is granted for each of these entries, directly or through "core:default". A command that should
// exist without being on by default does not fit this table.
std::vector<SimpleEntry> simple_entries() {
  return {
      {"core:app",
       {"bundle_type", "identifier", "name", "register_listener", "remove_listener", "version", "shell_version"}},
      {"core:event", {"emit", "emit_to", "listen", "unlisten"}},
      {"core:image", {"from_bytes", "from_path", "new", "rgba", "size"}},
      {"core:menu",
       {"append",
        "create_default",
        "get",
        "insert",
        "is_checked",
        "is_enabled",
        "items",
        "new",
        "popup",
        "prepend",
        "remove",
        "remove_at",
        "set_accelerator",
        "set_as_app_menu",
        "set_as_help_menu_for_nsapp",
        "set_as_window_menu",
        "set_as_windows_menu_for_nsapp",
        "set_checked",
        "set_enabled",
        "set_icon",
        "set_text",
        "text"}},
      {"core:path",
       {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve", "resolve_directory"}},
      {"core:resources", {"close"}},
      {"core:tray",
       {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_menu",
        "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip", "set_visible"}},
      {"core:webview", {"get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"}},
      {"core:window",
       {"available_monitors",
        "current_monitor",
        "cursor_position",
        "get_all_windows",
        "inner_position",
        "inner_size",
        "internal_toggle_maximize",
        "is_always_on_top",
        "is_closable",
        "is_decorated",
        "is_enabled",
        "is_focused",
        "is_fullscreen",
        "is_maximizable",
        "is_maximized",
        "is_minimizable",
        "is_minimized",
        "is_resizable",
        "is_visible",
        "monitor_from_point",
        "outer_position",
        "outer_size",
        "primary_monitor",
        "scale_factor",
        "theme",
        "title"}},
      {"dialog", {"message", "open", "save"}},
      {"shell", {"open"}},
      {"sql", {"close", "load", "select"}},
  };
}

// For example, {"shell", {"open"}} becomes the permission "allow-open" with the single command
// "open", and a default set holding "allow-open".
PluginPermissions make_simple(const SimpleEntry& simple) {
  PluginPermissions entry;
  entry.key = std::string(simple.key);
  for (const std::string& command : simple.default_commands) {
    entry.permissions.push_back(PermissionEntry{"allow-" + command, {command}, {}});
    entry.default_set.push_back("allow-" + command);
  }
  return entry;
}

// Written by hand because these permissions group several commands under one id or carry path
// patterns, which the "allow-" rule cannot express.
PluginPermissions file_system_entry() {
  PluginPermissions fs;
  fs.key = "fs";
  fs.permissions = {
      {"create-app-specific-dirs", {"mkdir", "scope-app-index"}, {}},
      {"read-app-specific-dirs-recursive",
       {"read_dir", "read_file", "read_text_file", "read_text_file_lines", "read_text_file_lines_next", "exists",
        "scope-app-recursive"},
       {}},
      // The deny-default members carry neither commands nor scope values.
      {"deny-webview-data-linux", {}, {}},
      {"deny-webview-data-windows", {}, {}},
      {"allow-mkdir", {"mkdir"}, {}},
      {"allow-write-file", {"write_file", "open", "write"}, {}},
      {"read-all",
       {"fstat", "lstat", "read", "seek", "stat", "unwatch", "watch", "exists", "read_dir", "read_file",
        "read_text_file", "read_text_file_lines", "read_text_file_lines_next", "open"},
       {}},
      {"write-all",
       {"copy_file", "create", "ftruncate", "remove", "rename", "truncate", "write_text_file", "mkdir", "write",
        "write_file"},
       {}},
      {"scope-appdata-recursive", {}, {"$APPDATA", "$APPDATA/**"}},
  };
  fs.sets = {
      {"deny-default", {"deny-webview-data-linux", "deny-webview-data-windows"}},
      {"allow-appdata-read-recursive", {"read-all", "scope-appdata-recursive"}},
      {"allow-appdata-write-recursive", {"write-all", "scope-appdata-recursive"}},
  };
  // Mixes two kinds of id: the first two are permissions, while "deny-default" is one of the sets
  // above.
  fs.default_set = {"create-app-specific-dirs", "read-app-specific-dirs-recursive", "deny-default"};
  return fs;
}

}  // namespace

// Builds a new catalogue on each call and hands it to the caller, who may keep or change it
// freely.
std::vector<PluginPermissions> permission_catalogue() {
  std::vector<PluginPermissions> catalogue;
  PluginPermissions core;
  core.key = "core";
  for (const SimpleEntry& simple : simple_entries()) {
    // "core:app" adds "core:app:default", whereas "dialog", "shell" and "sql" lack the prefix and
    // need grants of their own. A new "core:" entry is therefore covered by "core:default" without
    // touching the granted list.
    if (simple.key.starts_with("core:")) core.default_set.push_back(std::string(simple.key) + ":default");
    catalogue.push_back(make_simple(simple));
  }
  catalogue.push_back(std::move(core));
  catalogue.push_back(file_system_entry());
  return catalogue;
}

// The array is static, so the returned span stays valid for the rest of the run. Its size is
// written out and must follow the list: an extra identifier does not compile, while a removed one
// leaves an empty string at the end.
std::span<const std::string> granted_permissions() {
  static const std::array<std::string, 9> kGranted = {
      "core:default",
      "dialog:default",
      "shell:default",
      "sql:default",
      "fs:default",
      "fs:allow-mkdir",
      "fs:allow-write-file",
      "fs:allow-appdata-read-recursive",
      "fs:allow-appdata-write-recursive",
  };
  return kGranted;
}

}  // namespace qt::config
