/*
 * Renders the collected assignments as one UPDATE and runs it; text and bindings walk their lists
 * in the same order, so each value meets its own placeholder.
 */
#include "db/update.h"

namespace qt {

void bind_value(Statement& stmt, int index, const SqlValue& value) {
  std::visit([&](const auto& v) { stmt.bind(index, v); }, value);
}

std::string UpdateSet::sql(const char* table, const char* key) const {
  std::string text = "UPDATE ";
  text += table;
  text += " SET ";
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    if (i > 0) text += ", ";
    text += columns_[i];
    text += " = ?";
  }
  text += " WHERE ";
  text += key;
  text += " = ?";
  return text;
}

Result<std::int64_t> UpdateSet::run(Connection& conn, const char* table, const std::string& id, const char* key) const {
  QT_TRY_ASSIGN(Statement stmt, conn.prepare(sql(table, key)));
  int index = 0;
  for (const SqlValue& value : values_) bind_value(stmt, ++index, value);
  // The key's placeholder comes last: after two assignments, id is bound at 3.
  stmt.bind(++index, id);
  QT_TRY(stmt.run());
  return conn.changes();
}

}  // namespace qt
