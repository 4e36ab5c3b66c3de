/*
 * Turns glob patterns into segment lists and decides whether a canonical path falls under them.
 * PathPattern::compile() separates the literal base segments from the glob segments; matches()
 * splits the path likewise, compares the base exactly and hands the remainder to a recursive
 * matcher. Scopes asks its fixed pattern lists first and then the locked set of confirmed files.
 * Matching is purely textual, so callers must pass paths through canonical_path() first.
 */
#include "shell/path_scope.h"

#include <span>
#include <system_error>

namespace qt::shell {
namespace {

constexpr std::string_view kAppDataVariable = "$APPDATA";

// Empty segments are dropped, so "/a//b/" gives {"a", "b"}, and "" or "/" gives none.
std::vector<std::string> split_segments(std::string_view text) {
  std::vector<std::string> segments;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('/', start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) segments.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return segments;
}

// relative_path() drops the root, so "/home/u" gives {"home", "u"}, the same form split_segments()
// produces.
std::vector<std::string> path_segments(const std::filesystem::path& path) {
  std::vector<std::string> segments;
  for (const auto& part : path.relative_path()) {
    if (!part.empty()) segments.push_back(part.string());
  }
  return segments;
}

// "*" tries every length, none included: "a*c" on "abbc" fails with "c" against "bbc" and "bc",
// then succeeds against "c".
bool match_segment(std::string_view pattern, std::string_view text) {
  if (pattern.empty()) return text.empty();
  if (pattern[0] == '*') {
    for (std::size_t skip = 0; skip <= text.size(); ++skip) {
      if (match_segment(pattern.substr(1), text.substr(skip))) return true;
    }
    return false;
  }
  if (text.empty()) return false;
  if (pattern[0] != '?' && pattern[0] != text[0]) return false;
  return match_segment(pattern.substr(1), text.substr(1));
}

bool match_segments(std::span<const std::string> pattern, std::span<const std::string> path) {
  if (pattern.empty()) return path.empty();
  if (pattern[0] == "**") {
    for (std::size_t skip = 0; skip <= path.size(); ++skip) {
      if (match_segments(pattern.subspan(1), path.subspan(skip))) return true;
    }
    return false;
  }
  if (path.empty() || !match_segment(pattern[0], path[0])) return false;
  return match_segments(pattern.subspan(1), path.subspan(1));
}

}  // namespace

Result<PathPattern> PathPattern::compile(std::string_view pattern, const std::filesystem::path& app_data_dir) {
  PathPattern compiled;
  std::string_view rest = pattern;
  if (rest.starts_with(kAppDataVariable)) {
    compiled.base_ = path_segments(app_data_dir);
    rest.remove_prefix(kAppDataVariable.size());
    // Without this, "$APPDATAx/y" would be read as "x/y" below the data directory.
    if (!rest.empty() && rest[0] != '/')
      return make_error("path pattern has text after $APPDATA: " + std::string(pattern));
  } else if (!rest.starts_with('/')) {
    return make_error("path pattern is not absolute: " + std::string(pattern));
  }
  compiled.segments_ = split_segments(rest);
  return compiled;
}

bool PathPattern::matches(const std::filesystem::path& canonical) const {
  std::vector<std::string> segments = path_segments(canonical);
  // Keeps the indexing and the subspan() below within range.
  if (segments.size() < base_.size()) return false;
  for (std::size_t i = 0; i < base_.size(); ++i) {
    if (segments[i] != base_[i]) return false;
  }
  std::span<const std::string> rest(segments);
  return match_segments(segments_, rest.subspan(base_.size()));
}

std::filesystem::path canonical_path(const std::filesystem::path& path) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (error) absolute = path;
  std::filesystem::path canonical = std::filesystem::weakly_canonical(absolute, error);
  if (error) return absolute.lexically_normal();
  // weakly_canonical keeps a trailing separator from the input; drop it so
  // "dir/" and "dir" are the same path.
  std::string text = canonical.string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

Scopes::Scopes(std::filesystem::path app_data_dir, std::vector<PathPattern> fs_allowed,
               std::vector<PathPattern> asset_allowed)
    : app_data_dir_(std::move(app_data_dir)),
      fs_allowed_(std::move(fs_allowed)),
      asset_allowed_(std::move(asset_allowed)) {}

bool Scopes::fs_allows(const std::filesystem::path& canonical) const {
  for (const PathPattern& pattern : fs_allowed_) {
    if (pattern.matches(canonical)) return true;
  }
  // The patterns are const and need no lock; only this fallback takes the mutex.
  return confirmed(canonical);
}

bool Scopes::asset_allows(const std::filesystem::path& canonical) const {
  for (const PathPattern& pattern : asset_allowed_) {
    if (pattern.matches(canonical)) return true;
  }
  return confirmed(canonical);
}

void Scopes::confirm_file(const std::filesystem::path& canonical) {
  MutexLock lock(mutex_);
  // Entries are compared as whole paths, so confirming a file opens neither its folder nor its
  // siblings, and confirming it twice changes nothing.
  confirmed_.insert(canonical);
}

bool Scopes::confirmed(const std::filesystem::path& canonical) const {
  MutexLock lock(mutex_);
  return confirmed_.count(canonical) != 0;
}

}  // namespace qt::shell
