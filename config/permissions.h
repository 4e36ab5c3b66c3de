// The permission grants of window "main": the catalogue permissions that
// bear on them and the identifiers granted. resolve_grants() turns them into
// the grant table (121 command keys, 132 grants) and the global fs scope.
#pragma once

#include <span>
#include <string>

#include "shell/authority.h"

namespace qt::config {

// The catalogue entries the granted identifiers refer to.
shell::Catalogue permission_catalogue();

// The granted identifiers, in the order they are resolved.
std::span<const std::string> granted_permissions();

// The one window the grants name.
inline constexpr const char* kGrantedWindow = "main";

}  // namespace qt::config
