// Every registered command, fed arguments built from the input: the keys the
// command reads, each absent, well-formed, of the wrong type, null, given
// twice, huge, invalid UTF-8, at the edges of 64-bit integers or nested deep;
// or the input's bytes as the argument text or as the whole call line.
//
// Properties: each call answers once, {ok} or {err} with a text; a refused
// call leaves the database as it was (PRAGMA data_version on a connection of
// our own); integrity_check and foreign_key_check stay clean, checked before
// each reset of the seeded database and at the end.
#include <sqlite3.h>

#include <cstdlib>
#include <limits>
#include <map>
#include <set>

#include "app/dispatch.h"
#include "db/pool.h"
#include "db/schema.h"
#include "fuzz_support.h"
#include "lib/envelope.h"

namespace qt::fuzz {
namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kRunsPerDatabase = 1024;
constexpr std::size_t kMostIds = 64;

struct Figures {
  std::uint64_t runs = 0;
  std::uint64_t answered_ok = 0;
  std::uint64_t refused = 0;
  std::uint64_t databases = 0;
};

struct State {
  fs::path dir;
  std::shared_ptr<AppState> app;
  sqlite3* watch = nullptr;
  std::vector<const CommandEntry*> commands;
  std::vector<std::vector<std::string>> keys;  // per command, the keys its handler reads
  std::vector<std::string> ids;                // record ids seen in answers
  std::uint64_t since_reset = 0;
  Figures figures;
};

State& state() {
  static State* s = new State();
  return *s;
}

std::string query_text(sqlite3* db, const char* sql) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) broken("cannot prepare", sql);
  std::string out;
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    if (!out.empty()) out += ";";
    for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
      const unsigned char* text = sqlite3_column_text(stmt, i);
      out += (i ? "|" : "") + std::string(text ? reinterpret_cast<const char*>(text) : "~");
    }
  }
  sqlite3_finalize(stmt);
  return out;
}

std::int64_t data_version() {
  return std::strtoll(query_text(state().watch, "PRAGMA data_version").c_str(), nullptr, 10);
}

void check_database() {
  std::string integrity = query_text(state().watch, "PRAGMA integrity_check");
  if (integrity != "ok") broken("integrity_check failed", integrity);
  std::string foreign = query_text(state().watch, "PRAGMA foreign_key_check");
  if (!foreign.empty()) broken("foreign_key_check found rows", foreign);
}

void harvest_ids(const Json& value, std::string_view key = "") {
  if (value.is_object()) {
    for (const auto& [k, v] : value.items()) harvest_ids(v, k);
  } else if (value.is_array()) {
    for (const Json& v : value) harvest_ids(v, key);
  } else if (value.is_string() && (key.ends_with("id") || key.ends_with("Id"))) {
    const std::string& id = value.get_ref<const std::string&>();
    if (id.size() == 36 && state().ids.size() < kMostIds &&
        std::find(state().ids.begin(), state().ids.end(), id) == state().ids.end()) {
      state().ids.push_back(id);
    }
  }
}

Reply call(std::string_view name, const Json& args) {
  const CommandEntry* entry = find_command(name);
  if (entry == nullptr) broken("seed command missing", std::string(name));
  Reply reply = run_command(*entry, args);
  if (reply.ok) harvest_ids(reply.value);
  return reply;
}

std::string seed_id(std::string_view name, const Json& args) {
  Reply reply = call(name, args);
  if (!reply.ok || !reply.value.contains("id")) broken("seeding failed", std::string(name) + ": " + reply.value.dump());
  return reply.value["id"].get<std::string>();
}

// A small project with a bit of everything, so calls with ids reach past the lookups.
void seed() {
  std::string project = seed_id("create_project", {{"title", "Seed"}, {"genres", {"fantasy"}}});
  std::string book = seed_id("create_book", {{"projectId", project}, {"title", "Book"}});
  std::string chapter = seed_id("create_chapter", {{"bookId", book}, {"title", "Chapter"}});
  std::string ann = seed_id("create_character", {{"projectId", project}, {"name", "Ann"}});
  std::string bo = seed_id("create_character", {{"projectId", project}, {"name", "Bo"}});
  seed_id("create_place", {{"projectId", project}, {"name", "Harbour"}});
  std::string one = seed_id("create_scene", {{"chapterId", chapter}, {"title", "One"}});
  std::string two = seed_id("create_scene", {{"chapterId", chapter}, {"title", "Two"}});
  call("update_scene", {{"id", one}, {"content", "<p>One two.</p><p>Three four</p>"}});
  call("update_scene", {{"id", two}, {"content", "<p>Five</p>"}});
  seed_id(
      "create_perspective",
      {{"sceneId", one}, {"bookId", book}, {"chapterId", chapter}, {"title", "Ann's view"}, {"povCharacterId", ann}});
  call("create_note", {{"projectId", project}, {"title", "Note"}, {"content", "<p>n</p>"}});
  call("create_frame", {{"projectId", project}, {"title", "Act I"}});
  call("create_character_relationship", {{"characterId", ann}, {"targetCharacterId", bo}, {"relType", "friend"}});
  call("create_manual_revision", {{"sceneId", one}, {"label", "first"}});
  call("create_book_revision", {{"bookId", book}, {"name", "v1"}});
  call("upsert_daily_goal", {{"wordCount", 500}});
}

void open_database() {
  State& s = state();
  s.dir = scratch_dir("quorvel-fuzz-dispatch");
  auto pool = init_pool((s.dir / "quorvel.db").string());
  if (!pool) broken("cannot open the database", pool.error().text);
  s.app = std::make_shared<AppState>();
  s.app->pool = std::move(*pool);
  s.app->data_dir = s.dir;
  register_app_state(s.app);
  if (sqlite3_open((s.dir / "quorvel.db").c_str(), &s.watch) != SQLITE_OK) broken("cannot open the watch connection");
  s.ids.clear();
  ++s.figures.databases;
}

void close_database() {
  State& s = state();
  check_database();
  sqlite3_close(s.watch);
  s.watch = nullptr;
  register_app_state(nullptr);
  s.app.reset();
  std::error_code ignored;
  fs::remove_all(s.dir, ignored);
}

// The keys a command reads: run it with nothing, then give each key it
// refuses the next sample, as the key-listing tool does.
std::vector<std::string> probe_keys(const CommandEntry& entry) {
  const Json samples = Json::array({state().ids.empty() ? "x" : state().ids[0], 1, true, Json::array({"a"}),
                                    Json::array(), Json::object(), 1.5, nullptr});
  Json args = Json::object();
  std::map<std::string, std::size_t> tried;
  std::set<std::string> keys;
  for (int round = 0; round < 64; ++round) {
    KeyRecorder recorder;
    Reply reply = run_command(entry, args);
    keys.insert(recorder.keys().begin(), recorder.keys().end());
    if (reply.ok || !reply.value.is_string()) break;
    const std::string text = reply.value.get<std::string>();
    if (!text.starts_with("invalid args `")) break;
    std::string key = text.substr(14, text.find('`', 14) - 14);
    std::size_t next = tried.contains(key) ? tried[key] + 1 : 0;
    if (next >= samples.size()) break;
    tried[key] = next;
    args[key] = samples[next];
  }
  return {keys.begin(), keys.end()};
}

const Json& integer_edge(std::uint8_t pick) {
  static const Json edges =
      Json::array({0, -1, 1, 2, std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min(),
                   9007199254740993LL, std::numeric_limits<std::uint64_t>::max(), 1e308, -1e308, -0.0, 0.5,
                   2147483648LL, -2147483649LL});
  return edges[pick % edges.size()];
}

std::string huge_text(Bytes& in) {
  static const char* pieces[] = {"word ", "<p>", "</p>", "é", "\xE2\x80\xA8", "<", ">", "\xFF", "&nbsp;"};
  std::string piece = pieces[in.byte() % std::size(pieces)];
  std::size_t size = (std::size_t(in.byte() % 64) + 1) * 1024;
  std::string out;
  out.reserve(size + piece.size());
  while (out.size() < size) out += piece;
  return out;
}

std::string nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// A value that suits the key: a known id for ids, a record list for lists of records, text otherwise.
Json good_value(const std::string& key, Bytes& in) {
  const auto& ids = state().ids;
  std::string id = ids.empty() ? "" : ids[in.byte() % ids.size()];
  if (key == "id" || key.ends_with("Id")) return id;
  if (key == "genres" || key == "tags" || key == "toneTags" || key == "traits") return Json::array({in.text(16)});
  if (key == "scenes") return Json::array({{{"scene_id", id}, {"sequence", in.byte()}}});
  if (key == "positions")
    return Json::array({{{"entity_type", "scene"},
                         {"entity_id", id},
                         {"x", in.byte()},
                         {"y", -1.5},
                         {"width", 200},
                         {"height", in.byte()},
                         {"collapsed", in.byte() % 2 == 0}}});
  if (key == "connections")
    return Json::array({{{"from_type", "scene"},
                         {"from_id", id},
                         {"to_type", "scene"},
                         {"to_id", id},
                         {"connection_type", "scene_to_scene"},
                         {"label", in.text(8)}}});
  if (key == "layoutSettings") return Json::object({{"fontSize", in.byte()}, {"trim", in.text(8)}});
  if (key.starts_with("word") || key.ends_with("Index") || key.ends_with("Count")) return in.byte();
  if (key == "goalMonth") return "2026-" + std::to_string(in.byte() % 14);
  return in.text(64);
}

// One argument: its JSON value for a call built in memory, and its text for
// one that goes through the reader like the runner's and the bridge's.
struct Piece {
  bool present = true;
  Json value;
  std::string text;  // empty: value.dump()
  bool repeat = false;
};

Piece make_piece(const std::string& key, Bytes& in) {
  Piece piece;
  // Most arguments are well formed, so calls get past decoding to the writes.
  switch (in.byte() % 32) {
    case 0:
    case 1:
      piece.present = false;
      break;
    case 2:
      piece.value = nullptr;
      break;
    case 3:
      piece.value = in.byte() % 2 == 0;
      break;
    case 4:
    case 5:
      piece.value = integer_edge(in.byte());
      break;
    case 6:
      piece.value = huge_text(in);
      break;
    case 7:
      piece.value = Json::array({1, "two", nullptr});
      break;
    case 8:
      piece.value = Json::object({{key, good_value(key, in)}});
      break;
    case 9: {
      std::size_t depth = std::size_t(kMaxJsonDepth) - 2 + in.byte() % 5;
      piece.text = in.byte() % 16 == 0 ? nested(100'000) : nested(depth);
      piece.value = nullptr;
      break;
    }
    case 10:
    case 11:
      piece.value = in.text(32);
      break;  // raw bytes: often invalid UTF-8
    case 12:
      piece.value = good_value(key, in);
      piece.repeat = true;
      break;
    default:
      piece.value = good_value(key, in);
      break;
  }
  return piece;
}

void check_reply(const Reply& reply, const std::string& what) {
  if (!reply.ok && !reply.value.is_string()) broken("a refusal without a text", what + " -> " + reply.value.dump());
  std::string line;
  if (reply.ok) {
    append_ok_envelope(line, reply.value);
  } else {
    line = err_envelope_text(reply.value.get<std::string>());
  }
  if (line.find('\n') != std::string::npos) broken("an answer of more than one line", what);
}

void run_one(const CommandEntry& entry, const std::optional<Json>& args, const RepeatedKey* repeated,
             const std::string& what) {
  State& s = state();
  std::int64_t before = data_version();
  Reply reply = run_command(entry, args, repeated, s.figures.runs);
  check_reply(reply, what);
  if (reply.ok) {
    ++s.figures.answered_ok;
    harvest_ids(reply.value);
  } else {
    ++s.figures.refused;
    if (data_version() != before)
      broken("a refused call changed the database", std::string(entry.name) + " " + what + " -> " + reply.value.dump());
  }
}

void run_line(const std::string& line) {
  Result<Envelope> envelope = read_envelope(line);
  if (!envelope) {
    ++state().figures.refused;
    return;
  }
  const CommandEntry* entry = find_command(envelope->command);
  if (entry == nullptr) {
    ++state().figures.refused;
    return;
  }
  Json args = envelope->args ? std::move(*envelope->args) : Json::object();
  run_one(*entry, args, envelope->repeated ? &*envelope->repeated : nullptr, line.substr(0, 400));
}

void print_figures() {
  const Figures& f = state().figures;
  std::fprintf(stderr, "dispatch: %llu runs, %llu answered ok, %llu refused, %llu databases checked\n",
               static_cast<unsigned long long>(f.runs), static_cast<unsigned long long>(f.answered_ok),
               static_cast<unsigned long long>(f.refused), static_cast<unsigned long long>(f.databases));
}

void finish() {
  close_database();
  print_figures();
}

}  // namespace
}  // namespace qt::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  using namespace qt::fuzz;
  State& s = state();
  for (const qt::CommandEntry& entry : qt::command_table()) s.commands.push_back(&entry);
  open_database();
  seed();
  for (const qt::CommandEntry* entry : s.commands) s.keys.push_back(probe_keys(*entry));
  close_database();
  s.figures = {};
  open_database();
  seed();
  std::atexit(finish);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qt::fuzz;
  State& s = state();
  if (++s.since_reset > kRunsPerDatabase) {
    close_database();
    open_database();
    seed();
    s.since_reset = 1;
  }
  ++s.figures.runs;
  Bytes in(data, size);
  std::size_t index = in.byte() % s.commands.size();
  const qt::CommandEntry& entry = *s.commands[index];
  std::uint8_t mode = in.byte();
  const std::string head = R"({"cmd":")" + std::string(entry.name) + R"(","args":)";
  if (mode >= 0xF0) return run_line(in.rest()), 0;               // the whole call line
  if (mode >= 0xE0) return run_line(head + in.rest() + "}"), 0;  // the argument text

  // Typed: the command's own keys, plus one it does not read.
  std::vector<std::string> keys = s.keys[index];
  keys.push_back("unread");
  qt::Json args = qt::Json::object();
  std::string text = "{";
  bool through_text = mode % 2 == 1;
  for (const std::string& key : keys) {
    Piece piece = make_piece(key, in);
    if (!piece.present) continue;
    std::string value_text =
        piece.text.empty() ? piece.value.dump(-1, ' ', false, qt::Json::error_handler_t::replace) : piece.text;
    std::string member = qt::Json(key).dump() + ":" + value_text;
    if (text.size() > 1) text += ",";
    text += piece.repeat ? member + "," + member : member;
    if (!piece.text.empty() || piece.repeat) through_text = true;
    args[key] = std::move(piece.value);
  }
  text += "}";
  if (through_text) {
    run_line(head + text + "}");
  } else {
    run_one(entry, args, nullptr, args.dump(-1, ' ', false, qt::Json::error_handler_t::replace).substr(0, 400));
  }
  return 0;
}
