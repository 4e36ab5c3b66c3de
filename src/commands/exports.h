// Export data: one book in reading order (its chapters by sequence, each with
// its scenes by sequence and their text), the only source of manuscript text
// for pagination, previews and the exporters. Read only.
//
// Threading: free functions on the shared pool; every read of one call runs in
// one read transaction, so the reply shows one state of the book.
#pragma once

#include "commands/command.h"

namespace qt {

Result<Json> cmd_get_export_data(const Args& args, AppState& state);

}  // namespace qt
