// Test fixture: a fresh workspace database in a temporary folder, commands
// run through the real dispatch table.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <string>

#include "app/dispatch.h"
#include "db/pool.h"

struct sqlite3;

namespace qt::testing {

std::filesystem::path make_temp_dir(const std::string& prefix);

// Rows of `sql` on a raw connection, rendered as Workspace::rows does ("a|b;c|d", NULL as "~"); a
// statement that does not prepare gives "error: " and SQLite's text.
std::string raw_rows(sqlite3* db, const std::string& sql);

class Workspace : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Dispatches `command` as the bridge does and waits for its reply.
  Reply call(const std::string& command, const Json& args = Json::object());
  // The value of a successful reply; fails the test otherwise.
  Json ok(const std::string& command, const Json& args = Json::object());
  // The error text of a failed reply; fails the test otherwise.
  std::string err(const std::string& command, const Json& args = Json::object());
  // Rows of `sql` rendered as "a|b;c|d" (NULL as "~").
  std::string rows(const std::string& sql);
  void exec(const std::string& sql);

  // Creates a project, a book in it and a chapter in that; returns their ids.
  std::string add_project(const std::string& title = "Novel");
  std::string add_book(const std::string& project_id, const std::string& title = "Book");
  std::string add_chapter(const std::string& book_id, const std::string& title = "Chapter");

  std::filesystem::path dir;
  std::shared_ptr<AppState> state;
};

}  // namespace qt::testing
