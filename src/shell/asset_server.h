// Answers the web view's requests under the interface scheme from the
// embedded asset table, and reads of author pictures under the asset
// protocol. Platform-neutral: the GTK file set turns an AssetAnswer into a
// scheme response. Safe to call from any thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/asset_table.h"

namespace qt::shell {

class Scopes;

inline constexpr std::string_view kInterfaceScheme = "quorvel";
inline constexpr std::string_view kInterfaceOrigin = "quorvel://localhost";
inline constexpr std::string_view kAssetScheme = "asset";
inline constexpr std::string_view kJavaScriptType = "text/javascript";

// Served with every interface answer: the page loads only its own files, pictures through the asset
// protocol and the data: and blob: addresses it makes itself (the e-book writer fetches its pictures from
// data: addresses); nothing from the web. Inline styles stay
// allowed (the editor, canvas and designer set them), and so does eval, which the e-book writer's
// templates compile with.
inline constexpr std::string_view kContentSecurityPolicy =
    "default-src 'none'; script-src 'self' 'unsafe-eval'; style-src 'self' 'unsafe-inline'; "
    "img-src 'self' asset://localhost data: blob:; font-src 'self' data:; connect-src 'self' asset://localhost data: "
    "blob:; "
    "media-src 'self' asset://localhost data: blob:; object-src 'none'; frame-src 'none'; worker-src 'none'; "
    "base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

struct AssetAnswer {
  int status = 200;
  std::string content_type;
  std::vector<std::pair<std::string, std::string>> headers;  // besides Content-Type
  std::vector<std::uint8_t> body;
};

// The request's path as the lookup sees it: query and fragment dropped, the
// path after scheme and host (empty for another host), one trailing "/"
// dropped, percent-decoded with invalid UTF-8 replaced.
std::string request_path(std::string_view uri, std::string_view expected_host = "localhost");

// Percent-decodes `text`; invalid UTF-8 in the result becomes U+FFFD.
std::string percent_decode(std::string_view text);

// Content type: ".svg" by extension; otherwise by the bytes' signature, and
// for plain text or no match by the requested path's last extension.
std::string content_type_for(std::string_view requested_path, std::span<const std::uint8_t> bytes);

// The interface scheme: key, key + ".html", key + "/index.html", then the page,
// each with kContentSecurityPolicy; status 500 "asset not found: {path}" only
// when even the page is missing.
AssetAnswer answer_interface_request(const AssetSet& set, std::string_view uri);

// The asset protocol: "asset://localhost/<percent-encoded absolute path>".
// Serves a file only inside the asset scope (canonical path), never the
// workspace database; 403 "forbidden path: {path}" otherwise, 404 when the
// file cannot be read.
AssetAnswer answer_file_request(const Scopes& scopes, std::string_view uri);

}  // namespace qt::shell
