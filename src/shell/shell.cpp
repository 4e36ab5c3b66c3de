/*
 * Holds the shell's decisions that need no GTK: building the scopes, judging navigations, looking
 * for a render node, reading options and ordering the window's close. In CloseSequence,
 * close_requested() starts a flush, page_flushed() and author_chose() lead on to unloading,
 * view_closed() starts the clock and may_quit() is then polled. These methods only answer what to
 * do; the caller carries it out.
 */
#include "shell/shell.h"

namespace qt::shell {

ShellBuilder& register_plugin(ShellBuilder& builder, std::string name) {
  builder.plugins.push_back(std::move(name));
  return builder;
}

std::unique_ptr<Scopes> make_scopes(const AppContext& context, const std::optional<std::filesystem::path>& data_dir) {
  if (!data_dir)
    return std::make_unique<Scopes>(std::filesystem::path(), std::vector<PathPattern>{}, std::vector<PathPattern>{});
  // Patterns are matched against canonical paths, so their base must be canonical too; a symbolic
  // link left in it would match nothing.
  std::filesystem::path app_data = canonical_path(*data_dir);
  std::vector<PathPattern> fs_allowed, asset_allowed;
  if (const ScopeRecord* scope = context.authority.global_scope("fs")) {
    for (const ScopeValue& value : scope->allow) {
      if (!value.is_object() || !value.contains("path") || !value["path"].is_string()) continue;
      auto pattern = PathPattern::compile(value["path"].get<std::string>(), app_data);
      if (pattern) fs_allowed.push_back(std::move(*pattern));
    }
  }
  for (const std::string& text : context.config.security.asset_scope) {
    auto pattern = PathPattern::compile(text, app_data);
    if (pattern) asset_allowed.push_back(std::move(*pattern));
  }
  return std::make_unique<Scopes>(app_data, std::move(fs_allowed), std::move(asset_allowed));
}

NavigationVerdict decide_navigation(std::string_view target, std::string_view own_prefix, bool new_window,
                                    bool clicked) {
  if (!new_window && (target.starts_with(own_prefix) || target == "about:blank" || target == "about:srcdoc")) {
    return NavigationVerdict::stay;
  }
  bool web_link = target.starts_with("http://") || target.starts_with("https://");
  return web_link && clicked ? NavigationVerdict::open_in_browser : NavigationVerdict::refuse;
}

bool lacks_render_node(const std::filesystem::path& dri_dir) {
  std::error_code error;
  // A folder that cannot be opened yields the end iterator, so the loop is skipped and the answer
  // is true.
  for (std::filesystem::directory_iterator entry(dri_dir, error), end; !error && entry != end; entry.increment(error)) {
    if (entry->path().filename().string().starts_with("renderD")) return false;
  }
  return true;
}

CloseSequence::Step CloseSequence::close_requested() {
  switch (stage_) {
    case Stage::open:
      // Remembered for view_closed(), which tells our own close from an outside one by it.
      requested_ = true;
      stage_ = Stage::flushing;
      return Step::flush_page;
    case Stage::asking:
      stage_ = Stage::unloading;
      return Step::unload;
    case Stage::flushing:
    case Stage::unloading:
    case Stage::closing:
      break;
  }
  return Step::quit_now;
}

CloseSequence::Step CloseSequence::page_flushed(Flush answer) {
  // Drops an answer that arrives after the stage has moved on, so it cannot restart the unload.
  if (stage_ != Stage::flushing) return Step::none;
  if (answer == Flush::failed) {
    stage_ = Stage::asking;
    return Step::ask_author;
  }
  stage_ = Stage::unloading;
  return Step::unload;
}

CloseSequence::Step CloseSequence::author_chose(Choice choice) {
  if (stage_ != Stage::asking) return Step::none;
  if (choice == Choice::retry) {
    // Back in flushing, so page_flushed() accepts one more answer.
    stage_ = Stage::flushing;
    return Step::flush_page;
  }
  stage_ = Stage::unloading;
  return Step::unload;
}

CloseSequence::OnClose CloseSequence::view_closed(Clock::time_point now) {
  // A repeated "close" must not reset started_, which would prolong the wait.
  if (stage_ == Stage::closing) return OnClose::ignore;
  stage_ = Stage::closing;
  started_ = now;
  return requested_ ? OnClose::hide_window : OnClose::destroy_window;
}

// Relies on started_ from view_closed(). With no calls in flight it is false at 200 ms and true at
// 300 ms; with one still running it turns true at 5 s.
bool CloseSequence::may_quit(Clock::time_point now, int in_flight) const {
  if (now >= started_ + kGrace) return true;
  return now >= started_ + kSettle && in_flight == 0;
}

ShellOptions parse_shell_options(const std::vector<std::string>& arguments) {
  ShellOptions options;
  for (const std::string& argument : arguments) {
    if (argument == "--automation") options.automation = true;
  }
  return options;
}

}  // namespace qt::shell
