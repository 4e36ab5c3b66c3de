// Every registered command, fed arguments built from the input: the keys the
// command reads, each absent, well-formed, of the wrong type, null, given
// twice, huge, invalid UTF-8, at the edges of 64-bit integers or nested deep;
// or the input's bytes as the argument text or as the whole call line.
//
// Half the typed calls are well formed throughout (ids of the right kind taken
// from the seeded database, values of the right type), so most of those get
// past the lookups and write; the figures give the share of calls that wrote.
//
// Properties: each call answers once, {ok} or {err} with a text; a refused
// call leaves the database as it was (PRAGMA data_version on a connection of
// our own); integrity_check and foreign_key_check stay clean and the stored
// project totals match their scenes, checked before each reset of the seeded database and at the end. The backup
// commands run with no service token anywhere (the variable cleared, the config folder a scratch one), so nothing is
// ever sent: each that gets past its argument checks must be refused for want of the token.
#include <sqlite3.h>

#include <cstdlib>
#include <limits>
#include <map>
#include <set>

#include "app/dispatch.h"
#include "backup/token.h"
#include "db/pool.h"
#include "db/schema.h"
#include "fuzz_support.h"
#include "lib/envelope.h"

namespace qt::fuzz {
namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kRunsPerDatabase = 256;
constexpr std::size_t kMostIds = 64;

struct Figures {
  std::uint64_t runs = 0;
  std::uint64_t answered_ok = 0;
  std::uint64_t wrote = 0;
  std::uint64_t refused = 0;
  std::uint64_t backup_calls = 0;  // past their argument checks, so they would have sent
  std::uint64_t databases = 0;
};

// The records a key names: the table its ids come from. "id" names the
// record of the command's own noun (update_scene: scenes).
const std::map<std::string, std::string, std::less<>>& id_tables() {
  static const std::map<std::string, std::string, std::less<>> tables = {
      {"projectId", "projects"},
      {"bookId", "books"},
      {"targetBookId", "books"},
      {"chapterId", "chapters"},
      {"targetChapterId", "chapters"},
      {"sceneId", "scenes"},
      {"targetSceneId", "scenes"},
      {"perspectiveId", "scene_perspectives"},
      {"characterId", "characters"},
      {"targetCharacterId", "characters"},
      {"povCharacterId", "characters"},
      {"placeId", "places"},
      {"revisionId", "scene_revisions"},
      {"project", "projects"},
      {"book", "books"},
      {"chapter", "chapters"},
      {"scene", "scenes"},
      {"perspective", "scene_perspectives"},
      {"character", "characters"},
      {"place", "places"},
      {"note", "notes"},
      {"frame", "frames"},
      {"character_relationship", "character_relationships"},
      {"revision", "scene_revisions"},
      {"book_revision", "book_revisions"},
  };
  return tables;
}

bool is_backup_command(std::string_view name) { return name.ends_with("_backup") || name == "list_backups"; }

struct State {
  fs::path dir;
  std::shared_ptr<AppState> app;
  sqlite3* watch = nullptr;
  std::vector<const CommandEntry*> commands;
  std::vector<std::vector<std::string>> keys;                              // per command, the keys its handler reads
  std::vector<std::string> ids;                                            // record ids seen in answers
  std::map<std::string, std::vector<std::string>, std::less<>> table_ids;  // by table, read from the database
  std::int64_t ids_version = -1;                                           // data_version they were read at
  fs::path config_dir;                                                     // holds no token file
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

// Up to 16 ids of each table the keys name, read again whenever the database changed.
const std::vector<std::string>& ids_of(const std::string& table) {
  State& s = state();
  std::int64_t version = data_version();
  if (version != s.ids_version) {
    s.table_ids.clear();
    s.ids_version = version;
  }
  auto found = s.table_ids.find(table);
  if (found != s.table_ids.end()) return found->second;
  std::vector<std::string> ids;
  std::string listed = query_text(s.watch, ("SELECT id FROM " + table + " ORDER BY rowid DESC LIMIT 16").c_str());
  for (std::size_t at = 0; !listed.empty() && at <= listed.size();) {
    std::size_t end = std::min(listed.find(';', at), listed.size());
    ids.push_back(listed.substr(at, end - at));
    at = end + 1;
  }
  return s.table_ids.emplace(table, std::move(ids)).first->second;
}

void check_database() {
  std::string integrity = query_text(state().watch, "PRAGMA integrity_check");
  if (integrity != "ok") broken("integrity_check failed", integrity);
  std::string foreign = query_text(state().watch, "PRAGMA foreign_key_check");
  if (!foreign.empty()) broken("foreign_key_check found rows", foreign);
  // The stored project totals hold what summing every project's scenes gives.
  std::string drifted =
      query_text(state().watch,
                 "SELECT p.id FROM projects p LEFT JOIN project_word_totals t ON t.project_id = p.id "
                 "WHERE COALESCE(t.total_words, 0) <> COALESCE((SELECT SUM(s.word_count) FROM scenes s "
                 "JOIN chapters c ON s.chapter_id = c.id JOIN books b ON c.book_id = b.id "
                 "WHERE b.project_id = p.id), 0)");
  if (!drifted.empty()) broken("project word totals differ from their scenes", drifted);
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
  s.table_ids.clear();
  s.ids_version = -1;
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

// Text a handler takes as it is: words, a little markup, one non-ASCII letter.
std::string good_text(Bytes& in) {
  static const char* words[] = {"tide", "<p>", "</p>", " ", "é", "Ann", "<strong>", "</strong>", "&amp;", "\n"};
  std::string out;
  for (std::size_t n = in.byte() % 12; n > 0; --n) out += words[in.byte() % std::size(words)];
  return out;
}

// An id for `key` of command `command`: mostly one of the right table's, now
// and then another table's or one that names nothing.
std::string good_id(std::string_view command, const std::string& key, Bytes& in) {
  std::uint8_t pick = in.byte();
  std::string_view noun = command.substr(command.find('_') + 1);
  if (key == "revisionId" && command.find("book_revision") != std::string_view::npos) noun = "book_revision";
  auto table = id_tables().find(key == "id" || key == "revisionId" ? noun : std::string_view(key));
  if (table != id_tables().end() && pick % 8 != 0) {
    const auto& ids = ids_of(table->second);
    if (!ids.empty()) return ids[in.byte() % ids.size()];
  }
  const auto& seen = state().ids;
  if (pick % 16 == 0 || seen.empty()) return "00000000-0000-4000-8000-000000000000";
  return seen[in.byte() % seen.size()];
}

// A value that suits the key: an id of the right kind for ids, a record list
// for lists of records, a number for counts, text otherwise.
Json good_value(std::string_view command, const std::string& key, Bytes& in) {
  if (key == "id" || key.ends_with("Id"))
    return key == "backupId" ? Json(good_text(in)) : Json(good_id(command, key, in));
  if (key == "genres" || key == "tags" || key == "toneTags" || key == "traits") return Json::array({good_text(in)});
  if (key == "scenes") {
    Json list = Json::array();
    for (const std::string& id : ids_of("scenes")) list.push_back({{"scene_id", id}, {"sequence", in.byte() % 8}});
    return list;
  }
  if (key == "positions")
    return Json::array({{{"entity_type", "scene"},
                         {"entity_id", good_id(command, "sceneId", in)},
                         {"x", in.byte()},
                         {"y", -1.5},
                         {"width", 200},
                         {"height", in.byte()},
                         {"collapsed", in.byte() % 2 == 0}}});
  if (key == "connections")
    return Json::array({{{"from_type", "scene"},
                         {"from_id", good_id(command, "sceneId", in)},
                         {"to_type", "scene"},
                         {"to_id", good_id(command, "sceneId", in)},
                         {"connection_type", "scene_to_scene"},
                         {"label", good_text(in)}}});
  if (key == "layoutSettings") return Json::object({{"fontSize", in.byte()}, {"trim", good_text(in)}});
  if (key.starts_with("word") || key.ends_with("Index") || key.ends_with("Count")) return in.byte();
  if (key == "goalMonth") {
    int month = in.byte() % 13;
    return month == 0 ? "2026-13" : (month < 10 ? "2026-0" : "2026-") + std::to_string(month);
  }
  if (key == "targetDate") return "2026-12-" + std::to_string(10 + in.byte() % 20);
  return in.byte() % 4 == 0 ? in.text(64) : good_text(in);  // raw bytes: often invalid UTF-8
}

// One argument: its JSON value for a call built in memory, and its text for
// one that goes through the reader like the runner's and the bridge's.
struct Piece {
  bool present = true;
  Json value;
  std::string text;  // empty: value.dump()
  bool repeat = false;
};

Piece make_piece(std::string_view command, const std::string& key, bool clean, Bytes& in) {
  Piece piece;
  if (clean) {
    piece.value = good_value(command, key, in);
    return piece;
  }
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
      piece.value = Json::object({{key, good_value(command, key, in)}});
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
      piece.value = good_value(command, key, in);
      piece.repeat = true;
      break;
    default:
      piece.value = good_value(command, key, in);
      break;
  }
  return piece;
}

void check_reply(const Reply& reply, const std::string& what) {
  if (!reply.ok && !reply.value.is_string()) broken("a refusal without a text", what + " -> " + reply.value.dump());
  std::string line;
  if (reply.ok) {
    append_ok_reply(line, reply);
  } else {
    line = err_envelope_text(reply.value.get<std::string>());
  }
  if (line.find('\n') != std::string::npos) broken("an answer of more than one line", what);
}

// With no token anywhere, a backup command past its argument checks refuses
// before it reads the database or opens a connection.
void check_backup_reply(const CommandEntry& entry, const Reply& reply, const std::string& what) {
  if (!is_backup_command(entry.name)) return;
  const std::string text = reply.ok ? "" : reply.value.get<std::string>();
  if (text.starts_with("invalid args `")) return;
  if (text != kTokenMissingText)
    broken("a backup command got past the missing token",
           std::string(entry.name) + " " + what + " -> " + reply.value.dump());
  ++state().figures.backup_calls;
}

void run_one(const CommandEntry& entry, const std::optional<Json>& args, const RepeatedKey* repeated,
             const std::string& what) {
  State& s = state();
  std::int64_t before = data_version();
  Reply reply = run_command(entry, args, repeated, s.figures.runs);
  check_reply(reply, what);
  check_backup_reply(entry, reply, what);
  if (reply.ok) {
    ++s.figures.answered_ok;
    if (data_version() != before) ++s.figures.wrote;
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
  auto n = [](std::uint64_t value) { return static_cast<unsigned long long>(value); };
  double share = f.runs == 0 ? 0.0 : 100.0 * double(f.wrote) / double(f.runs);
  std::fprintf(stderr,
               "dispatch: %llu runs, %llu answered ok, %llu wrote (%.1f%%), %llu refused, "
               "%llu backup calls refused unsent, %llu databases checked\n",
               n(f.runs), n(f.answered_ok), n(f.wrote), share, n(f.refused), n(f.backup_calls), n(f.databases));
}

void finish() {
  close_database();
  print_figures();
  std::error_code ignored;
  fs::remove_all(state().config_dir, ignored);
}

// No token for the backup commands: none in the environment, none in the
// config folder they read, whatever the machine running this has set up.
void withhold_token() {
  State& s = state();
  s.config_dir = scratch_dir("quorvel-fuzz-config");
  unsetenv("QUORVEL_BACKUP_TOKEN");
  setenv("XDG_CONFIG_HOME", s.config_dir.c_str(), 1);
  if (service_token()) broken("a backup token is still reachable");
}

}  // namespace
}  // namespace qt::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  using namespace qt::fuzz;
  State& s = state();
  withhold_token();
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
  // Deletes empty the tree under a book; a fresh one keeps well-formed calls reaching rows.
  if (ids_of("scenes").empty() || ids_of("scene_perspectives").empty() || ids_of("characters").empty()) seed();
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
  bool clean = mode % 4 < 2;
  for (const std::string& key : keys) {
    Piece piece = make_piece(entry.name, key, clean, in);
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
