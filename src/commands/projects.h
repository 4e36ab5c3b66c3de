// Projects: the roots of the manuscript. Deleting a project only marks it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "commands/command.h"

namespace qt {

struct ProjectUpdate {
  std::string id;
  std::optional<std::string> title;
  Nullable<std::string> premise;
  std::optional<std::vector<std::string>> genres;
  std::optional<std::vector<std::string>> tone_tags;
  Nullable<std::string> target_audience;
  Nullable<std::int64_t> target_word_count;
  Nullable<std::string> target_date;
  std::optional<std::string> status;
};

// Live projects, most recently updated first, as `Project` records.
Result<Json> list_projects_impl(Pool& pool);
// Inserts a project and returns its record without reading it back.
Result<Json> create_project_impl(Pool& pool, const std::string& title, const std::vector<std::string>& genres);
// Changes the given fields and returns the project read back (missing-row text when no such id).
Result<Json> update_project_impl(Pool& pool, const ProjectUpdate& update);
// Marks the project deleted; an unknown id is no error.
Result<void> delete_project_impl(Pool& pool, const std::string& id);

Result<Json> cmd_list_projects(const Args& args, AppState& state);
Result<Json> cmd_create_project(const Args& args, AppState& state);
Result<Json> cmd_update_project(const Args& args, AppState& state);
Result<Json> cmd_delete_project(const Args& args, AppState& state);

}  // namespace qt
