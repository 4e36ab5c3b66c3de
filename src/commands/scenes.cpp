#include "commands/scenes.h"

#include <array>

#include "db/rows.h"

namespace qt {
namespace {

constexpr std::array<const char*, 7> kDeleteSceneStatements{
    "DELETE FROM scene_characters WHERE scene_id = ?",
    "DELETE FROM scene_places WHERE scene_id = ?",
    "DELETE FROM scene_revisions WHERE scene_id = ?",
    "DELETE FROM perspective_characters WHERE perspective_id IN "
    "(SELECT id FROM scene_perspectives WHERE scene_id = ?)",
    "DELETE FROM perspective_places WHERE perspective_id IN "
    "(SELECT id FROM scene_perspectives WHERE scene_id = ?)",
    "DELETE FROM scene_perspectives WHERE scene_id = ?",
    "DELETE FROM scenes WHERE id = ?",
};

}  // namespace

Json read_scene(const Statement& row) {
  Json scene = Json::object();
  scene["id"] = row.text("id");
  scene["chapter_id"] = row.text("chapter_id");
  scene["title"] = row.text("title");
  scene["content"] = or_null(row.optional_text("content"));
  scene["sequence"] = row.integer("sequence");
  scene["pov_character_id"] = or_null(row.optional_text("pov_character_id"));
  scene["time_of_day"] = or_null(row.optional_text("time_of_day"));
  scene["mood"] = or_null(row.optional_text("mood"));
  scene["word_count"] = row.integer("word_count");
  scene["status"] = row.text("status");
  scene["image_url"] = or_null(row.optional_text("image_url"));
  scene["ai_summary"] = or_null(row.optional_text("ai_summary"));
  scene["chapter_title"] = or_null(row.optional_text("chapter_title"));
  scene["book_title"] = or_null(row.optional_text("book_title"));
  scene["book_id"] = or_null(row.optional_text("book_id"));
  scene["created_at"] = row.text("created_at");
  scene["updated_at"] = row.text("updated_at");
  return scene;
}

Result<Json> load_scene(Connection& conn, const std::string& id) {
  QT_TRY_ASSIGN(Statement stmt, conn.prepare(std::string(kSceneQuery) + " WHERE s.id = ?"));
  stmt.bind(1, id);
  return read_one(stmt, read_scene);
}

Result<Json> list_scenes(Connection& conn, const std::string& chapter_id) {
  QT_TRY_ASSIGN(Statement stmt,
                conn.prepare(std::string(kSceneQuery) + " WHERE s.chapter_id = ? ORDER BY s.sequence ASC"));
  stmt.bind(1, chapter_id);
  return read_array(stmt, read_scene);
}

Result<Json> list_project_scenes(Connection& conn, const std::string& project_id) {
  QT_TRY_ASSIGN(Statement stmt,
                conn.prepare(std::string(kSceneQuery) +
                             "\nWHERE b.project_id = ?\nORDER BY b.sequence, c.sequence, s.sequence"));
  stmt.bind(1, project_id);
  return read_array(stmt, read_scene);
}

Result<void> delete_scene_impl(Connection& conn, const std::string& id) {
  for (const char* sql : kDeleteSceneStatements) QT_TRY(conn.execute(sql, id));
  return {};
}

Result<Json> cmd_list_scenes(const Args& args, AppState& state) {
  std::string chapter_id = args.text("chapterId");
  return with_connection(*state.pool, [&](Connection& conn) { return list_scenes(conn, chapter_id); });
}

Result<Json> cmd_list_project_scenes(const Args& args, AppState& state) {
  std::string project_id = args.text("projectId");
  return with_connection(*state.pool, [&](Connection& conn) { return list_project_scenes(conn, project_id); });
}

Result<Json> cmd_delete_scene(const Args& args, AppState& state) {
  std::string id = args.text("id");
  QT_TRY(write_transaction(*state.pool, [&](Connection& conn) { return delete_scene_impl(conn, id); }));
  return Json(nullptr);
}

}  // namespace qt
