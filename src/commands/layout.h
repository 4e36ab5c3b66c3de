// Book layout settings and named layout revisions. The settings object belongs
// to the interface: this module stores whatever JSON value it is sent, as
// compact text with the members of every object sorted by key, and hands it
// back parsed. Text that does not parse (written by another tool) reads as no
// layout. A revision is a frozen copy of a book's layout and cover.
//
// Threading: free functions; those taking a Connection run on the caller's
// connection (inside the caller's transaction, when there is one).
#pragma once

#include <optional>
#include <string>

#include "commands/command.h"

namespace qt {

// The stored form of a layout: compact JSON, object members sorted by key in
// byte order at every depth, numbers as parsed.
std::string layout_text(const Json& value);
// A stored column parsed back; none for NULL, text that is not JSON, or JSON
// nested deeper than kMaxJsonDepth.
std::optional<Json> parse_layout_text(const std::optional<std::string>& text);

Result<Json> cmd_get_book_layout_settings(const Args& args, AppState& state);
Result<Json> cmd_save_book_layout_settings(const Args& args, AppState& state);
Result<Json> cmd_list_book_revisions(const Args& args, AppState& state);
// Copies the current layout and cover into a new revision, read and written in
// one transaction; answers the new `BookRevisionListItem`.
Result<Json> cmd_create_book_revision(const Args& args, AppState& state);
Result<Json> cmd_get_book_revision(const Args& args, AppState& state);
// Writes the revision's layout (the text null when it has none) and cover into
// the named book, which may be another book than the revision's; read and
// written in one transaction.
Result<Json> cmd_restore_book_revision(const Args& args, AppState& state);
// Answers null also when no revision has that id.
Result<Json> cmd_delete_book_revision(const Args& args, AppState& state);

}  // namespace qt
