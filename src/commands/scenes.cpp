#include "commands/scenes.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/save_order.h"
#include "commands/text.h"
#include "db/rows.h"
#include "db/sequence.h"
#include "db/update.h"
#include "lib/clock.h"
#include "lib/utf8.h"
#include "lib/words.h"

namespace qt {
namespace {

// A new scene: optional fields absent are stored as NULL, status as "draft".
struct NewScene {
  std::string chapter_id;
  std::string title;
  std::optional<std::string> content;
  std::optional<std::string> mood;
  std::optional<std::string> time_of_day;
  std::optional<std::string> status;
  std::optional<std::string> pov_character_id;
  std::optional<std::string> image_url;
};

// The fields an update supplies; absent ones stay, null clears the clearable ones.
struct SceneUpdate {
  std::string id;
  std::optional<std::string> title;
  std::optional<std::string> content;
  std::optional<std::string> status;
  Nullable<std::string> mood;
  Nullable<std::string> time_of_day;
  Nullable<std::string> pov_character_id;
  Nullable<std::string> ai_summary;
  Nullable<std::string> image_url;
};

// The tables whose rows hang off a scene, children first, so no foreign key
// is left pointing at a removed row. A table added here is deleted with its
// scene, its chapter and its book alike, and with one perspective when it
// has a column naming that perspective.
struct DependentRows {
  const char* table;
  bool through_perspective;     // keyed by perspective_id, else by scene_id
  const char* perspective_key;  // the column naming one perspective, or null
};
constexpr std::array<DependentRows, 6> kSceneDependents{{
    {"scene_characters", false, nullptr},
    {"scene_places", false, nullptr},
    {"scene_revisions", false, "perspective_id"},
    {"perspective_characters", true, "perspective_id"},
    {"perspective_places", true, "perspective_id"},
    {"scene_perspectives", false, "id"},
}};

// The new row read back like any scene, but without its chapter's and book's
// titles, which a creation does not answer.
constexpr const char* kCreatedSceneRead =
    "SELECT s.*, NULL AS chapter_title, NULL AS book_title, NULL AS book_id FROM scenes s WHERE s.id = ?";

// Both copy a scene's links onto another: bound to (receiving id, source id).
constexpr const char* kCopyCharacterLinks =
    "INSERT OR IGNORE INTO scene_characters (scene_id, character_id) "
    "SELECT ?, character_id FROM scene_characters WHERE scene_id = ?";
constexpr const char* kCopyPlaceLinks =
    "INSERT OR IGNORE INTO scene_places (scene_id, place_id) SELECT ?, place_id FROM scene_places WHERE scene_id = ?";

constexpr std::string_view kParagraphSeparator = "\n\n";

std::optional<std::string> text_field(const Json& record, const char* key) {
  const Json& value = record.at(key);
  if (value.is_null()) return std::nullopt;
  return value.get<std::string>();
}

// Pieces between "\n\n" separators that hold something besides white space, untrimmed.
std::vector<std::string_view> split_paragraphs(std::string_view text) {
  std::vector<std::string_view> paragraphs;
  std::size_t start = 0;
  for (;;) {
    std::size_t cut = text.find(kParagraphSeparator, start);
    std::string_view piece = text.substr(start, cut == std::string_view::npos ? std::string_view::npos : cut - start);
    if (!trim_white_space(piece).empty()) paragraphs.push_back(piece);
    if (cut == std::string_view::npos) return paragraphs;
    start = cut + kParagraphSeparator.size();
  }
}

std::string join_paragraphs(const std::vector<std::string_view>& paragraphs, std::size_t from, std::size_t to) {
  std::string joined;
  for (std::size_t i = from; i < to; ++i) {
    if (i > from) joined += kParagraphSeparator;
    joined += paragraphs[i];
  }
  return joined;
}

constexpr std::array<RecordField, 2> kSequenceFields{{
    {"scene_id", FieldKind::text},
    {"sequence", FieldKind::integer},
}};
constexpr RecordForm kSequenceForm{"SceneSequence", kSequenceFields, RecordStyle::plain};

}  // namespace

void write_scene(const Statement& row, JsonOut& out) {
  out.begin_object(17);
  out.field("id", row.view("id"));
  out.field("chapter_id", row.view("chapter_id"));
  out.field("title", row.view("title"));
  out.field("content", row.optional_view("content"));
  out.field("sequence", row.integer("sequence"));
  out.field("pov_character_id", row.optional_view("pov_character_id"));
  out.field("time_of_day", row.optional_view("time_of_day"));
  out.field("mood", row.optional_view("mood"));
  out.field("word_count", row.integer("word_count"));
  out.field("status", row.view("status"));
  out.field("image_url", row.optional_view("image_url"));
  out.field("ai_summary", row.optional_view("ai_summary"));
  out.field("chapter_title", row.optional_view("chapter_title"));
  out.field("book_title", row.optional_view("book_title"));
  out.field("book_id", row.optional_view("book_id"));
  out.field("created_at", row.view("created_at"));
  out.field("updated_at", row.view("updated_at"));
  out.end_object();
}

Json read_scene(const Statement& row) { return tree_of(row, write_scene); }

Result<Json> load_scene(Connection& conn, const std::string& id) {
  QT_TRY_ASSIGN(Statement stmt, conn.prepare(std::string(kSceneQuery) + " WHERE s.id = ?"));
  stmt.bind(1, id);
  return read_one(stmt, read_scene);
}

Result<Json> list_scenes(Connection& conn, const std::string& chapter_id) {
  QT_TRY_ASSIGN(Statement stmt, conn.prepare(std::string(kSceneQuery) +
                                             " WHERE s.chapter_id = ? ORDER BY s.sequence ASC, s.rowid ASC"));
  stmt.bind(1, chapter_id);
  return read_array(stmt, read_scene);
}

Result<void> write_project_scenes(Connection& conn, const std::string& project_id, JsonOut& out) {
  QT_TRY_ASSIGN(Statement stmt,
                conn.prepare(std::string(kSceneQuery) +
                             "\nWHERE b.project_id = ?\nORDER BY b.sequence, c.sequence, s.sequence, s.rowid"));
  stmt.bind(1, project_id);
  return write_array(stmt, out, write_scene);
}

Result<void> delete_scene_dependents(Connection& conn, std::string_view scene_ids, const std::string& owner_id) {
  std::string scenes = "IN (" + std::string(scene_ids) + ")";
  for (const DependentRows& rows : kSceneDependents) {
    std::string sql =
        std::string("DELETE FROM ") + rows.table +
        (rows.through_perspective
             ? " WHERE perspective_id IN (SELECT id FROM scene_perspectives WHERE scene_id " + scenes + ")"
             : " WHERE scene_id " + scenes);
    QT_TRY(conn.execute(sql, owner_id));
  }
  return {};
}

Result<void> delete_perspective_with_dependents(Connection& conn, const std::string& perspective_id) {
  for (const DependentRows& rows : kSceneDependents) {
    if (rows.perspective_key == nullptr) continue;
    QT_TRY(conn.execute(std::string("DELETE FROM ") + rows.table + " WHERE " + rows.perspective_key + " = ?",
                        perspective_id));
  }
  return {};
}

std::vector<std::string_view> scene_dependent_tables() {
  std::vector<std::string_view> tables;
  for (const DependentRows& rows : kSceneDependents) tables.emplace_back(rows.table);
  return tables;
}

namespace {

// Removes the scene with its dependent rows, then the row. Call it inside a
// write transaction. An unknown id deletes nothing and succeeds. Canvas cards
// and connections are left alone.
Result<void> delete_scene_impl(Connection& conn, const std::string& id) {
  QT_TRY(delete_scene_dependents(conn, "?", id));
  return conn.execute("DELETE FROM scenes WHERE id = ?", id);
}

// Appends the scene after the chapter's largest sequence (0 in an empty
// chapter) and returns it built from the stored values (join fields null).
// A chapter id that names nothing fails on the foreign key.
Result<Json> create_scene_impl(Pool& pool, const NewScene& scene) {
  std::string id = new_uuid();
  std::string timestamp = now_timestamp();
  std::string status = scene.status.value_or("draft");
  std::int64_t words = scene.content ? word_count(*scene.content) : 0;
  // One transaction, so two creations in a chapter cannot take the same sequence.
  return write_transaction(pool, [&](Connection& conn) -> Result<Json> {
    QT_TRY_ASSIGN(
        std::int64_t next,
        next_sequence(conn, "SELECT COALESCE(MAX(sequence), -1) FROM scenes WHERE chapter_id = ?", scene.chapter_id));
    QT_TRY(
        conn.execute("INSERT INTO scenes (id, chapter_id, title, content, mood, time_of_day, status, "
                     "pov_character_id, image_url, word_count, sequence, created_at, updated_at) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                     id, scene.chapter_id, scene.title, scene.content, scene.mood, scene.time_of_day, status,
                     scene.pov_character_id, scene.image_url, words, next, timestamp, timestamp));
    QT_TRY_ASSIGN(Statement created, conn.prepare(kCreatedSceneRead));
    created.bind(1, id);
    return read_one(created, read_scene);
  });
}

// Writes the given fields. With content: the word count is recounted and the
// change against the stored count is added to today's writing session, in the
// same transaction. An unknown id changes and records nothing.
Result<void> update_scene_impl(Pool& pool, const SceneUpdate& update) {
  UpdateSet set(now_timestamp());
  set.set_given("title", update.title);
  std::optional<std::int64_t> words = set_text(set, update.content);
  set.set_given("status", update.status);
  set.set_given("mood", update.mood);
  set.set_given("time_of_day", update.time_of_day);
  set.set_given("pov_character_id", update.pov_character_id);
  set.set_given("ai_summary", update.ai_summary);
  set.set_given("image_url", update.image_url);
  // The session and the text land together or not at all.
  return write_transaction(pool,
                           [&](Connection& conn) { return run_text_update(conn, "scenes", update.id, set, words); });
}

// Moves the scene after the target chapter's largest sequence (1 when empty);
// returns {scene}. Unknown scene: missing-row text; unknown chapter: foreign key.
Result<Json> reparent_scene_impl(Pool& pool, const std::string& scene_id, const std::string& target_chapter_id) {
  std::string timestamp = now_timestamp();
  return write_transaction(pool, [&](Connection& conn) -> Result<Json> {
    QT_TRY_ASSIGN(
        std::int64_t next,
        next_sequence(conn, "SELECT COALESCE(MAX(sequence), 0) FROM scenes WHERE chapter_id = ?", target_chapter_id));
    QT_TRY(conn.execute("UPDATE scenes SET chapter_id = ?, sequence = ?, updated_at = ? WHERE id = ?",
                        target_chapter_id, next, timestamp, scene_id));
    QT_TRY_ASSIGN(Json scene, load_scene(conn, scene_id));
    Json result = Json::object();
    result["scene"] = std::move(scene);
    return result;
  });
}

// Stores each element's sequence for scenes of that chapter, as sent; returns
// {message, count}. Elements naming other scenes change nothing but count.
Result<Json> resequence_chapter_scenes_impl(Pool& pool, const std::string& chapter_id,
                                            const std::vector<SceneSequence>& scenes) {
  std::string timestamp = now_timestamp();
  if (!scenes.empty()) {
    QT_TRY(write_transaction(pool, [&](Connection& conn) -> Result<void> {
      for (const SceneSequence& item : scenes) {
        QT_TRY(conn.execute("UPDATE scenes SET sequence = ?, updated_at = ? WHERE id = ? AND chapter_id = ?",
                            item.sequence, timestamp, item.scene_id, chapter_id));
      }
      return {};
    }));
  }
  Json result = Json::object();
  result["message"] = "Scenes resequenced";
  result["count"] = scenes.size();
  return result;
}

// Keeps the first `paragraph_index` paragraphs and moves the rest into a new
// scene right after it; returns {original_scene, new_scene}. An index outside
// 1..n-1 fails with "paragraph_index must be between 1 and {m}".
Result<Json> split_scene_impl(Pool& pool, const std::string& scene_id, std::int64_t paragraph_index) {
  std::string new_id = new_uuid();
  std::string timestamp = now_timestamp();
  return write_transaction(pool, [&](Connection& conn) -> Result<Json> {
    QT_TRY_ASSIGN(Json scene, load_scene(conn, scene_id));
    std::string content = text_field(scene, "content").value_or("");
    std::vector<std::string_view> paragraphs = split_paragraphs(content);
    auto count = static_cast<std::int64_t>(paragraphs.size());
    if (paragraph_index < 1 || paragraph_index >= count) {
      return Error{"paragraph_index must be between 1 and " + std::to_string(count > 0 ? count - 1 : 0)};
    }
    auto cut = static_cast<std::size_t>(paragraph_index);
    std::string kept = join_paragraphs(paragraphs, 0, cut);
    std::string moved = join_paragraphs(paragraphs, cut, paragraphs.size());
    std::int64_t kept_words = word_count(kept);
    std::string chapter_id = scene.at("chapter_id").get<std::string>();
    std::int64_t sequence = scene.at("sequence").get<std::int64_t>();
    // The new scene takes the next number and every later scene moves up one,
    // so the largest number from here on must have a successor.
    QT_TRY_ASSIGN(Statement last, conn.prepare("SELECT COALESCE(MAX(sequence), ?2) FROM scenes "
                                               "WHERE chapter_id = ?1 AND sequence >= ?2"));
    last.bind(1, chapter_id).bind(2, sequence);
    QT_TRY(last.step());
    QT_TRY(sequence_after(last.integer_at(0)));

    QT_TRY(conn.execute("UPDATE scenes SET sequence = sequence + 1 WHERE chapter_id = ? AND sequence > ?", chapter_id,
                        sequence));
    QT_TRY(
        conn.execute("INSERT INTO scenes (id, chapter_id, title, content, sequence, pov_character_id, time_of_day, "
                     "mood, word_count, status, created_at, updated_at) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                     new_id, chapter_id, scene.at("title").get<std::string>() + " (cont.)", moved, sequence + 1,
                     text_field(scene, "pov_character_id"), text_field(scene, "time_of_day"), text_field(scene, "mood"),
                     word_count(moved), scene.at("status").get<std::string>(), timestamp, timestamp));
    QT_TRY(conn.execute("UPDATE scenes SET content = ?, word_count = ?, ai_summary = NULL, updated_at = ? WHERE id = ?",
                        kept, kept_words, timestamp, scene_id));
    QT_TRY(conn.execute(kCopyCharacterLinks, new_id, scene_id));
    QT_TRY(conn.execute(kCopyPlaceLinks, new_id, scene_id));

    QT_TRY_ASSIGN(Statement card, conn.prepare("SELECT project_id, x, y FROM canvas_positions "
                                               "WHERE entity_type = 'scene' AND entity_id = ? LIMIT 1"));
    card.bind(1, scene_id);
    QT_TRY_ASSIGN(bool has_card, card.step());
    if (has_card) {
      std::string project_id = card.text("project_id");
      double x = card.real("x");
      double y = card.real("y");
      QT_TRY(
          conn.execute("INSERT OR REPLACE INTO canvas_positions (id, project_id, entity_type, entity_id, x, y) "
                       "VALUES (?, ?, 'scene', ?, ?, ?)",
                       new_uuid(), project_id, new_id, x, y + 200.0));
    }

    QT_TRY_ASSIGN(Json new_scene, load_scene(conn, new_id));
    Json original = Json::object();
    original["id"] = scene_id;
    original["word_count"] = kept_words;
    Json result = Json::object();
    result["original_scene"] = std::move(original);
    result["new_scene"] = std::move(new_scene);
    return result;
  });
}

// Appends the target's text to the scene, takes over its links and deletes it
// with its card and connections; returns {scene, deleted_scene_id}. Scenes of
// different chapters, or a scene merged with itself, are refused unchanged.
Result<Json> merge_scenes_impl(Pool& pool, const std::string& scene_id, const std::string& target_scene_id) {
  std::string timestamp = now_timestamp();
  return write_transaction(pool, [&](Connection& conn) -> Result<Json> {
    QT_TRY_ASSIGN(Json kept, load_scene(conn, scene_id));
    QT_TRY_ASSIGN(Json absorbed, load_scene(conn, target_scene_id));
    // Absorbing a scene into itself would delete the very scene that keeps the text.
    if (scene_id == target_scene_id) return Error{"A scene cannot be merged with itself"};
    if (kept.at("chapter_id") != absorbed.at("chapter_id")) return Error{"Target scene not found in same chapter"};
    std::string joined = text_field(kept, "content").value_or("");
    joined += kParagraphSeparator;
    joined += text_field(absorbed, "content").value_or("");
    std::string merged(trim_white_space(joined));

    QT_TRY(conn.execute("UPDATE scenes SET content = ?, word_count = ?, ai_summary = NULL, updated_at = ? WHERE id = ?",
                        merged, word_count(merged), timestamp, scene_id));
    QT_TRY(conn.execute(kCopyCharacterLinks, scene_id, target_scene_id));
    QT_TRY(conn.execute(kCopyPlaceLinks, scene_id, target_scene_id));
    QT_TRY(delete_scene_impl(conn, target_scene_id));
    QT_TRY(conn.execute("DELETE FROM canvas_positions WHERE entity_type = 'scene' AND entity_id = ?", target_scene_id));
    QT_TRY(
        conn.execute("DELETE FROM canvas_connections WHERE (from_type = 'scene' AND from_id = ?) "
                     "OR (to_type = 'scene' AND to_id = ?)",
                     target_scene_id, target_scene_id));

    QT_TRY_ASSIGN(Json scene, load_scene(conn, scene_id));
    Json result = Json::object();
    result["scene"] = std::move(scene);
    result["deleted_scene_id"] = target_scene_id;
    return result;
  });
}

}  // namespace

std::vector<SceneSequence> decode_scene_sequences(const Json& value, const RepeatedKey* repeated) {
  // The parser kept the last of a repeated key; the text said it twice, which is refused.
  if (repeated != nullptr && repeated->path.size() == 3 && value.is_array()) {
    const auto* at = std::get_if<std::size_t>(&repeated->path[1]);
    const auto* field = std::get_if<std::string>(&repeated->path[2]);
    if (at != nullptr && *at < value.size() && value[*at].is_object() && field != nullptr) {
      throw ArgumentError("scenes",
                          "duplicate field `" + *field + "` of struct SceneSequence at element " + std::to_string(*at));
    }
  }
  return decode_records(value, "scenes", kSequenceForm, nullptr, [](const RecordReader& read) {
    return SceneSequence{read.text(0), read.integer(1)};
  });
}

Result<Json> cmd_list_scenes(const Args& args, AppState& state) {
  std::string chapter_id = args.text("chapterId");
  return with_connection(*state.pool, [&](Connection& conn) { return list_scenes(conn, chapter_id); });
}

Result<WrittenJson> cmd_list_project_scenes(const Args& args, AppState& state) {
  std::string project_id = args.text("projectId");
  JsonTextWriter out;
  QT_TRY(with_connection(*state.pool, [&](Connection& conn) { return write_project_scenes(conn, project_id, out); }));
  return out.take();
}

Result<Json> cmd_create_scene(const Args& args, AppState& state) {
  NewScene scene;
  scene.chapter_id = args.text("chapterId");
  scene.title = args.text("title");
  scene.content = args.optional_text("content");
  scene.mood = args.optional_text("mood");
  scene.time_of_day = args.optional_text("timeOfDay");
  scene.status = args.optional_text("status");
  scene.pov_character_id = args.optional_text("povCharacterId");
  scene.image_url = args.optional_text("imageUrl");
  return create_scene_impl(*state.pool, scene);
}

Result<Json> cmd_update_scene(const Args& args, AppState& state) {
  SceneUpdate update;
  update.id = args.text("id");
  update.title = args.optional_text("title");
  update.content = args.optional_text("content");
  update.status = args.optional_text("status");
  update.mood = args.nullable_text("mood");
  update.time_of_day = args.nullable_text("timeOfDay");
  update.pov_character_id = args.nullable_text("povCharacterId");
  update.ai_summary = args.nullable_text("aiSummary");
  update.image_url = args.nullable_text("imageUrl");
  if (update.content) {
    QT_TRY(
        in_arrival_order("scene:" + update.id, args.arrival(), [&] { return update_scene_impl(*state.pool, update); }));
  } else {
    QT_TRY(update_scene_impl(*state.pool, update));
  }
  return Json(nullptr);
}

Result<Json> cmd_delete_scene(const Args& args, AppState& state) {
  std::string id = args.text("id");
  QT_TRY(write_transaction(*state.pool, [&](Connection& conn) { return delete_scene_impl(conn, id); }));
  return Json(nullptr);
}

Result<Json> cmd_reparent_scene(const Args& args, AppState& state) {
  std::string scene_id = args.text("sceneId");
  std::string target_chapter_id = args.text("targetChapterId");
  return reparent_scene_impl(*state.pool, scene_id, target_chapter_id);
}

Result<Json> cmd_resequence_chapter_scenes(const Args& args, AppState& state) {
  std::string chapter_id = args.text("chapterId");
  std::vector<SceneSequence> scenes = decode_scene_sequences(args.value("scenes"), args.repeated_within("scenes"));
  return resequence_chapter_scenes_impl(*state.pool, chapter_id, scenes);
}

Result<Json> cmd_split_scene(const Args& args, AppState& state) {
  std::string scene_id = args.text("sceneId");
  std::int64_t paragraph_index = args.integer("paragraphIndex");
  return split_scene_impl(*state.pool, scene_id, paragraph_index);
}

Result<Json> cmd_merge_scenes(const Args& args, AppState& state) {
  std::string scene_id = args.text("sceneId");
  std::string target_scene_id = args.text("targetSceneId");
  return merge_scenes_impl(*state.pool, scene_id, target_scene_id);
}

}  // namespace qt
