// Reading columns by name from cached statements: the names map to the right
// positions for the statement as it is now, also after SQLite re-prepares it.
#include <gtest/gtest.h>

#include "workspace.h"

namespace qt::testing {
namespace {

class StatementTest : public Workspace {
 protected:
  void SetUp() override {
    Workspace::SetUp();
    auto leased = state->pool->acquire();
    ASSERT_TRUE(leased) << leased.error().text;
    lease.emplace(std::move(*leased));
  }
  void TearDown() override {
    lease.reset();
    Workspace::TearDown();
  }

  Connection& conn() { return **lease; }

  Statement prepare(const std::string& sql) {
    auto stmt = conn().prepare(sql);
    if (!stmt) throw std::runtime_error(stmt.error().text);
    return std::move(*stmt);
  }

  // The named columns of the first row, "a|b" with "~" for NULL or missing.
  std::string first_row(const std::string& sql, const std::vector<std::string>& names) {
    Statement stmt = prepare(sql);
    auto row = stmt.step();
    if (!row || !*row) return "no row";
    std::string out;
    for (const std::string& name : names) {
      if (!out.empty()) out += "|";
      out += stmt.optional_text(name).value_or("~");
    }
    return out;
  }

  void run(const char* sql) {
    auto done = conn().exec(sql);
    ASSERT_TRUE(done) << done.error().text;
  }

  std::optional<Lease> lease;
};

TEST_F(StatementTest, NamesReadTheirColumnsAndAMissingNameReadsAsNothing) {
  Statement stmt = prepare("SELECT 'first' AS label, 'second' AS label, 7 AS count, NULL AS gone");
  ASSERT_TRUE(*stmt.step());
  EXPECT_EQ(stmt.text("label"), "first");  // a repeated name stands for its first column
  EXPECT_EQ(stmt.integer("count"), 7);
  EXPECT_TRUE(stmt.has_column("gone"));
  EXPECT_TRUE(stmt.is_null("gone"));
  EXPECT_FALSE(stmt.has_column("absent"));
  EXPECT_TRUE(stmt.is_null("absent"));
  EXPECT_EQ(stmt.text("absent"), "");
  EXPECT_EQ(stmt.optional_text("absent"), std::nullopt);
  EXPECT_EQ(stmt.integer("absent"), 0);
  EXPECT_EQ(stmt.optional_integer("absent"), std::nullopt);
  EXPECT_EQ(stmt.real("absent"), 0.0);
}

// By position, every kind of column reads as its text, whole (a NUL inside
// included) and NULL or a position past the row as empty.
TEST_F(StatementTest, PositionsReadTheWholeTextOfEachColumn) {
  Statement stmt = prepare("SELECT 'plain', CAST(x'61006263' AS TEXT), '', NULL, 42, 'caf\xc3\xa9'");
  ASSERT_TRUE(*stmt.step());
  struct Case {
    int column;
    std::string view;
    std::optional<std::string> text;
  };
  const Case cases[] = {
      {0, "plain", "plain"},
      {1, std::string("a\0bc", 4), std::string("a\0bc", 4)},
      {2, "", ""},
      {3, "", std::nullopt},
      {4, "42", "42"},
      {5, "caf\xc3\xa9", "caf\xc3\xa9"},
      {-1, "", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(stmt.view_at(c.column), c.view) << "column " << c.column;
    EXPECT_EQ(stmt.optional_text_at(c.column), c.text) << "column " << c.column;
  }
}

// The cache keeps the statement across the change; SQLite re-prepares it, and
// `*` then gives other columns at other positions.
TEST_F(StatementTest, PositionsFollowTheTableWhenItsShapeChanges) {
  run("CREATE TABLE shelf (a TEXT, b TEXT, c TEXT)");
  run("INSERT INTO shelf VALUES ('A', 'B', 'C')");
  const std::string sql = "SELECT s.*, 'end' AS tail FROM shelf s";
  EXPECT_EQ(first_row(sql, {"a", "b", "c", "tail"}), "A|B|C|end");

  run("ALTER TABLE shelf DROP COLUMN b");
  EXPECT_EQ(first_row(sql, {"a", "b", "c", "tail"}), "A|~|C|end");

  run("ALTER TABLE shelf ADD COLUMN d TEXT DEFAULT 'D'");
  EXPECT_EQ(first_row(sql, {"a", "c", "d", "tail"}), "A|C|D|end");
}

TEST_F(StatementTest, ANestedUseOfTheSameTextReadsItsOwnRow) {
  run("CREATE TABLE pair (k INTEGER, v TEXT)");
  run("INSERT INTO pair VALUES (1, 'one'), (2, 'two')");
  const std::string sql = "SELECT v FROM pair WHERE k = ?";
  Statement outer = prepare(sql);
  outer.bind(1, 1);
  ASSERT_TRUE(*outer.step());
  {
    Statement inner = prepare(sql);  // the cached copy is busy: this one is its own
    inner.bind(1, 2);
    ASSERT_TRUE(*inner.step());
    EXPECT_EQ(inner.text("v"), "two");
  }
  EXPECT_EQ(outer.text("v"), "one");
}

// More texts than the cache holds: the busy statement is never the one let go,
// and every text still prepares and reads after the others are evicted.
TEST_F(StatementTest, AStatementInUseSurvivesEvictionOfTheOthers) {
  Statement held = prepare("SELECT 'kept' AS word");
  ASSERT_TRUE(*held.step());
  for (int i = 0; i < 150; ++i) {
    std::string n = std::to_string(i);
    ASSERT_EQ(first_row("SELECT " + n + " AS n", {"n"}), n);
  }
  EXPECT_EQ(held.text("word"), "kept");
  EXPECT_EQ(first_row("SELECT 3 AS n", {"n"}), "3");
}

}  // namespace
}  // namespace qt::testing
