/*
 * Lists, creates, updates and soft-deletes projects. Listing and updating share one query, which
 * joins each project to its word total, and one row reader, so both answer the same nine keys.
 * Creation builds that record by hand from the bound values and the starting values of the
 * untouched columns. Genres and tone tags are kept in the row as JSON text, and genres are
 * answered as that text, not as an array.
 */
#include "commands/projects.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "db/rows.h"
#include "db/update.h"
#include "lib/clock.h"

namespace qt {
namespace {

// Fields that can be cleared are Nullable; title, status and the two lists are plain optionals, so
// they can be replaced or left alone but not set to null. An empty list counts as given and
// replaces the stored one.
struct ProjectUpdate {
  std::string id;
  std::optional<std::string> title;
  Nullable<std::string> premise;
  std::optional<std::vector<std::string>> genres;
  std::optional<std::vector<std::string>> tone_tags;
  Nullable<std::string> target_audience;
  Nullable<std::int64_t> target_word_count;
  Nullable<std::string> target_date;
  std::optional<std::string> status;
};

// The LEFT JOIN keeps projects that have no row in project_word_totals, and COALESCE gives them a
// total of 0. The text stops before any WHERE, so callers append their own clause, starting with a
// space.
constexpr const char* kProjectQuery =
    "SELECT p.id, p.title, p.genres, p.premise, p.status, p.target_word_count, p.created_at, p.updated_at,\n"
    "       COALESCE(t.total_words, 0) AS total_words\n"
    "FROM projects p LEFT JOIN project_word_totals t ON t.project_id = p.id";

// Reads columns by the names kProjectQuery gives them, so total_words depends on the alias there.
// A NULL genres column is answered as the text "[]", which lets the receiver parse it like any
// other value.
Json read_project(const Statement& row) {
  Json project = object_with_room(9);
  append(project, "id", row.text("id"));
  append(project, "title", row.text("title"));
  append(project, "genres", row.optional_text("genres").value_or("[]"));
  append(project, "premise", or_null(row.optional_text("premise")));
  append(project, "status", row.text("status"));
  append(project, "total_words", row.integer("total_words"));
  // The home page shows progress towards the target the author set when creating the project.
  append(project, "target_word_count", or_null(row.optional_integer("target_word_count")));
  append(project, "created_at", row.text("created_at"));
  append(project, "updated_at", row.text("updated_at"));
  return project;
}

// Turns a list into the text stored in the row: the items fantasy and noir become
// ["fantasy","noir"], and an empty list becomes [].
std::string list_text(const std::vector<std::string>& items) { return Json(items).dump(); }

// Live projects, most recently updated first, as `Project` records.
Result<Json> list_projects_impl(Pool& pool) {
  return with_connection(pool, [](Connection& conn) -> Result<Json> {
    QT_TRY_ASSIGN(Statement stmt, conn.prepare(std::string(kProjectQuery) +
                                               " WHERE p.deleted_at IS NULL ORDER BY p.updated_at DESC, p.rowid DESC"));
    return read_array(stmt, read_project);
  });
}

// Inserts a project and returns its record without reading it back.
Result<Json> create_project_impl(Pool& pool, const std::string& title, const std::vector<std::string>& genres) {
  std::string id = new_uuid();
  std::string genres_text = list_text(genres);
  std::string timestamp = now_timestamp();
  QT_TRY(with_connection(pool, [&](Connection& conn) {
    return conn.execute("INSERT INTO projects (id, title, genres, created_at, updated_at) VALUES (?, ?, ?, ?, ?)", id,
                        title, genres_text, timestamp, timestamp);
  }));
  // The insert names neither premise, status nor target_word_count, so the values given for them
  // below stand for what the table fills in. A change to those column defaults, or to the keys of
  // read_project, must be repeated here.
  Json project = Json::object();
  project["id"] = id;
  project["title"] = title;
  project["genres"] = genres_text;
  project["premise"] = nullptr;
  project["status"] = "active";
  project["total_words"] = 0;
  project["target_word_count"] = nullptr;
  project["created_at"] = timestamp;
  project["updated_at"] = timestamp;
  return project;
}

// Changes the given fields and returns the project read back (missing-row text when no such id).
Result<Json> update_project_impl(Pool& pool, const ProjectUpdate& update) {
  UpdateSet set(now_timestamp());
  set.set_given("title", update.title);
  set.set_given("premise", update.premise);
  // Lists need converting to text before they are set, so they are tested by hand instead of going
  // through set_given.
  if (update.genres) set.set("genres", list_text(*update.genres));
  if (update.tone_tags) set.set("tone_tags", list_text(*update.tone_tags));
  set.set_given("target_audience", update.target_audience);
  set.set_given("target_word_count", update.target_word_count);
  set.set_given("target_date", update.target_date);
  set.set_given("status", update.status);
  return with_connection(pool, [&](Connection& conn) -> Result<Json> {
    QT_TRY(set.run(conn, "projects", update.id));
    // There is no deleted_at condition here, unlike in the listing, so a project marked deleted is
    // still updated and answered.
    QT_TRY_ASSIGN(Statement stmt, conn.prepare(std::string(kProjectQuery) + " WHERE p.id = ?"));
    stmt.bind(1, update.id);
    return read_one(stmt, read_project);
  });
}

// Marks the project deleted; an unknown id is no error.
Result<void> delete_project_impl(Pool& pool, const std::string& id) {
  std::string timestamp = now_timestamp();
  return with_connection(pool, [&](Connection& conn) {
    // The row stays and the listing filters it out through deleted_at. Deleting again overwrites
    // the earlier time; updated_at is not touched.
    return conn.execute("UPDATE projects SET deleted_at = ? WHERE id = ?", timestamp, id);
  });
}

}  // namespace

Result<Json> cmd_list_projects(const Args&, AppState& state) { return list_projects_impl(*state.pool); }

Result<Json> cmd_create_project(const Args& args, AppState& state) {
  std::string title = args.text("title");
  std::vector<std::string> genres = args.text_list("genres");
  return create_project_impl(*state.pool, title, genres);
}

// Tone tags, target audience and target date are saved but are not among the keys of the answered
// record.
Result<Json> cmd_update_project(const Args& args, AppState& state) {
  ProjectUpdate update;
  update.id = args.text("id");
  update.title = args.optional_text("title");
  update.premise = args.nullable_text("premise");
  update.genres = args.optional_text_list("genres");
  update.tone_tags = args.optional_text_list("toneTags");
  update.target_audience = args.nullable_text("targetAudience");
  update.target_word_count = args.nullable_integer("targetWordCount");
  update.target_date = args.nullable_text("targetDate");
  update.status = args.optional_text("status");
  return update_project_impl(*state.pool, update);
}

Result<Json> cmd_delete_project(const Args& args, AppState& state) {
  std::string id = args.text("id");
  QT_TRY(delete_project_impl(*state.pool, id));
  return Json(nullptr);
}

}  // namespace qt
