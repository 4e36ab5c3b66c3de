/*
 * Gives each test a throwaway database and runs commands against it. SetUp opens a pool on a file
 * in a new directory and registers the state that holds it; rows and exec reach the same pool
 * directly, so tests can check or alter tables without a command. TearDown unregisters before it
 * deletes. Both ok and err go through call, and the add_ helpers chain through ok, each returning
 * the id that the next level down needs.
 */
#include "workspace.h"

#include <sqlite3.h>

#include <cstdlib>

#include "db/schema.h"

namespace qt::testing {

std::filesystem::path make_temp_dir(const std::string& prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  // mkdtemp overwrites the six X characters in place, so it needs the writable string; the
  // returned path is copied from that buffer before the string goes away.
  char* made = mkdtemp(pattern.data());
  if (made == nullptr) throw std::runtime_error("mkdtemp failed");
  return made;
}

void Workspace::SetUp() {
  dir = make_temp_dir("quorvel-test");
  auto pool = init_pool((dir / "quorvel.db").string());
  ASSERT_TRUE(pool) << pool.error().text;
  state = std::make_shared<AppState>();
  state->pool = std::move(*pool);
  state->data_dir = dir;
  register_app_state(state);
}

void Workspace::TearDown() {
  // Unregistering and dropping the fixture's reference come before the directory is removed, so
  // the fixture no longer holds the pool when its files go.
  register_app_state(nullptr);
  state.reset();
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}

Reply Workspace::call(const std::string& command, const Json& args) {
  return dispatch_and_wait({command, args, nullptr});
}

Json Workspace::ok(const std::string& command, const Json& args) {
  Reply reply = call(command, args);
  EXPECT_TRUE(reply.ok) << command << " " << args.dump() << " failed: " << reply.value.dump();
  return reply_value(reply);
}

std::string Workspace::err(const std::string& command, const Json& args) {
  Reply reply = call(command, args);
  EXPECT_FALSE(reply.ok) << command << " " << args.dump() << " unexpectedly gave " << reply.value.dump();
  return reply.value.is_string() ? reply.value.get<std::string>() : reply.value.dump();
}

std::string raw_rows(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
    return std::string("error: ") + sqlite3_errmsg(db);
  std::string out;
  // Any result other than a row ends the loop, a failed step included, so rows read before an
  // error are still returned.
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    if (!out.empty()) out += ";";
    for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
      const unsigned char* text = sqlite3_column_text(stmt, i);
      // A NULL column gives a null pointer, shown as "~" to keep it apart from empty text: (1,
      // NULL) then (2, '') reads "1|~;2|".
      out += (i ? "|" : "") + std::string(text ? reinterpret_cast<const char*>(text) : "~");
    }
  }
  sqlite3_finalize(stmt);
  return out;
}

std::string Workspace::rows(const std::string& sql) {
  auto lease = state->pool->acquire();
  EXPECT_TRUE(lease) << lease.error().text;
  auto stmt = (*lease)->prepare(sql);
  EXPECT_TRUE(stmt) << stmt.error().text;
  std::string out;
  int columns = stmt ? stmt->column_count() : 0;
  for (;;) {
    auto row = stmt->step();
    EXPECT_TRUE(row) << row.error().text;
    if (!row || !*row) break;
    if (!out.empty()) out += ";";
    for (int i = 0; i < columns; ++i) {
      if (i > 0) out += "|";
      out += stmt->optional_text_at(i).value_or("~");
    }
  }
  return out;
}

// A failed ASSERT here returns from exec alone; the calling test carries on, marked as failed.
void Workspace::exec(const std::string& sql) {
  auto lease = state->pool->acquire();
  ASSERT_TRUE(lease) << lease.error().text;
  auto done = (*lease)->exec(sql.c_str());
  ASSERT_TRUE(done) << done.error().text;
}

std::string Workspace::add_project(const std::string& title) {
  return ok("create_project", {{"title", title}, {"genres", Json::array()}})["id"].get<std::string>();
}

std::string Workspace::add_book(const std::string& project_id, const std::string& title) {
  return ok("create_book", {{"projectId", project_id}, {"title", title}})["id"].get<std::string>();
}

std::string Workspace::add_chapter(const std::string& book_id, const std::string& title) {
  return ok("create_chapter", {{"bookId", book_id}, {"title", title}})["id"].get<std::string>();
}

}  // namespace qt::testing
