// The command table: every application command by name, sorted byte-wise so
// find_command() can search it. A test checks order, uniqueness and reach.
#include <array>

#include "commands/books.h"
#include "commands/chapters.h"
#include "commands/projects.h"
#include "commands/writing_stats.h"
#include "lib/dispatch.h"

namespace qt {
namespace {

constexpr auto kCommands = std::to_array<CommandEntry>({
    {"create_book", cmd_create_book},
    {"create_chapter", cmd_create_chapter},
    {"create_project", cmd_create_project},
    {"delete_book", cmd_delete_book},
    {"delete_chapter", cmd_delete_chapter},
    {"delete_daily_goal", cmd_delete_daily_goal},
    {"delete_monthly_goal", cmd_delete_monthly_goal},
    {"delete_project", cmd_delete_project},
    {"get_book", cmd_get_book},
    {"get_chapter", cmd_get_chapter},
    {"get_writing_stats", cmd_get_writing_stats},
    {"list_books", cmd_list_books},
    {"list_chapters", cmd_list_chapters},
    {"list_projects", cmd_list_projects},
    {"record_writing_session", cmd_record_writing_session},
    {"reparent_chapter", cmd_reparent_chapter},
    {"update_book", cmd_update_book},
    {"update_chapter", cmd_update_chapter},
    {"update_project", cmd_update_project},
    {"upsert_daily_goal", cmd_upsert_daily_goal},
    {"upsert_monthly_goal", cmd_upsert_monthly_goal},
});

}  // namespace

std::span<const CommandEntry> command_table() { return kCommands; }

}  // namespace qt
