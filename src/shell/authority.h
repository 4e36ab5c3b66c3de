// The permission authority: which plugin commands ("plugin:NAME|COMMAND") a
// caller may invoke, and the plugins' global path scopes.
//
// Built once on the context thread from the catalogue and the resolved grant
// set, then read-only: lookups take no lock. The one piece of permission
// state that grows at run time (files confirmed in the save dialog) lives in
// Scopes, behind its own mutex.
#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lib/result.h"

namespace qt::shell {

using ScopeValue = nlohmann::ordered_json;

// A glob over a whole label or address: "*" any text, "?" one character.
class LabelPattern {
 public:
  explicit LabelPattern(std::string pattern) : pattern_(std::move(pattern)) {}
  bool matches(std::string_view label) const;
  const std::string& text() const { return pattern_; }

 private:
  std::string pattern_;
};

// Catalogue: what each permission of a plugin allows.
struct Permission {
  std::string id;
  std::vector<std::string> commands;
  std::vector<ScopeValue> scope_allow;  // only for permissions that name no command
};

struct PermissionSet {
  std::string id;
  std::vector<std::string> members;  // local ids, or "entry:id" across entries
};

struct CatalogueEntry {
  std::string key;  // "core:path", "fs", ...
  std::vector<std::string> default_set;
  std::vector<Permission> permissions;
  std::vector<PermissionSet> sets;
};

using Catalogue = std::map<std::string, CatalogueEntry>;

enum class GrantOrigin { local, remote };

struct Grant {
  GrantOrigin origin = GrantOrigin::local;
  std::optional<LabelPattern> remote_urls;  // only for remote grants
  std::vector<LabelPattern> windows;
  std::vector<LabelPattern> webviews;
  std::optional<std::uint64_t> scope;
};

struct ScopeRecord {
  std::vector<ScopeValue> allow;
  std::vector<ScopeValue> deny;
};

struct ResolvedGrants {
  std::map<std::string, std::vector<Grant>> grants;
  std::map<std::string, std::vector<Grant>> denied;
  std::map<std::uint64_t, ScopeRecord> command_scopes;
  std::map<std::string, ScopeRecord> global_scopes;
  bool check_app_commands = false;
};

// Who is calling: the window and web view labels and the page's address.
struct Caller {
  std::string window_label;
  std::string webview_label;
  bool local_origin = false;  // the page is of the application's own origin
  std::string page_url;
};

// "plugin:" + plugin + "|" + command, the plugin being the catalogue key
// without its "core:" prefix.
std::string command_key(std::string_view catalogue_key, std::string_view command);

// Expands the granted identifiers ("core:default", "fs:allow-mkdir", ...)
// through the catalogue: one local grant per granted permission and command,
// for the given window; the scopes of permissions that name no command go to
// their plugin's global scope once per granting set. Fails on an unknown id.
Result<ResolvedGrants> resolve_grants(const Catalogue& catalogue, std::span<const std::string> granted,
                                      std::string_view window_pattern);

class Authority {
 public:
  Authority(Catalogue catalogue, ResolvedGrants resolved);

  // The grants under `command` that match the caller; nullopt when none does
  // (the call is then refused).
  std::optional<std::vector<Grant>> lookup(std::string_view command, const Caller& caller) const;
  // Whether names without "plugin:" are checked too (never, here).
  bool checks_app_commands() const { return resolved_.check_app_commands; }
  // The global scope of a plugin ("fs"), or nullptr.
  const ScopeRecord* global_scope(std::string_view plugin) const;

  const Catalogue& catalogue() const { return catalogue_; }
  const ResolvedGrants& resolved() const { return resolved_; }

 private:
  Catalogue catalogue_;
  ResolvedGrants resolved_;
};

}  // namespace qt::shell
