// Lookup in a table of entries sorted byte-wise by their `name` (the command
// tables). Pure; the table is read only.
#pragma once

#include <algorithm>
#include <span>
#include <string_view>

namespace qt {

// The entry named exactly `name`, or nullptr.
template <class Entry>
const Entry* find_by_name(std::span<const Entry> table, std::string_view name) {
  auto it = std::lower_bound(table.begin(), table.end(), name,
                             [](const Entry& entry, std::string_view key) { return entry.name < key; });
  if (it == table.end() || it->name != name) return nullptr;
  return &*it;
}

}  // namespace qt
