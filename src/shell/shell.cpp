#include "shell/shell.h"

namespace qt::shell {

ShellBuilder& register_plugin(ShellBuilder& builder, std::string name) {
  builder.plugins.push_back(std::move(name));
  return builder;
}

ShellOptions parse_shell_options(const std::vector<std::string>& arguments) {
  ShellOptions options;
  for (const std::string& argument : arguments) {
    if (argument == "--automation") options.automation = true;
  }
  return options;
}

}  // namespace qt::shell
