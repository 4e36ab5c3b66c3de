// The canvas layout store: one position row per card and one row per line of
// a project's canvas. The interface owns every layout decision; this side keeps
// the last complete set it sent. Each save replaces the project's whole set in
// one transaction, so a reader never sees a half-saved canvas and a failed save
// leaves the previous layout.
//
// Vocabulary kept in these rows (not checked here: the interface writes it):
//   entity kinds       "scene", "character", "place", "note", "frame", "anchor"
//                      (the canvas also reads "book" and "chapter")
//   connection types   "scene_to_scene" (default), "character_to_scene", "place_to_scene"
//   handle pairs       right: null/null, left: "left-source"/"right-target",
//                      bottom: "bottom"/"top", top: "top-source"/"bottom-target"
//
// Threading: free functions on the shared pool; no state of their own.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "commands/command.h"

namespace qt {

inline constexpr const char* kDefaultViewMode = "default";

// One element of the `positions` argument.
struct PositionInput {
  std::string entity_type;
  std::string entity_id;
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  bool collapsed = false;
};

// One element of the `connections` argument.
struct ConnectionInput {
  std::string from_type;
  std::string from_id;
  std::string to_type;
  std::string to_id;
  std::string connection_type;
  std::optional<std::string> label;
  std::optional<std::string> source_handle;
  std::optional<std::string> target_handle;
};

// Decode the list arguments. Each element is an object with exactly these keys
// (others skipped) or an array of the values in field order. Throw
// ArgumentError(key, reason) naming the element, the field and the struct.
// `repeated` is a key the argument text gave twice inside the list, if any.
// A width or height that is not a positive finite number up to 1,000,000
// becomes the default 240 or 200; an x or y that is not finite becomes 0.
std::vector<PositionInput> decode_positions(const Json& list, const char* key, const RepeatedKey* repeated = nullptr);
std::vector<ConnectionInput> decode_connections(const Json& list, const char* key,
                                                const RepeatedKey* repeated = nullptr);

// The `CanvasPosition` / `CanvasConnection` records of the row under the cursor.
// Writes the row's record (the same keys and values read_canvas_position gives).
void write_canvas_position(const Statement& row, JsonOut& out);
Json read_canvas_position(const Statement& row);
// Writes the row's record (the same keys and values read_canvas_connection gives).
void write_canvas_connection(const Statement& row, JsonOut& out);
Json read_canvas_connection(const Statement& row);

// The project's default-view cards and its lines, on the caller's connection.
Result<Json> list_canvas_positions(Connection& conn, const std::string& project_id);
Result<Json> list_canvas_connections(Connection& conn, const std::string& project_id);

Result<Json> cmd_save_canvas_positions(const Args& args, AppState& state);
Result<Json> cmd_save_canvas_connections(const Args& args, AppState& state);
Result<Json> cmd_get_canvas_data(const Args& args, AppState& state);

}  // namespace qt
