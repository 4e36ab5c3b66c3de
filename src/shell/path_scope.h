// Path scopes of the file-system commands and of the asset protocol.
//
// Every path is canonicalised (made absolute, ".." resolved, symbolic links
// of its existing part followed) before it is matched. The compiled patterns
// are fixed at start; the files the author confirms in the save dialog are
// the only state that grows, behind one mutex, read from any thread.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "lib/result.h"
#include "lib/thread_annotations.h"

namespace qt::shell {

// A path pattern: "$APPDATA" followed by "/"-separated segments, where "**"
// matches any number of segments, "*" any text within one and "?" one
// character. $APPDATA stands for the canonical data directory, matched
// literally.
class PathPattern {
 public:
  // Fails when the pattern does not start with "$APPDATA" or an absolute path.
  static Result<PathPattern> compile(std::string_view pattern, const std::filesystem::path& app_data_dir);
  bool matches(const std::filesystem::path& canonical) const;

 private:
  std::vector<std::string> base_;      // literal segments of the base directory
  std::vector<std::string> segments_;  // glob segments after it
};

// Absolute, with ".." resolved and the symbolic links of the existing part
// followed; the missing tail is kept lexically.
std::filesystem::path canonical_path(const std::filesystem::path& path);

class Scopes {
 public:
  Scopes(std::filesystem::path app_data_dir, std::vector<PathPattern> fs_allowed,
         std::vector<PathPattern> asset_allowed);

  // The canonical data directory ($APPDATA).
  const std::filesystem::path& app_data_dir() const { return app_data_dir_; }

  // True when `canonical` lies in the fs scope or is a confirmed file.
  bool fs_allows(const std::filesystem::path& canonical) const;
  // True when `canonical` lies in the asset scope or is a confirmed file.
  bool asset_allows(const std::filesystem::path& canonical) const;
  // Adds one file the author confirmed in the save dialog to both scopes.
  void confirm_file(const std::filesystem::path& canonical);

 private:
  bool confirmed(const std::filesystem::path& canonical) const;

  const std::filesystem::path app_data_dir_;
  const std::vector<PathPattern> fs_allowed_;
  const std::vector<PathPattern> asset_allowed_;
  mutable Mutex mutex_;
  std::set<std::filesystem::path> confirmed_ QT_GUARDED_BY(mutex_);
};

}  // namespace qt::shell
