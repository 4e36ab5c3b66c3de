// The command table: every application command by name, sorted byte-wise so
// find_command() can search it. A test checks order, uniqueness and reach.
#include <array>

#include "commands/books.h"
#include "commands/chapters.h"
#include "commands/perspectives.h"
#include "commands/projects.h"
#include "commands/revisions.h"
#include "commands/scenes.h"
#include "commands/writing_stats.h"
#include "lib/dispatch.h"

namespace qt {
namespace {

// A new command must go in at its sorted place, since a search that relies on the order can miss a
// misplaced entry. The underscore (0x5F) sorts before the lowercase letters, so
// "list_project_scenes" stands before "list_projects": after the shared "list_project" the first
// has '_' and the second 's' (0x73). Each name is paired by hand with the handler called cmd_ plus
// that name; the compiler does not compare the two, so an entry holding another command's handler
// would still build. to_array takes the length from the list, so no count needs updating.
constexpr auto kCommands = std::to_array<CommandEntry>({
    {"assign_character_to_perspective", cmd_assign_character_to_perspective},
    {"assign_place_to_perspective", cmd_assign_place_to_perspective},
    {"create_auto_revision", cmd_create_auto_revision},
    {"create_book", cmd_create_book},
    {"create_chapter", cmd_create_chapter},
    {"create_manual_revision", cmd_create_manual_revision},
    {"create_perspective", cmd_create_perspective},
    {"create_project", cmd_create_project},
    {"create_scene", cmd_create_scene},
    {"delete_book", cmd_delete_book},
    {"delete_chapter", cmd_delete_chapter},
    {"delete_daily_goal", cmd_delete_daily_goal},
    {"delete_monthly_goal", cmd_delete_monthly_goal},
    {"delete_perspective", cmd_delete_perspective},
    {"delete_project", cmd_delete_project},
    {"delete_scene", cmd_delete_scene},
    {"get_book", cmd_get_book},
    {"get_chapter", cmd_get_chapter},
    {"get_perspective", cmd_get_perspective},
    {"get_revision", cmd_get_revision},
    {"get_writing_stats", cmd_get_writing_stats},
    {"list_books", cmd_list_books},
    {"list_chapters", cmd_list_chapters},
    {"list_perspectives", cmd_list_perspectives},
    {"list_project_scenes", cmd_list_project_scenes},
    {"list_projects", cmd_list_projects},
    {"list_revisions", cmd_list_revisions},
    {"list_scenes", cmd_list_scenes},
    {"merge_scenes", cmd_merge_scenes},
    {"record_writing_session", cmd_record_writing_session},
    {"reparent_chapter", cmd_reparent_chapter},
    {"reparent_scene", cmd_reparent_scene},
    {"resequence_chapter_scenes", cmd_resequence_chapter_scenes},
    {"restore_revision", cmd_restore_revision},
    {"split_scene", cmd_split_scene},
    {"unassign_character_from_perspective", cmd_unassign_character_from_perspective},
    {"unassign_place_from_perspective", cmd_unassign_place_from_perspective},
    {"update_book", cmd_update_book},
    {"update_chapter", cmd_update_chapter},
    {"update_perspective", cmd_update_perspective},
    {"update_project", cmd_update_project},
    {"update_scene", cmd_update_scene},
    {"upsert_daily_goal", cmd_upsert_daily_goal},
    {"upsert_monthly_goal", cmd_upsert_monthly_goal},
});

}  // namespace

// The array is private to this file, and this view is how other code reaches it. It has static
// storage, so the span stays valid for the whole run and may be kept. Being constexpr, the table
// is filled before any code runs, so even another file's static initializer can read it.
std::span<const CommandEntry> command_table() { return kCommands; }

}  // namespace qt
