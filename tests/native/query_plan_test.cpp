// The statements the main reads and cascading deletes really run, caught by a
// trace on the pool's connection, each checked with EXPLAIN QUERY PLAN: none
// reads a whole table to find the rows of one project, book, chapter or scene.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <mutex>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "workspace.h"

namespace qt::testing {
namespace {

// Filled by on_statement while a command runs and read by QueryPlan::run afterwards.
struct Capture {
  std::mutex mutex;
  std::vector<std::string> statements;  // guarded by mutex
};

// Trace callback for SQLite; the context is the Capture registered in SetUp. sqlite3_sql gives the
// text with its placeholders rather than the bound values, and that text can be prepared again for
// its plan. It is copied because it belongs to the statement.
int on_statement(unsigned, void* context, void* stmt, void*) {
  auto* capture = static_cast<Capture*>(context);
  const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(stmt));
  if (sql == nullptr) return 0;
  std::lock_guard lock(capture->mutex);
  capture->statements.emplace_back(sql);
  return 0;
}

// alias -> table for every table the statement names.
std::vector<std::pair<std::string, std::string>> tables_of(const std::string& sql) {
  // The pattern's second group takes whatever word follows the table, which may be the next
  // clause. In "FROM scenes WHERE" it catches WHERE, so the table name stands in as the alias,
  // while "FROM scenes s" gives s for scenes. The set is matched by case, so it counts on keywords
  // written in capitals.
  static const std::set<std::string> keywords{"WHERE", "JOIN",  "ON",  "LEFT",   "INNER", "CROSS", "ORDER",
                                              "GROUP", "LIMIT", "SET", "VALUES", "USING", "AS"};
  static const std::regex named(R"((?:FROM|JOIN|UPDATE|INTO)\s+(\w+)(?:\s+(?:AS\s+)?(\w+))?)", std::regex::icase);
  std::vector<std::pair<std::string, std::string>> found;
  for (std::sregex_iterator it(sql.begin(), sql.end(), named), end; it != end; ++it) {
    std::string table = (*it)[1];
    std::string alias = (*it)[2];
    if (alias.empty() || keywords.count(alias) != 0) alias = table;
    found.emplace_back(alias, table);
  }
  return found;
}

// Works with two connections to one file: commands run on the pool's traced one, and plans are
// asked for on a separate read-only one, so explaining a statement never adds to the capture.
class QueryPlan : public Workspace {
 protected:
  void SetUp() override {
    Workspace::SetUp();
    auto lease = state->pool->acquire();
    ASSERT_TRUE(lease);
    // The lease ends with SetUp but the trace stays on the connection, so later commands are
    // caught when the pool lends that same connection again.
    traced = (*lease)->handle();
    sqlite3_trace_v2(traced, SQLITE_TRACE_STMT, on_statement, &capture);
    ASSERT_EQ(sqlite3_open_v2((dir / "quorvel.db").c_str(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  }
  void TearDown() override {
    // Done before the base TearDown, since the traced handle belongs to the pool of that fixture.
    sqlite3_trace_v2(traced, 0, nullptr, nullptr);
    sqlite3_close(raw);
    Workspace::TearDown();
  }

  // The statements `command` ran.
  std::vector<std::string> run(const std::string& command, const Json& args) {
    {
      // Scoped so that the lock is released before the command runs: on_statement takes the same
      // mutex, and holding it here would deadlock.
      std::lock_guard lock(capture.mutex);
      capture.statements.clear();
    }
    ok(command, args);
    std::lock_guard lock(capture.mutex);
    return capture.statements;
  }

  // Unbound parameters do no harm, since EXPLAIN QUERY PLAN describes the statement without
  // running it. If the prepare fails, stmt stays null, the loop is skipped and the finalize does
  // nothing.
  std::vector<std::string> plan(const std::string& sql) {
    std::vector<std::string> lines;
    sqlite3_stmt* stmt = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(raw, ("EXPLAIN QUERY PLAN " + sql).c_str(), -1, &stmt, nullptr), SQLITE_OK)
        << sqlite3_errmsg(raw) << "\n"
        << sql;
    while (stmt != nullptr && sqlite3_step(stmt) == SQLITE_ROW) {
      // Column 3 is the readable detail, such as "SCAN s" or "SEARCH s USING INDEX ...".
      lines.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3)));
    }
    sqlite3_finalize(stmt);
    return lines;
  }

  // Tables of `sql` read whole, by their table names.
  std::set<std::string> scanned(const std::string& sql) {
    std::set<std::string> tables;
    for (const std::string& line : plan(sql)) {
      for (const auto& [alias, table] : tables_of(sql)) {
        // Matches the whole alias or the alias and a space, so alias s is not found in "SCAN
        // scenes". A scan that walks an index from end to end also starts this way and counts as
        // reading the whole table.
        if (line == "SCAN " + alias || line.rfind("SCAN " + alias + " ", 0) == 0) tables.insert(table);
      }
    }
    return tables;
  }

  Capture capture;
  sqlite3* traced = nullptr;
  sqlite3* raw = nullptr;
};

// One command to run; a scan of a table not named in may_scan fails the case.
struct PlanCase {
  const char* command;
  Json args;
  std::set<std::string> may_scan;  // read whole, and why, in the case's comment
};

TEST_F(QueryPlan, MainReadsAndCascadesSearchByIndex) {
  std::string project = add_project();
  ok("create_project", {{"title", "Other"}, {"genres", Json::array()}});
  std::string book = add_book(project);
  std::string spare_book = add_book(project, "Spare");
  std::string chapter = add_chapter(book);
  std::string spare_chapter = add_chapter(book, "Spare");
  // Each scene has its part in the cases: the first carries the links, the second is split, merged
  // and deleted, the third is the merge target and the fourth moves to the spare chapter. Two
  // paragraphs give split_scene a place to cut at index 1.
  std::vector<std::string> scenes;
  for (const char* title : {"One", "Two", "Three", "Four"}) {
    scenes.push_back(
        ok("create_scene", {{"chapterId", chapter}, {"title", title}, {"content", "<p>a</p>\n\n<p>b</p>"}})["id"]);
  }
  std::string character = ok("create_character", {{"projectId", project}, {"name", "Ada"}})["id"];
  std::string other = ok("create_character", {{"projectId", project}, {"name", "Bo"}})["id"];
  std::string place = ok("create_place", {{"projectId", project}, {"name", "Quay"}})["id"];
  ok("assign_character_to_scene", {{"sceneId", scenes[0]}, {"characterId", character}});
  ok("assign_place_to_scene", {{"sceneId", scenes[0]}, {"placeId", place}});
  ok("create_character_relationship",
     {{"characterId", character}, {"targetCharacterId", other}, {"relType", "Friend"}});
  std::string perspective =
      ok("create_perspective", {{"sceneId", scenes[0]}, {"bookId", book}, {"chapterId", chapter}})["id"];
  ok("create_manual_revision", {{"sceneId", scenes[0]}, {"label", "first"}});
  ok("save_canvas_positions", {{"projectId", project},
                               {"positions", Json::array({{{"entity_type", "scene"},
                                                           {"entity_id", scenes[1]},
                                                           {"x", 1},
                                                           {"y", 2},
                                                           {"width", 240},
                                                           {"height", 200},
                                                           {"collapsed", false}}})}});

  // Order matters, as the cases share one set of rows: reads come first and deletes last. The
  // fourth scene is moved into the spare chapter before that chapter is deleted, so the cascade
  // has a scene to reach, and the main book goes last because earlier cases need what it holds.
  const std::vector<PlanCase> cases{
      {"list_projects", Json::object(), {"projects"}},  // every project is listed
      {"list_books", {{"projectId", project}}, {}},
      {"list_chapters", {{"bookId", book}}, {}},
      {"get_chapter", {{"id", chapter}}, {}},
      {"list_scenes", {{"chapterId", chapter}}, {}},
      {"get_export_data", {{"bookId", book}}, {}},
      {"list_project_scenes", {{"projectId", project}}, {}},
      {"fetch_canvas_data", {{"projectId", project}}, {}},
      {"get_scene", {{"sceneId", scenes[0]}}, {}},
      {"list_characters", {{"projectId", project}}, {}},
      {"list_places", {{"projectId", project}}, {}},
      {"list_character_relationships", {{"characterId", character}}, {}},
      {"list_perspectives", {{"sceneId", scenes[0]}}, {}},
      {"list_revisions", {{"sceneId", scenes[0]}}, {}},
      {"create_scene", {{"chapterId", chapter}, {"title", "Five"}}, {}},
      {"reparent_scene", {{"sceneId", scenes[3]}, {"targetChapterId", spare_chapter}}, {}},
      {"split_scene", {{"sceneId", scenes[1]}, {"paragraphIndex", 1}}, {}},
      // Connections are found by their ends only here, in a rare edit of a small table.
      {"merge_scenes", {{"sceneId", scenes[1]}, {"targetSceneId", scenes[2]}}, {"canvas_connections"}},
      {"delete_perspective", {{"id", perspective}}, {}},
      {"delete_scene", {{"id", scenes[1]}}, {}},
      {"delete_character", {{"id", other}}, {}},
      {"delete_place", {{"id", place}}, {}},
      {"delete_chapter", {{"id", spare_chapter}}, {}},
      {"delete_book", {{"id", spare_book}}, {}},
      {"delete_book", {{"id", book}}, {}},
  };
  for (const PlanCase& c : cases) {
    std::vector<std::string> statements = run(c.command, c.args);
    // An empty list would let the checks below pass without looking at anything.
    EXPECT_FALSE(statements.empty()) << c.command << " ran on another connection";
    for (const std::string& sql : statements) {
      // Transaction control reads no table, so there is no plan to judge. rfind with position 0 is
      // a prefix test.
      if (sql.rfind("BEGIN", 0) == 0 || sql.rfind("COMMIT", 0) == 0 || sql.rfind("ROLLBACK", 0) == 0) continue;
      for (const std::string& table : scanned(sql)) {
        EXPECT_TRUE(c.may_scan.count(table) != 0) << c.command << " reads all of " << table << ":\n" << sql;
      }
    }
  }
}

}  // namespace
}  // namespace qt::testing
