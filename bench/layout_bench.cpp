// Book layout and export data against the same SQL run directly on sqlite3:
// get_export_data of a 150,000-word book (40 chapters of 10 scenes) against
// its 42 SELECTs writing the same reply text (the bench's own plain writer), and save_book_layout_settings of a
// full 84-member layout against the same upsert of the same stored text.
// Each pair runs through bench::compare: interleaved rounds, medians, ratio.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "plain_json.h"
#include "support.h"

namespace {

// Cycles through the ten words starting at seed % 10. A paragraph break replaces the space before
// each word whose index is a multiple of 90, so 375 words break at 90, 180, 270 and 360 and make
// five paragraphs, the last of 15 words. Zero words give an empty paragraph.
std::string scene_html(int words, int seed) {
  static const char* kWords[] = {"lantern", "harbour", "quiet", "the", "of", "morning", "salt", "rope", "and", "gull"};
  std::string html = "<p>";
  for (int i = 0; i < words; ++i) {
    if (i > 0) html += (i % 90 == 0) ? "</p><p>" : " ";
    html += kWords[(i + seed) % 10];
  }
  return html + "</p>";
}

// One book of 40 chapters of 10 scenes, 375 words each: 150,000 words.
struct Book {
  bench::Workspace workspace{"layout"};
  std::string book_id;

  // The project and the book are made through the commands first, because the chapters inserted
  // below refer to the book's id. The 440 rows then go in directly, in one transaction instead of
  // one commit per row.
  Book() {
    std::string project = bench::call("create_project", {{"title", "Big"}, {"genres", qt::Json::array()}})["id"];
    book_id = bench::call("create_book", {{"projectId", project}, {"title", "The Long Book"}})["id"];
    sqlite3* db = workspace.raw;
    bench::raw_exec(db, "BEGIN");
    sqlite3_stmt *chapter = nullptr, *scene = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO chapters (id, book_id, title, sequence, created_at, updated_at) "
                       "VALUES (?, ?, ?, ?, 't', 't')",
                       -1, &chapter, nullptr);
    // The stored word_count is the literal 375, so it must change together with the count passed
    // to scene_html below.
    sqlite3_prepare_v2(db,
                       "INSERT INTO scenes (id, chapter_id, title, content, sequence, word_count, status, "
                       "created_at, updated_at) VALUES (?, ?, 'Scene', ?, ?, 375, 'draft', 't', 't')",
                       -1, &scene, nullptr);
    for (int c = 0; c < 40; ++c) {
      std::string chapter_id = "chapter-" + std::to_string(c);
      std::string title = "Chapter " + std::to_string(c + 1);
      // SQLITE_TRANSIENT makes SQLite take its own copy, so these strings may be rebuilt on each
      // pass without regard to the statement.
      sqlite3_bind_text(chapter, 1, chapter_id.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(chapter, 2, book_id.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(chapter, 3, title.c_str(), -1, SQLITE_TRANSIENT);
      // Sequences count from 0 and titles from 1: chapter-0 is "Chapter 1" with sequence 0.
      sqlite3_bind_int(chapter, 4, c);
      sqlite3_step(chapter);
      sqlite3_reset(chapter);
      for (int s = 0; s < 10; ++s) {
        std::string scene_id = chapter_id + "-scene-" + std::to_string(s);
        // The seed only matters modulo 10, so c * 10 drops out and the scene's number picks its
        // first word: scene 3 starts at "the" in each chapter.
        std::string html = scene_html(375, c * 10 + s);
        sqlite3_bind_text(scene, 1, scene_id.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(scene, 2, chapter_id.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(scene, 3, html.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(scene, 4, s);
        sqlite3_step(scene);
        sqlite3_reset(scene);
      }
    }
    sqlite3_finalize(chapter);
    sqlite3_finalize(scene);
    bench::raw_exec(db, "COMMIT");
  }
};

// Built on the first call and shared by the benchmarks below, so the 400 scenes are inserted once
// per process. The workspace is activated on every call and not only when built, since another
// benchmark may have activated its own in between.
Book& book() {
  static Book b;
  b.workspace.activate();
  return b;
}

// The command refuses a book with a NULL in a required column, so the baseline looks too.
void require(sqlite3_stmt* stmt, std::initializer_list<int> columns) {
  for (int column : columns) {
    if (sqlite3_column_type(stmt, column) == SQLITE_NULL) std::abort();
  }
}

// The id is kept apart from the written record because it is needed again, unescaped, to bind the
// scenes query.
struct RawChapter {
  std::string id;
  std::string record;  // its fields before "scenes", written
};

// The 42 SELECTs in one read transaction, writing the same reply text.
std::string export_data_raw(sqlite3* db, sqlite3_stmt* book_stmt, sqlite3_stmt* chapters_stmt,
                            sqlite3_stmt* scenes_stmt, const std::string& book_id) {
  using namespace bench::plain;
  // The transaction gives all the SELECTs the same snapshot: one for the book, one for its
  // chapters and one for the scenes of each of the 40 chapters, 42 in all. The members must be
  // written in the command's order, since the two replies are compared as text.
  bench::raw_exec(db, "BEGIN");
  std::string out = "{\"ok\":{";
  key(out, "book");
  sqlite3_bind_text(book_stmt, 1, book_id.c_str(), -1, SQLITE_STATIC);
  sqlite3_step(book_stmt);
  // The description in column 2 is not required.
  require(book_stmt, {0, 1});
  out += '{';
  key(out, "id");
  column_text(out, book_stmt, 0);
  out += ',';
  key(out, "title");
  column_text(out, book_stmt, 1);
  out += ',';
  key(out, "description");
  column_text(out, book_stmt, 2);
  out += "},";
  // Reset only after the columns are copied into out, because the reset invalidates the pointers
  // SQLite handed out.
  sqlite3_reset(book_stmt);
  std::vector<RawChapter> chapters;
  sqlite3_bind_text(chapters_stmt, 1, book_id.c_str(), -1, SQLITE_STATIC);
  // The chapters are read to the end before any scene is, so the chapter cursor is closed by the
  // time the scene queries run.
  while (sqlite3_step(chapters_stmt) == SQLITE_ROW) {
    require(chapters_stmt, {0, 1, 2});
    RawChapter chapter;
    // The require above has ruled out NULL here; building a std::string from a null pointer would
    // be undefined.
    chapter.id = reinterpret_cast<const char*>(sqlite3_column_text(chapters_stmt, 0));
    std::string& r = chapter.record;
    key(r, "id");
    column_text(r, chapters_stmt, 0);
    r += ',';
    key(r, "title");
    column_text(r, chapters_stmt, 1);
    r += ',';
    key(r, "sequence");
    integer(r, sqlite3_column_int64(chapters_stmt, 2));
    r += ',';
    key(r, "image_url");
    column_text(r, chapters_stmt, 3);
    // r refers into chapter, so it must not be used after this move.
    chapters.push_back(std::move(chapter));
  }
  sqlite3_reset(chapters_stmt);
  key(out, "chapters");
  out += '[';
  for (std::size_t c = 0; c < chapters.size(); ++c) {
    if (c > 0) out += ',';
    out += '{';
    out += chapters[c].record;
    out += ',';
    key(out, "scenes");
    out += '[';
    // The pointer stays valid without a copy because the chapters vector no longer changes, and
    // the statement is reset before the next id is bound.
    sqlite3_bind_text(scenes_stmt, 1, chapters[c].id.c_str(), -1, SQLITE_STATIC);
    // Tracks whether a comma is due. A chapter with no scenes skips the loop and gets an empty
    // array.
    bool first = true;
    while (sqlite3_step(scenes_stmt) == SQLITE_ROW) {
      // Column 2, the content, may be NULL and is not checked.
      require(scenes_stmt, {0, 1, 3, 4});
      if (!first) out += ',';
      first = false;
      out += '{';
      key(out, "id");
      column_text(out, scenes_stmt, 0);
      out += ',';
      key(out, "title");
      column_text(out, scenes_stmt, 1);
      out += ',';
      key(out, "content");
      column_text(out, scenes_stmt, 2);
      out += ',';
      key(out, "sequence");
      integer(out, sqlite3_column_int64(scenes_stmt, 3));
      out += ',';
      key(out, "word_count");
      integer(out, sqlite3_column_int64(scenes_stmt, 4));
      out += '}';
    }
    sqlite3_reset(scenes_stmt);
    // Closes the scenes array and then the chapter.
    out += "]}";
  }
  // Closes the chapters array, the object under "ok" and the whole reply.
  out += "]}}";
  bench::raw_exec(db, "COMMIT");
  return out;
}

void BM_GetExportDataVsRawSql(benchmark::State& state) {
  Book& b = book();
  sqlite3* db = b.workspace.raw;
  sqlite3_stmt *book_stmt = nullptr, *chapters_stmt = nullptr, *scenes_stmt = nullptr;
  sqlite3_prepare_v2(db, "SELECT id, title, description FROM books WHERE id = ?", -1, &book_stmt, nullptr);
  // Rows with equal sequence are ordered by rowid. Without that tie-break their order would be
  // unspecified, and the comparison of the two texts could fail on equal data.
  sqlite3_prepare_v2(db,
                     "SELECT id, title, sequence, image_url FROM chapters WHERE book_id = ? "
                     "ORDER BY sequence, rowid",
                     -1, &chapters_stmt, nullptr);
  sqlite3_prepare_v2(db,
                     "SELECT id, title, content, sequence, word_count FROM scenes WHERE chapter_id = ? "
                     "ORDER BY sequence, rowid",
                     -1, &scenes_stmt, nullptr);
  qt::Json args = {{"bookId", b.book_id}};
  std::string ours;
  std::string baseline;
  bench::compare(
      state, "get_export_data (150,000 words)", [&] { ours = bench::reply_text("get_export_data", args); },
      [&] { baseline = export_data_raw(db, book_stmt, chapters_stmt, scenes_stmt, b.book_id); }, 41, 0);
  // Checks the last reply of each side, so the ratio stands for the same output and not for a
  // shortcut in the baseline.
  bench::expect_same("get_export_data", ours, baseline);
  sqlite3_finalize(book_stmt);
  sqlite3_finalize(chapters_stmt);
  sqlite3_finalize(scenes_stmt);
}
// One iteration is enough because bench::compare runs its own rounds inside it, and the time
// reported is set by hand instead of measured around the loop.
BENCHMARK(BM_GetExportDataVsRawSql)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The interface's default layout: 84 members.
const char* kFullLayout = R"({
  "pageWidth": 6, "pageHeight": 9, "marginTop": 0.75, "marginBottom": 0.75, "marginInner": 0.875,
  "marginOuter": 0.625, "bindingGutter": 0.125, "fontFamily": "Georgia", "fontSize": 11, "lineHeight": 1.5,
  "textAlign": "justify", "chapterStart": "right", "showPageNumbers": true, "pageNumberPosition": "bottom-center",
  "pageNumberFontSize": 9, "pageNumberFontFamily": "", "showRunningHeaders": true, "runningHeaderFontSize": 8,
  "runningHeaderFontFamily": "", "chapterHeaderImagePosition": "above-title", "chapterHeaderImageMaxHeight": 2,
  "chapterHeaderOrnament": "none", "chapterHeaderOrnamentImageUrl": null, "chapterHeaderOrnamentAlign": "center",
  "chapterHeaderFontSize": 18, "chapterHeaderFontFamily": "Georgia", "chapterHeaderBold": true,
  "chapterHeaderUnderline": false, "chapterHeaderStrikethrough": false, "showChapterLabel": false,
  "showChapterTitleLine": true, "chapterHeaderOwnPage": true, "chapterHeaderSpaceTop": 2.5,
  "chapterHeaderSpaceBottom": 0.5, "chapterHeaderMarginLeft": 0, "chapterHeaderMarginRight": 0,
  "sectionSeparator": "asterism", "sectionSeparatorImageUrl": null, "sectionSeparatorHeight": 0.3,
  "sectionSeparatorSpacing": 0.2, "sceneStartsNewPage": true, "paperColor": "white", "showDropCap": false,
  "dropCapLines": 3, "firstLineSmallCaps": false, "authorName": "A. N. Author", "showHalfTitle": true,
  "showTitlePage": true, "showCopyrightPage": true, "copyrightText": "", "showDedicationPage": true,
  "dedicationText": "<p>For everyone who waited.</p>", "showEpigraphPage": false, "epigraphText": "",
  "epigraphAttribution": "", "showForewordPage": false, "forewordText": "", "showPrefacePage": false,
  "prefaceText": "", "showIntroductionPage": false, "introductionText": "", "showTableOfContents": true,
  "showAboutAuthor": true, "aboutAuthorText": "<p>The author lives by the sea and writes in the mornings.</p>",
  "showAlsoBy": false, "alsoByText": "", "showAcknowledgmentsPage": false, "acknowledgmentsText": "",
  "showAfterwordPage": false, "afterwordText": "", "showGlossaryPage": false, "glossaryText": "",
  "showCover": true, "coverImageUrl": "asset://localhost/%2Fhome%2Fa%2Fuploads%2Fcover.png",
  "frontMatterOrder": ["cover", "half-title", "title-page", "copyright", "epigraph", "dedication", "toc",
                       "foreword", "preface", "introduction"],
  "backMatterOrder": ["afterword", "acknowledgments", "glossary", "about-author", "also-by"],
  "matterOutputFlags": {"dedication": "print-only"},
  "chapterOverrides": {"chapter-0": {"hidePageNumbers": true, "excludeFromTOC": true}},
  "endnotePlacement": "chapter-end", "calloutBorderColor": "#2D2A26", "calloutBorderWidth": 1,
  "calloutBackgroundColor": "transparent", "calloutBorderRadius": 4, "calloutPadding": 12
})";

void BM_SaveBookLayoutSettingsVsRawSql(benchmark::State& state) {
  Book& b = book();
  sqlite3* db = b.workspace.raw;
  qt::Json layout = qt::Json::parse(kFullLayout);
  // size() counts only the outermost members, so an object such as matterOutputFlags counts as one
  // whatever it holds.
  if (layout.size() != 84) state.SkipWithError("the layout does not have 84 members");
  std::string cover = layout["coverImageUrl"];
  qt::Json args = {{"bookId", b.book_id}, {"layoutSettings", layout}, {"coverImageUrl", cover}};
  sqlite3_stmt* upsert = nullptr;
  // The first save inserts the book's row and later ones overwrite it through the conflict on
  // book_id. The table therefore doesn't grow with the rounds, and both sides write to the same
  // row.
  sqlite3_prepare_v2(db,
                     "INSERT INTO book_layout_settings (book_id, layout_settings, cover_image_url, updated_at) "
                     "VALUES (?, ?, ?, ?) ON CONFLICT(book_id) DO UPDATE SET "
                     "layout_settings = excluded.layout_settings, cover_image_url = excluded.cover_image_url, "
                     "updated_at = excluded.updated_at",
                     -1, &upsert, nullptr);
  auto raw_save = [&] {
    // The same stored text, built the direct way: a key-sorted JSON value dumped compactly.
    std::string text = nlohmann::json(layout).dump();
    sqlite3_bind_text(upsert, 1, b.book_id.c_str(), -1, SQLITE_STATIC);
    // The length is passed, so SQLite needn't search for the end. text lives until the lambda
    // returns, after the reset.
    sqlite3_bind_text(upsert, 2, text.c_str(), static_cast<int>(text.size()), SQLITE_STATIC);
    sqlite3_bind_text(upsert, 3, cover.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(upsert, 4, "2026-01-01T00:00:00.000000Z", -1, SQLITE_STATIC);
    // No transaction is open here, so the step commits the upsert by itself and its time includes
    // the commit.
    sqlite3_step(upsert);
    sqlite3_reset(upsert);
  };
  bench::compare(
      state, "save_book_layout_settings (84 members)", [&] { bench::call("save_book_layout_settings", args); },
      raw_save, 201, 0);
  sqlite3_finalize(upsert);
}
BENCHMARK(BM_SaveBookLayoutSettingsVsRawSql)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);

}  // namespace
