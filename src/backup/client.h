// The HTTPS client of the backup service: one request per call, a fresh
// libcurl handle each time, HTTPS only, peer and host always verified.
//
// The service's base address and an extra trusted CA file are build settings
// (QUORVEL_BACKUP_BASE_URL, QUORVEL_BACKUP_CA_FILE); nothing at run time
// changes where a request goes. Verbose logging is never on, and error texts
// carry addresses without user info, query or fragment.
//
// Threading: any worker thread; calls share nothing.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qt {

inline constexpr std::uint64_t kJsonReplyLimit = std::uint64_t{16} << 20;

// The compiled-in base address, ending in "/api/v1".
std::string_view backup_base_url();

struct HttpRequest {
  const char* method = "GET";  // GET, POST or DELETE
  std::string url;
  std::optional<std::string> token;           // sent as "Authorization: Bearer {token}" when set
  std::span<const std::uint8_t> body;         // POST only, sent as application/octet-stream
  std::chrono::milliseconds timeout{15'000};  // the whole request, body included
  long max_redirects = 0;                     // 0: a redirect is answered as the reply it is
  std::uint64_t body_limit = kJsonReplyLimit;
  // When set, a 2xx body is written to this descriptor instead of `HttpReply::body`, and any other
  // status ends the transfer at its first byte (its body is not wanted).
  int body_fd = -1;
};

struct HttpReply {
  enum class Outcome {
    answered,     // status and the whole body are here
    not_sent,     // no reply in time, or none at all: `description` says why
    body_failed,  // the status came, the body could not be read (or passed the limit)
  };
  Outcome outcome = Outcome::not_sent;
  long status = 0;
  std::vector<std::uint8_t> body;
  std::uint64_t received = 0;  // body bytes taken, in memory or written to the descriptor
  std::string description;     // libcurl's text + " for url (" + address + ")"
  bool over_limit = false;     // the body was longer than the request's limit

  bool success() const { return status >= 200 && status <= 299; }
};

// Sends the request and waits for the whole reply. A body shorter or longer
// than the reply's Content-Length is body_failed ("Transferred a partial file").
HttpReply send_request(const HttpRequest& request);

// `segment` as one path segment: bytes outside A-Z a-z 0-9 - . _ ~ become %XX.
std::string encode_path_segment(std::string_view segment);

inline constexpr std::size_t kServiceTextLimit = 300;

// A service's reply body as it may appear in an error text: invalid UTF-8 and
// control characters become U+FFFD (tab, line feed and carriage return a
// space), and beyond kServiceTextLimit characters it is cut, ending in "…".
std::string service_text(std::span<const std::uint8_t> body);

// The address as error texts show it: without user info, query and fragment.
std::string address_for_error(std::string_view url);

}  // namespace qt
