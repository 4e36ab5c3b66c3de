// Export data: one book in reading order (its chapters by sequence, each with
// its scenes by sequence and their text), the only source of manuscript text
// for pagination, previews and the exporters. Read only.
//
// Threading: free functions on the shared pool; every read of one call runs in
// one read transaction, so the reply shows one state of the book.
#pragma once

#include <string>

#include "commands/command.h"

namespace qt {

// Writes the `ExportData` of the book to `out`. Fails with the missing-row
// text for an unknown book, or with a text naming the column when a required
// one (id, title, sequence, word_count) holds NULL; `out` is then unfinished.
Result<void> write_export_data(Pool& pool, const std::string& book_id, JsonOut& out);

Result<WrittenJson> cmd_get_export_data(const Args& args, AppState& state);

}  // namespace qt
