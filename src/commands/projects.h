// Projects: the roots of the manuscript. Deleting a project only marks it.
#pragma once

#include "commands/command.h"

namespace qt {

Result<Json> cmd_list_projects(const Args& args, AppState& state);
Result<Json> cmd_create_project(const Args& args, AppState& state);
Result<Json> cmd_update_project(const Args& args, AppState& state);
Result<Json> cmd_delete_project(const Args& args, AppState& state);

}  // namespace qt
