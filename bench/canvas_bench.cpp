// The canvas layout save of 2,500 cards against the same statements run
// directly on sqlite3, on a fresh workspace of one project.
#include <string>

#include "lib/clock.h"
#include "support.h"

namespace {

constexpr int kCards = 2500;

// Indices 0 to 1999 are scenes, 2000 to 2199 characters and 2200 to 2499 notes. The cards fill a
// grid of 50 columns, where i / 50 is integer division and gives the row: card 2499 sits at x = 49
// * 280.5 = 13744.5 and y = 49 * 240 = 11760.
qt::Json card(int i) {
  const char* kind = i < 2000 ? "scene" : (i < 2200 ? "character" : "note");
  return {{"entity_type", kind},   {"entity_id", "e-" + std::to_string(i)},
          {"x", (i % 50) * 280.5}, {"y", (i / 50) * 240.0},
          {"width", 240},          {"height", 200},
          {"collapsed", false}};
}

void BM_SaveCanvasPositions(benchmark::State& state) {
  bench::Workspace workspace("canvas-save");
  std::string project = bench::call("create_project", {{"title", "Saga"}, {"genres", qt::Json::array()}})["id"];
  qt::Json positions = qt::Json::array();
  for (int i = 0; i < kCards; ++i) positions.push_back(card(i));
  qt::Json args = {{"projectId", project}, {"positions", positions}};

  sqlite3* db = workspace.raw;
  // Both statements are prepared once, outside the timed lambda, so a round pays only for binding,
  // stepping and resetting.
  sqlite3_stmt* erase = bench::raw_prepare(db, "DELETE FROM canvas_positions WHERE project_id = ? AND view_mode = ?");
  sqlite3_stmt* insert =
      bench::raw_prepare(db,
                         "INSERT INTO canvas_positions (id, project_id, entity_type, entity_id, x, y, "
                         "width, height, collapsed, view_mode) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  bench::compare(
      state, "save_canvas_positions (2,500 cards)", [&] { bench::call("save_canvas_positions", args); },
      [&] {
        // One transaction holds the delete and the 2,500 inserts. Without it SQLite would commit
        // after each statement.
        bench::raw_exec(db, "BEGIN IMMEDIATE");
        sqlite3_bind_text(erase, 1, project.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(erase, 2, "default", -1, SQLITE_STATIC);
        sqlite3_step(erase);
        sqlite3_reset(erase);
        for (const qt::Json& p : positions) {
          std::string id = qt::new_uuid();
          const std::string& type = p["entity_type"].get_ref<const std::string&>();
          const std::string& entity = p["entity_id"].get_ref<const std::string&>();
          // SQLITE_STATIC makes SQLite keep the pointer without copying, so id, type and entity
          // must stay alive until the step below has run.
          sqlite3_bind_text(insert, 1, id.c_str(), -1, SQLITE_STATIC);
          sqlite3_bind_text(insert, 2, project.c_str(), -1, SQLITE_STATIC);
          sqlite3_bind_text(insert, 3, type.c_str(), -1, SQLITE_STATIC);
          sqlite3_bind_text(insert, 4, entity.c_str(), -1, SQLITE_STATIC);
          sqlite3_bind_double(insert, 5, p["x"].get<double>());
          sqlite3_bind_double(insert, 6, p["y"].get<double>());
          sqlite3_bind_double(insert, 7, p["width"].get<double>());
          sqlite3_bind_double(insert, 8, p["height"].get<double>());
          sqlite3_bind_int(insert, 9, p["collapsed"].get<bool>() ? 1 : 0);
          sqlite3_bind_text(insert, 10, "default", -1, SQLITE_STATIC);
          if (sqlite3_step(insert) != SQLITE_DONE) std::abort();
          // A reset keeps the old bindings, which point at an id about to be destroyed. The next
          // pass rebinds all ten parameters before it steps.
          sqlite3_reset(insert);
        }
        bench::raw_exec(db, "COMMIT");
      },
      9, 1.0);
  // The statements are finalized while the workspace, and with it the connection, still exists.
  sqlite3_finalize(erase);
  sqlite3_finalize(insert);
}
BENCHMARK(BM_SaveCanvasPositions)->Apply(bench::paired);

}  // namespace
