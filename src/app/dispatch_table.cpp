// The command table: every application command by name, sorted byte-wise so
// find_command() can search it. A test checks order, uniqueness and reach.
#include <array>

#include "app/dispatch.h"
#include "commands/backup.h"
#include "commands/books.h"
#include "commands/canvas.h"
#include "commands/chapters.h"
#include "commands/characters.h"
#include "commands/exports.h"
#include "commands/full_canvas.h"
#include "commands/layout.h"
#include "commands/notes.h"
#include "commands/perspectives.h"
#include "commands/places.h"
#include "commands/projects.h"
#include "commands/relationships.h"
#include "commands/revisions.h"
#include "commands/scene_detail.h"
#include "commands/scenes.h"
#include "commands/writing_stats.h"

namespace qt {
namespace {

// To add a command, put its row where byte order places it, not where it reads best. An underscore
// (0x5F) comes before the lowercase letters, so "list_book_revisions" precedes "list_books": the
// names first differ at '_' against 's' (0x73). A name that is the start of another comes first,
// as "create_book" before "create_book_revision". A row out of place can make the search miss
// commands that are present. The row does not say which kind of handler it holds: the function's
// own signature selects the variant's alternative, and run_command() branches on that.
constexpr auto kCommands = std::to_array<CommandEntry>({
    {"assign_character_to_perspective", cmd_assign_character_to_perspective},
    {"assign_character_to_scene", cmd_assign_character_to_scene},
    {"assign_place_to_perspective", cmd_assign_place_to_perspective},
    {"assign_place_to_scene", cmd_assign_place_to_scene},
    {"create_auto_revision", cmd_create_auto_revision},
    {"create_backup", cmd_create_backup},
    {"create_book", cmd_create_book},
    {"create_book_revision", cmd_create_book_revision},
    {"create_chapter", cmd_create_chapter},
    {"create_character", cmd_create_character},
    {"create_character_relationship", cmd_create_character_relationship},
    {"create_frame", cmd_create_frame},
    {"create_manual_revision", cmd_create_manual_revision},
    {"create_note", cmd_create_note},
    {"create_perspective", cmd_create_perspective},
    {"create_place", cmd_create_place},
    {"create_project", cmd_create_project},
    {"create_scene", cmd_create_scene},
    {"delete_backup", cmd_delete_backup},
    {"delete_book", cmd_delete_book},
    {"delete_book_revision", cmd_delete_book_revision},
    {"delete_chapter", cmd_delete_chapter},
    {"delete_character", cmd_delete_character},
    {"delete_character_relationship", cmd_delete_character_relationship},
    {"delete_daily_goal", cmd_delete_daily_goal},
    {"delete_frame", cmd_delete_frame},
    {"delete_monthly_goal", cmd_delete_monthly_goal},
    {"delete_note", cmd_delete_note},
    {"delete_perspective", cmd_delete_perspective},
    {"delete_place", cmd_delete_place},
    {"delete_project", cmd_delete_project},
    {"delete_scene", cmd_delete_scene},
    {"fetch_canvas_data", cmd_fetch_canvas_data},
    {"get_book", cmd_get_book},
    {"get_book_layout_settings", cmd_get_book_layout_settings},
    {"get_book_revision", cmd_get_book_revision},
    {"get_canvas_data", cmd_get_canvas_data},
    {"get_chapter", cmd_get_chapter},
    {"get_character", cmd_get_character},
    {"get_export_data", cmd_get_export_data},
    {"get_perspective", cmd_get_perspective},
    {"get_place", cmd_get_place},
    {"get_revision", cmd_get_revision},
    {"get_scene", cmd_get_scene},
    {"get_writing_stats", cmd_get_writing_stats},
    {"list_backups", cmd_list_backups},
    {"list_book_revisions", cmd_list_book_revisions},
    {"list_books", cmd_list_books},
    {"list_chapters", cmd_list_chapters},
    {"list_character_relationships", cmd_list_character_relationships},
    {"list_characters", cmd_list_characters},
    {"list_perspectives", cmd_list_perspectives},
    {"list_places", cmd_list_places},
    {"list_project_scenes", cmd_list_project_scenes},
    {"list_projects", cmd_list_projects},
    {"list_revisions", cmd_list_revisions},
    {"list_scenes", cmd_list_scenes},
    {"merge_scenes", cmd_merge_scenes},
    {"record_writing_session", cmd_record_writing_session},
    {"reparent_chapter", cmd_reparent_chapter},
    {"reparent_scene", cmd_reparent_scene},
    {"resequence_chapter_scenes", cmd_resequence_chapter_scenes},
    {"restore_backup", cmd_restore_backup},
    {"restore_book_revision", cmd_restore_book_revision},
    {"restore_revision", cmd_restore_revision},
    {"save_book_layout_settings", cmd_save_book_layout_settings},
    {"save_canvas_connections", cmd_save_canvas_connections},
    {"save_canvas_positions", cmd_save_canvas_positions},
    {"save_scene_content", cmd_save_scene_content},
    {"split_scene", cmd_split_scene},
    {"unassign_character_from_perspective", cmd_unassign_character_from_perspective},
    {"unassign_character_from_scene", cmd_unassign_character_from_scene},
    {"unassign_place_from_perspective", cmd_unassign_place_from_perspective},
    {"unassign_place_from_scene", cmd_unassign_place_from_scene},
    {"update_book", cmd_update_book},
    {"update_chapter", cmd_update_chapter},
    {"update_character", cmd_update_character},
    {"update_character_relationship", cmd_update_character_relationship},
    {"update_frame", cmd_update_frame},
    {"update_note", cmd_update_note},
    {"update_perspective", cmd_update_perspective},
    {"update_place", cmd_update_place},
    {"update_project", cmd_update_project},
    {"update_scene", cmd_update_scene},
    {"upsert_daily_goal", cmd_upsert_daily_goal},
    {"upsert_monthly_goal", cmd_upsert_monthly_goal},
});

}  // namespace

// The table itself is private to this file, so lookups reach it through this span. It refers to a
// constant array that lives as long as the program, which dispatch() relies on when it hands a
// pointer to an entry to a task that may run after dispatch() has returned. Nothing writes to the
// array, so threads can read it at the same time without a lock. The length comes from the array,
// which counts its own rows, so adding or removing a command needs no change here.
std::span<const CommandEntry> command_table() { return kCommands; }

}  // namespace qt
