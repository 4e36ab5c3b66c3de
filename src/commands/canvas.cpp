/*
 * Stores and reads a project's canvas: the cards with their place and size, and the lines between
 * them. A save command decodes its whole list first, then deletes the old rows and inserts the new
 * ones in one write transaction, so a list that does not decode leaves the database untouched. The
 * read command runs both list queries inside one read transaction and joins the arrays in one
 * object. Numbers are bounded on the way in and checked again on the way out, since rows may come
 * from other tools.
 */
#include "commands/canvas.h"

#include <array>
#include <cmath>

#include "db/rows.h"
#include "lib/clock.h"

namespace qt {
namespace {

// The view mode is spelled out here, while the save deletes and inserts with kDefaultViewMode. The
// two must stay equal: if only one changed, this read would not find the saved cards.
constexpr const char* kPositionsRead = "SELECT * FROM canvas_positions WHERE project_id = ? AND view_mode = 'default'";
constexpr const char* kConnectionsRead = "SELECT * FROM canvas_connections WHERE project_id = ?";

constexpr const char* kInsertPosition =
    "INSERT INTO canvas_positions (id, project_id, entity_type, entity_id, x, y, width, height, collapsed, "
    "view_mode) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
constexpr const char* kInsertConnection =
    "INSERT INTO canvas_connections (id, project_id, from_type, from_id, to_type, to_id, connection_type, label, "
    "source_handle, target_handle) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

// The order is part of the format. decode_positions picks values by index, so x is number 2 and
// collapsed is number 6, and an element sent as an array lists its values in this same order.
// Moving a field means changing the indexes there too.
constexpr std::array<RecordField, 7> kPositionFields{{
    {"entity_type", FieldKind::text},
    {"entity_id", FieldKind::text},
    {"x", FieldKind::number},
    {"y", FieldKind::number},
    {"width", FieldKind::number},
    {"height", FieldKind::number},
    {"collapsed", FieldKind::boolean},
}};
constexpr RecordForm kPositionForm{"PositionInput", kPositionFields};

constexpr std::array<RecordField, 8> kConnectionFields{{
    {"from_type", FieldKind::text},
    {"from_id", FieldKind::text},
    {"to_type", FieldKind::text},
    {"to_id", FieldKind::text},
    {"connection_type", FieldKind::text},
    {"label", FieldKind::optional_text},
    {"source_handle", FieldKind::optional_text},
    {"target_handle", FieldKind::optional_text},
}};
constexpr RecordForm kConnectionForm{"ConnectionInput", kConnectionFields};

// A card's size is drawn and laid out by the interface: one that is not a
// positive finite number, or is past any canvas (a JSON number like 1e400
// reads as infinite), takes the column default. An x or y that is not finite
// takes 0. JSON cannot carry the infinite back, so a read would break on it.
constexpr double kMaxCardExtent = 1'000'000;
constexpr double kDefaultCardWidth = 240;
constexpr double kDefaultCardHeight = 200;

// A NaN fails isfinite, and zero or a negative size fails the second test. With fallback 240, a
// value of 320 stays 320, 0 becomes 240, 1000000 is still kept and 1000001 becomes 240.
double card_extent(double value, double fallback) {
  return std::isfinite(value) && value > 0 && value <= kMaxCardExtent ? value : fallback;
}

double coordinate(double value) { return std::isfinite(value) ? value : 0; }

}  // namespace

// Numbers are corrected rather than refused, so one odd size does not fail the whole save: an
// element with x 1e400 and width -5 is stored at x 0 with width 240.
std::vector<PositionInput> decode_positions(const Json& list, const char* key, const RepeatedKey* repeated) {
  return decode_records(list, key, kPositionForm, repeated, [](const RecordReader& read) {
    return PositionInput{read.text(0),
                         read.text(1),
                         coordinate(read.number(2)),
                         coordinate(read.number(3)),
                         card_extent(read.number(4), kDefaultCardWidth),
                         card_extent(read.number(5), kDefaultCardHeight),
                         read.boolean(6)};
  });
}

std::vector<ConnectionInput> decode_connections(const Json& list, const char* key, const RepeatedKey* repeated) {
  return decode_records(list, key, kConnectionForm, repeated, [](const RecordReader& read) {
    return ConnectionInput{read.text(0), read.text(1),          read.text(2),          read.text(3),
                           read.text(4), read.optional_text(5), read.optional_text(6), read.optional_text(7)};
  });
}

void write_canvas_position(const Statement& row, JsonOut& out) {
  out.begin_object(10);
  out.field("id", row.view("id"));
  out.field("project_id", row.view("project_id"));
  out.field("entity_type", row.view("entity_type"));
  out.field("entity_id", row.view("entity_id"));
  // A file written elsewhere may hold an infinite number, which JSON has no form for.
  out.field("x", coordinate(row.real("x")));
  out.field("y", coordinate(row.real("y")));
  // Only a value that is not finite is replaced on a read. The range test of card_extent belongs
  // to saving, so a finite size already in the row is given as stored.
  double width = row.real("width");
  double height = row.real("height");
  out.field("width", std::isfinite(width) ? width : kDefaultCardWidth);
  out.field("height", std::isfinite(height) ? height : kDefaultCardHeight);
  // Another tool may leave the flag NULL: that is a card that is not collapsed.
  out.field("collapsed", row.optional_integer("collapsed").value_or(0) != 0);
  out.field("view_mode", row.optional_view("view_mode").value_or(kDefaultViewMode));
  out.end_object();
}

Json read_canvas_position(const Statement& row) { return tree_of(row, write_canvas_position); }

void write_canvas_connection(const Statement& row, JsonOut& out) {
  out.begin_object(10);
  out.field("id", row.view("id"));
  out.field("project_id", row.view("project_id"));
  out.field("from_type", row.view("from_type"));
  out.field("from_id", row.view("from_id"));
  out.field("to_type", row.view("to_type"));
  out.field("to_id", row.view("to_id"));
  // A NULL type reads as the default kind of line, while a NULL label or handle stays null: for
  // the handles, null on both ends has a meaning of its own.
  out.field("connection_type", row.optional_view("connection_type").value_or("scene_to_scene"));
  out.field("label", row.optional_view("label"));
  out.field("source_handle", row.optional_view("source_handle"));
  out.field("target_handle", row.optional_view("target_handle"));
  out.end_object();
}

Json read_canvas_connection(const Statement& row) { return tree_of(row, write_canvas_connection); }

// Runs on the caller's connection so that cmd_get_canvas_data can call it inside its transaction.
// The query has no ORDER BY, so callers must not rely on the order of the cards.
Result<Json> list_canvas_positions(Connection& conn, const std::string& project_id) {
  QT_TRY_ASSIGN(Statement stmt, conn.prepare(kPositionsRead));
  stmt.bind(1, project_id);
  return read_array(stmt, read_canvas_position);
}

Result<Json> list_canvas_connections(Connection& conn, const std::string& project_id) {
  QT_TRY_ASSIGN(Statement stmt, conn.prepare(kConnectionsRead));
  stmt.bind(1, project_id);
  return read_array(stmt, read_canvas_connection);
}

namespace {

// Replace the project's default-view cards (or all its lines) with the list,
// fresh row ids, in one transaction. A clash on the unique card key or a
// project id that names no project fails and keeps the previous set.
Result<void> save_canvas_positions_impl(Pool& pool, const std::string& project_id,
                                        const std::vector<PositionInput>& positions) {
  return write_transaction(pool, [&](Connection& conn) -> Result<void> {
    // The delete comes first because the new set may hold the same cards, which would clash with
    // the old rows on the unique card key. Cards of another view mode are left alone.
    QT_TRY(conn.execute("DELETE FROM canvas_positions WHERE project_id = ? AND view_mode = ?", project_id,
                        kDefaultViewMode));
    for (const PositionInput& p : positions) {
      QT_TRY(conn.execute(kInsertPosition, new_uuid(), project_id, p.entity_type, p.entity_id, p.x, p.y, p.width,
                          p.height, std::int64_t{p.collapsed ? 1 : 0}, kDefaultViewMode));
    }
    return {};
  });
}

Result<void> save_canvas_connections_impl(Pool& pool, const std::string& project_id,
                                          const std::vector<ConnectionInput>& connections) {
  return write_transaction(pool, [&](Connection& conn) -> Result<void> {
    // Lines carry no view mode, so all of the project's lines go. An empty list therefore clears
    // them and still succeeds.
    QT_TRY(conn.execute("DELETE FROM canvas_connections WHERE project_id = ?", project_id));
    for (const ConnectionInput& c : connections) {
      QT_TRY(conn.execute(kInsertConnection, new_uuid(), project_id, c.from_type, c.from_id, c.to_type, c.to_id,
                          c.connection_type, c.label, c.source_handle, c.target_handle));
    }
    return {};
  });
}

}  // namespace

Result<Json> cmd_save_canvas_positions(const Args& args, AppState& state) {
  std::string project_id = args.text("projectId");
  std::vector<PositionInput> positions =
      decode_positions(args.value("positions"), "positions", args.repeated_within("positions"));
  QT_TRY(save_canvas_positions_impl(*state.pool, project_id, positions));
  return Json(nullptr);
}

Result<Json> cmd_save_canvas_connections(const Args& args, AppState& state) {
  std::string project_id = args.text("projectId");
  std::vector<ConnectionInput> connections =
      decode_connections(args.value("connections"), "connections", args.repeated_within("connections"));
  QT_TRY(save_canvas_connections_impl(*state.pool, project_id, connections));
  return Json(nullptr);
}

Result<Json> cmd_get_canvas_data(const Args& args, AppState& state) {
  std::string project_id = args.text("projectId");
  // One read transaction gives both lists the same state of the database; with two separate reads,
  // saves in between could pair old cards with new lines.
  return read_transaction(*state.pool, [&](Connection& conn) -> Result<Json> {
    Json data = Json::object();
    QT_TRY_ASSIGN(data["positions"], list_canvas_positions(conn, project_id));
    QT_TRY_ASSIGN(data["connections"], list_canvas_connections(conn, project_id));
    return data;
  });
}

}  // namespace qt
