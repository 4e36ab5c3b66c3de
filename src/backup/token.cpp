/*
 * Works out the backup service token anew on each call. service_token hands the environment value
 * and the default path to read_service_token, which takes the environment value when it holds more
 * than whitespace and otherwise reads the file. Either text passes through trim and then checked,
 * so a returned token is never empty and holds only visible ASCII.
 */
#include "backup/token.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "db/path.h"

namespace qt {
namespace {

std::string_view trim(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n\f\v";
  std::size_t first = text.find_first_not_of(kSpace);
  // For blank text the search gives npos, and substr would throw on that position.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

// Only visible ASCII can stand in an HTTP header without changing it.
Result<std::string> checked(std::string_view token) {
  for (unsigned char c : token) {
    if (c < 0x21 || c > 0x7E) return Error{kTokenInvalidText};
  }
  return std::string(token);
}

// Closes the descriptor on each way out of read_service_token, early errors included.
struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) close(fd);
  }
};

}  // namespace

std::optional<std::filesystem::path> token_file_path() {
  std::filesystem::path config;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] != '\0') {
    config = xdg;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
    config = std::filesystem::path(home) / ".config";
  } else if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr) {
    config = std::filesystem::path(entry->pw_dir) / ".config";
  } else {
    return std::nullopt;
  }
  return config / kAppIdentifier / "backup-token";
}

Result<std::string> read_service_token(const char* env_value, const std::optional<std::filesystem::path>& file) {
  // A variable that is set but holds a bad character ends here with the invalid-token text; the
  // file is not tried as a fallback.
  if (env_value != nullptr && !trim(env_value).empty()) return checked(trim(env_value));
  if (!file) return Error{kTokenMissingText};
  Fd in{open(file->c_str(), O_RDONLY | O_CLOEXEC)};
  if (in.fd < 0) return Error{kTokenMissingText};
  struct stat info {};
  // fstat looks at the opened descriptor rather than the path, so the checks apply to the very
  // file that is read below.
  if (fstat(in.fd, &info) != 0 || !S_ISREG(info.st_mode)) return Error{kTokenMissingText};
  // One group or other bit is enough to refuse: mode 0640 leaves 040 after the mask, while 0600
  // leaves 0 and passes.
  if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) return Error{kTokenFileOpenText};
  std::string text;
  char buffer[4096];
  for (;;) {
    ssize_t got = read(in.fd, buffer, sizeof buffer);
    if (got < 0) return Error{kTokenMissingText};
    if (got == 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  std::string_view token = trim(text);
  if (token.empty()) return Error{kTokenMissingText};
  return checked(token);
}

Result<std::string> service_token() {
  return read_service_token(std::getenv("QUORVEL_BACKUP_TOKEN"), token_file_path());
}

}  // namespace qt
