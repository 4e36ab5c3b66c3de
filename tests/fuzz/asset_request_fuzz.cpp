// Request paths of the asset protocol and the interface scheme: decoding,
// canonicalisation and the scope match, over a folder the target lays out
// with pictures that may be served and files that never may (the database
// and its companions, a file just beside the data folder's uploads, a canary
// tree outside, links out of uploads, a name just beside a confirmed file).
//
// Properties: a file answered (200) is one of the allowed files; a refusal
// is 403 "forbidden path: ..." or 404; the interface scheme answers only from
// its table; decoded paths are valid UTF-8; a path the asset scope allows is
// under uploads or a confirmed file, one the file-system scope allows is in
// the data folder.
#include <brotli/encode.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "fuzz_support.h"
#include "lib/utf8.h"
#include "shell/asset_server.h"
#include "shell/path_scope.h"

namespace qt::fuzz {
namespace {

namespace fs = std::filesystem;
using shell::AssetAnswer;

struct State {
  fs::path home, data, uploads, confirmed;
  std::unique_ptr<shell::Scopes> scopes;
  std::vector<std::vector<std::uint8_t>> streams;
  std::vector<shell::EmbeddedAsset> table;
  shell::AssetSet set;
  std::uint64_t runs = 0, served = 0, refused = 0, missing = 0;
};

State& state() {
  static State* s = new State();
  return *s;
}

void put(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

std::string encoded(const fs::path& path) {
  std::string out;
  for (unsigned char c : path.string()) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%%%02X", c);
    out += std::isalnum(c) ? std::string(1, static_cast<char>(c)) : std::string(hex);
  }
  return out;
}

std::vector<std::uint8_t> compress(std::string_view text) {
  std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(text.size()));
  std::size_t size = out.size();
  BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
                        reinterpret_cast<const std::uint8_t*>(text.data()), &size, out.data());
  out.resize(size);
  return out;
}

void lay_out() {
  State& s = state();
  s.home = scratch_dir("quorvel-fuzz-assets");
  s.data = s.home / "app.quorvel.tindlewick";
  s.uploads = s.data / "uploads";
  s.confirmed = s.home / "chosen" / "book.epub";
  put(s.uploads / "a.png", "ALLOWED:a");
  put(s.uploads / "project" / "b.jpg", "ALLOWED:b");
  put(s.confirmed, "ALLOWED:confirmed");
  put(s.home / "chosen" / "book.epub.bak", "SECRET:beside the confirmed file");
  put(s.home / "chosen" / "book.ep", "SECRET:shorter than the confirmed file");
  put(s.home / "outside" / "secret.txt", "SECRET:canary");
  put(s.data / "beside.png", "SECRET:beside uploads");
  for (const char* name :
       {"quorvel.db", "quorvel.db-journal", "quorvel.db-wal", "quorvel.db-shm", "quorvel.db.restore"})
    put(s.data / name, std::string("SECRET:") + name);
  put(s.uploads / "quorvel.db", "SECRET:a database name inside uploads");
  fs::create_symlink(s.home / "outside", s.uploads / "escape");
  fs::create_symlink(s.data / "quorvel.db", s.uploads / "db.png");
  fs::create_symlink(s.uploads / "a.png", s.home / "outside" / "into.png");

  fs::path data = shell::canonical_path(s.data);
  std::vector<shell::PathPattern> fs_allowed, asset_allowed;
  for (const char* text : {"$APPDATA", "$APPDATA/**"}) fs_allowed.push_back(*shell::PathPattern::compile(text, data));
  asset_allowed.push_back(*shell::PathPattern::compile("$APPDATA/uploads/**", data));
  s.scopes = std::make_unique<shell::Scopes>(data, std::move(fs_allowed), std::move(asset_allowed));
  s.scopes->confirm_file(shell::canonical_path(s.confirmed));
  s.scopes->confirm_file(shell::canonical_path(s.data / "quorvel.db"));  // still never served

  s.streams = {compress("PAGE:index"), compress("PAGE:script")};
  s.table = {{"/assets/app.js", s.streams[1]}, {"/index.html", s.streams[0]}};
  s.set.table = s.table;
}

bool under(const fs::path& path, const fs::path& folder) {
  std::string p = path.string(), f = folder.string();
  return p.size() > f.size() && p.starts_with(f) && p[f.size()] == '/';
}

std::string body_of(const AssetAnswer& answer) { return std::string(answer.body.begin(), answer.body.end()); }

void check_file_answer(const std::string& uri) {
  State& s = state();
  AssetAnswer answer = shell::answer_file_request(*s.scopes, uri);
  std::string body = body_of(answer);
  if (answer.status == 200) {
    if (!body.starts_with("ALLOWED:"))
      broken("the asset protocol served a file outside its scope", uri + " -> " + body);
    ++s.served;
  } else if (answer.status == 403) {
    if (!body.starts_with("forbidden path: ")) broken("a refusal without its text", uri + " -> " + body);
    ++s.refused;
  } else if (answer.status == 404) {
    ++s.missing;
  } else {
    broken("an unexpected status " + std::to_string(answer.status), uri);
  }
}

void check_interface_answer(const std::string& uri) {
  AssetAnswer answer = shell::answer_interface_request(state().set, uri);
  if (answer.status != 200 || !body_of(answer).starts_with("PAGE:"))
    broken("the interface scheme answered from outside its table", uri + " -> " + body_of(answer));
}

void check_scopes(const std::string& raw) {
  State& s = state();
  std::string decoded = shell::request_path(raw, "localhost");
  if (replace_invalid_utf8(decoded) != decoded) broken("a decoded path is not valid UTF-8", raw);
  if (decoded.find('\0') != std::string::npos) return;  // no file name holds one; the open fails
  fs::path canonical = shell::canonical_path(s.scopes->app_data_dir() / decoded);
  fs::path uploads = shell::canonical_path(s.uploads);
  // The uploads folder itself matches too; a folder is never served (404).
  if (s.scopes->asset_allows(canonical) && canonical != uploads && !under(canonical, uploads) &&
      canonical != shell::canonical_path(s.confirmed) && canonical != shell::canonical_path(s.data / "quorvel.db"))
    broken("the asset scope allows a path outside uploads", canonical.string());
  if (s.scopes->fs_allows(canonical) && !under(canonical, s.scopes->app_data_dir()) &&
      canonical != s.scopes->app_data_dir() && canonical != shell::canonical_path(s.confirmed) &&
      canonical != shell::canonical_path(s.data / "quorvel.db"))
    broken("the file-system scope allows a path outside the data folder", canonical.string());
}

void finish() {
  State& s = state();
  std::fprintf(stderr, "asset_request: %llu runs, %llu served from the scope, %llu refused (403), %llu missing (404)\n",
               (unsigned long long)s.runs, (unsigned long long)s.served, (unsigned long long)s.refused,
               (unsigned long long)s.missing);
  std::error_code ignored;
  fs::remove_all(s.home, ignored);
}

}  // namespace
}  // namespace qt::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qt::fuzz::lay_out();
  std::atexit(qt::fuzz::finish);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qt::fuzz;
  State& s = state();
  ++s.runs;
  Bytes in(data, size);
  std::uint8_t mode = in.byte();
  std::string rest = in.rest();
  std::string uri;
  switch (mode % 4) {
    case 0:
      uri = "asset://localhost/" + rest;
      break;
    case 1:
      uri = "asset://localhost/" + encoded(s.data) + rest;
      break;
    case 2:
      uri = "asset://localhost/" + encoded(s.uploads) + "%2F" + rest;
      break;
    default:
      uri = rest;
      break;
  }
  check_file_answer(uri);
  check_interface_answer("quorvel://localhost/" + rest);
  check_scopes(rest);
  return 0;
}
