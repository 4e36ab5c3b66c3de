// Scale curves: list_projects, list_scenes, list_project_scenes and
// fetch_canvas_data on workspaces of 1,000, 10,000 and 50,000 scenes, each
// beside the same SQL run straight on sqlite3 writing the same JSON text with
// the bench's own plain writer.
//
// A workspace of N scenes: 20 projects; the one read ("the saga") holds half
// the scenes, the other 19 share the rest. Scenes come 20 to a chapter and 25
// chapters to a book, each of two paragraphs of 150 to 300 words; chapters of
// the projects were written in turns, so a project's rows are spread through
// the file. Per project 40 characters, 15 places, 20 notes, 4 frames, a card
// per scene and character, a connection per scene; each scene has two
// characters and a place; every tenth scene a perspective with a character
// and a place. The fixtures are read only: each is built once per scale and
// shared by that scale's read benchmarks.
#include <map>
#include <memory>

#include "plain_json.h"
#include "records.h"
#include "support.h"

namespace {

// There must be at least two projects: fill() divides the scenes the saga leaves over by kProjects
// - 1.
constexpr int kProjects = 20;
constexpr int kScenesPerChapter = 20;
// With 20 scenes a chapter this makes 500 scenes a book, so the saga of 25,000 scenes at the
// largest scale has 1,250 chapters in 50 books.
constexpr int kChaptersPerBook = 25;
// Scenes pick their characters and places by a number modulo kCharacters and kPlaces, so each id
// they name belongs to a row fill() has already inserted.
constexpr int kCharacters = 40;
constexpr int kPlaces = 15;
constexpr int kNotes = 20;
constexpr int kFrames = 4;
constexpr const char* kStamp = "2026-01-01T00:00:00.000000Z";

// One prepared INSERT used for many rows. Values are bound in a chain, left to right in the order
// of the question marks, and the chain has to end in run(), which writes the row and starts the
// count again.
class Inserter {
 public:
  Inserter(sqlite3* db, const char* sql) : stmt_(bench::raw_prepare(db, sql)), db_(db) {}
  ~Inserter() { sqlite3_finalize(stmt_); }
  Inserter& text(const std::string& value) {
    // SQLite numbers its parameters from 1, hence the increment before use. A binding outlives the
    // reset in run(), while many values passed here are temporary strings, so SQLite is told to
    // keep its own copy.
    sqlite3_bind_text(stmt_, ++index_, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Inserter& number(double value) {
    sqlite3_bind_double(stmt_, ++index_, value);
    return *this;
  }
  Inserter& integer(std::int64_t value) {
    sqlite3_bind_int64(stmt_, ++index_, value);
    return *this;
  }
  void run() {
    // A row that fails to go in ends the whole program, since timings over a half-filled workspace
    // would mean nothing.
    if (sqlite3_step(stmt_) != SQLITE_DONE) {
      std::fprintf(stderr, "bench insert failed: %s\n", sqlite3_errmsg(db_));
      std::abort();
    }
    // The reset readies the statement but keeps the old bindings, so the next row has to bind each
    // parameter again or it would repeat this row's value. Without setting index_ back to 0 the
    // next value would be bound past the last parameter.
    sqlite3_reset(stmt_);
    index_ = 0;
  }

 private:
  sqlite3_stmt* stmt_;
  sqlite3* db_;
  int index_ = 0;
};

struct ScaleWorkspace {
  // The members are initialized before the constructor's body runs, so fill() can use the open
  // workspace and set saga_chapter.
  explicit ScaleWorkspace(int scenes) : workspace("scale-" + std::to_string(scenes)) { fill(scenes); }

  void fill(int total_scenes) {
    sqlite3* db = workspace.raw;
    // The fixed seed, with ids and times that are fixed too, makes a scale's rows come out alike
    // from run to run.
    std::mt19937 random(7);
    std::vector<std::string> texts;
    // The scenes share these 64 texts in rotation, which spares the fill from making up prose for
    // 50,000 scenes one by one.
    for (int i = 0; i < 64; ++i) texts.push_back(bench::scene_prose(random, 2));
    // One transaction spans the whole fill. Without it each INSERT would be a commit of its own,
    // and the larger scales would take far longer to build.
    bench::raw_exec(db, "BEGIN");
    Inserter project(
        db, "INSERT INTO projects (id, title, genres, created_at, updated_at) VALUES (?, ?, '[\"Fantasy\"]', ?, ?)");
    Inserter book(
        db, "INSERT INTO books (id, project_id, title, sequence, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?)");
    Inserter chapter(
        db, "INSERT INTO chapters (id, book_id, title, sequence, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?)");
    Inserter scene(db,
                   "INSERT INTO scenes (id, chapter_id, title, content, sequence, word_count, status, created_at, "
                   "updated_at) VALUES (?, ?, ?, ?, ?, ?, 'draft', ?, ?)");
    Inserter character(db,
                       "INSERT INTO characters (id, project_id, name, role, traits, created_at, updated_at) "
                       "VALUES (?, ?, ?, 'Supporting', '[\"brave\",\"loyal\"]', ?, ?)");
    Inserter place(db,
                   "INSERT INTO places (id, project_id, name, atmosphere, created_at, updated_at) "
                   "VALUES (?, ?, ?, 'salt and fog', ?, ?)");
    Inserter note(db,
                  "INSERT INTO notes (id, project_id, title, content, tags, color, created_at, updated_at) "
                  "VALUES (?, ?, '', '{\"html\":\"<p>Remember the tide tables.</p>\"}', '[\"plot\"]', 'yellow', ?, ?)");
    Inserter frame(
        db,
        "INSERT INTO frames (id, project_id, title, color, created_at, updated_at) VALUES (?, ?, 'Act', 'teal', ?, ?)");
    Inserter card(db,
                  "INSERT INTO canvas_positions (id, project_id, entity_type, entity_id, x, y, view_mode) "
                  "VALUES (?, ?, ?, ?, ?, ?, 'default')");
    Inserter connection(db,
                        "INSERT INTO canvas_connections (id, project_id, from_type, from_id, to_type, to_id) "
                        "VALUES (?, ?, 'scene', ?, 'scene', ?)");
    // No columns are named here, nor in the three other link inserts, so the values depend on the
    // tables' column order: the scene or perspective first, then the character or place.
    Inserter scene_character(db, "INSERT INTO scene_characters VALUES (?, ?)");
    Inserter scene_place(db, "INSERT INTO scene_places VALUES (?, ?)");
    Inserter perspective(db,
                         "INSERT INTO scene_perspectives (id, scene_id, book_id, chapter_id, title, content, sequence, "
                         "created_at, updated_at) VALUES (?, ?, ?, ?, 'Other eyes', 'text', ?, ?, ?)");
    Inserter perspective_character(db, "INSERT INTO perspective_characters VALUES (?, ?)");
    Inserter perspective_place(db, "INSERT INTO perspective_places VALUES (?, ?)");

    std::vector<int> quota(kProjects);
    // At 1,000 scenes the saga gets 500. The other 500 over 19 projects give 26 each with 6 left
    // over, so projects 1 to 6 get 27 and the rest 26: 6 * 27 + 13 * 26 = 500. The quotas
    // therefore add up to total_scenes exactly.
    quota[0] = total_scenes / 2;
    for (int p = 1; p < kProjects; ++p)
      quota[p] =
          (total_scenes - quota[0]) / (kProjects - 1) + (p <= (total_scenes - quota[0]) % (kProjects - 1) ? 1 : 0);
    // Projects with their characters and places go in first, because the scenes written further
    // down refer to them by id.
    for (int p = 0; p < kProjects; ++p) {
      std::string id = "project-" + std::to_string(p);
      project.text(id).text(p == 0 ? "The Saga" : "Story " + std::to_string(p)).text(kStamp).text(kStamp).run();
      for (int c = 0; c < kCharacters; ++c) {
        character.text(id + "-ch-" + std::to_string(c))
            .text(id)
            .text("Character " + std::to_string(c))
            .text(kStamp)
            .text(kStamp)
            .run();
        // Character cards stand in a row at y -400, 280 apart. Scene cards start at y 0, so the
        // two kinds never share a position.
        card.text(id + "-card-ch-" + std::to_string(c))
            .text(id)
            .text("character")
            .text(id + "-ch-" + std::to_string(c))
            .number(c * 280.0)
            .number(-400)
            .run();
      }
      for (int l = 0; l < kPlaces; ++l)
        place.text(id + "-pl-" + std::to_string(l))
            .text(id)
            .text("Place " + std::to_string(l))
            .text(kStamp)
            .text(kStamp)
            .run();
      for (int n = 0; n < kNotes; ++n)
        note.text(id + "-note-" + std::to_string(n)).text(id).text(kStamp).text(kStamp).run();
      for (int f = 0; f < kFrames; ++f)
        frame.text(id + "-frame-" + std::to_string(f)).text(id).text(kStamp).text(kStamp).run();
    }
    // Chapters in turns across the projects, so no project's rows sit together.
    std::vector<int> written(kProjects, 0);
    int text_turn = 0;
    // Each pass writes one chapter for each project still short of its quota, and the loop ends
    // after a pass that finds none. At 1,000 scenes the small projects are done after two passes,
    // and from the third on only the saga is written.
    for (bool more = true; more;) {
      more = false;
      for (int p = 0; p < kProjects; ++p) {
        if (written[p] >= quota[p]) continue;
        more = true;
        std::string project_id = "project-" + std::to_string(p);
        // written[p] is a multiple of 20 here, as a chapter is cut short only when the quota is
        // reached, and then the project is skipped. With 520 scenes written the next chapter is
        // 26, which falls in book 1 at sequence 1.
        int chapter_index = written[p] / kScenesPerChapter;
        int book_index = chapter_index / kChaptersPerBook;
        std::string book_id = project_id + "-b-" + std::to_string(book_index);
        // The book's row is written together with its first chapter, just before that chapter
        // refers to it.
        if (chapter_index % kChaptersPerBook == 0) {
          book.text(book_id)
              .text(project_id)
              .text("Book " + std::to_string(book_index))
              .integer(book_index)
              .text(kStamp)
              .text(kStamp)
              .run();
        }
        std::string chapter_id = book_id + "-c-" + std::to_string(chapter_index);
        // The id and title use the chapter's number within the project, while its sequence starts
        // again from 0 in each book.
        chapter.text(chapter_id)
            .text(book_id)
            .text("Chapter " + std::to_string(chapter_index))
            .integer(chapter_index % kChaptersPerBook)
            .text(kStamp)
            .text(kStamp)
            .run();
        // The first chapter of the saga is what the list_scenes benchmark reads. The saga has at
        // least 500 scenes at the scales used, so this chapter is always a full 20.
        if (p == 0 && chapter_index == 0) saga_chapter = chapter_id;
        // The second condition cuts the last chapter short: a project of 27 scenes gets one
        // chapter of 20 and one of 7. written[p] moves on with s, so inside the body it is the
        // scene's number within the project, from 0.
        for (int s = 0; s < kScenesPerChapter && written[p] < quota[p]; ++s, ++written[p]) {
          std::string scene_id = chapter_id + "-s-" + std::to_string(s);
          const std::string& text = texts[static_cast<std::size_t>(text_turn++) % texts.size()];
          // The stored word count is an estimate, one word for six bytes of text, not a real
          // count. Both sides of a benchmark read the same stored figure, so their replies still
          // agree.
          scene.text(scene_id)
              .text(chapter_id)
              .text("Scene " + std::to_string(s))
              .text(text)
              .integer(s)
              .integer(static_cast<std::int64_t>(text.size() / 6))
              .text(kStamp)
              .text(kStamp)
              .run();
          // Scene cards form a grid with a row for each chapter: scene 3 of chapter 2 stands at x
          // 840, y 480.
          card.text(scene_id + "-card")
              .text(project_id)
              .text("scene")
              .text(scene_id)
              .number(s * 280.0)
              .number(chapter_index * 240.0)
              .run();
          connection.text(scene_id + "-link").text(project_id).text(scene_id).text(scene_id + "-next").run();
          int n = written[p];
          scene_character.text(scene_id).text(project_id + "-ch-" + std::to_string(n % kCharacters)).run();
          // The second character always differs from the first: the two would be equal only if 6n
          // + 1 were a multiple of 40, and 6n + 1 is odd. For n = 5 they are 5 and 36. Changing
          // kCharacters or the factors can break this and link one character twice.
          scene_character.text(scene_id).text(project_id + "-ch-" + std::to_string((n * 7 + 1) % kCharacters)).run();
          scene_place.text(scene_id).text(project_id + "-pl-" + std::to_string(n % kPlaces)).run();
          // n runs on across chapters, so a full chapter has perspectives on its scenes 0 and 10,
          // and the sequence n / 10 counts through the whole project rather than within a scene.
          if (n % 10 == 0) {
            std::string perspective_id = scene_id + "-pov";
            perspective.text(perspective_id)
                .text(scene_id)
                .text(book_id)
                .text(chapter_id)
                .integer(n / 10)
                .text(kStamp)
                .text(kStamp)
                .run();
            perspective_character.text(perspective_id)
                .text(project_id + "-ch-" + std::to_string(n % kCharacters))
                .run();
            perspective_place.text(perspective_id).text(project_id + "-pl-" + std::to_string(n % kPlaces)).run();
          }
        }
      }
    }
    bench::raw_exec(db, "COMMIT");
  }

  bench::Workspace workspace;
  std::string saga = "project-0";
  std::string saga_chapter;
};

// Builds the workspace for this scale on first use and keeps it until the program ends. As the
// workspaces are shared, a benchmark must not write to them, or later ones would read changed
// rows.
ScaleWorkspace& scale(int scenes) {
  static std::map<int, std::unique_ptr<ScaleWorkspace>> built;
  auto& slot = built[scenes];
  if (!slot) slot = std::make_unique<ScaleWorkspace>(scenes);
  // Activated on every call, not just after building, because another benchmark may have made its
  // own workspace the active one since. The commands are called by name and arguments alone and
  // cannot say which workspace they mean.
  slot->workspace.activate();
  return *slot;
}

std::string label(const char* what, int scenes) {
  return std::string(what) + " at " + std::to_string(scenes) + " scenes";
}

using bench::RawRead;

void BM_ScaleListProjects(benchmark::State& state) {
  int scenes = static_cast<int>(state.range(0));
  ScaleWorkspace& w = scale(scenes);
  // The baseline's reader is set up once, ahead of the comparison, so that work is not part of
  // either timed function.
  RawRead read(w.workspace.raw, bench::kListProjectsSql, bench::kProjectRecord);
  std::string ours;
  std::string baseline;
  bench::compare(
      state, label("list_projects", scenes), [&] { ours = bench::reply_text("list_projects", qt::Json::object()); },
      [&] { baseline = bench::ok_text(read.rows(nullptr)); });
  // Both functions leave their last reply behind, and the two must match, so the timings are known
  // to be for the same work.
  bench::expect_same("list_projects", ours, baseline);
  // The stored totals hold what summing every scene gives.
  RawRead summed(w.workspace.raw, bench::kSummedProjectsSql, bench::kProjectRecord);
  bench::expect_same("list_projects summed", ours, bench::ok_text(summed.rows(nullptr)));
}
BENCHMARK(BM_ScaleListProjects)->Arg(1000)->Arg(10000)->Arg(50000)->Apply(bench::paired);

void BM_ScaleListScenes(benchmark::State& state) {
  int scenes = static_cast<int>(state.range(0));
  ScaleWorkspace& w = scale(scenes);
  // The chapter read has 20 scenes at each scale, so the reply keeps its length and a rising curve
  // comes from the size of the tables around it.
  RawRead read(w.workspace.raw, bench::kChapterScenesSql, bench::kSceneRecord);
  qt::Json args = {{"chapterId", w.saga_chapter}};
  std::string ours;
  std::string baseline;
  bench::compare(
      state, label("list_scenes (one chapter)", scenes), [&] { ours = bench::reply_text("list_scenes", args); },
      [&] { baseline = bench::ok_text(read.rows(&w.saga_chapter)); });
  bench::expect_same("list_scenes", ours, baseline);
}
BENCHMARK(BM_ScaleListScenes)->Arg(1000)->Arg(10000)->Arg(50000)->Apply(bench::paired);

void BM_ScaleListProjectScenes(benchmark::State& state) {
  int scenes = static_cast<int>(state.range(0));
  ScaleWorkspace& w = scale(scenes);
  // Here the reply grows with the scale, to 500, 5,000 and 25,000 scenes, unlike the single
  // chapter of list_scenes.
  RawRead read(w.workspace.raw, bench::kProjectScenesSql, bench::kSceneRecord);
  qt::Json args = {{"projectId", w.saga}};
  std::string ours;
  std::string baseline;
  bench::compare(
      state, label("list_project_scenes (half the scenes)", scenes),
      [&] { ours = bench::reply_text("list_project_scenes", args); },
      [&] { baseline = bench::ok_text(read.rows(&w.saga)); }, 5, 2.0);
  bench::expect_same("list_project_scenes", ours, baseline);
}
BENCHMARK(BM_ScaleListProjectScenes)->Arg(1000)->Arg(10000)->Arg(50000)->Apply(bench::paired);

// The fourteen lists of the canvas read in one read transaction, as one object.
struct CanvasRead {
  // The readers are made in the order of kCanvasLists, and text() relies on that when it pairs
  // reads[i] with the key of list i.
  explicit CanvasRead(sqlite3* db) : db(db) {
    for (const bench::CanvasList& list : bench::kCanvasLists)
      reads.push_back(std::make_unique<RawRead>(db, list.sql, *list.record));
  }
  std::string text(const std::string& project) {
    // Without the transaction each SELECT would be a read of its own, and the lists could come
    // from different states of the database.
    bench::raw_exec(db, "BEGIN");
    std::string out = "{\"ok\":{";
    for (std::size_t i = 0; i < reads.size(); ++i) {
      if (i > 0) out += ',';
      bench::plain::key(out, bench::kCanvasLists[i].key);
      // The rows are appended straight to the reply, so no list is first built as a string of its
      // own and then copied.
      reads[i]->append_rows(out, &project);
    }
    out += "}}";
    bench::raw_exec(db, "COMMIT");
    return out;
  }
  // Borrowed from the workspace and not closed here.
  sqlite3* db;
  std::vector<std::unique_ptr<RawRead>> reads;
};

void BM_ScaleFetchCanvasData(benchmark::State& state) {
  int scenes = static_cast<int>(state.range(0));
  ScaleWorkspace& w = scale(scenes);
  CanvasRead read(w.workspace.raw);
  qt::Json args = {{"projectId", w.saga}};
  std::string ours;
  std::string baseline;
  bench::compare(
      state, label("fetch_canvas_data (half the scenes)", scenes),
      [&] { ours = bench::reply_text("fetch_canvas_data", args); }, [&] { baseline = read.text(w.saga); }, 5, 2.0);
  bench::expect_same("fetch_canvas_data", ours, baseline);
}
BENCHMARK(BM_ScaleFetchCanvasData)->Arg(1000)->Arg(10000)->Arg(50000)->Apply(bench::paired);

// The project's scenes found through the indexes (books, chapters, scenes),
// against the same statement made to read the whole scene table in one scan.
void BM_ScaleProjectScenesIndexOrScan(benchmark::State& state) {
  int scenes = static_cast<int>(state.range(0));
  ScaleWorkspace& w = scale(scenes);
  RawRead indexed(w.workspace.raw, bench::kProjectScenesSql, bench::kSceneRecord);
  // SQLite does not reorder tables joined with CROSS JOIN, so scenes stays the outer loop and is
  // read whole, with the chapter and book looked up for each scene. A plain JOIN would leave the
  // planner free to start from the project's books. The closing s.rowid settles ties, so both
  // plans give one order.
  RawRead scanned(w.workspace.raw,
                  "SELECT s.*, c.title AS chapter_title, b.title AS book_title, b.id AS book_id\n"
                  "FROM scenes s CROSS JOIN chapters c ON s.chapter_id = c.id CROSS JOIN books b ON c.book_id = b.id\n"
                  "WHERE b.project_id = ?\nORDER BY b.sequence, c.sequence, s.sequence, s.rowid",
                  bench::kSceneRecord);
  std::string a;
  std::string b;
  bench::compare(
      state, label("project scenes SQL: index plan vs one scan", scenes),
      [&] { a = bench::ok_text(indexed.rows(&w.saga)); }, [&] { b = bench::ok_text(scanned.rows(&w.saga)); }, 5, 2.0);
  bench::expect_same("project scenes plans", a, b);
}
BENCHMARK(BM_ScaleProjectScenesIndexOrScan)->Arg(1000)->Arg(10000)->Arg(50000)->Apply(bench::paired);

}  // namespace
