/*
 * Turns a workspace copy into password-protected bytes and back, in memory or from file to file.
 * Each run derives the key, sets up a GCM context in start_cipher and sends the data through it in
 * pieces. The tag is settled at the very end, so decrypt_data holds its output back until then,
 * while decrypt_file has already written it and leaves the discarding to its caller. Both
 * decryptors test sizes in the same order, so equal bytes give equal errors.
 */
#include "backup/crypto.h"

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <vector>

namespace qt {
namespace {

constexpr char kSqliteHeader[16] = "SQLite format 3";  // with its terminating zero: 16 bytes
// EVP takes int lengths, so long buffers go through in pieces.
constexpr std::size_t kChunk = std::size_t{1} << 30;
// Big enough that system calls cost little, small enough to keep a restore's memory flat.
constexpr std::size_t kFilePiece = std::size_t{1} << 20;

// The key lives here only, and is wiped when the holder ends.
struct Key {
  std::array<std::uint8_t, 32> bytes{};
  ~Key() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
};

// Password first, then salt: another order would give another key and shut out existing copies.
// SHA-256 yields exactly the 32 bytes that Key holds and AES-256 needs.
bool derive_key(std::string_view password, Key& key) {
  // EVP_MD_CTX_free wipes the digest state.
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> sha(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  unsigned int size = 0;
  if (!sha || EVP_DigestInit_ex(sha.get(), EVP_sha256(), nullptr) != 1 ||
      EVP_DigestUpdate(sha.get(), password.data(), password.size()) != 1 ||
      EVP_DigestUpdate(sha.get(), kBackupSalt.data(), kBackupSalt.size()) != 1 ||
      EVP_DigestFinal_ex(sha.get(), key.bytes.data(), &size) != 1) {
    return false;
  }
  return true;
}

// Takes the oldest queued error and drops the others, so that a later failure on this thread is
// not explained by a stale one.
std::string openssl_reason() {
  unsigned long code = ERR_get_error();
  ERR_clear_error();
  if (code == 0) return "unknown cipher error";
  char text[256];
  ERR_error_string_n(code, text, sizeof text);
  return text;
}

struct CtxFree {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using Ctx = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

// Creates the context and sets cipher, key and nonce for one direction.
Result<Ctx> start_cipher(bool encrypt, const Key& key, const std::uint8_t* nonce) {
  Ctx ctx(EVP_CIPHER_CTX_new());
  if (!ctx) return Error{"Cipher init failed: " + openssl_reason()};
  auto init = encrypt ? EVP_EncryptInit_ex : EVP_DecryptInit_ex;
  // Two rounds: the nonce length can be set only once the cipher is known, and the nonce is read
  // with that length, so key and nonce come last.
  if (init(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceSize), nullptr) != 1 ||
      init(ctx.get(), nullptr, nullptr, key.bytes.data(), nonce) != 1) {
    return Error{"Cipher init failed: " + openssl_reason()};
  }
  return ctx;
}

// Runs `in` through the context into `out` (same length).
bool update_all(EVP_CIPHER_CTX* ctx, bool encrypt, const std::uint8_t* in, std::size_t size, std::uint8_t* out) {
  auto update = encrypt ? EVP_EncryptUpdate : EVP_DecryptUpdate;
  // A size of 2.5 GiB goes through as 1, 1 and 0.5 GiB, each within int. GCM gives out as many
  // bytes as it takes in, so any other count is a failure. Size 0 skips the loop and leaves only
  // the tag to be made or checked.
  for (std::size_t done = 0; done < size;) {
    int piece = static_cast<int>(std::min(kChunk, size - done));
    int written = 0;
    if (update(ctx, out + done, &written, in + done, piece) != 1 || written != piece) return false;
    done += static_cast<std::size_t>(piece);
  }
  return true;
}

}  // namespace

Result<void> system_random(std::span<std::uint8_t> out) {
  if (RAND_bytes(out.data(), static_cast<int>(out.size())) != 1) return Error{openssl_reason()};
  return {};
}

Result<Bytes> encrypt_data(std::span<const std::uint8_t> plaintext, std::string_view password,
                           const RandomSource& random) {
  Key key;
  if (!derive_key(password, key)) return Error{"Cipher init failed: " + openssl_reason()};
  std::array<std::uint8_t, kNonceSize> nonce{};
  // The key depends on the password alone, so only a new nonce keeps two copies under one password
  // apart; GCM breaks down when a key and nonce pair repeats.
  if (auto drawn = random(nonce); !drawn) return Error{"Encryption failed: " + drawn.error().text};
  QT_TRY_ASSIGN(Ctx ctx, start_cipher(true, key, nonce.data()));
  if (plaintext.size() > kMaxPlaintextSize) return Error{"Encryption failed: plaintext too long for AES-256-GCM"};

  // For 100 plaintext bytes this is 128: nonce at 0 to 11, ciphertext at 12 to 111, tag at 112 to
  // 127.
  Bytes out(kNonceSize + plaintext.size() + kTagSize);
  std::memcpy(out.data(), nonce.data(), kNonceSize);
  // The final call adds no bytes in GCM mode, but the tag can be read only after it.
  int final_size = 0;
  if (!update_all(ctx.get(), true, plaintext.data(), plaintext.size(), out.data() + kNonceSize) ||
      EVP_EncryptFinal_ex(ctx.get(), out.data() + kNonceSize + plaintext.size(), &final_size) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagSize),
                          out.data() + kNonceSize + plaintext.size()) != 1) {
    return Error{"Encryption failed: " + openssl_reason()};
  }
  return out;
}

Result<Bytes> decrypt_data(std::span<const std::uint8_t> encrypted, std::string_view password) {
  if (encrypted.size() <= kNonceSize) return Error{kInvalidEncryptedText};
  Key key;
  if (!derive_key(password, key)) return Error{"Cipher init failed: " + openssl_reason()};
  QT_TRY_ASSIGN(Ctx ctx, start_cipher(false, key, encrypted.data()));
  // 28 bytes, nonce and tag alone, is the smallest size that passes and stands for an empty
  // plaintext.
  if (encrypted.size() < kNonceSize + kTagSize || encrypted.size() > kMaxEncryptedSize) {
    return Error{kWrongPasswordText};
  }
  const std::size_t size = encrypted.size() - kNonceSize - kTagSize;
  const std::uint8_t* tag = encrypted.data() + kNonceSize + size;
  Bytes out(size);
  int final_size = 0;
  bool ok = update_all(ctx.get(), false, encrypted.data() + kNonceSize, size, out.data()) &&
            EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize),
                                const_cast<std::uint8_t*>(tag)) == 1 &&
            EVP_DecryptFinal_ex(ctx.get(), out.data() + size, &final_size) == 1;  // compares in constant time
  if (!ok) {
    // Unverified bytes never leave here.
    OPENSSL_cleanse(out.data(), out.size());
    // Keeps this mismatch out of the text a later openssl_reason builds.
    ERR_clear_error();
    return Error{kWrongPasswordText};
  }
  return out;
}

Result<void> decrypt_file(int sealed_fd, std::uint64_t size, int plain_fd, std::string_view password) {
  auto io_failed = [] { return Error{std::string("Failed to write restored database: ") + std::strerror(errno)}; };
  // pread takes its own offset, so the tag at the end can be fetched before the body, and the
  // position of sealed_fd does not move.
  auto read_at = [&](std::uint8_t* into, std::size_t count, std::uint64_t offset) -> bool {
    while (count > 0) {
      ssize_t got = pread(sealed_fd, into, count, static_cast<off_t>(offset));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        // End of file sets no errno, and io_failed builds its text from errno.
        if (got == 0) errno = EIO;  // the file is shorter than it was said to be
        return false;
      }
      into += got;
      offset += static_cast<std::uint64_t>(got);
      count -= static_cast<std::size_t>(got);
    }
    return true;
  };
  auto write_out = [&](const std::uint8_t* from, std::size_t count) -> bool {
    while (count > 0) {
      ssize_t wrote = write(plain_fd, from, count);
      if (wrote < 0 && errno == EINTR) continue;
      if (wrote < 0) return false;
      from += wrote;
      count -= static_cast<std::size_t>(wrote);
    }
    return true;
  };

  if (size <= kNonceSize) return Error{kInvalidEncryptedText};
  std::array<std::uint8_t, kNonceSize> nonce{};
  if (!read_at(nonce.data(), nonce.size(), 0)) return io_failed();
  Key key;
  if (!derive_key(password, key)) return Error{"Cipher init failed: " + openssl_reason()};
  QT_TRY_ASSIGN(Ctx ctx, start_cipher(false, key, nonce.data()));
  if (size < kNonceSize + kTagSize || size > kMaxEncryptedSize) return Error{kWrongPasswordText};
  // A size of 3,000,028 gives a body of 3,000,000, with the tag at offset 3,000,012. The loop
  // below then takes two pieces of 1,048,576 bytes and one of 902,848.
  const std::uint64_t body = size - kNonceSize - kTagSize;
  std::array<std::uint8_t, kTagSize> tag{};
  if (!read_at(tag.data(), tag.size(), kNonceSize + body)) return io_failed();

  std::vector<std::uint8_t> in(kFilePiece);
  std::vector<std::uint8_t> out(kFilePiece);
  for (std::uint64_t done = 0; done < body;) {
    const auto piece = static_cast<std::size_t>(std::min<std::uint64_t>(kFilePiece, body - done));
    if (!read_at(in.data(), piece, kNonceSize + done)) return io_failed();
    int written = 0;
    if (EVP_DecryptUpdate(ctx.get(), out.data(), &written, in.data(), static_cast<int>(piece)) != 1 ||
        written != static_cast<int>(piece)) {
      ERR_clear_error();
      return Error{kWrongPasswordText};
    }
    if (!write_out(out.data(), piece)) return io_failed();
    done += piece;
  }
  // Wipes the last plaintext piece; the buffer then serves only as the target of the final call,
  // which writes nothing in GCM mode.
  OPENSSL_cleanse(out.data(), out.size());
  int final_size = 0;
  bool ok = EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize), tag.data()) == 1 &&
            EVP_DecryptFinal_ex(ctx.get(), out.data(), &final_size) == 1;  // compares in constant time
  if (!ok) {
    ERR_clear_error();
    return Error{kWrongPasswordText};
  }
  return {};
}

Result<void> check_database_header(std::span<const std::uint8_t> plaintext) {
  // Length first, so memcmp does not read past a short input; an empty one gets the same error as
  // foreign bytes.
  if (plaintext.size() < sizeof kSqliteHeader ||
      std::memcmp(plaintext.data(), kSqliteHeader, sizeof kSqliteHeader) != 0) {
    return Error{kNotADatabaseText};
  }
  return {};
}

}  // namespace qt
