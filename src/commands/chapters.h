// Chapters: the level between a book and its scenes. Scenes follow their
// chapter when it moves to another book.
#pragma once

#include <optional>
#include <string>

#include "commands/command.h"

namespace qt {

struct ChapterUpdate {
  std::string id;
  std::optional<std::string> title;
  Nullable<std::string> summary;
  Nullable<std::string> image_url;
};

// The `Chapter` record (with its book's title) of the row under the cursor.
Json read_chapter(const Statement& row);

// One chapter joined to its book, or the missing-row text.
Result<Json> get_chapter_impl(Connection& conn, const std::string& id);
Result<Json> list_chapters_impl(Pool& pool, const std::string& book_id);
Result<Json> create_chapter_impl(Pool& pool, const std::string& book_id, const std::string& title,
                                 const std::optional<std::string>& summary,
                                 const std::optional<std::string>& image_url);
Result<Json> update_chapter_impl(Pool& pool, const ChapterUpdate& update);
// Removes the chapter, its scenes and everything hanging on them, in one transaction.
Result<void> delete_chapter_impl(Pool& pool, const std::string& id);
// Moves the chapter after the largest sequence of the target book; returns {chapter}.
Result<Json> reparent_chapter_impl(Pool& pool, const std::string& chapter_id, const std::string& target_book_id);

Result<Json> cmd_get_chapter(const Args& args, AppState& state);
Result<Json> cmd_list_chapters(const Args& args, AppState& state);
Result<Json> cmd_create_chapter(const Args& args, AppState& state);
Result<Json> cmd_update_chapter(const Args& args, AppState& state);
Result<Json> cmd_delete_chapter(const Args& args, AppState& state);
Result<Json> cmd_reparent_chapter(const Args& args, AppState& state);

}  // namespace qt
