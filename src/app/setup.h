// The setup hook: opens the workspace database and makes it the shared state
// of every command. Runs once, on the main thread, before any command.
#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>

namespace qt {

// Resolves the database path in `data_dir`, opens the pool and brings the
// schema up to date, removes what a cut restore left beside it, registers the
// shared state and writes the start-up line "Database initialized at
// \"{path}\"" to `out`, flushed at once. Every failure is a fatal stop
// (status 101).
void setup_hook(const std::optional<std::filesystem::path>& data_dir, std::FILE* out);

}  // namespace qt
