/*
 * Drives the commands for projects, books and chapters through a test workspace and checks both
 * the JSON replies and the rows they leave in the database. Tests run a command by name through
 * ok, err or call, while exec and rows reach the tables directly to plant data or to read what a
 * reply does not show. The fixture adds a stepping clock for tests that compare timestamps, and
 * helpers that plant a scene with its dependent rows so that a deletion can be measured by
 * counting.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "lib/clock.h"
#include "workspace.h"

namespace qt::testing {
namespace {

// Holds no data of its own. The helpers join their arguments straight into SQL text, so ids passed
// to them must not contain a single quote.
class Manuscript : public Workspace {
 protected:
  // The clock override is set through a free function and would outlast the test object, so it is
  // lifted here before the base class tears down and before another test starts.
  void TearDown() override {
    set_clock_for_tests(nullptr);
    Workspace::TearDown();
  }

  // Steps the clock one second per call, so timestamps differ predictably.
  void tick_clock() {
    auto start = std::chrono::system_clock::time_point(std::chrono::seconds(1'800'000'000));
    // The count sits behind a shared pointer because the function object may be copied: copies
    // then advance one count, where a plain captured int would be counted separately in each. The
    // increment is postfix, so the first reading is the start itself and the third is two seconds
    // later.
    auto counter = std::make_shared<int>(0);
    set_clock_for_tests([start, counter] { return start + std::chrono::seconds((*counter)++); });
  }

  // Names come back in the order the record yields them, so comparing with a list checks the order
  // of fields as well as their presence.
  std::vector<std::string> keys(const Json& record) {
    std::vector<std::string> names;
    for (auto it = record.begin(); it != record.end(); ++it) names.push_back(it.key());
    return names;
  }

  // Writes the row directly, past create_scene, so the stored word_count is exactly the number
  // given and no content has to match it.
  void add_scene(const std::string& id, const std::string& chapter, int words) {
    exec("INSERT INTO scenes (id, chapter_id, title, word_count, created_at, updated_at) VALUES ('" + id + "', '" +
         chapter + "', 'S', " + std::to_string(words) + ", 't', 't')");
  }

  // Scene links, revisions, perspectives with links, layout rows: everything that hangs on a scene or book.
  void hang_everything_on(const std::string& project, const std::string& book, const std::string& scene) {
    // The character and the place come first because the link rows below refer to them. Ids are
    // built from the scene id, so scene "gone" gets ch-gone, pl-gone, rev-gone, pe-gone and
    // br-gone, and hanging rows on a second scene does not collide with the first.
    exec("INSERT INTO characters (id, project_id, name, created_at, updated_at) VALUES ('ch-" + scene + "', '" +
         project + "', 'N', 't', 't')");
    exec("INSERT INTO places (id, project_id, name, created_at, updated_at) VALUES ('pl-" + scene + "', '" + project +
         "', 'P', 't', 't')");
    exec("INSERT INTO scene_characters VALUES ('" + scene + "', 'ch-" + scene + "')");
    exec("INSERT INTO scene_places VALUES ('" + scene + "', 'pl-" + scene + "')");
    exec("INSERT INTO scene_revisions (id, scene_id, created_at) VALUES ('rev-" + scene + "', '" + scene + "', 't')");
    // Book 'x' and chapter 'y' name no real rows, so when this perspective disappears it must be
    // by way of its scene and not through the book or chapter it names.
    exec("INSERT INTO scene_perspectives (id, scene_id, book_id, chapter_id, created_at, updated_at) VALUES ('pe-" +
         scene + "', '" + scene + "', 'x', 'y', 't', 't')");
    exec("INSERT INTO perspective_characters VALUES ('pe-" + scene + "', 'ch-" + scene + "')");
    exec("INSERT INTO perspective_places VALUES ('pe-" + scene + "', 'pl-" + scene + "')");
    // Settings belong to the book rather than the scene, so a second scene of the same book would
    // meet the row already there; OR IGNORE lets that pass.
    exec("INSERT OR IGNORE INTO book_layout_settings (book_id, updated_at) VALUES ('" + book + "', 't')");
    exec("INSERT INTO book_revisions (id, book_id, name, created_at) VALUES ('br-" + scene + "', '" + book +
         "', 'R', 't')");
  }

  // Returns eleven counts in a single row, so one string comparison shows whether a deletion took
  // too much or too little, and the position of the differing number tells which table is
  // concerned.
  std::string dependents() {
    return rows(
        "SELECT (SELECT count(*) FROM scene_characters), (SELECT count(*) FROM scene_places), "
        "(SELECT count(*) FROM scene_revisions), (SELECT count(*) FROM scene_perspectives), "
        "(SELECT count(*) FROM perspective_characters), (SELECT count(*) FROM perspective_places), "
        "(SELECT count(*) FROM scenes), (SELECT count(*) FROM chapters), (SELECT count(*) FROM books), "
        "(SELECT count(*) FROM book_layout_settings), (SELECT count(*) FROM book_revisions)");
  }
};

TEST_F(Manuscript, ProjectRecordsAndTotals) {
  tick_clock();
  Json created = ok("create_project", {{"title", "  Spaced  "}, {"genres", Json::array()}});
  EXPECT_EQ(keys(created), (std::vector<std::string>{"id", "title", "genres", "premise", "status", "total_words",
                                                     "target_word_count", "created_at", "updated_at"}));
  EXPECT_EQ(created["title"], "  Spaced  ");
  // Genres are returned as JSON text, so an empty list reads as the two-character string [] and
  // not as an array.
  EXPECT_EQ(created["genres"], "[]");
  EXPECT_EQ(created["premise"], nullptr);
  EXPECT_EQ(created["status"], "active");
  EXPECT_EQ(created["total_words"], 0);
  // With a clock that moves on at every reading, equal stamps mean that one reading served both
  // fields; two readings would differ by a second.
  EXPECT_EQ(created["created_at"], created["updated_at"]);

  std::string project = created["id"];
  std::string book_a = add_book(project), book_b = add_book(project);
  // The scenes lie in different books, so the expected 120 + 80 = 200 is reached only if the total
  // spans both.
  add_scene("s1", add_chapter(book_a), 120);
  add_scene("s2", add_chapter(book_b), 80);
  Json listed = ok("list_projects");
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0]["total_words"], 200);
  EXPECT_EQ(keys(listed[0]), keys(created));
  EXPECT_EQ(listed[0]["target_word_count"], nullptr);
  ok("update_project", {{"id", project}, {"targetWordCount", 80000}});
  EXPECT_EQ(ok("list_projects")[0]["target_word_count"], 80000);

  Json genres = ok("create_project", {{"title", "G"}, {"genres", {"Fantasy", "Литература"}}});
  EXPECT_EQ(genres["genres"], "[\"Fantasy\",\"Литература\"]");
}

// The listed totals are kept as the manuscript changes; after every step they
// must equal the sum over the scenes each project reaches.
TEST_F(Manuscript, ProjectTotalsFollowEveryChangeToTheManuscript) {
  // Two books in Saga and one in Other let the steps below move words within a project, where the
  // total must hold, and between projects, where both totals must change.
  std::string saga = add_project("Saga"), other = add_project("Other");
  std::string book = add_book(saga), spare_book = add_book(saga, "Spare"), other_book = add_book(other);
  std::string chapter = add_chapter(book), spare_chapter = add_chapter(spare_book);
  auto scene = [&](const std::string& in, const std::string& html) {
    return ok("create_scene", {{"chapterId", in}, {"title", "S"}, {"content", html}})["id"].get<std::string>();
  };
  // Two paragraphs give the split step a place to cut at index 1. Five words here, two in the
  // second scene and four in the moving chapter make the 11 that Saga starts with.
  std::string first = scene(chapter, "<p>one two three</p>\n\n<p>four five</p>");
  std::string second = scene(chapter, "<p>six seven</p>");
  std::string moved_chapter = add_chapter(book, "Moving");
  scene(moved_chapter, "<p>a b c d</p>");
  // Taken while the scene holds its first five words, so the later restore has to bring the count
  // back from what typing and splitting made of it.
  std::string revision = ok("create_manual_revision", {{"sceneId", first}, {"label", "before"}})["id"];

  // The steps run in this order on the same scenes and chapters, each starting from what the
  // previous one left. Typing adds a sixth word to the first scene, so Saga goes from 11 to 12;
  // autosave then cuts the second scene from two words to one, and Saga is back at 11.
  const std::vector<std::pair<const char*, std::function<void()>>> steps{
      {"typing",
       [&] {
         ok("update_scene", {{"id", first}, {"content", "<p>one two three</p>\n\n<p>four five six</p>"}});
       }},
      {"autosave",
       [&] {
         ok("save_scene_content", {{"sceneId", second}, {"content", "<p>x</p>"}});
       }},
      {"split",
       [&] {
         ok("split_scene", {{"sceneId", first}, {"paragraphIndex", 1}});
       }},
      {"scene to another book",
       [&] {
         ok("reparent_scene", {{"sceneId", second}, {"targetChapterId", spare_chapter}});
       }},
      {"merge",
       [&] {
         std::string extra = scene(spare_chapter, "<p>m n o</p>");
         ok("merge_scenes", {{"sceneId", second}, {"targetSceneId", extra}});
       }},
      {"revision restored",
       [&] {
         ok("restore_revision", {{"sceneId", first}, {"revisionId", revision}});
       }},
      {"chapter to another project",
       [&] {
         // Unlike ok, this reply is not checked here. That the move took place shows in the
         // closing comparison, where Other holds the four words of this chapter.
         call("reparent_chapter", {{"chapterId", moved_chapter}, {"targetBookId", other_book}});
       }},
      {"scene deleted",
       [&] {
         ok("delete_scene", {{"id", second}});
       }},
      {"chapter deleted",
       [&] {
         ok("delete_chapter", {{"id", spare_chapter}});
       }},
      {"word count written directly", [&] { exec("UPDATE scenes SET word_count = NULL WHERE id = '" + first + "'"); }},
      {"book deleted",
       [&] {
         ok("delete_book", {{"id", book}});
       }},
  };
  // Adds the scenes up afresh for comparison. SUM skips a NULL word_count, which one of the steps
  // writes, and yields NULL when there is nothing to add; COALESCE turns that into 0 so an emptied
  // project still appears in the text.
  const std::string summed =
      "SELECT group_concat(title || '=' || total, ',') FROM (SELECT p.title, COALESCE((SELECT SUM(s.word_count) "
      "FROM scenes s JOIN chapters c ON s.chapter_id = c.id JOIN books b ON c.book_id = b.id "
      "WHERE b.project_id = p.id), 0) AS total FROM projects p ORDER BY p.title)";
  // The command lists projects by latest update, so the map puts them into title order to match
  // the query. Titles must differ, or one total would overwrite another.
  auto listed = [&] {
    std::map<std::string, int64_t> totals;
    for (const Json& project : ok("list_projects")) totals[project["title"]] = project["total_words"];
    std::string text;
    for (const auto& [title, total] : totals) text += (text.empty() ? "" : ",") + title + "=" + std::to_string(total);
    return text;
  };
  EXPECT_EQ(listed(), "Other=0,Saga=11");
  for (const auto& [name, step] : steps) {
    step();
    EXPECT_EQ(listed(), rows(summed)) << "after: " << name;
  }
  // Fixed numbers close the test because the loop compares two live readings and would also pass
  // if a step changed nothing.
  EXPECT_EQ(listed(), "Other=4,Saga=0");
}

TEST_F(Manuscript, ProjectsListNewestFirstAndUpdateMovesToTop) {
  tick_clock();
  std::string first = add_project("First"), second = add_project("Second");
  Json listed = ok("list_projects");
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0]["id"], second);
  // Only the id is sent, so the title stays, yet the update time is renewed and that alone lifts
  // the project to the top.
  Json updated = ok("update_project", {{"id", first}});
  EXPECT_EQ(updated["title"], "First");
  EXPECT_EQ(ok("list_projects")[0]["id"], first);
}

TEST_F(Manuscript, ProjectsOfTheSameTimeListTheLaterInsertFirst) {
  std::vector<std::string> made;
  // Ids sort in neither insertion order nor its reverse, so the sorter's own order cannot pass.
  for (const char* id : {"b", "d", "a", "c"}) {
    // A direct insert fixes both the id and the shared timestamp, which create_project does not
    // take from its caller.
    exec(std::string("INSERT INTO projects (id, title, created_at, updated_at) VALUES ('") + id +
         "', 'T', 'same', 'same')");
    // Every new id goes to the front, so the expected list is the reverse of insertion: c, a, d, b
    // after the loop, then Fourth and Third ahead of them.
    made.insert(made.begin(), id);
  }
  std::string third = add_project("Third"), fourth = add_project("Fourth");
  made.insert(made.begin(), third);
  made.insert(made.begin(), fourth);
  // The two projects made by command carry update times of their own. Levelling them leaves
  // nothing but the order of insertion to decide the listing.
  exec("UPDATE projects SET updated_at = 'same'");
  std::vector<std::string> listed;
  for (const Json& project : ok("list_projects")) listed.push_back(project["id"].get<std::string>());
  EXPECT_EQ(listed, made);
}

TEST_F(Manuscript, ProjectUpdateClearsOnlyWhatIsNamed) {
  std::string project = add_project();
  ok("update_project", {{"id", project},
                        {"premise", "p"},
                        {"targetWordCount", 90000},
                        {"targetDate", "2027-01-01"},
                        {"targetAudience", "adults"},
                        {"toneTags", {"dark"}},
                        {"status", "archived"}});
  EXPECT_EQ(rows("SELECT premise, target_word_count, target_date, target_audience, tone_tags, status FROM projects"),
            "p|90000|2027-01-01|adults|[\"dark\"]|archived");
  // Null does not clear status or title; both keep their values, unlike the optional fields
  // cleared in the next call.
  Json kept = ok("update_project", {{"id", project}, {"status", nullptr}, {"title", nullptr}});
  EXPECT_EQ(kept["status"], "archived");
  ok("update_project", {{"id", project}, {"targetWordCount", nullptr}, {"premise", nullptr}});
  // NULL is printed as ~ by rows. The target date was not named in the call, so it is still there.
  EXPECT_EQ(rows("SELECT premise, target_word_count, target_date FROM projects"), "~|~|2027-01-01");
  // Asks for the storage type, since the printed form alone would not tell a real NULL from a text
  // that looks the same.
  EXPECT_EQ(rows("SELECT typeof(target_word_count) FROM projects"), "null");
  EXPECT_EQ(err("update_project", {{"id", "missing"}}),
            "no rows returned by a query that expected to return at least one row");
}

// Deletion stamps deleted_at and takes the project off the list, while its row and its books stay
// in the tables.
TEST_F(Manuscript, DeletingAProjectOnlyMarksIt) {
  tick_clock();
  std::string project = add_project();
  std::string book = add_book(project);
  EXPECT_EQ(ok("delete_project", {{"id", project}}), nullptr);
  EXPECT_EQ(ok("list_projects"), Json::array());
  std::string first_mark = rows("SELECT deleted_at FROM projects");
  EXPECT_EQ(ok("delete_project", {{"id", project}}), nullptr);
  // A repeated deletion stamps the row anew. The marks are compared as text and need the stepping
  // clock: under a frozen one they would be equal.
  EXPECT_GT(rows("SELECT deleted_at FROM projects"), first_mark);
  EXPECT_EQ(rows("SELECT count(*) FROM books"), "1");
  // Still reachable for updates, and its mark stays.
  EXPECT_EQ(ok("update_project", {{"id", project}, {"title", "Back"}})["title"], "Back");
  EXPECT_EQ(rows("SELECT deleted_at IS NOT NULL FROM projects"), "1");
  EXPECT_EQ(ok("delete_project", {{"id", "nobody"}}), nullptr);
  // A marked project still takes books.
  EXPECT_TRUE(call("create_book", {{"projectId", project}, {"title", "Late"}}).ok);
}

TEST_F(Manuscript, BooksKeepTheirPlaceAndGaps) {
  std::string project = add_project();
  Json first = ok("create_book", {{"projectId", project}, {"title", "One"}});
  EXPECT_EQ(keys(first), (std::vector<std::string>{"id", "project_id", "title", "description", "sequence", "image_url",
                                                   "created_at", "updated_at"}));
  EXPECT_EQ(first["sequence"], 0);
  EXPECT_EQ(first["created_at"], first["updated_at"]);
  EXPECT_EQ(ok("get_book", {{"id", first["id"]}}), first);
  std::string second = ok("create_book", {{"projectId", project}, {"title", "Two"}})["id"];
  add_book(project, "Three");
  ok("delete_book", {{"id", second}});
  // A new book takes the largest remaining sequence plus one. With Two (1) deleted, One holds 0
  // and Three holds 2, so Four gets 3; counting the two remaining books would give 2 and clash
  // with Three.
  EXPECT_EQ(ok("create_book", {{"projectId", project}, {"title", "Four"}})["sequence"], 3);
  Json listed = ok("list_books", {{"projectId", project}});
  std::string order;
  for (const Json& book : listed) order += book["title"].get<std::string>() + ",";
  EXPECT_EQ(order, "One,Three,Four,");
  // Unknown ids are treated by kind of command: a listing is empty and a deletion succeeds
  // quietly, but reading or updating a single book is an error.
  EXPECT_EQ(ok("list_books", {{"projectId", "nobody"}}), Json::array());
  EXPECT_EQ(err("get_book", {{"id", "nobody"}}),
            "no rows returned by a query that expected to return at least one row");
  EXPECT_EQ(err("update_book", {{"id", "nobody"}, {"title", "x"}}),
            "no rows returned by a query that expected to return at least one row");
  EXPECT_EQ(ok("delete_book", {{"id", "nobody"}}), nullptr);
}

TEST_F(Manuscript, BookUpdateRenewsTimestampAndClearsPictures) {
  tick_clock();
  std::string project = add_project();
  Json book = ok("create_book", {{"projectId", project}, {"title", "T"}, {"description", "d"}, {"imageUrl", "i"}});
  // No field is named, yet updated_at moves on, which the stepping clock makes visible. Title and
  // description keep their values because their keys are absent.
  Json touched = ok("update_book", {{"id", book["id"]}});
  EXPECT_GT(touched["updated_at"], book["updated_at"]);
  EXPECT_EQ(touched["title"], "T");
  EXPECT_EQ(touched["description"], "d");
  Json cleared = ok("update_book", {{"id", book["id"]}, {"imageUrl", nullptr}, {"title", "New"}});
  EXPECT_EQ(cleared["image_url"], nullptr);
  EXPECT_EQ(cleared["title"], "New");
  EXPECT_EQ(cleared["created_at"], book["created_at"]);
}

// Both books get one dependent of each kind, so the counts start at 2 and must fall to 1. A lower
// number would mean the other book was touched, a higher one that something was left behind.
TEST_F(Manuscript, DeletingABookTakesEverythingBelowIt) {
  std::string project = add_project();
  std::string book = add_book(project), other = add_book(project);
  std::string chapter = add_chapter(book), kept_chapter = add_chapter(other);
  add_scene("gone", chapter, 10);
  add_scene("kept", kept_chapter, 5);
  hang_everything_on(project, book, "gone");
  hang_everything_on(project, other, "kept");
  exec("INSERT INTO canvas_positions (id, project_id, entity_type, entity_id) VALUES ('cp', '" + project +
       "', 'scene', 'gone')");
  EXPECT_EQ(dependents(), "2|2|2|2|2|2|2|2|2|2|2");
  EXPECT_EQ(ok("delete_book", {{"id", book}}), nullptr);
  EXPECT_EQ(dependents(), "1|1|1|1|1|1|1|1|1|1|1");
  EXPECT_EQ(rows("SELECT id FROM scenes"), "kept");
  EXPECT_EQ(rows("SELECT count(*) FROM canvas_positions"), "1");  // no foreign key: left alone
}

TEST_F(Manuscript, FailedBookDeleteLeavesEverything) {
  std::string project = add_project();
  std::string book = add_book(project);
  add_scene("s", add_chapter(book), 10);
  hang_everything_on(project, book, "s");
  std::string before = dependents();
  // Raises an abort as soon as a chapter row is about to go, so the deletion fails below the level
  // of the book. Unchanged counts afterwards show that no part of it was kept.
  exec("CREATE TRIGGER refuse BEFORE DELETE ON chapters BEGIN SELECT RAISE(ABORT, 'refused'); END");
  EXPECT_NE(err("delete_book", {{"id", book}}).find("refused"), std::string::npos);
  EXPECT_EQ(dependents(), before);
}

TEST_F(Manuscript, ChapterRecordsAndSequences) {
  std::string project = add_project();
  std::string book = add_book(project, "The Book");
  Json created = ok("create_chapter", {{"bookId", book}, {"title", "One"}, {"summary", nullptr}});
  EXPECT_EQ(keys(created), (std::vector<std::string>{"id", "book_id", "title", "summary", "sequence", "image_url",
                                                     "book_title", "created_at", "updated_at"}));
  // The creation reply leaves book_title null, while a later read fills it in from the book. That
  // is why the field is blanked before the two records are compared below.
  EXPECT_EQ(created["book_title"], nullptr);
  EXPECT_EQ(created["sequence"], 0);
  EXPECT_EQ(created["created_at"], created["updated_at"]);
  Json read = ok("get_chapter", {{"id", created["id"]}});
  EXPECT_EQ(read["book_title"], "The Book");
  EXPECT_EQ(read["created_at"], created["created_at"]);
  read["book_title"] = nullptr;
  EXPECT_EQ(created, read);  // the reply is the stored row
  std::string second = add_chapter(book, "Two");
  add_chapter(book, "Three");
  ok("delete_chapter", {{"id", second}});
  // Sequences 0 and 2 remain once Two is gone, so the next is 3: the gap is not filled, just as
  // with books.
  EXPECT_EQ(ok("create_chapter", {{"bookId", book}, {"title", "Four"}})["sequence"], 3);
  Json listed = ok("list_chapters", {{"bookId", book}});
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_EQ(listed[2]["title"], "Four");
  EXPECT_EQ(listed[2]["book_title"], "The Book");
  // The unknown book is caught by the foreign key and not by a lookup, so the message carries
  // SQLite's code 787 instead of the missing-row text. The count below shows that nothing was
  // stored.
  EXPECT_EQ(err("create_chapter", {{"bookId", "nobody"}, {"title", "x"}}),
            "error returned from database: (code: 787) FOREIGN KEY constraint failed");
  EXPECT_EQ(rows("SELECT count(*) FROM chapters"), "3");
}

// Null means different things for the two fields: a title keeps its value, a summary is cleared.
// Leaving the summary out keeps it.
TEST_F(Manuscript, ChapterUpdateKeepsAndClears) {
  std::string project = add_project();
  std::string book = add_book(project);
  std::string chapter = ok("create_chapter", {{"bookId", book}, {"title", "T"}, {"summary", "s"}})["id"];
  EXPECT_EQ(ok("update_chapter", {{"id", chapter}, {"title", nullptr}})["title"], "T");
  EXPECT_EQ(ok("update_chapter", {{"id", chapter}})["summary"], "s");
  EXPECT_EQ(ok("update_chapter", {{"id", chapter}, {"summary", nullptr}})["summary"], nullptr);
  EXPECT_EQ(err("update_chapter", {{"id", "nobody"}}),
            "no rows returned by a query that expected to return at least one row");
}

TEST_F(Manuscript, ReparentingMovesToTheEnd) {
  std::string project = add_project();
  std::string source = add_book(project, "Source"), empty = add_book(project, "Empty");
  std::vector<std::string> chapters;
  for (int i = 0; i < 5; ++i) chapters.push_back(add_chapter(source, "C" + std::to_string(i)));
  struct Move {
    std::size_t chapter;
    std::string target;
    int sequence;
  };
  // A moved chapter takes the largest sequence in the target plus one, an empty book counting as
  // 0. Source starts with 0 to 4, so moving C4 within it gives 4 + 1 = 5, and C2 then gets 6. The
  // rows depend on their order, as each relies on the sequences left by the one before.
  const Move moves[] = {
      {0, empty, 1},  // into an empty book: 1, not 0
      {1, empty, 2},
      {4, source, 5},  // already last, still rises
      {2, source, 6},
  };
  for (const Move& m : moves) {
    Json reply = ok("reparent_chapter", {{"chapterId", chapters[m.chapter]}, {"targetBookId", m.target}});
    ASSERT_TRUE(reply.contains("chapter"));
    EXPECT_EQ(reply["chapter"]["sequence"], m.sequence) << "chapter " << m.chapter;
    EXPECT_EQ(reply["chapter"]["book_id"], m.target);
    // Unlike the creation reply, this one carries the title of the book that now holds the
    // chapter.
    EXPECT_EQ(reply["chapter"]["book_title"], m.target == empty ? "Empty" : "Source");
  }
  // Sorted by id, so the text before and after the refused move can differ only if a book or
  // sequence changed.
  std::string before = rows("SELECT id, book_id, sequence FROM chapters ORDER BY id");
  EXPECT_EQ(err("reparent_chapter", {{"chapterId", chapters[3]}, {"targetBookId", "nobody"}}),
            "error returned from database: (code: 787) FOREIGN KEY constraint failed");
  EXPECT_EQ(rows("SELECT id, book_id, sequence FROM chapters ORDER BY id"), before);
}

TEST_F(Manuscript, DeletingAChapterTakesItsScenes) {
  std::string project = add_project();
  std::string book = add_book(project);
  std::string chapter = add_chapter(book), kept = add_chapter(book);
  add_scene("gone", chapter, 1);
  add_scene("kept", kept, 1);
  hang_everything_on(project, book, "gone");
  EXPECT_EQ(ok("delete_chapter", {{"id", chapter}}), nullptr);
  EXPECT_EQ(rows("SELECT id FROM scenes"), "kept");
  // Rows were hung on the doomed scene alone, so nothing may remain. Counts cannot be negative, so
  // a sum of 0 means that all six tables are empty.
  EXPECT_EQ(rows("SELECT (SELECT count(*) FROM scene_characters) + (SELECT count(*) FROM scene_places) + "
                 "(SELECT count(*) FROM scene_revisions) + (SELECT count(*) FROM scene_perspectives) + "
                 "(SELECT count(*) FROM perspective_characters) + (SELECT count(*) FROM perspective_places)"),
            "0");
  EXPECT_EQ(ok("delete_chapter", {{"id", "nobody"}}), nullptr);
}

}  // namespace
}  // namespace qt::testing
