// get_export_data: a whole book in reading order through the dispatch table.
#include <string>
#include <vector>

#include "scenes_fixture.h"

namespace qt::testing {
namespace {

// Puts chapters and scenes in with plain SQL, so that a test can choose ids, equal or negative
// sequences and NULLs directly. The export is then read through the command.
class ExportDataTest : public SceneWorkspace {
 protected:
  void chapter(const std::string& id, const std::string& book, const std::string& sequence,
               const std::string& image = "NULL") {
    exec("INSERT INTO chapters (id, book_id, title, sequence, image_url, created_at, updated_at) VALUES ('" + id +
         "', '" + book + "', 'Title " + id + "', " + sequence + ", " + image + ", 't', 't')");
  }
  // The content, sequence and words are SQL fragments as well. Each scene is stored as archived,
  // so the tests also show that the export does not leave such scenes out.
  void scene(const std::string& id, const std::string& chapter_id, const std::string& sequence,
             const std::string& content = "NULL", const std::string& words = "0") {
    exec(
        "INSERT INTO scenes (id, chapter_id, title, content, sequence, word_count, status, created_at, updated_at) "
        "VALUES ('" +
        id + "', '" + chapter_id + "', 'Scene " + id + "', " + content + ", " + sequence + ", " + words +
        ", 'archived', 't', 't')");
  }
  // "chapter:scene,scene chapter:..." in reply order.
  static std::string outline(const Json& data) {
    std::string out;
    for (const Json& c : data["chapters"]) {
      if (!out.empty()) out += " ";
      out += c["id"].get<std::string>() + ":";
      std::string scenes;
      for (const Json& s : c["scenes"]) scenes += (scenes.empty() ? "" : ",") + s["id"].get<std::string>();
      out += scenes;
    }
    return out;
  }
  Json export_of(const std::string& book) { return ok("get_export_data", {{"bookId", book}}); }
};

TEST_F(ExportDataTest, ABookInReadingOrderWithItsRecordsInKeyOrder) {
  std::string book = add_book(project_id, "Tides");
  exec("UPDATE books SET description = 'A sea story' WHERE id = '" + book + "'");
  // Chapters and scenes go in out of order, so an export that followed insertion order instead of
  // the sequence would fail the outline below.
  chapter("c2", book, "2");
  chapter("c0", book, "0", "'asset://localhost/c0.png'");
  chapter("c1", book, "1");
  scene("s01", "c0", "1", "'<p>second</p>'", "1");
  scene("s00", "c0", "0", "'first words here'", "3");
  // A negative sequence is exported as it stands.
  scene("s20", "c2", "-1");
  scene("elsewhere", chapter_id, "0");  // another book's chapter

  Json data = export_of(book);
  // Chapter c1 has no scenes and still has to be listed. The scene in the other book's chapter
  // must not show up.
  EXPECT_EQ(outline(data), "c0:s00,s01 c1: c2:s20");
  EXPECT_EQ(keys_of(data), (std::vector<std::string>{"book", "chapters"}));
  EXPECT_EQ(data["book"], (Json{{"id", book}, {"title", "Tides"}, {"description", "A sea story"}}));
  EXPECT_EQ(keys_of(data["book"]), (std::vector<std::string>{"id", "title", "description"}));
  const Json& first = data["chapters"][0];
  EXPECT_EQ(keys_of(first), (std::vector<std::string>{"id", "title", "sequence", "image_url", "scenes"}));
  EXPECT_EQ(first["title"], "Title c0");
  EXPECT_EQ(first["sequence"], 0);
  EXPECT_EQ(first["image_url"], "asset://localhost/c0.png");
  EXPECT_EQ(data["chapters"][1]["image_url"], nullptr);
  EXPECT_EQ(
      first["scenes"][0],
      (Json{
          {"id", "s00"}, {"title", "Scene s00"}, {"content", "first words here"}, {"sequence", 0}, {"word_count", 3}}));
  EXPECT_EQ(keys_of(first["scenes"][0]),
            (std::vector<std::string>{"id", "title", "content", "sequence", "word_count"}));
  EXPECT_EQ(data["chapters"][2]["scenes"][0]["content"], nullptr);
  EXPECT_EQ(data["chapters"][2]["scenes"][0]["sequence"], -1);
}

TEST_F(ExportDataTest, EmptyBooksNullsAndEqualSequences) {
  std::string empty = add_book(project_id, "Empty");
  // A book without chapters is a success with an empty list, not null and not an error.
  EXPECT_EQ(export_of(empty), (Json{{"book", {{"id", empty}, {"title", "Empty"}, {"description", nullptr}}},
                                    {"chapters", Json::array()}}));

  std::string book = add_book(project_id, "Ties");
  chapter("late", book, "5");
  chapter("tie-a", book, "1");
  chapter("first", book, "0");
  chapter("tie-b", book, "1");
  std::string order = outline(export_of(book));
  // Two chapters share sequence 1 and their order is not fixed, so both outcomes pass. The
  // chapters at 0 and 5 have to stay at the ends.
  EXPECT_TRUE(order == "first: tie-a: tie-b: late:" || order == "first: tie-b: tie-a: late:") << order;
}

TEST_F(ExportDataTest, UnknownBookAndNullRequiredColumnsFailWhole) {
  // An unknown id is an error of its own, unlike the empty book above.
  EXPECT_EQ(err("get_export_data", {{"bookId", "no-such-book"}}), kMissingRow);
  EXPECT_EQ(err("get_export_data", Json::object()),
            "invalid args `bookId` for command `get_export_data`: command get_export_data missing required key bookId");

  struct NullCase {
    const char* sql;
    const char* column;
  };
  // Each statement damages one required column in c1 or its scene, while c0 and s1 stay whole, so
  // the export has to fail altogether instead of returning the good chapter. The last case removes
  // s2 first, so that no scene refers to c1 when its id becomes NULL.
  const NullCase cases[] = {
      {"UPDATE chapters SET sequence = NULL WHERE id = 'c1'", "sequence"},
      {"UPDATE scenes SET sequence = NULL WHERE id = 's2'", "sequence"},
      {"UPDATE scenes SET word_count = NULL WHERE id = 's2'", "word_count"},
      {"DELETE FROM scenes WHERE id = 's2'; UPDATE chapters SET id = NULL WHERE id = 'c1'", "id"},
  };
  for (const NullCase& c : cases) {
    std::string book = add_book(project_id, "Broken");
    // The ids are reused in each round under a new book, so the rows of the round before have to
    // go first. Scenes go before chapters, which leaves no scene pointing at a missing chapter in
    // between.
    exec("DELETE FROM scenes WHERE id IN ('s1', 's2')");
    exec("DELETE FROM chapters WHERE id IN ('c0', 'c1')");
    chapter("c0", book, "0");
    chapter("c1", book, "1");
    scene("s1", "c0", "0", "'ok'", "1");
    scene("s2", "c1", "0", "'ok'", "1");
    exec(c.sql);
    // The error names the bare column without its table, so a chapter and a scene lacking their
    // sequence give the same text.
    EXPECT_EQ(err("get_export_data", {{"bookId", book}}),
              std::string("error occurred while decoding column \"") + c.column + "\": unexpected null")
        << c.sql;
  }
}

}  // namespace
}  // namespace qt::testing
