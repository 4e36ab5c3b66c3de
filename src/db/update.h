// Building the partial UPDATE of an update command: "updated_at = ?" first,
// then one assignment per field the caller supplied, in a fixed order.
// Column and table names are constants of the calling module, never input.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "db/pool.h"
#include "lib/args.h"

namespace qt {

using SqlValue = std::variant<std::nullptr_t, std::int64_t, double, std::string>;

class UpdateSet {
 public:
  explicit UpdateSet(std::string timestamp) { set("updated_at", std::move(timestamp)); }

  void set(const char* column, SqlValue value) {
    columns_.push_back(column);
    values_.push_back(std::move(value));
  }
  // A plain optional field: given means set, absent (or null) leaves it.
  template <class T>
  void set_given(const char* column, const std::optional<T>& value) {
    if (value) set(column, SqlValue(*value));
  }
  // A clearable field: absent leaves it, null clears it, a value sets it.
  template <class T>
  void set_given(const char* column, const Nullable<T>& field) {
    if (!field.present) return;
    if (field.value) {
      set(column, SqlValue(*field.value));
    } else {
      set(column, nullptr);
    }
  }

  // "UPDATE {table} SET a = ?, b = ? WHERE {key} = ?"
  std::string sql(const char* table, const char* key = "id") const;
  // Runs the update for the row whose key is `id`; returns the changed-row count.
  Result<std::int64_t> run(Connection& conn, const char* table, const std::string& id, const char* key = "id") const;

 private:
  std::vector<const char*> columns_;
  std::vector<SqlValue> values_;
};

void bind_value(Statement& stmt, int index, const SqlValue& value);

}  // namespace qt
