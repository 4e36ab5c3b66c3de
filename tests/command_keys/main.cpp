// command-keys: writes, for every command of the dispatch table, the top-level argument keys its
// handler reads, as JSON {"commands": {NAME: {"keys": [...], "complete": bool}}}. The interface's
// tests compare it with the typed command map, so the two sides cannot drift.
//
//   command-keys --data-dir DIR --out FILE
//
// Keys are found by running each command on a scratch database in DIR: it starts with no
// arguments; whenever a required key is reported missing or of the wrong type, the next sample
// value is given for it, until the handler gets past decoding. Every key looked up on the way,
// optional ones included, is recorded. "complete" is false when no sample value satisfied a key.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <string>

#include "app/dispatch.h"
#include "app/setup.h"
#include "lib/args.h"

namespace {

// Tried in order for a key that is missing or refused. The id is a UUID so commands that check the
// form of an id get past decoding.
const qt::Json& samples() {
  static const qt::Json values = qt::Json::array({
      "7d1c2a9e-4b3f-4c8d-9e2a-1f0b3c4d5e6f",
      1,
      true,
      qt::Json::array({"a"}),
      qt::Json::array(),
      qt::Json::object(),
      1.5,
      nullptr,
  });
  return values;
}

// The key named by "invalid args `KEY` for command `NAME`: ...", or "" for any other answer.
std::string refused_key(const qt::Reply& reply) {
  if (reply.ok || !reply.value.is_string()) return "";
  const std::string text = reply.value.get<std::string>();
  const std::string prefix = "invalid args `";
  if (text.rfind(prefix, 0) != 0) return "";
  auto end = text.find('`', prefix.size());
  return end == std::string::npos ? "" : text.substr(prefix.size(), end - prefix.size());
}

qt::Json probe(const qt::CommandEntry& entry) {
  qt::Json args = qt::Json::object();
  std::map<std::string, std::size_t> tried;  // key -> index of the sample it holds
  std::set<std::string> keys;
  bool complete = true;
  for (int round = 0; round < 256; ++round) {
    qt::KeyRecorder recorder;
    qt::Reply reply = qt::run_command(entry, args);
    keys.insert(recorder.keys().begin(), recorder.keys().end());
    std::string key = refused_key(reply);
    if (key.empty()) break;
    std::size_t next = tried.contains(key) ? tried[key] + 1 : 0;
    if (next >= samples().size()) {
      std::fprintf(stderr, "command-keys: no sample satisfies `%s` of %s: %s\n", key.c_str(),
                   std::string(entry.name).c_str(), reply.value.dump().c_str());
      complete = false;
      break;
    }
    tried[key] = next;
    args[key] = samples()[next];
  }
  return qt::Json{{"keys", qt::Json(std::vector<std::string>(keys.begin(), keys.end()))}, {"complete", complete}};
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path data_dir;
  std::filesystem::path out;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--data-dir") == 0) data_dir = argv[i + 1];
    if (std::strcmp(argv[i], "--out") == 0) out = argv[i + 1];
  }
  if (data_dir.empty() || out.empty()) {
    std::fprintf(stderr, "usage: command-keys --data-dir DIR --out FILE\n");
    return 2;
  }
  // A fresh scratch database each run: nothing a probe wrote earlier changes what the next one sees.
  std::filesystem::remove_all(data_dir);
  std::filesystem::create_directories(data_dir);
  // The backup commands stop at the missing token: a probe never reaches the service, or uploads
  // the scratch database, whatever token the developer has set.
  unsetenv("QUORVEL_BACKUP_TOKEN");
  setenv("XDG_CONFIG_HOME", std::filesystem::absolute(data_dir / "config").c_str(), 1);
  std::FILE* quiet = std::fopen("/dev/null", "w");
  qt::setup_hook(std::filesystem::absolute(data_dir), quiet != nullptr ? quiet : stderr);

  qt::Json commands = qt::Json::object();
  for (const qt::CommandEntry& entry : qt::command_table()) commands[std::string(entry.name)] = probe(entry);
  std::ofstream file(out);
  file << qt::Json{{"commands", commands}}.dump(2) << '\n';
  if (!file) {
    std::fprintf(stderr, "command-keys: cannot write %s\n", out.string().c_str());
    return 1;
  }
  std::filesystem::remove_all(data_dir);
  return 0;
}
