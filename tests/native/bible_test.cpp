// Characters, relationships and places through the dispatch table.
#include <gtest/gtest.h>

#include "bible_fixture.h"
#include "commands/characters.h"

namespace qt::testing {
namespace {

// Exercises the character, relationship and place commands by name with JSON arguments, and
// compares both the returned record and the stored row. The fixture makes one project, book and
// chapter before each test. A typical test creates rows through a command, uses direct SQL where
// it needs a state the command calls do not set up, runs the command under test and reads the
// tables back as text, with columns joined by | and NULL shown as ~. The update tests depend on
// telling apart a key left out, a null and a real value.
class Bible : public StoryWorkspace {
 protected:
  void SetUp() override {
    // The base setup has to come first because the rows below are added on top of it. The order
    // after that is fixed too: the book needs the project id and the chapter needs the book id.
    StoryWorkspace::SetUp();
    project = add_project();
    book = add_book(project);
    chapter = add_chapter(book);
  }
  // Ids of the rows made in SetUp. GoogleTest builds a new fixture object for each test, so a
  // value changed in one test does not reach the next.
  std::string project, book, chapter;
};

TEST(TextList, ReadsOnlyArraysOfStrings) {
  struct Case {
    // An empty optional stands for a NULL column, which is a separate case from the empty text.
    std::optional<std::string> stored;
    std::vector<std::string> expected;
  };
  // Only a whole JSON array made purely of strings is accepted; other input gives an empty list
  // rather than an error. One wrong element drops the good ones too: ["brave",3] gives nothing,
  // not "brave". Spaces around the array are fine, but other text after it is not.
  const Case cases[] = {
      {"[\"brave\",\"kind\"]", {"brave", "kind"}},
      {"[]", {}},
      {" [ \"spaced\" ] ", {"spaced"}},
      {std::nullopt, {}},
      {"", {}},
      {"brave, kind", {}},
      {"{\"a\":\"b\"}", {}},
      {"42", {}},
      {"\"brave\"", {}},
      {"[\"brave\",3]", {}},
      {"[\"brave\"] trailing", {}},
      {"[\"unclosed\"", {}},
  };
  for (const Case& c : cases) {
    // The failure message tests the optional first, since dereferencing an empty one is undefined.
    EXPECT_EQ(parse_text_list(c.stored), c.expected) << (c.stored ? *c.stored : "NULL");
  }
  // Writing escapes inner quotes and puts no space after the comma. An empty list becomes the text
  // [] and not NULL, which is also what a new character stores.
  EXPECT_EQ(text_list_json({"a", "b \"quoted\""}), "[\"a\",\"b \\\"quoted\\\"\"]");
  EXPECT_EQ(text_list_json({}), "[]");
}

TEST_F(Bible, CharacterRecordAndDefaults) {
  // Passes just the project and the name, so the other fields show their defaults.
  Json created = ok("create_character", {{"projectId", project}, {"name", "Mara"}});
  // Vectors compare in order, so this fixes the order of the fields as well as their names.
  // Adding, renaming or moving a field in the record breaks it.
  EXPECT_EQ(keys(created), (std::vector<std::string>{"id", "project_id", "name", "role", "description", "appearance",
                                                     "traits", "backstory", "avatar_url", "created_at", "updated_at"}));
  EXPECT_EQ(created["role"], "Supporting");
  // An unset traits list reads as an empty array, while the unset text fields below read as null.
  EXPECT_EQ(created["traits"], Json::array());
  for (const char* key : {"description", "appearance", "backstory", "avatar_url"}) {
    EXPECT_EQ(created[key], nullptr) << key;
  }
  // Both timestamps must be the same text on creation, so a row that was never updated can be
  // recognised by comparing them.
  EXPECT_EQ(created["created_at"], created["updated_at"]);
  std::string id = created["id"];
  // The defaults must be in the row itself and not merely filled in when the record is built.
  EXPECT_EQ(rows("SELECT role, traits, avatar_url FROM characters WHERE id = '" + id + "'"), "Supporting|[]|~");
  EXPECT_EQ(ok("get_character", {{"id", id}}), created);
}

TEST_F(Bible, CharacterRoleOnCreate) {
  struct Case {
    const char* name;
    Json role;  // discarded: the key is left out
    const char* stored;
  };
  // A missing key and a null both fall back to Supporting. An empty string counts as a given value
  // and is stored as it is.
  const Case cases[] = {
      {"absent", Json(Json::value_t::discarded), "Supporting"},
      {"null", nullptr, "Supporting"},
      {"empty", "", ""},
      {"given", "Protagonist", "Protagonist"},
  };
  for (const Case& c : cases) {
    Json args = {{"projectId", project}, {"name", c.name}, {"traits", {"sly", "old"}}};
    // A null role is a case of its own, so the discarded value serves as the mark for leaving the
    // key out altogether.
    if (!c.role.is_discarded()) args["role"] = c.role;
    Json created = ok("create_character", args);
    EXPECT_EQ(created["role"], c.stored) << c.name;
    EXPECT_EQ(created["traits"], Json({"sly", "old"})) << c.name;
    EXPECT_EQ(rows("SELECT role, traits FROM characters WHERE id = '" + created["id"].get<std::string>() + "'"),
              std::string(c.stored) + "|[\"sly\",\"old\"]")
        << c.name;
  }
}

TEST_F(Bible, UpdateCharacterChangesOnlyGivenFields) {
  struct Case {
    const char* name;
    // The id is added in the loop because each case updates a character of its own.
    Json args;             // besides id
    const char* expected;  // name|role|description|appearance|traits|backstory|avatar_url
  };
  // Null has two meanings here. For name, role and traits it leaves the value alone; for
  // description, appearance, backstory and avatarUrl it clears the column. Name and role take an
  // empty string as a value, and traits are emptied with an empty array.
  const Case cases[] = {
      {"only id", Json::object(), "Mara|Lead|desc|look|[\"a\"]|past|pic"},
      {"name and role", {{"name", "Mira"}, {"role", ""}}, "Mira||desc|look|[\"a\"]|past|pic"},
      {"null name and role leave them", {{"name", nullptr}, {"role", nullptr}}, "Mara|Lead|desc|look|[\"a\"]|past|pic"},
      {"clearable fields null",
       {{"description", nullptr}, {"appearance", nullptr}, {"backstory", nullptr}, {"avatarUrl", nullptr}},
       "Mara|Lead|~|~|[\"a\"]|~|~"},
      {"clearable fields set", {{"description", "d2"}, {"avatarUrl", "pic2"}}, "Mara|Lead|d2|look|[\"a\"]|past|pic2"},
      {"traits emptied", {{"traits", Json::array()}}, "Mara|Lead|desc|look|[]|past|pic"},
      {"traits null leave them", {{"traits", nullptr}}, "Mara|Lead|desc|look|[\"a\"]|past|pic"},
  };
  for (const Case& c : cases) {
    // A new character for each case keeps the cases independent, so they can be reordered or
    // extended freely.
    Json created = ok("create_character", {{"projectId", project},
                                           {"name", "Mara"},
                                           {"role", "Lead"},
                                           {"description", "desc"},
                                           {"appearance", "look"},
                                           {"traits", {"a"}},
                                           {"backstory", "past"}});
    std::string id = created["id"];
    // The create call passes no picture, so SQL sets one. With a value in each checked column, a
    // field that is wrongly cleared shows up as ~ or as empty text.
    exec("UPDATE characters SET avatar_url = 'pic' WHERE id = '" + id + "'");
    Json args = c.args;
    args["id"] = id;
    Json updated = ok("update_character", args);
    EXPECT_EQ(rows("SELECT name, role, description, appearance, traits, backstory, avatar_url FROM characters "
                   "WHERE id = '" +
                   id + "'"),
              c.expected)
        << c.name;
    // The timestamps are compared as text, so their format must sort in time order. The comparison
    // is strict: even the case that passes only an id must move updated_at forward.
    EXPECT_GT(updated["updated_at"].get<std::string>(), created["updated_at"].get<std::string>()) << c.name;
    EXPECT_EQ(updated["created_at"], created["created_at"]) << c.name;
    // The update has to answer with the complete record as a later read sees it, including the
    // fields it did not touch.
    EXPECT_EQ(updated, ok("get_character", {{"id", id}})) << c.name;
  }
}

TEST_F(Bible, UnknownCharacterIsTheMissingRow) {
  // Reading and updating an unknown id fail with the same text, while deleting one succeeds and
  // returns null.
  EXPECT_EQ(err("get_character", {{"id", "nope"}}), kMissingRowText);
  EXPECT_EQ(err("update_character", {{"id", "nope"}, {"name", "X"}}), kMissingRowText);
  // An update of an unknown id must not turn into an insert.
  EXPECT_EQ(rows("SELECT count(*) FROM characters"), "0");
  EXPECT_EQ(ok("delete_character", {{"id", "nope"}}), nullptr);
}

TEST_F(Bible, RefusalsWriteNothing) {
  struct Case {
    const char* command;
    Json args;
    const char* error;
  };
  // No project "p" or character "a" exists, yet the expected errors are about the arguments. That
  // shows arguments are checked before the database is asked; otherwise the foreign key error
  // would come back. A missing key, a null and a wrong type each have their own wording.
  const Case cases[] = {
      {"create_character",
       {{"projectId", "p"}},
       "invalid args `name` for command `create_character`: command create_character missing required key name"},
      {"create_character",
       {{"projectId", "p"}, {"name", "N"}, {"traits", {"a", 1}}},
       "invalid args `traits` for command `create_character`: invalid type: integer `1`, expected a string"},
      {"create_character",
       {{"projectId", "p"}, {"name", "N"}, {"traits", "a,b"}},
       "invalid args `traits` for command `create_character`: invalid type: string \"a,b\", expected a sequence"},
      {"create_place",
       {{"projectId", "p"}, {"name", nullptr}},
       "invalid args `name` for command `create_place`: invalid type: null, expected a string"},
      {"create_character_relationship",
       {{"characterId", "a"}, {"targetCharacterId", "b"}},
       "invalid args `relType` for command `create_character_relationship`: command create_character_relationship "
       "missing required key relType"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(err(c.command, c.args), c.error) << c.command << " " << c.args.dump();
  }
  EXPECT_EQ(rows("SELECT (SELECT count(*) FROM characters), (SELECT count(*) FROM places)"), "0|0");
}

TEST_F(Bible, UnknownProjectFailsOnTheForeignKey) {
  // 787 is SQLite's extended code for a foreign key failure: the base constraint code 19 plus 3 *
  // 256.
  const std::string fk = "error returned from database: (code: 787) FOREIGN KEY constraint failed";
  EXPECT_EQ(err("create_character", {{"projectId", "nope"}, {"name", "N"}}), fk);
  EXPECT_EQ(err("create_place", {{"projectId", "nope"}, {"name", "N"}}), fk);
  EXPECT_EQ(rows("SELECT (SELECT count(*) FROM characters), (SELECT count(*) FROM places)"), "0|0");
}

TEST_F(Bible, ListsByNameInByteOrder) {
  std::string other = add_project("Other");
  // The names are chosen to tell byte order from alphabetical order. B (0x42) and Z (0x5A) come
  // before the underscore (0x5F), which comes before a (0x61), so "alice" is last; ignoring case
  // would put it first.
  for (const char* name : {"alice", "Zed", "Bob", "_under"}) {
    add_character(project, name);
    add_place(project, name);
  }
  // Aaron and Attic would sort to the front of the lists below if the project filter were lost.
  add_character(other, "Aaron");
  add_place(other, "Attic");
  EXPECT_EQ(names(ok("list_characters", {{"projectId", project}})), "Bob,Zed,_under,alice");
  EXPECT_EQ(names(ok("list_places", {{"projectId", project}})), "Bob,Zed,_under,alice");
  // An unknown project gives an empty list and not an error, unlike reading a single unknown id.
  EXPECT_EQ(ok("list_characters", {{"projectId", "nope"}}), Json::array());
  EXPECT_EQ(ok("list_places", {{"projectId", "nope"}}), Json::array());
}

TEST_F(Bible, RowsWrittenByAnotherToolStillRead) {
  // Writes rows by SQL with contents the tests never get from the commands: a NULL role, NULL
  // traits, traits as plain text and traits as a JSON object.
  exec(
      "INSERT INTO characters (id, project_id, name, role, traits, created_at, updated_at) VALUES "
      "('c1', '" +
      project + "', 'A', NULL, NULL, 't', 't'), ('c2', '" + project +
      "', 'B', 'Minor', 'brave, kind', 't', 't'), ('c3', '" + project + "', 'C', 'Minor', '{\"x\":1}', 't', 't')");
  Json listed = ok("list_characters", {{"projectId", project}});
  ASSERT_EQ(listed.size(), 3u);
  // The list is sorted by name, so the first entry is c1. Its NULL role reads as empty text; the
  // Supporting default applies on creation only.
  EXPECT_EQ(listed[0]["role"], "");
  for (const Json& character : listed) EXPECT_EQ(character["traits"], Json::array()) << character["name"];
  // The stored text is left as it was until traits are updated.
  EXPECT_EQ(rows("SELECT traits FROM characters WHERE id = 'c2'"), "brave, kind");
  // Setting traits replaces the unreadable text outright, so the old words are not merged into the
  // new list.
  ok("update_character", {{"id", "c2"}, {"traits", {"brave"}}});
  EXPECT_EQ(rows("SELECT traits FROM characters WHERE id = 'c2'"), "[\"brave\"]");
}

TEST_F(Bible, DeletingACharacterTakesItsLinksAndRelationships) {
  std::string mara = add_character(project, "Mara");
  std::string tom = add_character(project, "Tom");
  add_scene("s1", chapter);
  add_perspective("p1", "s1", book, chapter);
  // The point of view is set for Mara so that the check at the end can show this column is not
  // cleared with her.
  exec("UPDATE scenes SET pov_character_id = '" + mara + "'");
  // Tom's link to the same scene is the control: it must survive the deletion of Mara.
  exec("INSERT INTO scene_characters VALUES ('s1', '" + mara + "'), ('s1', '" + tom + "')");
  exec("INSERT INTO perspective_characters VALUES ('p1', '" + mara + "')");
  // The three relationships have Mara as source, Mara as target and no Mara at all. Only the last
  // may remain, so the cleanup has to look at both sides.
  ok("create_character_relationship", {{"characterId", mara}, {"targetCharacterId", tom}, {"relType", "Ally"}});
  ok("create_character_relationship", {{"characterId", tom}, {"targetCharacterId", mara}, {"relType", "Rival"}});
  ok("create_character_relationship", {{"characterId", tom}, {"targetCharacterId", tom}, {"relType", "Self"}});

  EXPECT_EQ(ok("delete_character", {{"id", mara}}), nullptr);
  EXPECT_EQ(rows("SELECT character_id FROM scene_characters"), tom);
  EXPECT_EQ(rows("SELECT count(*) FROM perspective_characters"), "0");
  EXPECT_EQ(rows("SELECT type FROM character_relationships"), "Self");
  EXPECT_EQ(rows("SELECT name FROM characters"), "Tom");
  // Scenes and perspectives stay, and the point of view still names the id.
  EXPECT_EQ(rows("SELECT id, pov_character_id FROM scenes"), "s1|" + mara);
  EXPECT_EQ(rows("SELECT id FROM scene_perspectives"), "p1");
  EXPECT_EQ(err("get_character", {{"id", mara}}), kMissingRowText);
}

TEST_F(Bible, AFailedCascadeLeavesEverything) {
  std::string mara = add_character(project, "Mara");
  add_scene("s1", chapter);
  exec("INSERT INTO scene_characters VALUES ('s1', '" + mara + "')");
  ok("create_character_relationship", {{"characterId", mara}, {"targetCharacterId", mara}, {"relType", "Self"}});
  // The trigger blocks only the delete from characters. Link and relationship rows removed before
  // that point must therefore be restored, which needs the whole deletion to run as one
  // transaction.
  exec("CREATE TRIGGER refuse BEFORE DELETE ON characters BEGIN SELECT RAISE(ABORT, 'refused'); END");
  // Looks for the trigger's own text because the rest of the message does not matter here.
  EXPECT_NE(err("delete_character", {{"id", mara}}).find("refused"), std::string::npos);
  EXPECT_EQ(rows("SELECT (SELECT count(*) FROM scene_characters), (SELECT count(*) FROM character_relationships), "
                 "(SELECT count(*) FROM characters)"),
            "1|1|1");
}

TEST_F(Bible, RelationshipRecordAndList) {
  std::string mara = add_character(project, "Mara");
  std::string tom = add_character(project, "Tom");
  Json created =
      ok("create_character_relationship", {{"characterId", mara}, {"targetCharacterId", tom}, {"relType", "Mentor"}});
  // The record carries the names of both characters next to their ids, so a caller can show a
  // relationship without further reads.
  EXPECT_EQ(keys(created),
            (std::vector<std::string>{"id", "character_id", "target_character_id", "type", "description",
                                      "character_name", "target_character_name", "created_at", "updated_at"}));
  EXPECT_EQ(created["type"], "Mentor");
  EXPECT_EQ(created["description"], nullptr);
  EXPECT_EQ(created["character_name"], "Mara");
  EXPECT_EQ(created["target_character_name"], "Tom");
  EXPECT_EQ(created["created_at"], created["updated_at"]);

  // Same source, target and type again, and one to itself: all kept.
  ok("create_character_relationship", {{"characterId", mara}, {"targetCharacterId", tom}, {"relType", "Mentor"}});
  ok("create_character_relationship",
     {{"characterId", mara}, {"targetCharacterId", mara}, {"relType", "Self"}, {"description", "inner"}});
  // Renaming after the relationship exists shows whether its names are copies or are looked up on
  // reading. The list below must say Thomas.
  ok("update_character", {{"id", tom}, {"name", "Thomas"}});

  Json listed = ok("list_character_relationships", {{"characterId", mara}});
  ASSERT_EQ(listed.size(), 3u);
  // Compares the complete entry. Apart from the new target name it equals the created record, so a
  // rename must not touch the relationship's own timestamps.
  EXPECT_EQ(listed[0], (Json{{"id", created["id"]},
                             {"character_id", mara},
                             {"target_character_id", tom},
                             {"type", "Mentor"},
                             {"description", nullptr},
                             {"character_name", "Mara"},
                             {"target_character_name", "Thomas"},
                             {"created_at", created["created_at"]},
                             {"updated_at", created["updated_at"]}}));
  EXPECT_EQ(names(listed, "type"), "Mentor,Mentor,Self");
  EXPECT_EQ(listed[2]["target_character_name"], "Mara");
  // Only the source side lists a relationship.
  EXPECT_EQ(ok("list_character_relationships", {{"characterId", tom}}), Json::array());
}

TEST_F(Bible, RelationshipsWithOneTimestampListInCreationOrder) {
  std::string mara = add_character(project, "Mara");
  // With the clock frozen the three rows share a timestamp, so time alone cannot order them. C, A,
  // B is not alphabetical either, which leaves the order of creation as the tie-breaker.
  freeze_clock();
  for (const char* type : {"C", "A", "B"}) {
    ok("create_character_relationship", {{"characterId", mara}, {"targetCharacterId", mara}, {"relType", type}});
  }
  EXPECT_EQ(names(ok("list_character_relationships", {{"characterId", mara}}), "type"), "C,A,B");
}

TEST_F(Bible, UpdateAndDeleteRelationship) {
  std::string mara = add_character(project, "Mara");
  Json created = ok("create_character_relationship",
                    {{"characterId", mara}, {"targetCharacterId", mara}, {"relType", "Ally"}, {"description", "d"}});
  std::string id = created["id"];
  struct Case {
    const char* name;
    Json args;
    const char* expected;  // type|description
  };
  // These cases run in sequence on one relationship, so each expected value builds on the one
  // before. The type set in the third case is why the fourth expects Rival|~ and not Ally|~;
  // moving a case changes the results after it.
  const Case cases[] = {
      {"only id", Json::object(), "Ally|d"},
      {"type null leaves it", {{"relType", nullptr}}, "Ally|d"},
      {"type given", {{"relType", "Rival"}}, "Rival|d"},
      {"description null clears it", {{"description", nullptr}}, "Rival|~"},
      {"description given", {{"description", "e"}}, "Rival|e"},
  };
  // Carries the latest timestamp from case to case, so each update must be later than the previous
  // one and not just later than the creation.
  std::string last = created["updated_at"];
  for (const Case& c : cases) {
    Json args = c.args;
    args["id"] = id;
    Json updated = ok("update_character_relationship", args);
    EXPECT_EQ(rows("SELECT type, description FROM character_relationships"), c.expected) << c.name;
    EXPECT_GT(updated["updated_at"].get<std::string>(), last) << c.name;
    last = updated["updated_at"];
  }
  EXPECT_EQ(err("update_character_relationship", {{"id", "nope"}, {"relType", "X"}}), kMissingRowText);
  EXPECT_EQ(ok("delete_character_relationship", {{"id", "nope"}}), nullptr);
  EXPECT_EQ(ok("delete_character_relationship", {{"id", id}}), nullptr);
  EXPECT_EQ(rows("SELECT count(*) FROM character_relationships"), "0");
}

TEST_F(Bible, RelationshipToAnUnknownCharacterStoresNothing) {
  std::string mara = add_character(project, "Mara");
  // The source character exists, so the failure can only come from the unknown target.
  EXPECT_EQ(
      err("create_character_relationship", {{"characterId", mara}, {"targetCharacterId", "nope"}, {"relType", "Ally"}}),
      "error returned from database: (code: 787) FOREIGN KEY constraint failed");
  EXPECT_EQ(rows("SELECT count(*) FROM character_relationships"), "0");
}

TEST_F(Bible, PlaceRecordAndDefaults) {
  // An empty place name is accepted, whereas a null one is refused as an argument error.
  Json created = ok("create_place", {{"projectId", project}, {"name", ""}});
  EXPECT_EQ(keys(created), (std::vector<std::string>{"id", "project_id", "name", "description", "atmosphere",
                                                     "image_url", "created_at", "updated_at"}));
  EXPECT_EQ(created["name"], "");
  for (const char* key : {"description", "atmosphere", "image_url"}) EXPECT_EQ(created[key], nullptr) << key;
  EXPECT_EQ(created["created_at"], created["updated_at"]);
  EXPECT_EQ(ok("get_place", {{"id", created["id"]}}), created);

  // Unlike the character tests, the picture is passed on creation. The argument is called
  // imageUrl, the field in the record image_url.
  Json full = ok(
      "create_place",
      {{"projectId", project}, {"name", "Harbour"}, {"description", "d"}, {"atmosphere", "salt"}, {"imageUrl", "pic"}});
  EXPECT_EQ(ok("get_place", {{"id", full["id"]}}), full);
  EXPECT_EQ(full["image_url"], "pic");
}

TEST_F(Bible, UpdatePlaceChangesOnlyGivenFields) {
  struct Case {
    const char* name;
    Json args;
    const char* expected;  // name|description|atmosphere|image_url
  };
  // Null leaves the name alone but clears the other three columns, the same split as for
  // characters.
  const Case cases[] = {
      {"only id", Json::object(), "Harbour|d|salt|pic"},
      {"name null leaves it", {{"name", nullptr}}, "Harbour|d|salt|pic"},
      {"name and picture", {{"name", "Port"}, {"imageUrl", "pic2"}}, "Port|d|salt|pic2"},
      {"clearable fields null",
       {{"description", nullptr}, {"atmosphere", nullptr}, {"imageUrl", nullptr}},
       "Harbour|~|~|~"},
  };
  for (const Case& c : cases) {
    Json created = ok("create_place", {{"projectId", project},
                                       {"name", "Harbour"},
                                       {"description", "d"},
                                       {"atmosphere", "salt"},
                                       {"imageUrl", "pic"}});
    std::string id = created["id"];
    Json args = c.args;
    args["id"] = id;
    Json updated = ok("update_place", args);
    EXPECT_EQ(rows("SELECT name, description, atmosphere, image_url FROM places WHERE id = '" + id + "'"), c.expected)
        << c.name;
    // Even an update with nothing but the id must move the timestamp forward.
    EXPECT_GT(updated["updated_at"].get<std::string>(), created["updated_at"].get<std::string>()) << c.name;
    EXPECT_EQ(updated, ok("get_place", {{"id", id}})) << c.name;
  }
  EXPECT_EQ(err("update_place", {{"id", "nope"}, {"name", "X"}}), kMissingRowText);
  EXPECT_EQ(err("get_place", {{"id", "nope"}}), kMissingRowText);
}

TEST_F(Bible, DeletingAPlaceTakesItsLinks) {
  std::string harbour = add_place(project, "Harbour");
  std::string attic = add_place(project, "Attic");
  add_scene("s1", chapter);
  add_scene("s2", chapter);
  add_perspective("p1", "s1", book, chapter);
  // Harbour is linked to both scenes and Attic only to s2. After Harbour is deleted, s2 must keep
  // its Attic link, so the cleanup has to go by place and not by scene.
  exec("INSERT INTO scene_places VALUES ('s1', '" + harbour + "'), ('s2', '" + harbour + "'), ('s2', '" + attic + "')");
  exec("INSERT INTO perspective_places VALUES ('p1', '" + harbour + "')");
  EXPECT_EQ(ok("delete_place", {{"id", harbour}}), nullptr);
  EXPECT_EQ(rows("SELECT scene_id, place_id FROM scene_places"), "s2|" + attic);
  EXPECT_EQ(rows("SELECT count(*) FROM perspective_places"), "0");
  // Only the links go: both scenes and the perspective must still be there.
  EXPECT_EQ(rows("SELECT (SELECT count(*) FROM scenes), (SELECT count(*) FROM scene_perspectives)"), "2|1");
  EXPECT_EQ(err("get_place", {{"id", harbour}}), kMissingRowText);
  EXPECT_EQ(ok("delete_place", {{"id", "nope"}}), nullptr);
}

}  // namespace
}  // namespace qt::testing
