/*
 * Keeps copies of the title and text of scenes and their perspectives, and can write a copy back.
 * Automatic, manual and restore-point revisions all pass through snapshot, which reads the
 * target's current text and inserts one row. Creating and restoring run in a write transaction, so
 * the checks, the snapshot and the writes after it belong together; listing and fetching just
 * borrow a connection. A revision without a perspective id belongs to the scene itself, and that
 * null decides which table is read or updated.
 */
#include "commands/revisions.h"

#include "db/rows.h"
#include "lib/clock.h"
#include "lib/words.h"

namespace qt {
namespace {

// Counts automatic revisions only. Manual ones and restore points are never pruned by this file.
constexpr std::int64_t kKeptAutoRevisions = 30;

// The short form for lists: it leaves out title and content, so a long history does not carry
// every full text. The column type is answered under the key revision_type.
Json read_revision_item(const Statement& row) {
  Json item = object_with_room(5);
  append(item, "id", row.text("id"));
  append(item, "revision_type", row.text("type"));
  append(item, "label", or_null(row.optional_text("label")));
  append(item, "word_count", row.integer("word_count"));
  append(item, "created_at", row.text("created_at"));
  return item;
}

// The full form, also used by restore_revision_impl, which reads scene_id, perspective_id, title
// and content out of it by key. Renaming one of those keys breaks the restore.
Json read_revision_detail(const Statement& row) {
  Json detail = object_with_room(9);
  append(detail, "id", row.text("id"));
  append(detail, "scene_id", row.text("scene_id"));
  append(detail, "perspective_id", or_null(row.optional_text("perspective_id")));
  append(detail, "title", or_null(row.optional_text("title")));
  append(detail, "content", or_null(row.optional_text("content")));
  append(detail, "word_count", row.integer("word_count"));
  append(detail, "revision_type", row.text("type"));
  append(detail, "label", or_null(row.optional_text("label")));
  append(detail, "created_at", row.text("created_at"));
  return detail;
}

// The content stays optional so that a scene without text is copied as NULL and not as an empty
// string.
struct TargetText {
  std::string title;
  std::optional<std::string> content;
};

// The title and text a revision copies; a perspective is only ever read under its own scene.
Result<TargetText> read_target(Connection& conn, const std::string& scene_id,
                               const std::optional<std::string>& perspective_id) {
  // Without a perspective id the scene's own row is the target, and an unknown scene ends in the
  // missing-row text.
  if (!perspective_id) {
    QT_TRY_ASSIGN(Statement stmt, conn.prepare("SELECT title, content FROM scenes WHERE id = ?"));
    stmt.bind(1, scene_id);
    return read_one(stmt, [](const Statement& row) {
      return TargetText{row.text("title"), row.optional_text("content")};
    });
  }
  // Looked up by perspective id alone, with scene_id fetched for comparison, so that an unknown
  // perspective and one belonging to another scene give different errors.
  QT_TRY_ASSIGN(Statement stmt, conn.prepare("SELECT scene_id, title, content FROM scene_perspectives WHERE id = ?"));
  stmt.bind(1, *perspective_id);
  QT_TRY_ASSIGN(bool found, stmt.step());
  if (!found) return Error{kMissingRowText};
  if (stmt.text("scene_id") != scene_id) return Error{"Perspective does not belong to this scene"};
  return TargetText{stmt.text("title"), stmt.optional_text("content")};
}

}  // namespace

// Copies what is stored now, not text sent by the caller, so unsaved edits are not included. It
// opens no transaction of its own: a caller that checks something before or writes something after
// must hold one around the whole sequence. Returns the id of the new row, or the error of
// read_target with nothing inserted.
Result<std::string> snapshot(Connection& conn, const std::string& scene_id,
                             const std::optional<std::string>& perspective_id, const std::string& type,
                             const std::optional<std::string>& label, const std::optional<std::string>& content_hash) {
  QT_TRY_ASSIGN(TargetText target, read_target(conn, scene_id, perspective_id));
  std::string id = new_uuid();
  // Counted afresh from the copied text instead of taken from the target's own word_count; missing
  // text counts as 0.
  std::int64_t words = target.content ? word_count(*target.content) : 0;
  QT_TRY(conn.execute(
      "INSERT INTO scene_revisions (id, scene_id, perspective_id, title, content, word_count, type, "
      "label, content_hash, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
      id, scene_id, perspective_id, target.title, target.content, words, type, label, content_hash, now_timestamp()));
  return id;
}

namespace {

// The `RevisionDetail` of one revision, or the missing-row text.
Result<Json> get_revision_impl(Connection& conn, const std::string& id) {
  QT_TRY_ASSIGN(Statement stmt, conn.prepare("SELECT id, scene_id, perspective_id, title, content, word_count, type, "
                                             "label, created_at FROM scene_revisions WHERE id = ?"));
  stmt.bind(1, id);
  return read_one(stmt, read_revision_detail);
}

// The scene's own revisions, or that perspective's, newest first.
Result<Json> list_revisions_impl(Pool& pool, const std::string& scene_id,
                                 const std::optional<std::string>& perspective_id) {
  return with_connection(pool, [&](Connection& conn) -> Result<Json> {
    // Revisions taken within one clock tick keep the order they were written in.
    std::string sql = "SELECT id, type, label, word_count, created_at FROM scene_revisions ";
    // The scene's own revisions need a separate condition, since in SQL a comparison with NULL
    // through = is never true and would match no row.
    sql += perspective_id ? "WHERE scene_id = ? AND perspective_id = ? ORDER BY created_at DESC, rowid DESC"
                          : "WHERE scene_id = ? AND perspective_id IS NULL ORDER BY created_at DESC, rowid DESC";
    QT_TRY_ASSIGN(Statement stmt, conn.prepare(sql));
    stmt.bind(1, scene_id);
    // The second placeholder exists only in the perspective form of the query, so it is bound
    // under the same condition.
    if (perspective_id) stmt.bind(2, *perspective_id);
    return read_array(stmt, read_revision_item);
  });
}

// Skips when the scene's newest automatic revision has the same hash;
// otherwise stores one and keeps the newest 30 automatic ones of the scene.
Result<Json> create_auto_revision_impl(Pool& pool, const std::string& scene_id, const std::string& content_hash,
                                       const std::optional<std::string>& perspective_id) {
  return write_transaction(pool, [&](Connection& conn) -> Result<Json> {
    // The rowid breaks ties between equal timestamps, so the row written last counts as the
    // newest.
    QT_TRY_ASSIGN(Statement newest, conn.prepare("SELECT content_hash FROM scene_revisions "
                                                 "WHERE scene_id = ? AND type = 'auto' "
                                                 "ORDER BY created_at DESC, rowid DESC LIMIT 1"));
    newest.bind(1, scene_id);
    QT_TRY_ASSIGN(bool found, newest.step());
    if (found) {
      std::optional<std::string> previous = newest.optional_text("content_hash");
      // Only the newest automatic revision is compared. With hashes a, a, b, a in turn, the second
      // call is skipped and the fourth is stored again, because b is the newest by then. A stored
      // revision without a hash never matches. The hash comes from the caller and is not computed
      // from the text here.
      if (previous && *previous == content_hash) {
        Json skipped = Json::object();
        skipped["skipped"] = true;
        return skipped;
      }
    }
    // Must come before the pruning, so that the new revision is counted among those kept.
    QT_TRY_ASSIGN(std::string id, snapshot(conn, scene_id, perspective_id, "auto", std::nullopt, content_hash));
    // With 30 automatic revisions stored, the snapshot makes 31 and this removes the oldest one.
    // With 30 or fewer after the snapshot, the inner query lists them all and nothing is deleted.
    // The condition on type in the outer WHERE is what protects manual revisions and restore
    // points, which the inner list does not contain.
    QT_TRY(
        conn.execute("DELETE FROM scene_revisions WHERE scene_id = ? AND type = 'auto' AND id NOT IN "
                     "(SELECT id FROM scene_revisions WHERE scene_id = ? AND type = 'auto' "
                     "ORDER BY created_at DESC, rowid DESC LIMIT ?)",
                     scene_id, scene_id, kKeptAutoRevisions));
    // The stored case answers {"revision": {"id": ...}}, while the skipped case has the key
    // skipped and no revision, so a caller can tell them apart by key.
    Json reference = Json::object();
    reference["id"] = id;
    Json result = Json::object();
    result["revision"] = std::move(reference);
    return result;
  });
}

// Stores a revision each time it is called, even when the text has not changed, and records no
// hash. The full record is read back inside the same transaction, where the new row is already
// visible.
Result<Json> create_manual_revision_impl(Pool& pool, const std::string& scene_id,
                                         const std::optional<std::string>& label,
                                         const std::optional<std::string>& perspective_id) {
  return write_transaction(pool, [&](Connection& conn) -> Result<Json> {
    QT_TRY_ASSIGN(std::string id, snapshot(conn, scene_id, perspective_id, "manual", label, std::nullopt));
    return get_revision_impl(conn, id);
  });
}

// Takes a "Before restore" point of the same target, then writes the revision's
// title and text back; returns {scene, restore_point_id}. A revision of another
// scene fails with "Revision does not belong to this scene" and writes nothing.
Result<Json> restore_revision_impl(Pool& pool, const std::string& scene_id, const std::string& revision_id) {
  return write_transaction(pool, [&](Connection& conn) -> Result<Json> {
    // The revision is loaded into memory before anything is written, so the later steps work from
    // this copy.
    QT_TRY_ASSIGN(Json revision, get_revision_impl(conn, revision_id));
    if (revision.at("scene_id").get<std::string>() != scene_id) {
      return Error{"Revision does not belong to this scene"};
    }
    std::optional<std::string> perspective_id;
    if (!revision.at("perspective_id").is_null()) perspective_id = revision.at("perspective_id").get<std::string>();
    // Has to run before the update below, or it would save the restored text instead of the text
    // being replaced. It also proves that the target still exists and, for a perspective, that it
    // belongs to this scene; a revision of a deleted perspective therefore fails here, before the
    // update.
    QT_TRY_ASSIGN(std::string restore_point_id, snapshot(conn, scene_id, perspective_id, "restore_point",
                                                         std::string("Before restore"), std::nullopt));

    const Json& title_value = revision.at("title");
    const Json& content_value = revision.at("content");
    // A revision with no title or content is restored as empty text, so the update writes an empty
    // string and not NULL, and the answer holds no nulls.
    std::string title = title_value.is_null() ? std::string() : title_value.get<std::string>();
    std::string content = content_value.is_null() ? std::string() : content_value.get<std::string>();
    std::int64_t words = word_count(content);
    std::string timestamp = now_timestamp();
    // The perspective can be updated by its id alone because the snapshot has already checked
    // which scene it belongs to.
    if (perspective_id) {
      QT_TRY(
          conn.execute("UPDATE scene_perspectives SET title = ?, content = ?, word_count = ?, updated_at = ? "
                       "WHERE id = ?",
                       title, content, words, timestamp, *perspective_id));
    } else {
      // The summary is cleared along with the text change, since it would otherwise describe text
      // that is no longer there.
      QT_TRY(
          conn.execute("UPDATE scenes SET title = ?, content = ?, word_count = ?, ai_summary = NULL, "
                       "updated_at = ? WHERE id = ?",
                       title, content, words, timestamp, scene_id));
    }

    // Built from the values just written, without another read. After restoring a perspective, id
    // is still the scene's id, while title, content and word_count are the perspective's.
    Json scene = Json::object();
    scene["id"] = scene_id;
    scene["title"] = title;
    scene["content"] = content;
    scene["word_count"] = words;
    scene["updated_at"] = timestamp;
    Json result = Json::object();
    result["scene"] = std::move(scene);
    result["restore_point_id"] = restore_point_id;
    return result;
  });
}

}  // namespace

// Leaving out perspectiveId asks for the scene's own history, not for that of the scene and its
// perspectives together.
Result<Json> cmd_list_revisions(const Args& args, AppState& state) {
  std::string scene_id = args.text("sceneId");
  auto perspective_id = args.optional_text("perspectiveId");
  return list_revisions_impl(*state.pool, scene_id, perspective_id);
}

Result<Json> cmd_get_revision(const Args& args, AppState& state) {
  std::string revision_id = args.text("revisionId");
  return with_connection(*state.pool, [&](Connection& conn) { return get_revision_impl(conn, revision_id); });
}

Result<Json> cmd_create_auto_revision(const Args& args, AppState& state) {
  std::string scene_id = args.text("sceneId");
  std::string content_hash = args.text("contentHash");
  auto perspective_id = args.optional_text("perspectiveId");
  return create_auto_revision_impl(*state.pool, scene_id, content_hash, perspective_id);
}

Result<Json> cmd_create_manual_revision(const Args& args, AppState& state) {
  std::string scene_id = args.text("sceneId");
  auto label = args.optional_text("label");
  auto perspective_id = args.optional_text("perspectiveId");
  return create_manual_revision_impl(*state.pool, scene_id, label, perspective_id);
}

// No perspective id is taken from the caller: the revision itself records which target it was
// copied from. The scene id serves as a check against that record.
Result<Json> cmd_restore_revision(const Args& args, AppState& state) {
  std::string scene_id = args.text("sceneId");
  std::string revision_id = args.text("revisionId");
  return restore_revision_impl(*state.pool, scene_id, revision_id);
}

}  // namespace qt
