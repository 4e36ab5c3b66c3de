/*
 * Sends one HTTPS request through libcurl and sorts what comes back into answered, not sent or
 * body failed. send_request fills a fresh handle and points it at a Sink on its own stack; during
 * the transfer write_body puts each piece into memory or the caller's descriptor and stops at the
 * limit. The result code, the status and the byte count then decide the outcome. Error texts take
 * their URL from address_for_error, and service_text makes a reply body fit to be shown in one.
 */
#include "backup/client.h"

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <mutex>

#include "backup/service_address.h"
#include "lib/utf8.h"

namespace qt {
namespace {

// Shared by send_request and write_body for one transfer, so it must outlive curl_easy_perform. A
// negative fd selects the in-memory body.
struct Sink {
  CURL* curl;
  std::vector<std::uint8_t>* body;
  int fd;
  std::uint64_t limit;
  std::uint64_t received = 0;
  bool over_limit = false;
};

// write may take fewer bytes than offered, so the loop goes on from where the last call stopped.
bool write_fd(int fd, const char* data, size_t bytes) {
  while (bytes > 0) {
    ssize_t wrote = write(fd, data, bytes);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0) return false;
    data += wrote;
    bytes -= static_cast<size_t>(wrote);
  }
  return true;
}

// Returning anything but `bytes` aborts the transfer.
size_t write_body(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const size_t bytes = size * count;
  // Tested before anything is stored, so the limit is never passed: with limit 10 and 8 received,
  // a piece of 2 fits and a piece of 3 stops the transfer.
  if (sink->received + bytes > sink->limit) {
    sink->over_limit = true;
    return 0;
  }
  if (sink->fd >= 0) {
    long status = 0;
    curl_easy_getinfo(sink->curl, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status > 299) return 0;
    if (!write_fd(sink->fd, data, bytes)) return 0;
  } else {
    sink->body->insert(sink->body->end(), data, data + bytes);
  }
  sink->received += bytes;
  return bytes;
}

// Trusts the build's extra CA file besides the system's certificates.
CURLcode add_build_ca(CURL*, void* ssl_ctx, void*) {
  X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(ssl_ctx));
  return X509_STORE_load_file(store, backup_extra_ca_file()) == 1 ? CURLE_OK : CURLE_SSL_CACERT_BADFILE;
}

void init_curl_once() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlFree {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct ListFree {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

std::string describe(CURLcode code, const std::string& url) {
  return std::string(curl_easy_strerror(code)) + " for url (" + address_for_error(url) + ")";
}

}  // namespace

HttpReply send_request(const HttpRequest& request) {
  init_curl_once();
  HttpReply reply;
  std::unique_ptr<CURL, CurlFree> curl(curl_easy_init());
  if (!curl) {
    reply.description = describe(CURLE_FAILED_INIT, request.url);
    return reply;
  }
  CURL* h = curl.get();
  Sink sink{h, &reply.body, request.body_fd, request.body_limit};
  std::unique_ptr<curl_slist, ListFree> headers;
  auto add_header = [&headers](const std::string& line) {
    // Append returns the list's head, which may be new, so ownership is let go before the call and
    // taken back after it.
    headers.reset(curl_slist_append(headers.release(), line.c_str()));
  };
  if (request.token) add_header("Authorization: Bearer " + *request.token);
  // No "Expect: 100-continue" pause before an upload.
  add_header("Expect:");

  curl_easy_setopt(h, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_VERBOSE, 0L);
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  if (backup_extra_ca_file()[0] != '\0') curl_easy_setopt(h, CURLOPT_SSL_CTX_FUNCTION, add_build_ca);
  // Keeps dot segments as they are: encode_path_segment lets dots through, and libcurl would
  // otherwise fold ".." away.
  curl_easy_setopt(h, CURLOPT_PATH_AS_IS, 1L);
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, request.max_redirects > 0 ? 1L : 0L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, request.max_redirects);
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()));
  curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.body_limit));
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, write_body);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
  std::string method = request.method;
  if (method == "POST") {
    add_header("Content-Type: application/octet-stream");
    curl_easy_setopt(h, CURLOPT_POST, 1L);
    // libcurl keeps only the pointer, so the body must stay alive until the transfer ends.
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
  } else if (method != "GET") {
    curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, request.method);
  }
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());

  CURLcode code = curl_easy_perform(h);
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &reply.status);
  reply.received = sink.received;
  // Stays negative when the reply gave no length, which skips the comparison. With 1000 announced
  // and 900 received the code becomes CURLE_PARTIAL_FILE.
  curl_off_t announced = -1;
  curl_easy_getinfo(h, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
  // libcurl checks this too; a body that is not the length announced must never reach the caller.
  if (code == CURLE_OK && announced >= 0 && static_cast<std::uint64_t>(announced) != sink.received) {
    code = CURLE_PARTIAL_FILE;
  }
  if (code == CURLE_OK) {
    reply.outcome = HttpReply::Outcome::answered;
    return reply;
  }
  // A stop in write_body shows up as a plain write error; the flag restores the real cause. When
  // libcurl itself refuses a too long announced length, it already reports this code.
  if (sink.over_limit) code = CURLE_FILESIZE_EXCEEDED;
  reply.over_limit = code == CURLE_FILESIZE_EXCEEDED;
  reply.description = describe(code, request.url);
  // A reply that came but whose body broke off. Anything else, running out of time included, is a
  // request that was not answered (a redirect's status does not count as the reply).
  bool body_broke = code == CURLE_RECV_ERROR || code == CURLE_PARTIAL_FILE || code == CURLE_WRITE_ERROR ||
                    code == CURLE_FILESIZE_EXCEEDED || code == CURLE_BAD_CONTENT_ENCODING || code == CURLE_HTTP2_STREAM;
  // A connection lost after status 200 is body_failed; the same loss before any status leaves 0
  // and is not_sent.
  reply.outcome = reply.status != 0 && body_broke ? HttpReply::Outcome::body_failed : HttpReply::Outcome::not_sent;
  return reply;
}

std::string encode_path_segment(std::string_view segment) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(segment.size());
  // Unsigned, so the high half is an index from 0 to 15: byte 0xE9 gives E and 9, hence %E9.
  for (unsigned char c : segment) {
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
                 c == '_' || c == '~';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

std::string service_text(std::span<const std::uint8_t> body) {
  const std::string_view bytes(reinterpret_cast<const char*>(body.data()), body.size());
  std::string out;
  std::size_t characters = 0;
  for (std::size_t at = 0; at < bytes.size();) {
    // Looked at only while bytes remain: 300 characters pass whole, 301 give the first 300 and the
    // ellipsis.
    if (characters == kServiceTextLimit) {
      out += "\u2026";
      break;
    }
    Utf8Scalar scalar = decode_utf8(bytes, at);
    char32_t c = scalar.code_point;
    // Must come before the control character test, which would catch these three as well.
    if (c == '\t' || c == '\n' || c == '\r') {
      out += ' ';
    } else if (!scalar.valid || c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
      out += "\uFFFD";
    } else {
      out.append(bytes.substr(at, scalar.length));
    }
    at += scalar.length;
    ++characters;
  }
  return out;
}

std::string address_for_error(std::string_view url) {
  std::string_view rest = url;
  std::string out;
  if (auto scheme = rest.find("://"); scheme != std::string_view::npos) {
    out = rest.substr(0, scheme + 3);
    rest.remove_prefix(scheme + 3);
    // Only the part before the first of these can hold user info, so an @ in the path is left
    // alone. After the scheme, u:p@h/a?k=1 becomes h/a.
    std::size_t authority_end = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, authority_end);
    if (auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    out += authority;
    rest = authority_end == std::string_view::npos ? std::string_view{} : rest.substr(authority_end);
  }
  out += rest.substr(0, rest.find_first_of("?#"));
  return out;
}

}  // namespace qt
