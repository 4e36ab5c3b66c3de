/*
 * Runs the four backup commands against the service. Each one obtains the token, sends a request
 * built by api_request and turns the reply into JSON or an error text, looking first at whether
 * the request was sent, then at the status, and only then at the body. Creating a backup encrypts
 * a database snapshot before the upload. Restoring takes two requests: the service names a
 * download address, then the copy is fetched from there into a temporary file that
 * restore_encrypted_file decrypts and installs.
 */
#include "commands/backup.h"

#include <chrono>
#include <limits>
#include <string>
#include <string_view>

#include "backup/client.h"
#include "backup/crypto.h"
#include "backup/files.h"
#include "backup/token.h"
#include "db/path.h"

namespace qt {
namespace {

// The short limit is for requests answered with a little JSON, the long one for those that carry a
// whole encrypted database.
constexpr std::chrono::milliseconds kShortTimeout{15'000};
constexpr std::chrono::milliseconds kTransferTimeout{120'000};
constexpr long kDownloadRedirects = 10;

// Reuses the parser of command arguments because it also reports repeated keys, which make the
// body unreadable here rather than letting one of the values win.
std::optional<Json> parse_body(std::span<const std::uint8_t> body) {
  ParsedArguments parsed = parse_arguments(std::string_view(reinterpret_cast<const char*>(body.data()), body.size()));
  if (!parsed.valid || parsed.repeated) return std::nullopt;
  return std::move(parsed.value);
}

// The pointer leads into `object` and is valid only while that lives. A key whose value is JSON
// null still gives a non-null pointer, so callers test the type as well as the pointer.
const Json* field(const Json& object, const char* key) {
  auto found = object.find(key);
  return found == object.end() ? nullptr : &*found;
}

std::optional<BackupEntry> entry_from(const Json& value) {
  if (!value.is_object()) return std::nullopt;
  const Json* id = field(value, "id");
  const Json* size_bytes = field(value, "size_bytes");
  const Json* size_mb = field(value, "size_mb");
  const Json* created_at = field(value, "created_at");
  if (id == nullptr || !id->is_string() || created_at == nullptr || !created_at->is_string()) return std::nullopt;
  if (size_mb == nullptr || !size_mb->is_number()) return std::nullopt;
  BackupEntry entry;
  // This test has to come before is_number_integer, which is true for unsigned values too and
  // would let them skip the range check. 9223372036854775807 is the largest size accepted; one
  // more would turn negative in the cast, so it is refused. The signed branch below is then left
  // with negative numbers.
  if (size_bytes != nullptr && size_bytes->is_number_unsigned()) {
    auto unsigned_size = size_bytes->get<std::uint64_t>();
    if (unsigned_size > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    entry.size_bytes = static_cast<std::int64_t>(unsigned_size);
  } else if (size_bytes != nullptr && size_bytes->is_number_integer()) {
    entry.size_bytes = size_bytes->get<std::int64_t>();
  } else {
    return std::nullopt;
  }
  entry.id = id->get<std::string>();
  entry.size_mb = size_mb->get<double>();
  entry.created_at = created_at->get<std::string>();
  return entry;
}

// A request to the service itself: the token goes with it, redirects are not followed.
HttpRequest api_request(const char* method, const std::string& path, const std::string& token,
                        std::chrono::milliseconds timeout) {
  HttpRequest request;
  request.method = method;
  request.url = std::string(backup_base_url()) + path;
  request.token = token;
  request.timeout = timeout;
  return request;
}

// "", "." and ".." would name another path than one copy's.
bool usable_id(const std::string& id) { return !id.empty() && id != "." && id != ".."; }

}  // namespace

std::optional<BackupEntry> decode_backup_entry(std::span<const std::uint8_t> body) {
  auto value = parse_body(body);
  return value ? entry_from(*value) : std::nullopt;
}

std::optional<BackupListResponse> decode_backup_list(std::span<const std::uint8_t> body) {
  auto value = parse_body(body);
  if (!value || !value->is_object()) return std::nullopt;
  const Json* backups = field(*value, "backups");
  const Json* count = field(*value, "count");
  if (backups == nullptr || !backups->is_array() || count == nullptr || !count->is_number_unsigned()) {
    return std::nullopt;
  }
  BackupListResponse list;
  list.count = count->get<std::uint64_t>();
  list.backups.reserve(backups->size());
  for (const Json& element : *backups) {
    auto entry = entry_from(element);
    // One unfit element refuses the whole list, so a caller never gets a list with entries
    // silently dropped.
    if (!entry) return std::nullopt;
    list.backups.push_back(std::move(*entry));
  }
  return list;
}

std::optional<std::string> decode_download_url(std::span<const std::uint8_t> body) {
  auto value = parse_body(body);
  if (!value || !value->is_object()) return std::nullopt;
  const Json* url = field(*value, "download_url");
  if (url == nullptr || !url->is_string()) return std::nullopt;
  return url->get<std::string>();
}

Json backup_entry_json(const BackupEntry& entry) {
  Json out = Json::object();
  out["id"] = entry.id;
  out["size_bytes"] = entry.size_bytes;
  out["size_mb"] = entry.size_mb;
  out["created_at"] = entry.created_at;
  return out;
}

Json backup_list_json(const BackupListResponse& list) {
  Json backups = Json::array();
  for (const BackupEntry& entry : list.backups) backups.push_back(backup_entry_json(entry));
  Json out = Json::object();
  out["backups"] = std::move(backups);
  // This is the number the service reported, not the array's length; the two are not compared. A
  // reply with two entries and a count of 5 comes out with 5.
  out["count"] = list.count;
  return out;
}

Result<Json> cmd_list_backups(const Args&, AppState&) {
  QT_TRY_ASSIGN(std::string token, service_token());
  HttpReply reply = send_request(api_request("GET", "/backups", token, kShortTimeout));
  // The order of these checks decides the message. An unsent request has no status to look at, and
  // a refused one gets the fixed text even if its body also broke off. A body failure is reported
  // by itself only under a success status.
  if (reply.outcome == HttpReply::Outcome::not_sent) return Error{"Failed to list backups: " + reply.description};
  if (!reply.success()) return Error{"Failed to fetch backup list"};
  if (reply.outcome == HttpReply::Outcome::body_failed) return Error{reply.description};
  auto list = decode_backup_list(reply.body);
  if (!list) return Error{kDecodeFailedText};
  return backup_list_json(*list);
}

Result<Json> cmd_create_backup(const Args& args, AppState& state) {
  std::string password = args.text("password");
  QT_TRY_ASSIGN(std::string token, service_token());
  // Declared outside the block so that it outlives the snapshot. The block releases the in-memory
  // plaintext copy of the database as soon as it is encrypted, instead of holding it through an
  // upload that may take two minutes.
  Bytes encrypted;
  {
    QT_TRY_ASSIGN(DatabaseSnapshot snapshot, snapshot_database(*state.pool));
    QT_TRY_ASSIGN(encrypted, encrypt_data(snapshot.bytes(), password));
  }
  HttpRequest upload = api_request("POST", "/backups/upload", token, kTransferTimeout);
  upload.body = encrypted;
  HttpReply reply = send_request(upload);
  if (reply.outcome == HttpReply::Outcome::not_sent) return Error{"Upload failed: " + reply.description};
  if (!reply.success()) {
    // The service's own explanation is read only from a reply whose outcome is answered; otherwise
    // the message ends after the colon.
    std::string explained = reply.outcome == HttpReply::Outcome::answered ? service_text(reply.body) : "";
    return Error{"Backup upload failed: " + explained};
  }
  if (reply.outcome == HttpReply::Outcome::body_failed) return Error{reply.description};
  auto entry = decode_backup_entry(reply.body);
  if (!entry) return Error{kDecodeFailedText};
  return backup_entry_json(*entry);
}

// Nothing touches the database until the last step. `sealed` is a local TempFile, so each early
// return after its creation also removes the partial download.
Result<Json> cmd_restore_backup(const Args& args, AppState& state) {
  std::string backup_id = args.text("backupId");
  std::string password = args.text("password");
  QT_TRY_ASSIGN(std::string token, service_token());
  const std::filesystem::path database = state.data_dir / kDatabaseFileName;
  // Refused before any request is sent: an empty id would give the path "/backups//download",
  // which names no copy.
  if (!usable_id(backup_id)) return Error{"Backup not found"};

  HttpReply address = send_request(
      api_request("GET", "/backups/" + encode_path_segment(backup_id) + "/download", token, kShortTimeout));
  if (address.outcome == HttpReply::Outcome::not_sent) {
    return Error{"Failed to get download URL: " + address.description};
  }
  if (!address.success()) return Error{"Backup not found"};
  if (address.outcome == HttpReply::Outcome::body_failed) return Error{address.description};
  auto download_url = decode_download_url(address.body);
  if (!download_url) return Error{kDecodeFailedText};

  // The body goes to a file beside the database, never into memory: a copy can be large.
  QT_TRY_ASSIGN(TempFile sealed, create_download_file(database));
  // The token stays with the service: the download address may be anyone's.
  HttpRequest fetch;
  // Built by hand rather than with api_request, which would put the service's base address in
  // front of this complete URL.
  fetch.url = *download_url;
  fetch.timeout = kTransferTimeout;
  // Redirects can be followed here because this request carries no token that could travel along
  // with them.
  fetch.max_redirects = kDownloadRedirects;
  // Bounds how much a download can write to the disk beside the database; going past it shows up
  // below as over_limit.
  fetch.body_limit = kMaxEncryptedSize;
  // `sealed` still owns the descriptor and must stay alive until the restore has read the file
  // back.
  fetch.body_fd = sealed.fd();
  HttpReply download = send_request(fetch);
  if (download.outcome == HttpReply::Outcome::not_sent) return Error{"Download failed: " + download.description};
  // A refusal is not a copy: decrypting its page would blame the password.
  if (!download.success()) return Error{"Download failed: HTTP " + std::to_string(download.status)};
  if (download.outcome == HttpReply::Outcome::body_failed) {
    // Passing the bound is refused like a download that did not come.
    if (download.over_limit) return Error{"Download failed: " + download.description};
    return Error{download.description};
  }
  // The download leaves the descriptor at the end of the file; restore_encrypted_file rewinds it,
  // so no seek is needed here. It also quiesces the pool for the swap, so this handler must not
  // hold a lease when calling it.
  QT_TRY(restore_encrypted_file(*state.pool, database, sealed, password));
  return Json(nullptr);
}

Result<Json> cmd_delete_backup(const Args& args, AppState&) {
  std::string backup_id = args.text("backupId");
  QT_TRY_ASSIGN(std::string token, service_token());
  if (!usable_id(backup_id)) return Error{"Failed to delete backup"};
  HttpReply reply =
      send_request(api_request("DELETE", "/backups/" + encode_path_segment(backup_id), token, kShortTimeout));
  if (reply.outcome == HttpReply::Outcome::not_sent) return Error{"Delete failed: " + reply.description};
  // A success status is enough. The body is not looked at, so a reply whose body broke off still
  // counts as a deletion.
  if (!reply.success()) return Error{"Failed to delete backup"};
  return Json(nullptr);
}

}  // namespace qt
