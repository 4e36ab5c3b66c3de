// Book layout settings and layout revisions through the dispatch table.
#include <string>
#include <vector>

#include "scenes_fixture.h"

namespace qt::testing {
namespace {

// Helpers over the commands and the tables behind them. In the text that rows() gives, cells are
// parted by "|", rows by ";", and NULL shows as "~". An empty `book` argument means the fixture's
// own book.
class LayoutTest : public SceneWorkspace {
 protected:
  // A null cover leaves the key out of the call altogether. A test that wants to send an explicit
  // null, or to leave out layoutSettings, has to call the command itself.
  void save(const Json& layout, const Json& cover = nullptr, const std::string& book = "") {
    Json args = {{"bookId", book.empty() ? book_id : book}, {"layoutSettings", layout}};
    if (!cover.is_null()) args["coverImageUrl"] = cover;
    ok("save_book_layout_settings", args);
  }
  std::string stored(const std::string& book = "") {
    return rows("SELECT layout_settings, cover_image_url, updated_at FROM book_layout_settings WHERE book_id = '" +
                (book.empty() ? book_id : book) + "'");
  }
  std::string revision(const std::string& name, const std::string& book = "") {
    return ok("create_book_revision", {{"bookId", book.empty() ? book_id : book}, {"name", name}})["id"];
  }
  // Keeps the order of the reply, which is what the callers check.
  std::vector<std::string> listed_names(const std::string& book = "") {
    std::vector<std::string> names;
    for (const Json& item : ok("list_book_revisions", {{"bookId", book.empty() ? book_id : book}}))
      names.push_back(item["name"]);
    return names;
  }
  // Every row these commands can touch.
  std::string layout_rows() {
    // Takes every column, times included, so a before and after comparison also catches a row that
    // was rewritten with the same layout.
    return "settings: " + rows("SELECT * FROM book_layout_settings ORDER BY rowid") +
           "\nrevisions: " + rows("SELECT * FROM book_revisions ORDER BY rowid");
  }
};

struct StoredFormCase {
  const char* name;
  const char* sent;      // JSON text of the value sent as layoutSettings
  const char* expected;  // exact stored text
};

TEST_F(LayoutTest, StoresCompactTextWithMembersSortedAtEveryDepth) {
  // Members sort by the bytes of their keys: "A", "B", "_", "a", "b", and "z" before "ä", "é" and
  // "日", whose UTF-8 starts with higher bytes. List items keep their places. The number
  // 9007199254740993 is 2^53 + 1, which a double can't hold, so it survives only if integers are
  // never passed through one.
  const StoredFormCase cases[] = {
      {"members out of order", R"({"b": 1, "a": 2})", R"({"a":2,"b":1})"},
      {"nested objects", R"({"z": {"y": 1, "x": {"w": true, "v": false}}, "a": null})",
       R"({"a":null,"z":{"x":{"v":false,"w":true},"y":1}})"},
      {"arrays of objects keep their order", R"({"list": [{"d": 1, "c": 2}, [], {"b": {"z": 0, "a": 0}}]})",
       R"({"list":[{"c":2,"d":1},[],{"b":{"a":0,"z":0}}]})"},
      {"upper case before lower case", R"({"b": 1, "B": 2, "a": 3, "A": 4, "_": 5})",
       R"({"A":4,"B":2,"_":5,"a":3,"b":1})"},
      {"non-ASCII keys in byte order", R"({"日": 4, "é": 1, "z": 2, "ä": 3})", R"({"z":2,"ä":3,"é":1,"日":4})"},
      {"numbers as sent",
       R"({"i": 11, "f": 0.875, "n": -0.5, "one": 1.0, "big": 9007199254740993, "u": 18446744073709551615,
           "min": -9223372036854775808, "tiny": 1e-7})",
       R"({"big":9007199254740993,"f":0.875,"i":11,"min":-9223372036854775808,"n":-0.5,"one":1.0,"tiny":1e-07,)"
       R"("u":18446744073709551615})"},
      {"texts kept, escapes minimal", R"({"s": "a\"b\\c\n\u0001/ü"})", R"({"s":"a\"b\\c\n\u0001/ü"})"},
      {"empty object", "{}", "{}"},
      {"an array as the whole value", R"([3, {"b": 1, "a": 2}])", R"([3,{"a":2,"b":1}])"},
      {"a number as the whole value", "42", "42"},
      {"a text as the whole value", R"("plain")", R"("plain")"},
      {"a boolean as the whole value", "false", "false"},
  };
  for (const StoredFormCase& c : cases) {
    Json sent = Json::parse(c.sent);
    save(sent);
    // No WHERE is needed: each save replaces the book's single row, so this reads the current case
    // alone.
    EXPECT_EQ(rows("SELECT layout_settings FROM book_layout_settings"), c.expected) << c.name;
    // Compared as dumps, because as values the library takes 1 and 1.0 to be equal.
    EXPECT_EQ(ok("get_book_layout_settings", {{"bookId", book_id}})["layoutSettings"].dump(),
              Json::parse(c.expected).dump())
        << c.name;
  }
}

TEST_F(LayoutTest, RepliesKeepTheirKeyOrder) {
  save({{"fontSize", 11}}, "asset://localhost/cover.png");
  EXPECT_EQ(keys_of(ok("get_book_layout_settings", {{"bookId", book_id}})),
            (std::vector<std::string>{"layoutSettings", "coverImageUrl"}));
  Json item = ok("create_book_revision", {{"bookId", book_id}, {"name", "First"}, {"notes", "n"}});
  // Create and list answer "created_at", while the single revision answers "createdAt". Both
  // spellings are part of the replies, so making them alike would change one of them.
  std::vector<std::string> item_keys{"id", "name", "notes", "created_at"};
  EXPECT_EQ(keys_of(item), item_keys);
  EXPECT_EQ(keys_of(ok("list_book_revisions", {{"bookId", book_id}}).at(0)), item_keys);
  EXPECT_EQ(keys_of(ok("get_book_revision", {{"revisionId", item["id"]}})),
            (std::vector<std::string>{"id", "name", "layoutSettings", "coverImageUrl", "notes", "createdAt"}));
  EXPECT_EQ(keys_of(ok("restore_book_revision", {{"bookId", book_id}, {"revisionId", item["id"]}})),
            (std::vector<std::string>{"ok", "layoutSettings", "coverImageUrl"}));
}

TEST_F(LayoutTest, EverySaveReplacesLayoutCoverAndTime) {
  // A book that was never saved answers two nulls, not an error.
  EXPECT_EQ(ok("get_book_layout_settings", {{"bookId", book_id}}),
            (Json{{"layoutSettings", nullptr}, {"coverImageUrl", nullptr}}));
  save({{"fontSize", 11}}, "asset://localhost/a.png");
  EXPECT_EQ(stored(), R"({"fontSize":11}|asset://localhost/a.png|)" + stamp(0));
  EXPECT_EQ(ok("get_book_layout_settings", {{"bookId", book_id}}),
            (Json{{"layoutSettings", {{"fontSize", 11}}}, {"coverImageUrl", "asset://localhost/a.png"}}));

  set_time(5);
  save({{"fontSize", 12}});  // no cover sent: the stored one goes
  EXPECT_EQ(stored(), R"({"fontSize":12}|~|)" + stamp(5));

  set_time(6);
  ok("save_book_layout_settings",
     {{"bookId", book_id}, {"layoutSettings", nullptr}, {"coverImageUrl", "asset://localhost/b.png"}});
  // A layout sent as null is stored as SQL NULL. Restoring an empty revision stores the text null
  // instead, though both read back as null.
  EXPECT_EQ(stored(), "~|asset://localhost/b.png|" + stamp(6));
  // Leaving the layout out clears it just as sending null does. The row itself stays, with both
  // columns NULL.
  ok("save_book_layout_settings", {{"bookId", book_id}, {"coverImageUrl", nullptr}});
  EXPECT_EQ(stored(), "~|~|" + stamp(6));
  EXPECT_EQ(ok("get_book_layout_settings", {{"bookId", book_id}}),
            (Json{{"layoutSettings", nullptr}, {"coverImageUrl", nullptr}}));
  EXPECT_EQ(rows("SELECT count(*) FROM book_layout_settings"), "1");
}

TEST_F(LayoutTest, RevisionsCopyTheCurrentLayoutAndListNewestFirst) {
  // Each revision needs a later time than the one before, or the comparison of created_at below
  // could not hold.
  use_ticking_clock();
  save(Json::parse(R"({"b": [1, {"d": 0, "c": 0}], "a": "x"})"), "asset://localhost/c.png");
  Json first = ok("create_book_revision", {{"bookId", book_id}, {"name", "  Draft one "}});
  EXPECT_EQ(first["name"], "  Draft one ");  // stored unchanged
  EXPECT_EQ(first["notes"], nullptr);
  Json second = ok("create_book_revision", {{"bookId", book_id}, {"name", "Draft two"}, {"notes", "tighter"}});
  EXPECT_LT(first["created_at"].get<std::string>(), second["created_at"].get<std::string>());
  EXPECT_EQ(listed_names(), (std::vector<std::string>{"Draft two", "  Draft one "}));
  // The layout was sent with "b" before "a" and is copied in its sorted, stored form. The spaces
  // around the first name are kept.
  EXPECT_EQ(rows("SELECT name, notes, layout_settings, cover_image_url FROM book_revisions ORDER BY rowid"),
            R"(  Draft one |~|{"a":"x","b":[1,{"c":0,"d":0}]}|asset://localhost/c.png;)"
            R"(Draft two|tighter|{"a":"x","b":[1,{"c":0,"d":0}]}|asset://localhost/c.png)");
  EXPECT_EQ(rows("SELECT created_at FROM book_revisions WHERE id = '" + second["id"].get<std::string>() + "'"),
            second["created_at"].get<std::string>());

  Json detail = ok("get_book_revision", {{"revisionId", second["id"]}});
  EXPECT_EQ(detail, (Json{{"id", second["id"]},
                          {"name", "Draft two"},
                          {"layoutSettings", Json::parse(R"({"a":"x","b":[1,{"c":0,"d":0}]})")},
                          {"coverImageUrl", "asset://localhost/c.png"},
                          {"notes", "tighter"},
                          {"createdAt", second["created_at"]}}));
  EXPECT_TRUE(ok("list_book_revisions", {{"bookId", add_book(project_id)}}).empty());
  // An unknown book gives an empty list, the same as a book without revisions.
  EXPECT_TRUE(ok("list_book_revisions", {{"bookId", "no-such-book"}}).empty());
}

TEST_F(LayoutTest, RevisionsMadeAtTheSameTimeListInReverseOrderOfMaking) {
  // The fixture's clock stands still.
  for (const char* name : {"a", "b", "c", "d"}) revision(name);
  // All four share one time, so sorting by created_at alone would leave their order open; the
  // order of making has to break the tie.
  EXPECT_EQ(rows("SELECT DISTINCT created_at FROM book_revisions"), stamp(0));
  EXPECT_EQ(listed_names(), (std::vector<std::string>{"d", "c", "b", "a"}));
}

TEST_F(LayoutTest, RestoreWritesTheRevisionIntoTheNamedBook) {
  save({{"fontSize", 14}, {"fontFamily", "Lora"}}, "asset://localhost/old.png");
  std::string kept = revision("Kept");
  set_time(10);
  // Changes the layout and, by sending no cover, drops the stored one, so the restore has both to
  // bring back.
  save({{"fontSize", 9}});

  set_time(20);
  Json restored = ok("restore_book_revision", {{"bookId", book_id}, {"revisionId", kept}});
  EXPECT_EQ(restored, (Json{{"ok", true},
                            {"layoutSettings", {{"fontFamily", "Lora"}, {"fontSize", 14}}},
                            {"coverImageUrl", "asset://localhost/old.png"}}));
  // The time is that of the restore, 20, not the 0 at which this layout was first saved or the 10
  // of the save it replaces.
  EXPECT_EQ(stored(), R"({"fontFamily":"Lora","fontSize":14}|asset://localhost/old.png|)" + stamp(20));
  EXPECT_EQ(ok("get_book_layout_settings", {{"bookId", book_id}}),
            (Json{{"layoutSettings", restored["layoutSettings"]}, {"coverImageUrl", "asset://localhost/old.png"}}));
  EXPECT_EQ(rows("SELECT count(*) FROM book_revisions"), "1");  // restoring makes no revision

  // A revision of another book goes into the book named, and that book gets its first row.
  std::string other = add_book(project_id, "Other");
  ok("restore_book_revision", {{"bookId", other}, {"revisionId", kept}});
  EXPECT_EQ(stored(other), R"({"fontFamily":"Lora","fontSize":14}|asset://localhost/old.png|)" + stamp(20));
  // Restoring into another book copies the layout; the revision still belongs to the book it was
  // made from.
  EXPECT_EQ(rows("SELECT book_id FROM book_revisions"), book_id);
}

TEST_F(LayoutTest, ARevisionOfANeverSavedBookRestoresAsTheTextNull) {
  std::string empty = revision("Nothing yet");
  // A book without a layout row can still have a revision, which holds NULL for both the layout
  // and the cover.
  EXPECT_EQ(rows("SELECT layout_settings, cover_image_url FROM book_revisions"), "~|~");
  Json detail = ok("get_book_revision", {{"revisionId", empty}});
  EXPECT_EQ(detail["layoutSettings"], nullptr);
  EXPECT_EQ(detail["coverImageUrl"], nullptr);

  save({{"fontSize", 11}}, "asset://localhost/a.png");
  // The cover goes as well: restoring replaces both columns, even when the revision has nothing to
  // put there.
  EXPECT_EQ(ok("restore_book_revision", {{"bookId", book_id}, {"revisionId", empty}}),
            (Json{{"ok", true}, {"layoutSettings", nullptr}, {"coverImageUrl", nullptr}}));
  EXPECT_EQ(stored(), "null|~|" + stamp(0));  // the four-letter text, not NULL
  EXPECT_EQ(ok("get_book_layout_settings", {{"bookId", book_id}})["layoutSettings"], nullptr);

  // The text null is a layout: a revision copies it as such.
  revision("Copy of null");
  EXPECT_EQ(rows("SELECT layout_settings FROM book_revisions WHERE name = 'Copy of null'"), "null");
}

TEST_F(LayoutTest, UnknownIdsAndBooksAnswerTheirTexts) {
  save({{"fontSize", 11}});
  std::string before = layout_rows();
  EXPECT_EQ(err("get_book_revision", {{"revisionId", "nope"}}), kMissingRow);
  EXPECT_EQ(err("restore_book_revision", {{"bookId", book_id}, {"revisionId", "nope"}}), kMissingRow);
  // Deleting an unknown revision succeeds and answers null, where reading or restoring one is an
  // error.
  EXPECT_EQ(ok("delete_book_revision", {{"revisionId", "nope"}}), nullptr);
  EXPECT_EQ(layout_rows(), before);

  // Reading the layout of an unknown book looks the same as reading one never saved; only the
  // writes below run into the foreign key.
  EXPECT_EQ(ok("get_book_layout_settings", {{"bookId", "nope"}}),
            (Json{{"layoutSettings", nullptr}, {"coverImageUrl", nullptr}}));
  EXPECT_EQ(err("save_book_layout_settings", {{"bookId", "nope"}, {"layoutSettings", Json::object()}}),
            kForeignKeyFailed);
  EXPECT_EQ(err("create_book_revision", {{"bookId", "nope"}, {"name", "R"}}), kForeignKeyFailed);
  std::string kept = revision("Kept");
  // Taken again, because the revision just made has added a row.
  before = layout_rows();
  // Here the revision exists, so the failure comes from writing the layout row for a book that
  // doesn't.
  EXPECT_EQ(err("restore_book_revision", {{"bookId", "nope"}, {"revisionId", kept}}), kForeignKeyFailed);
  EXPECT_EQ(layout_rows(), before);

  EXPECT_EQ(ok("delete_book_revision", {{"revisionId", kept}}), nullptr);
  EXPECT_EQ(ok("delete_book_revision", {{"revisionId", kept}}), nullptr);
  EXPECT_EQ(rows("SELECT count(*) FROM book_revisions"), "0");

  EXPECT_EQ(err("create_book_revision", {{"bookId", book_id}}),
            "invalid args `name` for command `create_book_revision`: command create_book_revision missing required "
            "key name");
  // The missing layoutSettings is accepted, as optional; it is the cover's type that is refused.
  EXPECT_EQ(err("save_book_layout_settings", {{"bookId", book_id}, {"coverImageUrl", 5}}),
            "invalid args `coverImageUrl` for command `save_book_layout_settings`: invalid type: integer `5`, "
            "expected a string");
}

TEST_F(LayoutTest, TextWrittenByAnotherToolReadsAsNullUnlessItIsJson) {
  // Strict JSON is meant: text after the value, comments, a trailing comma and empty text all
  // count as unreadable.
  const char* not_json[] = {"{not json", R"({"a":1} trailing)", "// note\n{}", R"({"a":1,})", ""};
  for (const char* text : not_json) {
    // The revision goes in under the same id on every pass, so the last one has to be cleared
    // first. The layout row is replaced by its insert instead.
    exec("DELETE FROM book_revisions");
    exec("INSERT OR REPLACE INTO book_layout_settings (book_id, layout_settings, updated_at) VALUES ('" + book_id +
         "', '" + text + "', 't')");
    exec("INSERT INTO book_revisions (id, book_id, name, layout_settings, created_at) VALUES ('r1', '" + book_id +
         "', 'R', '" + text + "', 't')");
    // Has to come before the restore, which overwrites this row: afterwards it would read null
    // whatever the text had been.
    EXPECT_EQ(ok("get_book_layout_settings", {{"bookId", book_id}})["layoutSettings"], nullptr) << text;
    EXPECT_EQ(ok("get_book_revision", {{"revisionId", "r1"}})["layoutSettings"], nullptr) << text;
    EXPECT_EQ(ok("restore_book_revision", {{"bookId", book_id}, {"revisionId", "r1"}})["layoutSettings"], nullptr)
        << text;
    // The unreadable text isn't copied on. The restore writes the text null in its place.
    EXPECT_EQ(rows("SELECT layout_settings FROM book_layout_settings"), "null") << text;
  }

  // Valid JSON in another shape is read, and copied on in the stored form.
  const char* loose = "{ \"b\" : 1 ,\n  \"a\": [ 2, { \"d\": 3, \"c\": 4 } ] }";
  // The loop has left a layout row for this book, so an UPDATE is enough. The text holds no single
  // quote and can stand in the SQL as it is.
  exec(std::string("UPDATE book_layout_settings SET layout_settings = '") + loose + "'");
  // Turned into nlohmann::json, whose objects sort their members, so the comparison doesn't depend
  // on the order in which the reply gives them.
  EXPECT_EQ(nlohmann::json(ok("get_book_layout_settings", {{"bookId", book_id}})["layoutSettings"]),
            nlohmann::json::parse(R"({"a":[2,{"c":4,"d":3}],"b":1})"));
  std::string copy = revision("Copy");
  EXPECT_EQ(rows("SELECT layout_settings FROM book_revisions WHERE id = '" + copy + "'"),
            R"({"a":[2,{"c":4,"d":3}],"b":1})");
  // Creating the copy has already put the text in stored form. It is made loose again here so that
  // the restore has to do that work by itself.
  exec(std::string("UPDATE book_revisions SET layout_settings = '") + loose + "' WHERE id = '" + copy + "'");
  ok("restore_book_revision", {{"bookId", book_id}, {"revisionId", copy}});
  EXPECT_EQ(rows("SELECT layout_settings FROM book_layout_settings"), R"({"a":[2,{"c":4,"d":3}],"b":1})");
}

TEST_F(LayoutTest, AFailedCreateOrRestoreChangesNothing) {
  save({{"fontSize", 11}}, "asset://localhost/a.png");
  std::string kept = revision("Kept");
  // Makes the current layout differ from the revision, so a restore that got through in part would
  // show in the rows.
  save({{"fontSize", 12}});
  std::string before = layout_rows();

  inject_fault("INSERT ON book_revisions");
  EXPECT_EQ(err("create_book_revision", {{"bookId", book_id}, {"name", "Fails"}}),
            "error returned from database: (code: 1811) injected fault");
  // The book already has its layout row, so the restore reaches the table as an UPDATE and meets
  // this fault.
  inject_fault("UPDATE ON book_layout_settings");
  // Moves the clock on, so that even a change to updated_at alone would break the comparison
  // below.
  set_time(30);
  EXPECT_EQ(err("restore_book_revision", {{"bookId", book_id}, {"revisionId", kept}}),
            "error returned from database: (code: 1811) injected fault");
  EXPECT_EQ(layout_rows(), before);
}

TEST_F(LayoutTest, DeletingABookTakesItsLayoutAndRevisionsOnly) {
  std::string other = add_book(project_id, "Other");
  save({{"fontSize", 11}});
  save({{"fontSize", 12}}, nullptr, other);
  revision("Mine");
  revision("Theirs", other);
  ok("delete_book", {{"id", book_id}});
  // Read without a WHERE: one row is left in each table and it is the other book's, which shows
  // both that the deleted book's rows are gone and that nothing else was taken.
  EXPECT_EQ(rows("SELECT book_id FROM book_layout_settings"), other);
  EXPECT_EQ(rows("SELECT name FROM book_revisions"), "Theirs");
}

}  // namespace
}  // namespace qt::testing
