/*
 * Decides whether a caller may run a named command. resolve_grants first flattens the granted
 * identifiers through the catalogue, recursing through sets down to single permissions, and files
 * the outcome under command names and plugin names. An Authority then takes that result over and
 * answers lookups by comparing the caller's origin and labels with each grant. Command names must
 * be spelled as command_key builds them to be found.
 */
#include "shell/authority.h"

#include <functional>

namespace qt::shell {
namespace {

bool glob_match(std::string_view pattern, std::string_view text) {
  // Iterative matching with backtracking to the last "*".
  std::size_t p = 0, t = 0, star = std::string_view::npos, resume = 0;
  while (t < text.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
      ++p;
      ++t;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = t;
    } else if (star != std::string_view::npos) {
      // Lets the last star take one more byte and retries. "a*c" on "abcbc" first matches "c" at
      // index 2, runs out of pattern at index 3, and comes back here until the "c" at index 4 ends
      // both.
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // Pattern left over after the trailing stars means the text was too short.
  return p == pattern.size();
}

std::string plugin_name(std::string_view catalogue_key) {
  constexpr std::string_view kCore = "core:";
  if (catalogue_key.starts_with(kCore)) catalogue_key.remove_prefix(kCore.size());
  return std::string(catalogue_key);
}

const Permission* find_permission(const CatalogueEntry& entry, std::string_view id) {
  for (const Permission& permission : entry.permissions) {
    if (permission.id == id) return &permission;
  }
  return nullptr;
}

const PermissionSet* find_set(const CatalogueEntry& entry, std::string_view id) {
  for (const PermissionSet& set : entry.sets) {
    if (set.id == id) return &set;
  }
  return nullptr;
}

// Pointers into the catalogue, which must stay in place while they are used; the entry is kept
// because a permission does not record its plugin.
struct Occurrence {
  const CatalogueEntry* entry;
  const Permission* permission;
};

// Splits "fs:allow-mkdir" into entry "fs" and id "allow-mkdir"; the entry key
// itself may hold a ":" ("core:path:default").
Result<std::pair<const CatalogueEntry*, std::string>> split_identifier(const Catalogue& catalogue,
                                                                       std::string_view identifier) {
  std::size_t colon = identifier.rfind(':');
  if (colon == std::string_view::npos) return make_error("permission without a plugin: " + std::string(identifier));
  auto entry = catalogue.find(std::string(identifier.substr(0, colon)));
  if (entry == catalogue.end()) return make_error("unknown permission " + std::string(identifier));
  // The id is not checked here; expand reports one that the entry does not hold.
  return std::pair{&entry->second, std::string(identifier.substr(colon + 1))};
}

// Appends each permission it reaches to out, in order and without removing duplicates, so one
// reached by two routes yields two occurrences. "default" is tried first, then sets, then
// permissions, so a set hides a permission with the same id.
Result<void> expand(const Catalogue& catalogue, const CatalogueEntry& entry, std::string_view id,
                    std::vector<Occurrence>& out, int depth) {
  // Stops sets that contain each other from recursing without end; a granted identifier starts at
  // depth 0.
  if (depth > 16) return make_error("permission sets nest too deeply at " + entry.key + ":" + std::string(id));
  auto expand_members = [&](const std::vector<std::string>& members) -> Result<void> {
    for (const std::string& member : members) {
      // A member with a colon switches to the entry it names; a bare one stays in the current
      // entry.
      if (member.find(':') != std::string::npos) {
        QT_TRY_ASSIGN(auto target, split_identifier(catalogue, member));
        QT_TRY(expand(catalogue, *target.first, target.second, out, depth + 1));
      } else {
        QT_TRY(expand(catalogue, entry, member, out, depth + 1));
      }
    }
    return {};
  };
  if (id == "default") return expand_members(entry.default_set);
  if (const PermissionSet* set = find_set(entry, id)) return expand_members(set->members);
  if (const Permission* permission = find_permission(entry, id)) {
    out.push_back({&entry, permission});
    return {};
  }
  return make_error("unknown permission " + entry.key + ":" + std::string(id));
}

}  // namespace

bool LabelPattern::matches(std::string_view label) const { return glob_match(pattern_, label); }

std::string command_key(std::string_view catalogue_key, std::string_view command) {
  return "plugin:" + plugin_name(catalogue_key) + "|" + std::string(command);
}

Result<ResolvedGrants> resolve_grants(const Catalogue& catalogue, std::span<const std::string> granted,
                                      std::string_view window_pattern) {
  std::vector<Occurrence> occurrences;
  for (const std::string& identifier : granted) {
    QT_TRY_ASSIGN(auto target, split_identifier(catalogue, identifier));
    QT_TRY(expand(catalogue, *target.first, target.second, occurrences, 0));
  }
  ResolvedGrants resolved;
  for (const Occurrence& occurrence : occurrences) {
    if (occurrence.permission->commands.empty()) {
      if (occurrence.permission->scope_allow.empty()) continue;
      ScopeRecord& scope = resolved.global_scopes[plugin_name(occurrence.entry->key)];
      scope.allow.insert(scope.allow.end(), occurrence.permission->scope_allow.begin(),
                         occurrence.permission->scope_allow.end());
      continue;
    }
    for (const std::string& command : occurrence.permission->commands) {
      Grant grant;
      // The origin stays local and the web view list empty, so such a grant matches by window
      // label only and never for a remote page.
      grant.windows.emplace_back(std::string(window_pattern));
      resolved.grants[command_key(occurrence.entry->key, command)].push_back(std::move(grant));
    }
  }
  return resolved;
}

Authority::Authority(Catalogue catalogue, ResolvedGrants resolved)
    : catalogue_(std::move(catalogue)), resolved_(std::move(resolved)) {}

std::optional<std::vector<Grant>> Authority::lookup(std::string_view command, const Caller& caller) const {
  std::string key(command);
  // Being listed as denied is enough: the origins and labels of the denied grants are not
  // compared.
  if (resolved_.denied.count(key) != 0) return std::nullopt;
  auto listed = resolved_.grants.find(key);
  if (listed == resolved_.grants.end()) return std::nullopt;
  std::vector<Grant> kept;
  for (const Grant& grant : listed->second) {
    // A remote grant without an address pattern matches no caller.
    bool origin_matches = grant.origin == GrantOrigin::local ? caller.local_origin
                                                             : !caller.local_origin && grant.remote_urls &&
                                                                   grant.remote_urls->matches(caller.page_url);
    if (!origin_matches) continue;
    // One match in either list is enough, and a grant with both lists empty matches no caller.
    bool label_matches = false;
    for (const LabelPattern& pattern : grant.webviews)
      label_matches = label_matches || pattern.matches(caller.webview_label);
    for (const LabelPattern& pattern : grant.windows)
      label_matches = label_matches || pattern.matches(caller.window_label);
    if (label_matches) kept.push_back(grant);
  }
  if (kept.empty()) return std::nullopt;
  return kept;
}

// The result points into this object and must not outlive it. Scopes are filed under the name
// without "core:", so "core:path" is asked for as "path".
const ScopeRecord* Authority::global_scope(std::string_view plugin) const {
  auto scope = resolved_.global_scopes.find(std::string(plugin));
  return scope == resolved_.global_scopes.end() ? nullptr : &scope->second;
}

}  // namespace qt::shell
