// Small readers shared by the command modules: turning columns into JSON and
// running a query that must find exactly one row.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "db/pool.h"
#include "lib/args.h"
#include "lib/json_writer.h"

namespace qt {

inline Json or_null(const std::optional<std::string>& value) { return value ? Json(*value) : Json(nullptr); }
inline Json or_null(std::optional<std::string>&& value) { return value ? Json(std::move(*value)) : Json(nullptr); }
inline Json or_null(const std::optional<std::int64_t>& value) { return value ? Json(*value) : Json(nullptr); }

// An empty object with room for `fields` keys. Growing an object copies every
// field, texts included (its keys are const, so nothing can move), so records
// reserve their size up front.
inline Json object_with_room(std::size_t fields) {
  Json object = Json::object();
  object.get_ref<Json::object_t&>().reserve(fields);
  return object;
}

// Appends `key`, which `object` must not hold yet, without searching for it.
inline void append(Json& object, const char* key, Json value) {
  object.get_ref<Json::object_t&>().emplace_back(key, std::move(value));
}

// Runs `stmt` and maps its first row with `read`, or fails with the missing-row text.
template <class Read>
auto read_one(Statement& stmt, Read&& read) -> Result<decltype(read(stmt))> {
  QT_TRY_ASSIGN(bool row, stmt.step());
  if (!row) return Error{kMissingRowText};
  return read(stmt);
}

// Runs `stmt` and maps every row with `read`.
template <class Read>
auto read_all(Statement& stmt, Read&& read) -> Result<std::vector<decltype(read(stmt))>> {
  std::vector<decltype(read(stmt))> rows;
  for (;;) {
    QT_TRY_ASSIGN(bool row, stmt.step());
    if (!row) return rows;
    rows.push_back(read(stmt));
  }
}

// The record `write` writes for the current row, as a tree.
template <class Write>
Json tree_of(const Statement& row, Write&& write) {
  JsonTreeWriter tree;
  write(row, tree);
  return tree.take();
}

// Writes every row with `write`, as one JSON array.
template <class Write>
Result<void> write_array(Statement& stmt, JsonOut& out, Write&& write) {
  out.begin_array();
  for (;;) {
    QT_TRY_ASSIGN(bool row, stmt.step());
    if (!row) break;
    write(stmt, out);
  }
  out.end_array();
  return {};
}

// The rows as one JSON array.
template <class Read>
Result<Json> read_array(Statement& stmt, Read&& read) {
  Json rows = Json::array();
  for (;;) {
    QT_TRY_ASSIGN(bool row, stmt.step());
    if (!row) return rows;
    rows.push_back(read(stmt));
  }
}

}  // namespace qt
