#include "db/path.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "lib/fatal.h"

namespace qt {

std::optional<std::filesystem::path> resolve_app_data_dir() {
  const char* data_home = std::getenv("XDG_DATA_HOME");
  if (data_home != nullptr && data_home[0] == '/') return std::filesystem::path(data_home) / kAppIdentifier;
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] == '\0') {
    const passwd* entry = getpwuid(getuid());
    home = entry != nullptr ? entry->pw_dir : nullptr;
  }
  if (home == nullptr || home[0] == '\0') return std::nullopt;
  return std::filesystem::path(home) / ".local" / "share" / kAppIdentifier;
}

std::filesystem::path db_path(const std::optional<std::filesystem::path>& data_dir) {
  if (!data_dir) fatal_stop("failed to resolve app data dir", "no home or data directory is known");
  std::error_code ignored;
  std::filesystem::create_directories(*data_dir, ignored);
  return *data_dir / kDatabaseFileName;
}

}  // namespace qt
