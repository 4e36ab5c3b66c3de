// The whole-project canvas read and the layout save, each beside the same SQL
// run directly on sqlite3 in the same run, printed as a ratio.
//
// The project: 2,000 scenes (about 3 KB of text each) in 40 chapters of 4
// books, 200 characters, 100 places, 2,500 card positions, 1,500 connections,
// 100 notes, 20 frames, 200 perspectives, and links on every scene.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "db/schema.h"
#include "lib/clock.h"
#include "app/dispatch.h"
#include "support.h"

namespace {

constexpr int kBooks = 4;
constexpr int kChaptersPerBook = 10;
constexpr int kScenes = 2000;
constexpr int kCharacters = 200;
constexpr int kPlaces = 100;
constexpr int kPositions = 2500;
constexpr int kConnections = 1500;
constexpr int kNotes = 100;
constexpr int kFrames = 20;
constexpr int kPerspectives = 200;

constexpr const char* kStamp = "2026-01-01T00:00:00.000000Z";

std::string scene_text() {
  std::string text;
  while (text.size() < 3000) {
    text += "<p>The lighthouse keeper counted the ships as the fog rolled in from the <em>northern</em> sea.</p>";
  }
  return text;
}

struct Fixture {
  bench::Workspace workspace{"canvas"};
  std::filesystem::path dir = workspace.dir;
  std::string project = "p-0";
  sqlite3* raw = workspace.raw;
  qt::Json positions = qt::Json::array();

  Fixture() {
    fill();
    for (int i = 0; i < kPositions; ++i) positions.push_back(position(i));
  }

  static qt::Json position(int i) {
    const char* kind = i < kScenes ? "scene" : (i < kScenes + kCharacters ? "character" : "note");
    return {{"entity_type", kind},    {"entity_id", "e-" + std::to_string(i)},
            {"x", (i % 50) * 280.5},  {"y", (i / 50) * 240.0},
            {"width", 240},           {"height", 200},
            {"collapsed", false}};
  }

  void insert_rows(const char* sql, int count, const std::function<void(sqlite3_stmt*, int)>& bind) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(raw, sql, -1, &stmt, nullptr) != SQLITE_OK) std::abort();
    for (int i = 0; i < count; ++i) {
      bind(stmt, i);
      if (sqlite3_step(stmt) != SQLITE_DONE) {
        std::fprintf(stderr, "bench insert failed: %s\n", sqlite3_errmsg(raw));
        std::abort();
      }
      sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
  }

  static void text(sqlite3_stmt* stmt, int index, const std::string& value) {
    sqlite3_bind_text(stmt, index, value.c_str(), -1, SQLITE_TRANSIENT);
  }

  void fill() {
    const std::string content = scene_text();
    bench::raw_exec(raw, "BEGIN");
    bench::raw_exec(raw, std::string("INSERT INTO projects (id, title, created_at, updated_at) VALUES ('p-0', 'Saga', '") +
                 kStamp + "', '" + kStamp + "')");
    insert_rows("INSERT INTO books (id, project_id, title, sequence, created_at, updated_at) VALUES (?, 'p-0', ?, ?, ?, ?)",
                kBooks, [](sqlite3_stmt* s, int i) {
                  text(s, 1, "b-" + std::to_string(i));
                  text(s, 2, "Book " + std::to_string(i));
                  sqlite3_bind_int(s, 3, i);
                  text(s, 4, kStamp);
                  text(s, 5, kStamp);
                });
    insert_rows("INSERT INTO chapters (id, book_id, title, sequence, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?)",
                kBooks * kChaptersPerBook, [](sqlite3_stmt* s, int i) {
                  text(s, 1, "c-" + std::to_string(i));
                  text(s, 2, "b-" + std::to_string(i / kChaptersPerBook));
                  text(s, 3, "Chapter " + std::to_string(i));
                  sqlite3_bind_int(s, 4, i % kChaptersPerBook);
                  text(s, 5, kStamp);
                  text(s, 6, kStamp);
                });
    insert_rows("INSERT INTO scenes (id, chapter_id, title, content, sequence, word_count, status, ai_summary, "
                "created_at, updated_at) VALUES (?, ?, ?, ?, ?, 500, 'draft', ?, ?, ?)",
                kScenes, [&](sqlite3_stmt* s, int i) {
                  int chapters = kBooks * kChaptersPerBook;
                  text(s, 1, "e-" + std::to_string(i));
                  text(s, 2, "c-" + std::to_string(i % chapters));
                  text(s, 3, "Scene " + std::to_string(i));
                  text(s, 4, content);
                  sqlite3_bind_int(s, 5, i / chapters);
                  text(s, 6, "{\"html\":\"<p>A short summary.</p>\",\"fontSize\":null,\"vAlign\":\"center\"}");
                  text(s, 7, kStamp);
                  text(s, 8, kStamp);
                });
    insert_rows("INSERT INTO characters (id, project_id, name, role, traits, created_at, updated_at) "
                "VALUES (?, 'p-0', ?, 'Supporting', '[\"brave\",\"loyal\"]', ?, ?)",
                kCharacters, [](sqlite3_stmt* s, int i) {
                  text(s, 1, "ch-" + std::to_string(i));
                  text(s, 2, "Character " + std::to_string(i));
                  text(s, 3, kStamp);
                  text(s, 4, kStamp);
                });
    insert_rows("INSERT INTO places (id, project_id, name, atmosphere, created_at, updated_at) "
                "VALUES (?, 'p-0', ?, 'salt and fog', ?, ?)",
                kPlaces, [](sqlite3_stmt* s, int i) {
                  text(s, 1, "pl-" + std::to_string(i));
                  text(s, 2, "Place " + std::to_string(i));
                  text(s, 3, kStamp);
                  text(s, 4, kStamp);
                });
    insert_rows("INSERT INTO notes (id, project_id, title, content, tags, color, created_at, updated_at) "
                "VALUES (?, 'p-0', '', '{\"html\":\"<p>Note</p>\",\"fontSize\":14,\"vAlign\":\"top\"}', '[\"plot\"]', "
                "'yellow', ?, ?)",
                kNotes, [](sqlite3_stmt* s, int i) {
                  text(s, 1, "n-" + std::to_string(i));
                  text(s, 2, kStamp);
                  text(s, 3, kStamp);
                });
    insert_rows("INSERT INTO frames (id, project_id, title, color, created_at, updated_at) "
                "VALUES (?, 'p-0', 'Act', 'teal', ?, ?)",
                kFrames, [](sqlite3_stmt* s, int i) {
                  text(s, 1, "f-" + std::to_string(i));
                  text(s, 2, kStamp);
                  text(s, 3, kStamp);
                });
    insert_rows("INSERT INTO canvas_positions (id, project_id, entity_type, entity_id, x, y, width, height, "
                "collapsed, view_mode) VALUES (?, 'p-0', ?, ?, ?, ?, 240, 200, 0, 'default')",
                kPositions, [](sqlite3_stmt* s, int i) {
                  qt::Json p = position(i);
                  text(s, 1, "pos-" + std::to_string(i));
                  text(s, 2, p["entity_type"].get<std::string>());
                  text(s, 3, p["entity_id"].get<std::string>());
                  sqlite3_bind_double(s, 4, p["x"].get<double>());
                  sqlite3_bind_double(s, 5, p["y"].get<double>());
                });
    insert_rows("INSERT INTO canvas_connections (id, project_id, from_type, from_id, to_type, to_id, "
                "connection_type) VALUES (?, 'p-0', 'scene', ?, 'scene', ?, 'scene_to_scene')",
                kConnections, [](sqlite3_stmt* s, int i) {
                  text(s, 1, "con-" + std::to_string(i));
                  text(s, 2, "e-" + std::to_string(i));
                  text(s, 3, "e-" + std::to_string(i + 1));
                });
    insert_rows("INSERT INTO scene_characters VALUES (?, ?)", kScenes * 2, [](sqlite3_stmt* s, int i) {
      text(s, 1, "e-" + std::to_string(i / 2));
      text(s, 2, "ch-" + std::to_string((i * 7) % kCharacters));
    });
    insert_rows("INSERT INTO scene_places VALUES (?, ?)", kScenes, [](sqlite3_stmt* s, int i) {
      text(s, 1, "e-" + std::to_string(i));
      text(s, 2, "pl-" + std::to_string(i % kPlaces));
    });
    insert_rows("INSERT INTO scene_perspectives (id, scene_id, book_id, chapter_id, title, content, sequence, "
                "created_at, updated_at) VALUES (?, ?, ?, ?, 'Other eyes', 'text', ?, ?, ?)",
                kPerspectives, [](sqlite3_stmt* s, int i) {
                  text(s, 1, "pe-" + std::to_string(i));
                  text(s, 2, "e-" + std::to_string(i * 10));
                  text(s, 3, "b-" + std::to_string(i % kBooks));
                  text(s, 4, "c-" + std::to_string((i % kBooks) * kChaptersPerBook));
                  sqlite3_bind_int(s, 5, i);
                  text(s, 6, kStamp);
                  text(s, 7, kStamp);
                });
    insert_rows("INSERT INTO perspective_characters VALUES (?, ?)", kPerspectives, [](sqlite3_stmt* s, int i) {
      text(s, 1, "pe-" + std::to_string(i));
      text(s, 2, "ch-" + std::to_string(i % kCharacters));
    });
    insert_rows("INSERT INTO perspective_places VALUES (?, ?)", kPerspectives, [](sqlite3_stmt* s, int i) {
      text(s, 1, "pe-" + std::to_string(i));
      text(s, 2, "pl-" + std::to_string(i % kPlaces));
    });
    bench::raw_exec(raw, "COMMIT");
  }
};

Fixture& fixture() {
  static Fixture f;
  f.workspace.activate();
  return f;
}

// The same fourteen statements the command runs, in one read transaction.
const std::vector<std::string> kCanvasSelects{
    "SELECT * FROM books WHERE project_id = ? ORDER BY sequence",
    "SELECT c.id, c.book_id, c.title, c.summary, c.sequence, c.image_url, b.title AS book_title, c.created_at, "
    "c.updated_at FROM chapters c JOIN books b ON c.book_id = b.id WHERE b.project_id = ? ORDER BY c.sequence",
    "SELECT s.*, c.title AS chapter_title, b.title AS book_title, b.id AS book_id FROM scenes s "
    "JOIN chapters c ON s.chapter_id = c.id JOIN books b ON c.book_id = b.id WHERE b.project_id = ? "
    "ORDER BY s.sequence",
    "SELECT * FROM characters WHERE project_id = ? ORDER BY name",
    "SELECT * FROM places WHERE project_id = ? ORDER BY name",
    "SELECT * FROM notes WHERE project_id = ?",
    "SELECT * FROM frames WHERE project_id = ?",
    "SELECT * FROM canvas_positions WHERE project_id = ? AND view_mode = 'default'",
    "SELECT * FROM canvas_connections WHERE project_id = ?",
    "SELECT sc.* FROM scene_characters sc JOIN scenes s ON sc.scene_id = s.id JOIN chapters c ON s.chapter_id = c.id "
    "JOIN books b ON c.book_id = b.id WHERE b.project_id = ?",
    "SELECT sp.* FROM scene_places sp JOIN scenes s ON sp.scene_id = s.id JOIN chapters c ON s.chapter_id = c.id "
    "JOIN books b ON c.book_id = b.id WHERE b.project_id = ?",
    "SELECT p.id, p.scene_id, p.book_id, p.chapter_id, p.title, p.ai_summary, p.pov_character_id, p.time_of_day, "
    "p.mood, p.status, p.sequence, p.word_count, p.created_at, p.updated_at, b.title AS book_title, "
    "c.title AS chapter_title FROM scene_perspectives p JOIN books b ON p.book_id = b.id "
    "JOIN chapters c ON p.chapter_id = c.id WHERE b.project_id = ? ORDER BY p.sequence",
    "SELECT pc.* FROM perspective_characters pc JOIN scene_perspectives p ON pc.perspective_id = p.id "
    "JOIN books b ON p.book_id = b.id WHERE b.project_id = ?",
    "SELECT pp.* FROM perspective_places pp JOIN scene_perspectives p ON pp.perspective_id = p.id "
    "JOIN books b ON p.book_id = b.id WHERE b.project_id = ?",
};

void BM_FetchCanvasDataCommand(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) benchmark::DoNotOptimize(bench::call("fetch_canvas_data", {{"projectId", f.project}}));
}
BENCHMARK(BM_FetchCanvasDataCommand)->Unit(benchmark::kMillisecond);

void BM_FetchCanvasDataRawSql(benchmark::State& state) {
  Fixture& f = fixture();
  std::vector<sqlite3_stmt*> statements;
  for (const std::string& sql : kCanvasSelects) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(f.raw, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) std::abort();
    statements.push_back(stmt);
  }
  for (auto _ : state) {
    std::size_t bytes = 0;
    bench::raw_exec(f.raw, "BEGIN");
    for (sqlite3_stmt* stmt : statements) {
      sqlite3_bind_text(stmt, 1, f.project.c_str(), -1, SQLITE_STATIC);
      int columns = sqlite3_column_count(stmt);
      while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int i = 0; i < columns; ++i) {
          benchmark::DoNotOptimize(sqlite3_column_text(stmt, i));
          bytes += static_cast<std::size_t>(sqlite3_column_bytes(stmt, i));
        }
      }
      sqlite3_reset(stmt);
    }
    bench::raw_exec(f.raw, "COMMIT");
    benchmark::DoNotOptimize(bytes);
  }
  for (sqlite3_stmt* stmt : statements) sqlite3_finalize(stmt);
}
BENCHMARK(BM_FetchCanvasDataRawSql)->Unit(benchmark::kMillisecond);

void BM_SaveCanvasPositionsCommand(benchmark::State& state) {
  Fixture& f = fixture();
  qt::Json args = {{"projectId", f.project}, {"positions", f.positions}};
  for (auto _ : state) benchmark::DoNotOptimize(bench::call("save_canvas_positions", args));
}
BENCHMARK(BM_SaveCanvasPositionsCommand)->Unit(benchmark::kMillisecond);

void BM_SaveCanvasPositionsRawSql(benchmark::State& state) {
  Fixture& f = fixture();
  sqlite3_stmt* erase = nullptr;
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(f.raw, "DELETE FROM canvas_positions WHERE project_id = ? AND view_mode = ?", -1, &erase,
                     nullptr);
  sqlite3_prepare_v2(f.raw,
                     "INSERT INTO canvas_positions (id, project_id, entity_type, entity_id, x, y, width, height, "
                     "collapsed, view_mode) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                     -1, &insert, nullptr);
  for (auto _ : state) {
    bench::raw_exec(f.raw, "BEGIN IMMEDIATE");
    sqlite3_bind_text(erase, 1, f.project.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(erase, 2, "default", -1, SQLITE_STATIC);
    sqlite3_step(erase);
    sqlite3_reset(erase);
    for (const qt::Json& p : f.positions) {
      std::string id = qt::new_uuid();
      const std::string& type = p["entity_type"].get_ref<const std::string&>();
      const std::string& entity = p["entity_id"].get_ref<const std::string&>();
      sqlite3_bind_text(insert, 1, id.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(insert, 2, f.project.c_str(), -1, SQLITE_STATIC);
      sqlite3_bind_text(insert, 3, type.c_str(), -1, SQLITE_STATIC);
      sqlite3_bind_text(insert, 4, entity.c_str(), -1, SQLITE_STATIC);
      sqlite3_bind_double(insert, 5, p["x"].get<double>());
      sqlite3_bind_double(insert, 6, p["y"].get<double>());
      sqlite3_bind_double(insert, 7, p["width"].get<double>());
      sqlite3_bind_double(insert, 8, p["height"].get<double>());
      sqlite3_bind_int(insert, 9, p["collapsed"].get<bool>() ? 1 : 0);
      sqlite3_bind_text(insert, 10, "default", -1, SQLITE_STATIC);
      if (sqlite3_step(insert) != SQLITE_DONE) std::abort();
      sqlite3_reset(insert);
    }
    bench::raw_exec(f.raw, "COMMIT");
  }
  sqlite3_finalize(erase);
  sqlite3_finalize(insert);
}
BENCHMARK(BM_SaveCanvasPositionsRawSql)->Unit(benchmark::kMillisecond);

const bool kRatios = [] {
  bench::report_ratio("fetch_canvas_data vs the fourteen SELECTs", "BM_FetchCanvasDataCommand",
                      "BM_FetchCanvasDataRawSql");
  bench::report_ratio("save_canvas_positions (2,500) vs raw inserts", "BM_SaveCanvasPositionsCommand",
                      "BM_SaveCanvasPositionsRawSql");
  return true;
}();

}  // namespace
