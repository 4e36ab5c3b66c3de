/*
 * Turns a request address into a complete answer: status, type, headers and body. Both request
 * functions first reduce the address with request_path. One then tries embedded assets in a fixed
 * order, ending at the page; the other checks a canonical path against the scopes before it opens
 * the file. The content type depends on the requested path and the loaded bytes together, so the
 * bytes must be in hand before it is chosen.
 */
#include "shell/asset_server.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <iterator>

#include "db/path.h"
#include "lib/utf8.h"
#include "shell/path_scope.h"

namespace qt::shell {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The cast matters where char is signed: 0x89 in a prefix would otherwise compare as -119 and not
// equal the byte 137. The size test keeps short input from being read past its end.
bool starts_with_bytes(std::span<const std::uint8_t> bytes, std::string_view prefix) {
  return bytes.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), bytes.begin(),
                    [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

// The HTML signatures of the MIME sniffing standard: a tag name, then a space
// or ">", after leading white space, compared without case.
bool looks_like_html(std::span<const std::uint8_t> bytes) {
  static constexpr std::array<std::string_view, 17> kTags = {
      "<!doctype html", "<html",  "<head", "<script", "<iframe", "<h1", "<div", "<font", "<table", "<a",
      "<style",         "<title", "<b",    "<body",   "<br",     "<p",  "<!--"};
  std::size_t start = 0;
  while (start < bytes.size() && std::isspace(bytes[start])) ++start;
  for (std::string_view tag : kTags) {
    // Asks for one byte more than the tag because the byte after it is read below, so input that
    // ends right at a tag does not match.
    if (bytes.size() - start < tag.size() + 1) continue;
    bool same = true;
    for (std::size_t i = 0; i < tag.size() && same; ++i) {
      same = std::tolower(bytes[start + i]) == static_cast<unsigned char>(tag[i]);
    }
    if (!same) continue;
    std::uint8_t next = bytes[start + tag.size()];
    // The following byte keeps short names from matching longer ones: a body tag fails the entry
    // for b because "o" follows, then matches its own. A comment opener takes any following byte.
    if (tag == "<!--" || next == ' ' || next == '>') return true;
  }
  return false;
}

std::string signature_type(std::span<const std::uint8_t> bytes) {
  if (starts_with_bytes(bytes, "\x89PNG\r\n\x1A\n")) return "image/png";
  if (starts_with_bytes(bytes, "\xFF\xD8\xFF")) return "image/jpeg";
  if (starts_with_bytes(bytes, "GIF87a") || starts_with_bytes(bytes, "GIF89a")) return "image/gif";
  // The format name sits at offset 8, after four bytes that are not compared; the size test comes
  // first because subspan(8) needs at least 8 bytes.
  if (bytes.size() >= 12 && starts_with_bytes(bytes, "RIFF") && starts_with_bytes(bytes.subspan(8), "WEBP"))
    return "image/webp";
  if (starts_with_bytes(bytes, "BM")) return "image/bmp";
  // The length is given because a plain literal would end at its leading zero byte, leaving an
  // empty prefix that matches every input.
  if (starts_with_bytes(bytes, std::string_view("\0\0\1\0", 4))) return "image/x-icon";
  if (starts_with_bytes(bytes, "%PDF-")) return "application/pdf";
  if (starts_with_bytes(bytes, "PK\x03\x04")) return "application/zip";
  if (starts_with_bytes(bytes, "wOF2")) return "font/woff2";
  if (starts_with_bytes(bytes, "wOFF")) return "font/woff";
  if (looks_like_html(bytes)) return "text/html";
  return "";
}

std::string last_extension(std::string_view path) {
  std::size_t slash = path.rfind('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // Searching only the last path segment keeps folder dots out: "v1.2/readme" has no extension,
  // "a/pic.SVG" gives "svg".
  std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return "";
  std::string extension(name.substr(dot + 1));
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

std::string extension_type(std::string_view path) {
  std::string extension = last_extension(path);
  if (extension == "css") return "text/css";
  if (extension == "html") return "text/html";
  if (extension == "js" || extension == "mjs") return std::string(kJavaScriptType);
  if (extension == "svg") return "image/svg+xml";
  return "text/html";
}

AssetAnswer text_answer(int status, std::string text) {
  AssetAnswer answer;
  answer.status = status;
  answer.content_type = "text/plain";
  answer.body.assign(text.begin(), text.end());
  answer.headers.emplace_back("Access-Control-Allow-Origin", std::string(kInterfaceOrigin));
  return answer;
}

}  // namespace

std::string percent_decode(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A cut-off or non-hex escape such as "%4" or "%zz" stays as written. "%2F" gives 2 * 16 + 15
    // = 47, the slash.
    if (text[i] == '%' && i + 2 < text.size()) {
      int high = hex_value(text[i + 1]);
      int low = hex_value(text[i + 2]);
      if (high >= 0 && low >= 0) {
        decoded += static_cast<char>(high * 16 + low);
        i += 2;
        continue;
      }
    }
    decoded += text[i];
  }
  // Runs after all escapes are joined, because one character may span several, as in "%C3%A9".
  return replace_invalid_utf8(decoded);
}

std::string request_path(std::string_view uri, std::string_view expected_host) {
  // Cut first, so a "://" inside a query is not taken for the scheme; an encoded "%3F" survives
  // because decoding comes last.
  std::size_t cut = uri.find_first_of("?#");
  if (cut != std::string_view::npos) uri = uri.substr(0, cut);
  std::size_t scheme_end = uri.find("://");
  std::string_view path;
  if (scheme_end != std::string_view::npos) {
    std::string_view rest = uri.substr(scheme_end + 3);
    std::size_t slash = rest.find('/');
    std::string_view host = slash == std::string_view::npos ? rest : rest.substr(0, slash);
    // The host must match exactly, with any port counted as part of it.
    path = host == expected_host && slash != std::string_view::npos ? rest.substr(slash) : std::string_view();
  } else {
    path = uri;
  }
  // Done before decoding, so only a literal slash goes: "/docs/" becomes "/docs", "/" becomes
  // empty, and a final "%2F" stays.
  if (path.ends_with('/')) path.remove_suffix(1);
  return percent_decode(path);
}

std::string content_type_for(std::string_view requested_path, std::span<const std::uint8_t> bytes) {
  // Tested before the bytes because an SVG that opens with a comment would be taken for HTML by
  // its signature.
  if (last_extension(requested_path) == "svg") return "image/svg+xml";
  std::string sniffed = signature_type(bytes);
  if (!sniffed.empty()) return sniffed;
  return extension_type(requested_path);
}

AssetAnswer answer_interface_request(const AssetSet& set, std::string_view uri) {
  std::string path = request_path(uri);
  if (path.empty()) {
    path = "index.html";
  } else if (path.front() == '/') {
    path.erase(0, 1);
  }
  // The leading slash was stripped above and is put back here, so "docs" and "/docs" share one
  // key.
  const std::string key = "/" + path;
  const std::string candidates[] = {key, key + ".html", key + "/index.html", "/index.html"};
  for (const std::string& candidate : candidates) {
    std::optional<std::vector<std::uint8_t>> bytes = get_asset(set, candidate);
    // An asset whose stream does not decode counts as absent, and the next candidate is tried.
    if (!bytes) continue;
    // The policy names the page's own origin for scripts, so the script digests are not consulted.
    AssetAnswer answer;
    // Must run before the bytes are moved into the body. It judges the requested path, not the
    // candidate that was found.
    answer.content_type = content_type_for(path, *bytes);
    answer.body = std::move(*bytes);
    answer.headers.emplace_back("Access-Control-Allow-Origin", std::string(kInterfaceOrigin));
    answer.headers.emplace_back("Content-Security-Policy", std::string(kContentSecurityPolicy));
    return answer;
  }
  return text_answer(500, "asset not found: " + path);
}

AssetAnswer answer_file_request(const Scopes& scopes, std::string_view uri) {
  // The whole absolute path is one encoded component after the host's "/".
  std::string path = request_path(uri);
  // A path of "/%2Fhome%2Fa.png" decodes to "//home/a.png"; dropping one slash leaves
  // "/home/a.png".
  if (path.starts_with("//")) path.erase(0, 1);
  std::filesystem::path requested(path);
  // A NUL byte (%00) would cut the path the file is opened by short of the one checked.
  if (!requested.is_absolute() || path.find('\0') != std::string::npos) {
    return text_answer(403, "forbidden path: " + path);
  }
  // The scope check and the open below both use this path, so the decision applies to the name
  // that is read.
  std::filesystem::path canonical = canonical_path(requested);
  // The workspace database (and its journal and backup copies) never leaves
  // through the asset protocol, whatever the scopes hold.
  if (canonical.filename().string().starts_with(kDatabaseFileName) || !scopes.asset_allows(canonical)) {
    return text_answer(403, "forbidden path: " + path);
  }
  std::ifstream file(canonical, std::ios::binary);
  if (!file || std::filesystem::is_directory(canonical)) return text_answer(404, "file not found: " + path);
  AssetAnswer answer;
  answer.body.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  if (file.bad()) return text_answer(404, "file not found: " + path);
  answer.content_type = content_type_for(path, answer.body);
  answer.headers.emplace_back("Access-Control-Allow-Origin", std::string(kInterfaceOrigin));
  return answer;
}

}  // namespace qt::shell
