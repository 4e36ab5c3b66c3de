// The embedded interface assets.
//
// Format: a table of entries keyed by the file's path below the interface's
// build folder, always starting with "/" ("/index.html"), matched whole and
// case-sensitively. Each value is the file's complete bytes as ONE
// self-contained brotli stream (RFC 7932): no chunking, no shared dictionary.
// Beside the table: the script digests, one per script file in the order main
// script, DOCX chunk, then the other chunks by key, each "'sha256-" + Base64(SHA-256 of the
// decoded bytes) + "'", and a map from page key to inline-script digests
// (empty: the page has none). The digests only matter under a content security
// policy, and the configuration sets none.
//
// The table is constant data written at build time by the asset-table tool;
// it is never changed, so it needs no lock.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qt::shell {

struct EmbeddedAsset {
  std::string_view key;
  std::span<const std::uint8_t> brotli;
};

enum class DigestKind { script, style };

struct ScriptDigest {
  DigestKind kind = DigestKind::script;
  std::string_view text;
};

struct AssetSet {
  std::span<const EmbeddedAsset> table;
  std::span<const ScriptDigest> script_digests;
  std::map<std::string, std::vector<ScriptDigest>> page_digests;
};

// The set compiled into this executable (generated at build time).
AssetSet embedded_asset_set();

// The decoded bytes of `key`, or nullopt when the key is absent or its stream
// does not decode. Decodes afresh on every call; nothing is cached.
std::optional<std::vector<std::uint8_t>> get_asset(const AssetSet& set, std::string_view key);

// The digests for a page: the script digests followed by that page's own.
std::vector<ScriptDigest> page_csp_digests(const AssetSet& set, std::string_view page_key);

// Decodes one whole brotli stream; nullopt when it is not exactly one valid stream.
std::optional<std::vector<std::uint8_t>> brotli_decode(std::span<const std::uint8_t> stream);

}  // namespace qt::shell
