#include "app/setup.h"

#include <memory>

#include "app/dispatch.h"
#include "backup/files.h"
#include "db/path.h"
#include "db/schema.h"
#include "lib/fatal.h"

namespace qt {

void setup_hook(const std::optional<std::filesystem::path>& data_dir, std::FILE* out) {
  std::filesystem::path path = db_path(data_dir);
  auto pool = init_pool(path.string());
  if (!pool) fatal_stop("Failed to initialize database", pool.error().text);
  // Only once the database opened: if it did not, whatever lies beside it stays for a closer look.
  remove_restore_leftovers(path);
  auto state = std::make_shared<AppState>();
  state->pool = std::move(*pool);
  state->data_dir = path.parent_path();
  register_app_state(std::move(state));
  std::string line = "Database initialized at " + quote_path(path.string()) + "\n";
  std::fputs(line.c_str(), out);
  std::fflush(out);
}

}  // namespace qt
