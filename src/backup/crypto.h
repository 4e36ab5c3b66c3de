// Password encryption of a workspace copy, and the check that decrypted bytes
// are a database file.
//
// File format of an encrypted copy (no magic, version or length field):
//   bytes 0..11        nonce, 12 fresh random bytes per encryption
//   bytes 12..12+n-1   AES-256-GCM ciphertext of the n plaintext bytes
//   last 16 bytes      GCM tag; the associated data is empty
// The key is SHA-256(password's UTF-8 bytes + kBackupSalt), one pass. That is
// weak against guessing, but every existing copy depends on it, so it stays.
//
// Threading: pure functions; the random source must be safe to call from any
// worker thread (the default one is).
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lib/result.h"

namespace qt {

// Fixed for all installations: changing it makes every earlier copy unreadable.
inline constexpr std::string_view kBackupSalt = "QuorvelTindlewick-backup-salt1";
inline constexpr std::size_t kNonceSize = 12;
inline constexpr std::size_t kTagSize = 16;
inline constexpr std::uint64_t kMaxPlaintextSize = std::uint64_t{1} << 36;
inline constexpr std::uint64_t kMaxEncryptedSize = kMaxPlaintextSize + 44;

inline constexpr const char* kInvalidEncryptedText = "Invalid encrypted data";
inline constexpr const char* kWrongPasswordText = "Decryption failed \u2014 wrong password";
inline constexpr const char* kNotADatabaseText = "Decryption failed \u2014 wrong password or corrupted backup";

using Bytes = std::vector<std::uint8_t>;
// Fills the span with cryptographically secure random bytes, or fails.
using RandomSource = std::function<Result<void>(std::span<std::uint8_t>)>;

// OpenSSL's generator.
Result<void> system_random(std::span<std::uint8_t> out);

// nonce + ciphertext + tag. Errors: "Cipher init failed: ...",
// "Encryption failed: ..." (plaintext over 2^36 bytes, or the random source).
Result<Bytes> encrypt_data(std::span<const std::uint8_t> plaintext, std::string_view password,
                           const RandomSource& random = system_random);

// The plaintext, only once the tag verified. Errors: kInvalidEncryptedText
// (12 bytes or fewer), kWrongPasswordText (13 to 27 bytes, over 2^36 + 44,
// or any tag mismatch), "Cipher init failed: ...".
Result<Bytes> decrypt_data(std::span<const std::uint8_t> encrypted, std::string_view password);

// decrypt_data from file to file: reads the `size` bytes of `sealed_fd` from
// its start with pread, in pieces, and writes the plaintext to `plain_fd` from
// its current position. The tag is checked after the last piece; until then
// the written bytes are unverified, so the caller must drop the output file on
// any error. Memory is bounded by the piece size. Errors: decrypt_data's for
// the same bytes, or "Failed to write restored database: " + the reason for a
// failed read or write.
Result<void> decrypt_file(int sealed_fd, std::uint64_t size, int plain_fd, std::string_view password);

// Passes when the bytes start with the 16-byte SQLite header; else kNotADatabaseText.
Result<void> check_database_header(std::span<const std::uint8_t> plaintext);

}  // namespace qt
