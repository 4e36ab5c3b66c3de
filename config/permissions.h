// The permission grants of window "main": the catalogue permissions that
// bear on them and the identifiers granted. The shell's resolve_grants() turns
// them into the grant table (121 command keys, 132 grants) and the global fs
// scope. Plain data: nothing here includes the code that reads it.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace qt::config {

// One permission of a plugin: the commands it allows or, for a permission
// that names no command, the path patterns its scope allows.
struct PermissionEntry {
  std::string id;
  std::vector<std::string> commands;
  std::vector<std::string> scope_paths;
};

struct PermissionSetEntry {
  std::string id;
  std::vector<std::string> members;  // local ids, or "entry:id" across entries
};

// One catalogue entry ("core:path", "fs", ...): its default set, its
// permissions and its named sets.
struct PluginPermissions {
  std::string key;
  std::vector<std::string> default_set;
  std::vector<PermissionEntry> permissions;
  std::vector<PermissionSetEntry> sets;
};

// The catalogue entries the granted identifiers refer to.
std::vector<PluginPermissions> permission_catalogue();

// The granted identifiers, in the order they are resolved.
std::span<const std::string> granted_permissions();

// The one window the grants name.
inline constexpr const char* kGrantedWindow = "main";

}  // namespace qt::config
