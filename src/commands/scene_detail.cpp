/*
 * Answers the scene commands that read one scene in full, link it to characters and places, and
 * save its text. The four link commands differ only in their SQL and share one helper that runs it
 * on a pooled connection. The detail read builds on the shared scene loader and adds two lists
 * through small row readers. A text save first passes the arrival-order check, then changes the
 * writing session and the scene row in a single transaction. Failures travel back through the
 * Result at each step, while a command with nothing to show answers null.
 */
#include "commands/scene_detail.h"

#include <cstdint>
#include <optional>
#include <string>

#include "commands/save_order.h"
#include "commands/scenes.h"
#include "commands/writing_stats.h"
#include "db/rows.h"
#include "lib/clock.h"
#include "lib/words.h"

namespace qt {
namespace {

using RowReader = Json (*)(const Statement&);

// The room asked for matches the keys appended, so a new key changes both, as well as the column
// list of the query.
Json read_detail_character(const Statement& row) {
  Json character = object_with_room(3);
  append(character, "id", row.text("id"));
  append(character, "name", row.text("name"));
  append(character, "role", row.text("role"));
  return character;
}

Json read_detail_place(const Statement& row) {
  Json place = object_with_room(2);
  append(place, "id", row.text("id"));
  append(place, "name", row.text("name"));
  return place;
}

// The SQL must have a single placeholder, which takes the id, and must name the columns that the
// given reader asks for.
Result<Json> read_list(Connection& conn, const char* sql, const std::string& id, RowReader read) {
  QT_TRY_ASSIGN(Statement stmt, conn.prepare(sql));
  stmt.bind(1, id);
  return read_array(stmt, read);
}

// Binds the scene id first and the other id second, so each statement passed in must keep that
// order. The answer is null whether or not a row changed.
Result<Json> run_link(Pool& pool, const char* sql, const std::string& scene_id, const std::string& other_id) {
  QT_TRY(with_connection(pool, [&](Connection& conn) { return conn.execute(sql, scene_id, other_id); }));
  return Json(nullptr);
}

// The scene's 17 `Scene` keys, then `characters` {id, name, role} and `places`
// {id, name}, each by name; missing-row text for an unknown scene.
Result<Json> get_scene_impl(Pool& pool, const std::string& scene_id) {
  // One transaction covers all three queries, so the lists belong to the same state of the
  // database as the scene.
  return read_transaction(pool, [&](Connection& conn) -> Result<Json> {
    // Runs first, so an unknown scene fails here rather than coming back with two lists.
    QT_TRY_ASSIGN(Json detail, load_scene(conn, scene_id));
    // Sorted by name alone: characters that share a name come in no fixed order.
    QT_TRY_ASSIGN(detail["characters"],
                  read_list(conn,
                            "SELECT ch.id, ch.name, ch.role FROM scene_characters sc JOIN characters ch ON "
                            "sc.character_id = ch.id WHERE sc.scene_id = ? ORDER BY ch.name",
                            scene_id, read_detail_character));
    QT_TRY_ASSIGN(detail["places"], read_list(conn,
                                              "SELECT pl.id, pl.name FROM scene_places sp JOIN places pl ON "
                                              "sp.place_id = pl.id WHERE sp.scene_id = ? ORDER BY pl.name",
                                              scene_id, read_detail_place));
    return detail;
  });
}

// Replaces the scene's text (and title, when given), recounts its words and
// records the change in today's writing session, in one transaction. An
// unknown scene records nothing, changes nothing and succeeds.
Result<void> save_scene_content_impl(Pool& pool, const std::string& scene_id, const std::string& content,
                                     const std::optional<std::string>& title) {
  std::string timestamp = now_timestamp();
  // Counted before the transaction opens, so a long text does not hold it open longer.
  std::int64_t words = word_count(content);
  return write_transaction(pool, [&](Connection& conn) -> Result<void> {
    // Must come before the UPDATE, which overwrites the stored count the change is measured
    // against: going from 120 to 150 words records 30.
    QT_TRY_ASSIGN(bool found, record_word_change(conn, "scenes", scene_id, words));
    if (!found) return {};
    // Tests presence, not emptiness: an absent title leaves the stored one alone.
    if (title) {
      return conn.execute("UPDATE scenes SET content = ?, word_count = ?, title = ?, updated_at = ? WHERE id = ?",
                          content, words, *title, timestamp, scene_id);
    }
    return conn.execute("UPDATE scenes SET content = ?, word_count = ?, updated_at = ? WHERE id = ?", content, words,
                        timestamp, scene_id);
  });
}

}  // namespace

Result<Json> cmd_get_scene(const Args& args, AppState& state) {
  return get_scene_impl(*state.pool, args.text("sceneId"));
}

// Linking a pair twice is harmless, as OR IGNORE skips the duplicate key. It does not cover
// foreign keys, so an id that names nothing still fails.
Result<Json> cmd_assign_character_to_scene(const Args& args, AppState& state) {
  std::string scene_id = args.text("sceneId");
  std::string character_id = args.text("characterId");
  return run_link(*state.pool, "INSERT OR IGNORE INTO scene_characters (scene_id, character_id) VALUES (?, ?)",
                  scene_id, character_id);
}

// Removing a link that does not exist deletes no row and still succeeds.
Result<Json> cmd_unassign_character_from_scene(const Args& args, AppState& state) {
  std::string scene_id = args.text("sceneId");
  std::string character_id = args.text("characterId");
  return run_link(*state.pool, "DELETE FROM scene_characters WHERE scene_id = ? AND character_id = ?", scene_id,
                  character_id);
}

Result<Json> cmd_assign_place_to_scene(const Args& args, AppState& state) {
  std::string scene_id = args.text("sceneId");
  std::string place_id = args.text("placeId");
  return run_link(*state.pool, "INSERT OR IGNORE INTO scene_places (scene_id, place_id) VALUES (?, ?)", scene_id,
                  place_id);
}

Result<Json> cmd_unassign_place_from_scene(const Args& args, AppState& state) {
  std::string scene_id = args.text("sceneId");
  std::string place_id = args.text("placeId");
  return run_link(*state.pool, "DELETE FROM scene_places WHERE scene_id = ? AND place_id = ?", scene_id, place_id);
}

Result<Json> cmd_save_scene_content(const Args& args, AppState& state) {
  std::string scene_id = args.text("sceneId");
  std::string content = args.text("content");
  auto title = args.optional_text("title");
  // The key is the one cmd_update_scene uses, so saves through either command are ordered against
  // each other. If arrival 7 is already stored, arrival 6 writes nothing and its error is returned
  // from here.
  QT_TRY(in_arrival_order("scene:" + scene_id, args.arrival(),
                          [&] { return save_scene_content_impl(*state.pool, scene_id, content, title); }));
  return Json(nullptr);
}

}  // namespace qt
