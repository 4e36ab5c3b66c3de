/*
 * Turns rows of raw sqlite3 statements into JSON text, driven by tables instead of one function
 * per entity. A Record lists the fields of one kind of row, and write_rows looks up each field's
 * column by name, then has write_value render the cell by the field's Kind. RawRead owns a
 * prepared statement and pairs it with a Record; append_rows binds the id and calls write_rows,
 * while rows and first build on append_rows. The SQL texts must name their result columns as the
 * Records do, since that name is the only link between the two. The Records, the SQL texts and
 * kCanvasLists are constants shared by all reads.
 */
#include "records.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "plain_json.h"

namespace bench {
namespace {

// Renders one cell of the current row as the field's Kind asks. The switch has no default and each
// of the eight kinds returns from its own case, so a new Kind needs a case here.
void write_value(std::string& out, sqlite3_stmt* stmt, int column, const Field& field) {
  // The type is asked before any text is fetched, because sqlite3 may convert the cell in place
  // and its type is then no longer defined.
  bool null = sqlite3_column_type(stmt, column) == SQLITE_NULL;
  // Called only from the text kinds and only when they need it, so numbers are never converted to
  // text.
  auto text = [&] {
    // The text is fetched before its length: sqlite3_column_bytes then counts the UTF-8 form just
    // made. The view points into sqlite3's own memory and is good only until the next step, reset
    // or conversion of this cell, so it is written out at once.
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    // Guards against building a view from a null pointer; the cell then counts as empty text.
    return bytes == nullptr ? std::string_view()
                            : std::string_view(bytes, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)));
  };
  switch (field.kind) {
    case Kind::kText:
      return plain::string(out, null ? std::string_view() : text());
    case Kind::kNullableText:
      // Both arms must have type void to share one conditional, hence the cast around the append.
      return null ? void(out += "null") : plain::string(out, text());
    case Kind::kInteger:
      // No null test is needed, as sqlite3_column_int64 itself gives 0 for NULL. The nullable kind
      // below has to test, or a missing number would come out as 0.
      return plain::integer(out, sqlite3_column_int64(stmt, column));
    case Kind::kNullableInteger:
      return null ? void(out += "null") : plain::integer(out, sqlite3_column_int64(stmt, column));
    case Kind::kReal:
      // NULL becomes 0.0 through sqlite3's own conversion.
      return plain::real(out, sqlite3_column_double(stmt, column));
    case Kind::kFlag:
      // Any nonzero integer is true, so 2 gives true, while 0 and NULL give false.
      out += !null && sqlite3_column_int64(stmt, column) != 0 ? "true" : "false";
      return;
    case Kind::kTextOr:
      // The fallback goes through the same string writer as stored text, so it is quoted too. A
      // kTextOr field must have a fallback, since a string_view cannot be made from a null
      // pointer.
      return plain::string(out, null ? std::string_view(field.fallback) : text());
    case Kind::kTextList:
      if (null) {
        out += "[]";
        return;
      }
      return plain::text_list(out, text());
  }
}

}  // namespace

// Each entry gives the JSON key, then the result column, then the kind. The order here is the
// order of keys in the reply, whatever order the SELECT uses. genres is kTextOr and not kTextList,
// so the stored list goes out as one quoted string, and NULL gives "genres":"[]" with the quotes
// around the brackets. The extern declarations in records.h are what make these const objects
// visible to other sources.
const Record kProjectRecord{{"id", "id", Kind::kText},
                            {"title", "title", Kind::kText},
                            {"genres", "genres", Kind::kTextOr, "[]"},
                            {"premise", "premise", Kind::kNullableText},
                            {"status", "status", Kind::kText},
                            {"total_words", "total_words", Kind::kInteger},
                            {"target_word_count", "target_word_count", Kind::kNullableInteger},
                            {"created_at", "created_at", Kind::kText},
                            {"updated_at", "updated_at", Kind::kText}};
const Record kBookRecord{{"id", "id", Kind::kText},
                         {"project_id", "project_id", Kind::kText},
                         {"title", "title", Kind::kText},
                         {"description", "description", Kind::kNullableText},
                         {"sequence", "sequence", Kind::kInteger},
                         {"image_url", "image_url", Kind::kNullableText},
                         {"created_at", "created_at", Kind::kText},
                         {"updated_at", "updated_at", Kind::kText}};
// book_title is filled from an alias in the joined query, b.title AS book_title, so a SELECT for
// this record needs that join.
const Record kChapterRecord{{"id", "id", Kind::kText},
                            {"book_id", "book_id", Kind::kText},
                            {"title", "title", Kind::kText},
                            {"summary", "summary", Kind::kNullableText},
                            {"sequence", "sequence", Kind::kInteger},
                            {"image_url", "image_url", Kind::kNullableText},
                            {"book_title", "book_title", Kind::kNullableText},
                            {"created_at", "created_at", Kind::kText},
                            {"updated_at", "updated_at", Kind::kText}};
// chapter_title, book_title and book_id come from the joins in QT_BENCH_SCENE_QUERY, under exactly
// these aliases.
const Record kSceneRecord{{"id", "id", Kind::kText},
                          {"chapter_id", "chapter_id", Kind::kText},
                          {"title", "title", Kind::kText},
                          {"content", "content", Kind::kNullableText},
                          {"sequence", "sequence", Kind::kInteger},
                          {"pov_character_id", "pov_character_id", Kind::kNullableText},
                          {"time_of_day", "time_of_day", Kind::kNullableText},
                          {"mood", "mood", Kind::kNullableText},
                          {"word_count", "word_count", Kind::kInteger},
                          {"status", "status", Kind::kText},
                          {"image_url", "image_url", Kind::kNullableText},
                          {"ai_summary", "ai_summary", Kind::kNullableText},
                          {"chapter_title", "chapter_title", Kind::kNullableText},
                          {"book_title", "book_title", Kind::kNullableText},
                          {"book_id", "book_id", Kind::kNullableText},
                          {"created_at", "created_at", Kind::kText},
                          {"updated_at", "updated_at", Kind::kText}};
// traits is written as a real JSON array, unlike a project's genres.
const Record kCharacterRecord{{"id", "id", Kind::kText},
                              {"project_id", "project_id", Kind::kText},
                              {"name", "name", Kind::kText},
                              {"role", "role", Kind::kText},
                              {"description", "description", Kind::kNullableText},
                              {"appearance", "appearance", Kind::kNullableText},
                              {"traits", "traits", Kind::kTextList},
                              {"backstory", "backstory", Kind::kNullableText},
                              {"avatar_url", "avatar_url", Kind::kNullableText},
                              {"created_at", "created_at", Kind::kText},
                              {"updated_at", "updated_at", Kind::kText}};
const Record kPlaceRecord{{"id", "id", Kind::kText},
                          {"project_id", "project_id", Kind::kText},
                          {"name", "name", Kind::kText},
                          {"description", "description", Kind::kNullableText},
                          {"atmosphere", "atmosphere", Kind::kNullableText},
                          {"image_url", "image_url", Kind::kNullableText},
                          {"created_at", "created_at", Kind::kText},
                          {"updated_at", "updated_at", Kind::kText}};
// A note without a colour is answered as "yellow", a frame below as "teal"; the default belongs to
// the record and not to the kind.
const Record kNoteRecord{{"id", "id", Kind::kText},
                         {"project_id", "project_id", Kind::kText},
                         {"title", "title", Kind::kText},
                         {"content", "content", Kind::kText},
                         {"tags", "tags", Kind::kTextList},
                         {"color", "color", Kind::kTextOr, "yellow"},
                         {"created_at", "created_at", Kind::kText},
                         {"updated_at", "updated_at", Kind::kText}};
const Record kFrameRecord{{"id", "id", Kind::kText},
                          {"project_id", "project_id", Kind::kText},
                          {"title", "title", Kind::kText},
                          {"color", "color", Kind::kTextOr, "teal"},
                          {"created_at", "created_at", Kind::kText},
                          {"updated_at", "updated_at", Kind::kText}};
// The canvas list keeps only rows whose view_mode equals 'default', which drops NULL as well, so
// the fallback matters only to a query without that filter.
const Record kPositionRecord{{"id", "id", Kind::kText},
                             {"project_id", "project_id", Kind::kText},
                             {"entity_type", "entity_type", Kind::kText},
                             {"entity_id", "entity_id", Kind::kText},
                             {"x", "x", Kind::kReal},
                             {"y", "y", Kind::kReal},
                             {"width", "width", Kind::kReal},
                             {"height", "height", Kind::kReal},
                             {"collapsed", "collapsed", Kind::kFlag},
                             {"view_mode", "view_mode", Kind::kTextOr, "default"}};
const Record kConnectionRecord{{"id", "id", Kind::kText},
                               {"project_id", "project_id", Kind::kText},
                               {"from_type", "from_type", Kind::kText},
                               {"from_id", "from_id", Kind::kText},
                               {"to_type", "to_type", Kind::kText},
                               {"to_id", "to_id", Kind::kText},
                               {"connection_type", "connection_type", Kind::kTextOr, "scene_to_scene"},
                               {"label", "label", Kind::kNullableText},
                               {"source_handle", "source_handle", Kind::kNullableText},
                               {"target_handle", "target_handle", Kind::kNullableText}};
const Record kSceneCharacterRecord{{"scene_id", "scene_id", Kind::kText},
                                   {"character_id", "character_id", Kind::kText}};
const Record kScenePlaceRecord{{"scene_id", "scene_id", Kind::kText}, {"place_id", "place_id", Kind::kText}};
// Here the book and chapter titles are kText, so a NULL would be written as "", where the scene
// record writes null.
const Record kPerspectiveRecord{{"id", "id", Kind::kText},
                                {"scene_id", "scene_id", Kind::kText},
                                {"book_id", "book_id", Kind::kText},
                                {"chapter_id", "chapter_id", Kind::kText},
                                {"title", "title", Kind::kNullableText},
                                {"ai_summary", "ai_summary", Kind::kNullableText},
                                {"pov_character_id", "pov_character_id", Kind::kNullableText},
                                {"time_of_day", "time_of_day", Kind::kNullableText},
                                {"mood", "mood", Kind::kNullableText},
                                {"status", "status", Kind::kText},
                                {"sequence", "sequence", Kind::kInteger},
                                {"word_count", "word_count", Kind::kInteger},
                                {"book_title", "book_title", Kind::kText},
                                {"chapter_title", "chapter_title", Kind::kText},
                                {"created_at", "created_at", Kind::kText},
                                {"updated_at", "updated_at", Kind::kText}};
const Record kPerspectiveCharacterRecord{{"perspective_id", "perspective_id", Kind::kText},
                                         {"character_id", "character_id", Kind::kText}};
const Record kPerspectivePlaceRecord{{"perspective_id", "perspective_id", Kind::kText},
                                     {"place_id", "place_id", Kind::kText}};

// A macro, so that the compiler can join it with the literals that follow it. It ends right after
// b.id, so each use has to start its own text with a space or a newline. The inner joins leave out
// a scene that has no chapter or book.
#define QT_BENCH_SCENE_QUERY                                                       \
  "SELECT s.*, c.title AS chapter_title, b.title AS book_title, b.id AS book_id\n" \
  "FROM scenes s\n"                                                                \
  "JOIN chapters c ON s.chapter_id = c.id\n"                                       \
  "JOIN books b ON c.book_id = b.id"

// The LEFT JOIN with COALESCE keeps a project that has no stored total and gives it 0. rowid
// settles the order of projects with the same updated_at, so the text is the same from run to run.
const char* const kListProjectsSql =
    "SELECT p.id, p.title, p.genres, p.premise, p.status, p.target_word_count, p.created_at, p.updated_at,\n"
    "       COALESCE(t.total_words, 0) AS total_words\n"
    "FROM projects p LEFT JOIN project_word_totals t ON t.project_id = p.id\n"
    "WHERE p.deleted_at IS NULL ORDER BY p.updated_at DESC, p.rowid DESC";
// The same list summing every scene's count, as it was read before the stored totals.
const char* const kSummedProjectsSql =
    "SELECT p.id, p.title, p.genres, p.premise, p.status, p.target_word_count, p.created_at, p.updated_at,\n"
    "       COALESCE((SELECT SUM(s.word_count)\n"
    "                 FROM scenes s\n"
    "                 JOIN chapters c ON s.chapter_id = c.id\n"
    "                 JOIN books b ON c.book_id = b.id\n"
    "                 WHERE b.project_id = p.id), 0) AS total_words\n"
    "FROM projects p WHERE p.deleted_at IS NULL ORDER BY p.updated_at DESC, p.rowid DESC";
const char* const kChapterScenesSql =
    QT_BENCH_SCENE_QUERY " WHERE s.chapter_id = ? ORDER BY s.sequence ASC, s.rowid ASC";
// Sorts by book, then chapter, then scene, so the scenes come in reading order. The canvas list of
// scenes uses the same joins but sorts by the scene's own sequence alone.
const char* const kProjectScenesSql =
    QT_BENCH_SCENE_QUERY "\nWHERE b.project_id = ?\nORDER BY b.sequence, c.sequence, s.sequence, s.rowid";

// Several lists use SELECT *, which works because columns are matched by name and those not in the
// record are ignored. positions is the one list without ORDER BY, so its rows come in the order
// sqlite3 visits them. The scene link lists reach the project through scene, chapter and book, the
// perspective ones through the perspective's own book_id.
const std::vector<CanvasList> kCanvasLists{
    {"books", "SELECT * FROM books WHERE project_id = ? ORDER BY sequence, rowid", &kBookRecord},
    {"chapters",
     "SELECT c.id, c.book_id, c.title, c.summary, c.sequence, c.image_url, b.title AS book_title, c.created_at, "
     "c.updated_at FROM chapters c JOIN books b ON c.book_id = b.id WHERE b.project_id = ? ORDER BY c.sequence, "
     "c.rowid",
     &kChapterRecord},
    {"scenes", QT_BENCH_SCENE_QUERY "\nWHERE b.project_id = ?\nORDER BY s.sequence, s.rowid", &kSceneRecord},
    {"characters", "SELECT * FROM characters WHERE project_id = ? ORDER BY name, rowid", &kCharacterRecord},
    {"places", "SELECT * FROM places WHERE project_id = ? ORDER BY name, rowid", &kPlaceRecord},
    {"notes", "SELECT * FROM notes WHERE project_id = ? ORDER BY rowid", &kNoteRecord},
    {"frames", "SELECT * FROM frames WHERE project_id = ? ORDER BY rowid", &kFrameRecord},
    {"positions", "SELECT * FROM canvas_positions WHERE project_id = ? AND view_mode = 'default'", &kPositionRecord},
    {"connections", "SELECT * FROM canvas_connections WHERE project_id = ? ORDER BY rowid", &kConnectionRecord},
    {"scene_characters",
     "SELECT sc.* FROM scene_characters sc JOIN scenes s ON sc.scene_id = s.id JOIN chapters c ON s.chapter_id = "
     "c.id JOIN books b ON c.book_id = b.id WHERE b.project_id = ? ORDER BY sc.rowid",
     &kSceneCharacterRecord},
    {"scene_places",
     "SELECT sp.* FROM scene_places sp JOIN scenes s ON sp.scene_id = s.id JOIN chapters c ON s.chapter_id = c.id "
     "JOIN books b ON c.book_id = b.id WHERE b.project_id = ? ORDER BY sp.rowid",
     &kScenePlaceRecord},
    {"perspectives",
     "SELECT p.id, p.scene_id, p.book_id, p.chapter_id, p.title, p.ai_summary, p.pov_character_id, p.time_of_day, "
     "p.mood, p.status, p.sequence, p.word_count, p.created_at, p.updated_at, b.title AS book_title, "
     "c.title AS chapter_title FROM scene_perspectives p JOIN books b ON p.book_id = b.id "
     "JOIN chapters c ON p.chapter_id = c.id WHERE b.project_id = ? ORDER BY p.sequence, p.rowid",
     &kPerspectiveRecord},
    {"perspective_characters",
     "SELECT pc.* FROM perspective_characters pc JOIN scene_perspectives p ON pc.perspective_id = p.id "
     "JOIN books b ON p.book_id = b.id WHERE b.project_id = ? ORDER BY pc.rowid",
     &kPerspectiveCharacterRecord},
    {"perspective_places",
     "SELECT pp.* FROM perspective_places pp JOIN scene_perspectives p ON pp.perspective_id = p.id "
     "JOIN books b ON p.book_id = b.id WHERE b.project_id = ? ORDER BY pp.rowid",
     &kPerspectivePlaceRecord},
};

// Resolves names to positions before the first step, so the rows themselves need no name lookups.
// For kListProjectsSql with kProjectRecord the positions are 0, 1, 2, 3, 4, 8, 5, 6, 7:
// total_words is selected last but written sixth.
void write_rows(std::string& out, sqlite3_stmt* stmt, const Record& record) {
  // Column positions by name, found once per read as the command's cache does.
  std::vector<int> columns;
  columns.reserve(record.size());
  int count = sqlite3_column_count(stmt);
  for (const Field& field : record) {
    int found = -1;
    // Stops at the first match, so if two result columns share a name the left one is used.
    for (int i = 0; i < count && found < 0; ++i) {
      if (std::string_view(sqlite3_column_name(stmt, i)) == field.column) found = i;
    }
    columns.push_back(found);
  }
  out += '[';
  // The comma goes before each row but the first, so no rows give [] and two rows give
  // [{...},{...}].
  bool first = true;
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    if (!first) out += ',';
    first = false;
    out += '{';
    for (std::size_t i = 0; i < record.size(); ++i) {
      if (i > 0) out += ',';
      plain::key(out, record[i].key);
      write_value(out, stmt, columns[i], record[i]);
    }
    out += '}';
  }
  out += ']';
  // Makes the statement ready to run again; sqlite3 refuses to bind a new id to one that is still
  // part-way through its rows.
  sqlite3_reset(stmt);
}

// Keeps a reference to the record, not a copy, so the record must outlive this object, as the
// global ones do. Only the first statement in sql is compiled.
RawRead::RawRead(sqlite3* db, const std::string& sql, const Record& record) : stmt(nullptr), record(record) {
  // A failed prepare prints the error with its SQL and ends the process, so no RawRead is left
  // with a statement that did not compile.
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "%s\n%s\n", sqlite3_errmsg(db), sql.c_str());
    std::abort();
  }
}

// Has to run before the connection is closed, as sqlite3_close refuses while a statement is still
// open.
RawRead::~RawRead() { sqlite3_finalize(stmt); }

void RawRead::append_rows(std::string& out, const std::string* id) {
  // SQLITE_STATIC makes sqlite3 use the caller's bytes without a copy, so the string must stay
  // unchanged until the rows are read, which happens before this method returns. A reset does not
  // clear bindings, so a statement with a parameter needs an id on each call.
  if (id != nullptr) sqlite3_bind_text(stmt, 1, id->data(), static_cast<int>(id->size()), SQLITE_STATIC);
  write_rows(out, stmt, record);
}

std::string RawRead::rows(const std::string* id) {
  std::string out;
  append_rows(out, id);
  return out;
}

// Cuts the outer brackets off the array text: [{"id":"a"}] has 12 characters, and the 10 from
// position 1 are {"id":"a"}. No row gives [] and so an empty string, and two rows would give two
// objects with a comma between them.
std::string RawRead::first(const std::string* id) {
  std::string list = rows(id);
  return list.substr(1, list.size() - 2);
}

// The value must already be JSON text, as it is put in without quoting or escaping.
std::string ok_text(std::string_view value) {
  std::string out;
  // Seven is the wrapper's length, six characters before the value and one after, so the string is
  // allocated at most once; [] becomes the nine characters of {"ok":[]}.
  out.reserve(value.size() + 7);
  out += "{\"ok\":";
  out += value;
  out += '}';
  return out;
}

}  // namespace bench
