// The backup module's own rules: the encrypted format, the header check, the
// strict reply records, id and address forms, the token sources, consistent
// copies and the whole-file restore. The service side is tested through the
// runner against a loopback stand-in (tests/service).
#include "commands/backup.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <set>
#include <thread>

#include "backup/client.h"
#include "backup/crypto.h"
#include "backup/files.h"
#include "backup/token.h"
#include "db/schema.h"
#include "workspace.h"

namespace qt::testing {
namespace {

Bytes bytes_of(std::string_view text) { return Bytes(text.begin(), text.end()); }
// Returns a view, not a copy, so the text must outlive the call it is passed to. A temporary built
// in the same full expression lasts long enough; a span kept past that expression would dangle.
std::span<const std::uint8_t> span_of(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Writes the high four bits of a byte before the low four, so 0xd3 becomes "d3" and the output is
// two digits per byte.
std::string hex(const Bytes& data) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (std::uint8_t b : data) {
    out += kDigits[b >> 4];
    out += kDigits[b & 0xF];
  }
  return out;
}

// Stands in for the random source: it fills a 12-byte nonce with 00 01 02 up to 0b. That makes the
// encrypted output repeatable, which the known-answer test needs.
Result<void> counting_nonce(std::span<std::uint8_t> out) {
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<std::uint8_t>(i);
  return {};
}

// The length is given because the sixteenth header byte is a NUL. Built from the literal alone,
// the string would stop after 15 characters and no longer be a full header.
const std::string kHeader("SQLite format 3\0", 16);

// Encrypts with the module's own nonce source. A failure is recorded against the running test and
// an empty buffer comes back, so the caller goes on instead of dereferencing an error.
Bytes encrypted(std::string_view plaintext, std::string_view password) {
  auto made = encrypt_data(span_of(plaintext), password);
  EXPECT_TRUE(made) << made.error().text;
  return made ? *made : Bytes{};
}

// Takes the data by value, so the caller's buffer stays intact and can be reused for further
// cases. The XOR changes the byte whatever its value was; the index must lie inside the data.
Bytes flipped(Bytes data, std::size_t at) {
  data[at] ^= 0x01;
  return data;
}

// Decrypts, then checks the header; "ok" or the first error text.
std::string open_copy(const Bytes& data, std::string_view password) {
  // Decryption comes first, so wrong-password and invalid-data texts take precedence. The database
  // header is looked at once the plaintext has been authenticated.
  auto plain = decrypt_data(data, password);
  if (!plain) return plain.error().text;
  auto header = check_database_header(*plain);
  return header ? "ok" : header.error().text;
}

// The same through decrypt_file, from one temporary file into another; the plaintext is
// compared with decrypt_data's when both succeed.
std::string open_copy_from_file(const Bytes& data, std::string_view password) {
  FILE* sealed = std::tmpfile();
  FILE* plain = std::tmpfile();
  std::fwrite(data.data(), 1, data.size(), sealed);
  // decrypt_file is given the raw descriptor and cannot see bytes still held in the stdio buffer,
  // so they must be flushed first. The flush leaves the descriptor at the end of the data, not at
  // its start.
  std::fflush(sealed);
  auto done = decrypt_file(fileno(sealed), data.size(), fileno(plain), password);
  std::string answer;
  if (!done) {
    answer = done.error().text;
  } else {
    std::fflush(plain);
    // Nothing was written through this stream itself, so ftell reports the offset that the writes
    // through the descriptor left behind. That offset serves as the plaintext length.
    Bytes out(static_cast<std::size_t>(std::ftell(plain)));
    std::rewind(plain);
    std::size_t got = std::fread(out.data(), 1, out.size(), plain);
    // The span covers the bytes actually read, not the buffer size, so a short read cannot pass
    // zero filling off as file content.
    auto header = check_database_header(std::span<const std::uint8_t>(out.data(), got));
    answer = header ? "ok" : header.error().text;
    auto whole = decrypt_data(data, password);
    // Compares the full plaintext, since the header check alone would miss a difference further
    // on, such as a piece written out of order or lost.
    if (!whole || *whole != out) answer = "decrypt_file and decrypt_data disagree";
  }
  std::fclose(sealed);
  std::fclose(plain);
  return answer;
}

// Pins which error each kind of bad input gives. Up to 12 bytes there is nothing beyond a nonce
// and the data is invalid; from 13 bytes on, a failure to authenticate reads as a wrong password.
// "Not a database" appears when decryption succeeded but the plaintext lacks the 16-byte header.
TEST(BackupFormat, DecryptsOnlyWhatItShould) {
  const std::string db = kHeader + "pages of a workspace";
  const Bytes good = encrypted(db, "secret-pass");
  // The plaintext is 16 + 3,145,728 + 5 = 3,145,749 bytes, a little over 3 MiB, so decryption that
  // works in pieces has to handle several full ones and a short last one.
  const Bytes big = encrypted(kHeader + std::string((std::size_t{3} << 20) + 5, 'p'), "pw");
  // The literal is split because a hex escape takes as many hex digits as follow: \x9F directly
  // before "e" would be read as one longer escape.
  const std::string nfc =
      "Gr\xC3\xBC\xC3\x9F"
      "e";  // "Grüße", composed
  // Looks the same on screen but has other bytes: "u" plus the combining mark CC 88 instead of C3
  // BC. The password is used as bytes without normalization, so this form does not open a copy
  // sealed with the composed one.
  const std::string nfd =
      "Gru\xCC\x88\xC3\x9F"
      "e";  // the same text, decomposed
  struct Case {
    const char* name;
    Bytes data;
    std::string password;
    std::string expected;
  };
  // Offsets follow the layout of nonce (12 bytes), ciphertext, tag (16 bytes). Index 12 + 5 is
  // thus ciphertext byte 5, and size - 17 is the last ciphertext byte. In the large copy 12 + (3
  // << 19) is ciphertext offset 1,572,864, or 1.5 MiB, well inside the second MiB. "The header and
  // junk" passes here because the check covers the header alone; install_database refuses such
  // content later.
  const Case cases[] = {
      {"no bytes", {}, "secret-pass", kInvalidEncryptedText},
      {"12 bytes, a nonce alone", Bytes(12, 7), "secret-pass", kInvalidEncryptedText},
      {"13 bytes", Bytes(13, 7), "secret-pass", kWrongPasswordText},
      {"27 bytes", Bytes(27, 7), "secret-pass", kWrongPasswordText},
      {"28 random bytes", Bytes(28, 7), "secret-pass", kWrongPasswordText},
      {"a bit flipped in the nonce", flipped(good, 3), "secret-pass", kWrongPasswordText},
      {"a bit flipped in the ciphertext", flipped(good, 12 + 5), "secret-pass", kWrongPasswordText},
      {"a bit flipped in the tag", flipped(good, good.size() - 1), "secret-pass", kWrongPasswordText},
      {"another password", good, "secret-pasS", kWrongPasswordText},
      {"the right password", good, "secret-pass", "ok"},
      {"NFC password, NFC again", encrypted(db, nfc), nfc, "ok"},
      {"NFC password, NFD text", encrypted(db, nfc), nfd, kWrongPasswordText},
      {"empty password", encrypted(db, ""), "", "ok"},
      {"an empty file", encrypted("", "pw"), "pw", kNotADatabaseText},
      {"a text file", encrypted("Chapter one\nIt was a dark night.\n", "pw"), "pw", kNotADatabaseText},
      {"15 bytes of the header", encrypted(kHeader.substr(0, 15), "pw"), "pw", kNotADatabaseText},
      {"the header and junk", encrypted(kHeader + "\x01\x02junk", "pw"), "pw", "ok"},
      {"three pieces and a bit", big, "pw", "ok"},
      {"a bit flipped in the second piece", flipped(big, 12 + (std::size_t{3} << 19)), "pw", kWrongPasswordText},
      {"a bit flipped in the last byte before the tag", flipped(big, big.size() - 17), "pw", kWrongPasswordText},
  };
  // Each case runs through memory and through files with one expected text, so the two decryption
  // paths cannot drift apart in what they accept or how they report it.
  for (const Case& c : cases) {
    EXPECT_EQ(open_copy(c.data, c.password), c.expected) << c.name;
    EXPECT_EQ(open_copy_from_file(c.data, c.password), c.expected) << c.name << " (from a file)";
  }
}

// Fixes the format itself. A round trip would still pass if key derivation, cipher or layout
// changed on both sides at once, but copies made earlier could then no longer be opened; this test
// fails in that case.
TEST(BackupFormat, KnownAnswer) {
  auto made = encrypt_data(span_of(kHeader),
                           "Gr\xC3\xBC\xC3\x9F"
                           "e-\xE2\x9C\x93"
                           "42",
                           counting_nonce);
  ASSERT_TRUE(made) << made.error().text;
  // 88 hex digits are 44 bytes: the counting nonce 00 to 0b, then 16 bytes of ciphertext for the
  // 16-byte header, then the 16-byte tag.
  EXPECT_EQ(hex(*made), "000102030405060708090a0bd32a855439a9f8f1260e8b823f919bd906e93ff1c0df27f5380d7ec5609831b1");
  // No nonce is passed in: decryption takes it from the front of the data, so a copy needs nothing
  // but its password.
  auto plain = decrypt_data(*made,
                            "Gr\xC3\xBC\xC3\x9F"
                            "e-\xE2\x9C\x93"
                            "42");
  ASSERT_TRUE(plain);
  EXPECT_EQ(*plain, bytes_of(kHeader));
}

// With a 1,016-byte plaintext the result is 1,044 bytes: 12 for the nonce and 16 for the tag. The
// same text under the same password must still give different bytes each time, because reusing a
// nonce with one key breaks this kind of encryption.
TEST(BackupFormat, EveryEncryptionDrawsANewNonceAndAddsTwentyEightBytes) {
  const std::string db = kHeader + std::string(1000, 'x');
  Bytes first = encrypted(db, "pw"), second = encrypted(db, "pw");
  EXPECT_EQ(first.size(), db.size() + 28);
  EXPECT_NE(Bytes(first.begin(), first.begin() + 12), Bytes(second.begin(), second.begin() + 12));
  EXPECT_NE(first, second);
  EXPECT_EQ(*decrypt_data(first, "pw"), bytes_of(db));
  EXPECT_EQ(*decrypt_data(second, "pw"), bytes_of(db));
}

TEST(BackupFormat, AFailingRandomSourceFailsTheEncryption) {
  // The random source reports an error without filling the buffer. Encryption must stop there and
  // pass the cause on behind its own prefix, not continue with an unfilled nonce.
  auto broken = [](std::span<std::uint8_t>) -> Result<void> { return Error{"no entropy"}; };
  auto made = encrypt_data(span_of(kHeader), "pw", broken);
  ASSERT_FALSE(made);
  EXPECT_EQ(made.error().text, "Encryption failed: no entropy");
}

TEST(BackupRecords, DecodeStrictly) {
  // Its keys stand in the order backup_entry_json writes them, so decoding and dumping must give
  // back the identical text.
  const std::string entry = R"({"id":"b1","size_bytes":2048,"size_mb":0.002,"created_at":"2025-03-05T14:07:00Z"})";
  struct Case {
    const char* name;
    std::string body;
    std::string expected;  // the record as the command answers, or "refused"
  };
  // The number rules differ by field. size_mb is a float and takes a whole 3, answered as 3.0,
  // while size_bytes must be written as an integer, so 1.0 is refused. size_bytes is signed
  // 64-bit: 9223372036854775808 is one past its top. count is unsigned 64-bit:
  // 18446744073709551615 is its top and one more is refused. Unknown keys are dropped, but a
  // repeated key refuses the whole reply.
  const Case cases[] = {
      {"empty list", R"({"backups":[],"count":0})", R"({"backups":[],"count":0})"},
      {"one entry, keys put in order, extra keys dropped",
       R"({"count":1,"extra":true,"backups":[{"created_at":"2025-03-05T14:07:00Z","size_mb":0.002,"id":"b1","size_bytes":2048,"x":1}]})",
       R"({"backups":[{"id":"b1","size_bytes":2048,"size_mb":0.002,"created_at":"2025-03-05T14:07:00Z"}],"count":1})"},
      {"count not compared with the list", R"({"backups":[],"count":7})", R"({"backups":[],"count":7})"},
      {"whole size_mb read as a float",
       R"({"backups":[{"id":"b","size_bytes":1,"size_mb":3,"created_at":"t"}],"count":1})",
       R"({"backups":[{"id":"b","size_bytes":1,"size_mb":3.0,"created_at":"t"}],"count":1})"},
      {"negative size_bytes", R"({"backups":[{"id":"b","size_bytes":-1,"size_mb":0,"created_at":"t"}],"count":1})",
       R"({"backups":[{"id":"b","size_bytes":-1,"size_mb":0.0,"created_at":"t"}],"count":1})"},
      {"count at the top of u64", R"({"backups":[],"count":18446744073709551615})",
       R"({"backups":[],"count":18446744073709551615})"},
      {"count missing", R"({"backups":[]})", "refused"},
      {"size_mb as text", R"({"backups":[{"id":"b","size_bytes":1,"size_mb":"1","created_at":"t"}],"count":1})",
       "refused"},
      {"size_bytes with a fraction",
       R"({"backups":[{"id":"b","size_bytes":1.5,"size_mb":1,"created_at":"t"}],"count":1})", "refused"},
      {"size_bytes written 1.0", R"({"backups":[{"id":"b","size_bytes":1.0,"size_mb":1,"created_at":"t"}],"count":1})",
       "refused"},
      {"size_bytes past i64",
       R"({"backups":[{"id":"b","size_bytes":9223372036854775808,"size_mb":1,"created_at":"t"}],"count":1})",
       "refused"},
      {"count negative", R"({"backups":[],"count":-1})", "refused"},
      {"count past u64", R"({"backups":[],"count":18446744073709551616})", "refused"},
      {"id as a number", R"({"backups":[{"id":5,"size_bytes":1,"size_mb":1,"created_at":"t"}],"count":1})", "refused"},
      {"created_at null", R"({"backups":[{"id":"b","size_bytes":1,"size_mb":1,"created_at":null}],"count":1})",
       "refused"},
      {"an element not an object", R"({"backups":[1],"count":1})", "refused"},
      {"a key given twice", R"({"backups":[],"count":1,"count":2})", "refused"},
      {"not JSON", "<html>gateway</html>", "refused"},
      {"trailing text", R"({"backups":[],"count":0} x)", "refused"},
      {"a list, not an object", "[]", "refused"},
  };
  for (const Case& c : cases) {
    auto list = decode_backup_list(span_of(c.body));
    // Compares the dumped text rather than parsed values, so key order and the 3 versus 3.0
    // spelling are part of the check.
    EXPECT_EQ(list ? backup_list_json(*list).dump() : "refused", c.expected) << c.name;
  }
  auto one = decode_backup_entry(span_of(entry));
  ASSERT_TRUE(one);
  EXPECT_EQ(backup_entry_json(*one).dump(), entry);
  EXPECT_EQ(decode_download_url(span_of(R"({"download_url":"https://x/y?sig=1"})")).value_or("refused"),
            "https://x/y?sig=1");
  // A reply without the key and one with a null value are both refused, so a caller never gets an
  // empty address to fetch.
  EXPECT_FALSE(decode_download_url(span_of(R"({"url":"https://x/y"})")));
  EXPECT_FALSE(decode_download_url(span_of(R"({"download_url":null})")));
}

TEST(BackupAddresses, EncodeIdsAndStripErrorAddresses) {
  // An id becomes exactly one path segment: "/" turns into %2F, so "../x" cannot add a level to
  // the path. Dots, "-", "_" and "~" stay as they are, and text outside ASCII is encoded byte by
  // byte, as C3 A9 gives %C3%A9.
  const std::pair<std::string, std::string> segments[] = {
      {"0b7c-a_b.c~d", "0b7c-a_b.c~d"}, {"a/b", "a%2Fb"},       {"../x", "..%2Fx"},
      {"a b?c#d%", "a%20b%3Fc%23d%25"}, {"\xC3\xA9", "%C3%A9"}, {"...", "..."},
  };
  for (const auto& [id, expected] : segments) EXPECT_EQ(encode_path_segment(id), expected) << id;
  // The result goes into error texts, so user info, query and fragment are dropped. User info ends
  // at the last "@", which is why "a@b@host" leaves "host". The cut falls at whichever of "?" and
  // "#" comes first, and it is made even when the text is not a URL.
  const std::pair<std::string, std::string> addresses[] = {
      {"https://host/api/v1/backups", "https://host/api/v1/backups"},
      {"https://user:pw@host:8443/d/x?sig=abc#frag", "https://host:8443/d/x"},
      {"https://a@b@host?q", "https://host"},
      {"https://host/p#f?x", "https://host/p"},
      {"not a url?x=1", "not a url"},
  };
  for (const auto& [url, expected] : addresses) EXPECT_EQ(address_for_error(url), expected) << url;
}

TEST(BackupAddresses, ServiceTextIsCutAndShowsNoControlCharacters) {
  const std::string ellipsis = "\xE2\x80\xA6";
  const std::string replacement = "\xEF\xBF\xBD";
  const std::string accent = "\xC3\xA9";
  struct Case {
    const char* name;
    std::string body;
    std::string expected;
  };
  // Line breaks and tabs become one space each, so CR LF TAB gives three. Other control characters
  // become U+FFFD: the C1 case has two bytes but is one character and gets one mark, while two
  // invalid bytes get two. The limit is 300 characters, not bytes: 400 accented letters take 800
  // bytes and keep 600, followed by the ellipsis. The control-byte case passes its length of 10 so
  // that the NUL does not end the string.
  const Case cases[] = {
      {"empty", "", ""},
      {"plain refusal", "quota exceeded", "quota exceeded"},
      {"line breaks and tabs", "<h1>Error</h1>\r\n\tbusy", "<h1>Error</h1>   busy"},
      {"control bytes", std::string("a\0b\x1B[31mc\x7F", 10),
       "a" + replacement + "b" + replacement + "[31mc" + replacement},
      {"C1 control", "x\xC2\x85y", "x" + replacement + "y"},
      {"invalid UTF-8", "bad \xFF\xC3 end", "bad " + replacement + replacement + " end"},
      {"exactly the limit", std::string(300, 'e'), std::string(300, 'e')},
      {"one over the limit", std::string(301, 'e'), std::string(300, 'e') + ellipsis},
      {"a 10 MB page", std::string(10'000'000, 'x'), std::string(300, 'x') + ellipsis},
      {"limit counted in characters",
       [&] {
         std::string t;
         for (int i = 0; i < 400; ++i) t += accent;
         return t;
       }(),
       [&] {
         std::string t;
         for (int i = 0; i < 300; ++i) t += accent;
         return t + ellipsis;
       }()},
  };
  for (const Case& c : cases) EXPECT_EQ(service_text(span_of(c.body)), c.expected) << c.name;
}

TEST(BackupLeftovers, OnlyARestoresOwnTemporaryNamesMatch) {
  // A match needs a dot, the database's file name, ".restore-" or ".bak-", and then exactly six
  // letters or digits. "a1B2c" has five and "a1B2c3d" seven, so both are left alone. The finished
  // side copy "quorvel.db.bak" must not match, or start-up would delete the user's previous
  // database.
  const std::pair<const char*, bool> names[] = {
      {".quorvel.db.restore-a1B2c3", true},
      {".quorvel.db.bak-XyZ089", true},
      {"quorvel.db", false},
      {"quorvel.db.bak", false},
      {".quorvel.db.bak", false},
      {".quorvel.db.restore", false},
      {".quorvel.db.restore-", false},
      {".quorvel.db.restore-a1B2c", false},
      {".quorvel.db.restore-a1B2c3d", false},
      {".quorvel.db.restore-a1B2c.", false},
      {".quorvel.db.restore-a1/2c3", false},
      {".quorvel.db.bak-a1B2c3.keep", false},
      {"quorvel.db.restore-a1B2c3", false},
      {".other.db.restore-a1B2c3", false},
      {".quorvel.db-journal", false},
      {".quorvel.db.backup-a1B2c3", false},
      {"..quorvel.db.bak-a1B2c3", false},
      {".quorvel.db.wal-a1B2c3", false},
  };
  for (const auto& [name, removed] : names) EXPECT_EQ(is_restore_leftover(name, "quorvel.db"), removed) << name;
  EXPECT_FALSE(is_restore_leftover(".restore-a1B2c3", ""));
}

class BackupToken : public ::testing::Test {
 protected:
  void SetUp() override { dir = make_temp_dir("quorvel-token"); }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::filesystem::path file(const std::string& text, mode_t mode) {
    auto path = dir / "backup-token";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    // Sets the mode after writing, for two reasons: the umask would alter a mode given at
    // creation, and a 0400 file could not be opened for writing afterwards.
    chmod(path.c_str(), mode);
    return path;
  }
  std::filesystem::path dir;
};

TEST_F(BackupToken, ComesFromTheVariableElseTheOwnerOnlyFile) {
  struct Case {
    const char* name;
    const char* env;
    std::optional<std::string> file_text;  // nullopt: no file
    mode_t mode;
    std::string expected;
  };
  // A variable that is blank after trimming counts as not set and the file is tried. A token with
  // a space, control character or non-ASCII byte inside is reported as invalid, not as missing.
  // The file is accepted with 0600 and 0400; a single extra bit for group or others, as in 0640,
  // 0604 and 0610, refuses it. In rows without file text the mode has no effect.
  const Case cases[] = {
      {"variable, trimmed", "  tok-1\n", "file-tok", 0600, "tok-1"},
      {"blank variable falls back to the file", " \t", " file-tok\n", 0600, "file-tok"},
      {"empty variable falls back to the file", "", "file-tok", 0400, "file-tok"},
      {"no variable, no file", nullptr, std::nullopt, 0600, kTokenMissingText},
      {"empty file", nullptr, "\n  \n", 0600, kTokenMissingText},
      {"group may read", nullptr, "file-tok", 0640, kTokenFileOpenText},
      {"others may read", nullptr, "file-tok", 0604, kTokenFileOpenText},
      {"group may execute", nullptr, "file-tok", 0610, kTokenFileOpenText},
      {"a space inside", nullptr, "file tok", 0600, kTokenInvalidText},
      {"a line break inside the variable", "a\nb", std::nullopt, 0600, kTokenInvalidText},
      {"non-ASCII", "t\xC3\xB6k", std::nullopt, 0600, kTokenInvalidText},
      {"a control character", nullptr, "tok\x01", 0600, kTokenInvalidText},
  };
  for (const Case& c : cases) {
    // The previous row's file has to go first: the "no file" rows must not find it, and one left
    // at 0400 may refuse to be opened for writing again.
    std::filesystem::remove(dir / "backup-token");
    std::optional<std::filesystem::path> path = dir / "backup-token";
    if (c.file_text) file(*c.file_text, c.mode);
    auto token = read_service_token(c.env, path);
    EXPECT_EQ(token ? *token : token.error().text, c.expected) << c.name;
  }
  EXPECT_EQ(read_service_token(nullptr, std::nullopt).error().text, kTokenMissingText);
}

TEST(BackupTokenPath, FollowsTheConfigHome) {
  const char* saved = std::getenv("XDG_CONFIG_HOME");
  // Copies the value at once, since the setenv below may invalidate the pointer getenv returned.
  // After that the pointer serves just to tell whether the variable was set.
  std::string kept = saved ? saved : "";
  setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
  EXPECT_EQ(token_file_path().value(), "/tmp/cfg/app.quorvel.tindlewick/backup-token");
  unsetenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  // The fallback path is built from HOME, so this half of the test is skipped where HOME is unset
  // or empty.
  if (home != nullptr && home[0] != '\0') {
    EXPECT_EQ(token_file_path().value(), std::filesystem::path(home) / ".config/app.quorvel.tindlewick/backup-token");
  }
  if (saved) setenv("XDG_CONFIG_HOME", kept.c_str(), 1);
}

// --- the database file ---

std::string read_all(const std::filesystem::path& path) {
  // A file that cannot be opened reads as empty text, so a missing file shows up as a mismatch in
  // the comparisons below instead of an exception.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_all(const std::filesystem::path& path, std::span<const std::uint8_t> data) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

std::string integrity(const std::filesystem::path& path) {
  sqlite3* db = nullptr;
  std::string answer = "cannot open";
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    answer = "no answer";
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
      answer = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    } else {
      answer = sqlite3_errmsg(db);
    }
    // The statement must be finalized before the close, because sqlite3_close refuses a connection
    // that still has one. Finalizing a null statement does nothing, so the failed-prepare path can
    // share this line.
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return answer;
}

std::vector<std::string> folder_names(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& item : std::filesystem::directory_iterator(dir)) names.push_back(item.path().filename());
  // Directory order is unspecified, so the names are sorted by byte value. Expected lists must be
  // written in that order: a leading dot comes before letters, and capitals come before small
  // letters.
  std::sort(names.begin(), names.end());
  return names;
}

class BackupFiles : public Workspace {
 protected:
  std::filesystem::path db() const { return dir / "quorvel.db"; }
  // A full workspace database holding one project of that title, as bytes.
  Bytes workspace_with(const std::string& title) {
    // Builds the database in a folder of its own, so the workspace under test is not touched. The
    // inner block ends the lease and then the pool before the file is read, so no connection is
    // still at work on the bytes taken.
    auto other_dir = make_temp_dir("quorvel-other");
    {
      auto pool = init_pool((other_dir / "quorvel.db").string());
      EXPECT_TRUE(pool);
      auto lease = (*pool)->acquire();
      EXPECT_TRUE((*lease)->execute("INSERT INTO projects (id, title) VALUES ('p-restored', ?)", title));
    }
    std::string text = read_all(other_dir / "quorvel.db");
    std::filesystem::remove_all(other_dir);
    return bytes_of(text);
  }
};

TEST_F(BackupFiles, SnapshotIsTheDatabaseAsCommitted) {
  add_project("Kept");
  auto snapshot = snapshot_database(*state->pool);
  ASSERT_TRUE(snapshot) << snapshot.error().text;
  ASSERT_TRUE(check_database_header(snapshot->bytes()));
  // Written out alone, without any journal file beside it, so the checks below prove that the
  // snapshot's bytes are a complete database by themselves.
  write_all(dir / "copy.db", snapshot->bytes());
  EXPECT_EQ(integrity(dir / "copy.db"), "ok");
  sqlite3* copy = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "copy.db").c_str(), &copy), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(copy, "SELECT title FROM projects", -1, &stmt, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "Kept");
  sqlite3_finalize(stmt);
  sqlite3_close(copy);
}

// Another process keeps committing to the folder while copies are taken.
TEST_F(BackupFiles, CopiesTakenWhileASecondRunnerWritesAreAllSound) {
  std::string project = add_project();
  {
    // The block closes the stream before the runner starts, so the whole command list is on disk.
    // The 300 descriptions of 400 characters add at least 120,000 bytes, which makes the database
    // grow visibly while copies are taken.
    std::ofstream input(dir / "writes.jsonl");
    for (int i = 0; i < 300; ++i) {
      input << R"({"cmd":"create_book","args":{"projectId":")" << project << R"(","title":"B)" << i
            << R"(","description":")" << std::string(400, 'x') << R"("}})"
            << "\n";
    }
  }
  std::atomic<bool> writing{true};
  std::thread writer([&] {
    std::string command = std::string("'") + QUORVEL_INVOKE_PATH + "' --data-dir '" + dir.string() + "' < '" +
                          (dir / "writes.jsonl").string() + "' > '" + (dir / "writes.out").string() + "' 2>/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0);
    // Cleared after the runner has ended, whether or not it succeeded, so the copy loop below
    // cannot spin forever.
    writing = false;
  });
  int copies = 0;
  std::set<std::size_t> sizes;
  // Takes at least three copies even if the writer is done early. Each is checked as a file of its
  // own, because a copy torn by a commit would show up in the integrity check.
  while (writing || copies < 3) {
    auto snapshot = snapshot_database(*state->pool);
    ASSERT_TRUE(snapshot) << snapshot.error().text;
    write_all(dir / "copy.db", snapshot->bytes());
    ASSERT_EQ(integrity(dir / "copy.db"), "ok") << "copy " << copies;
    sizes.insert(snapshot->bytes().size());
    ++copies;
  }
  writer.join();
  EXPECT_EQ(read_all(dir / "writes.out").find("\"err\""), std::string::npos);
  // Guards the test's own worth: if all copies had one size, they could have been taken entirely
  // before or after the writes, and nothing would have been shown about copying during them.
  EXPECT_GT(sizes.size(), 1u) << "the copies never saw the writer at work";
}

TEST_F(BackupFiles, RestorePutsTheFileInPlaceKeepsOneSideCopyAndLaterWritesLandInIt) {
  add_project("Before");
  const std::string before = read_all(db());
  ASSERT_TRUE(install_database(*state->pool, db(), workspace_with("Restored")));
  // The side copy must equal the old file byte for byte, not just hold the same rows, so that
  // putting it back undoes the restore.
  EXPECT_EQ(read_all(dir / "quorvel.db.bak"), before);
  // This reads through the same pool that was open before the restore. A connection still attached
  // to the replaced file would answer "Before" here, and the write on the next line would vanish
  // with that file.
  EXPECT_EQ(rows("SELECT title FROM projects"), "Restored");
  add_project("Written after");
  EXPECT_EQ(rows("SELECT title FROM projects ORDER BY title"), "Restored;Written after");
  EXPECT_EQ(integrity(db()), "ok");

  // A second restore replaces the side copy with the state just before it.
  const std::string second_before = read_all(db());
  ASSERT_TRUE(install_database(*state->pool, db(), workspace_with("Again")));
  EXPECT_EQ(read_all(dir / "quorvel.db.bak"), second_before);
  // Also shows that no temporary or journal file outlives two restores.
  EXPECT_EQ(folder_names(dir), (std::vector<std::string>{"quorvel.db", "quorvel.db.bak"}));
  struct stat info {};
  ASSERT_EQ(stat(db().c_str(), &info), 0);
  // The mask 077 picks the group and other bits: 0600 gives 0, whereas 0644 would give 044 and
  // fail. The restored file has to stay private to its owner.
  EXPECT_EQ(info.st_mode & 077, 0u);
}

TEST_F(BackupFiles, ARestoreWithNoDatabaseFileMakesNoSideCopy) {
  // The file is removed between quiesce and resume, so the pool is not lending connections while
  // its file disappears.
  ASSERT_TRUE(state->pool->quiesce());
  std::filesystem::remove(db());
  state->pool->resume();
  ASSERT_TRUE(install_database(*state->pool, db(), workspace_with("Fresh")));
  EXPECT_EQ(folder_names(dir), (std::vector<std::string>{"quorvel.db"}));
  EXPECT_EQ(rows("SELECT title FROM projects"), "Fresh");
}

TEST_F(BackupFiles, ARefusedRestoreChangesNoByteAndLeavesNoFile) {
  add_project("Kept");
  std::filesystem::path side = dir / "quorvel.db.bak";
  // A side copy from an earlier restore already exists. A refused restore must not overwrite it,
  // since it may be the user's last way back.
  std::ofstream(side) << "earlier side copy";
  Bytes damaged = workspace_with("Damaged");
  // The first 4096 bytes keep their valid header, so the cheap header check passes and the damage
  // has to be found by looking at the content.
  for (std::size_t i = 4096; i < damaged.size(); ++i) damaged[i] = 0xA5;  // every page past the first
  Bytes old_schema = bytes_of(kHeader);
  {
    // An SQLite file whose table of the same name cannot take the schema's columns.
    auto other = make_temp_dir("quorvel-other");
    sqlite3* raw = nullptr;
    sqlite3_open((other / "x.db").c_str(), &raw);
    sqlite3_exec(raw, "CREATE TABLE writing_goals (id INTEGER);", nullptr, nullptr, nullptr);
    sqlite3_close(raw);
    old_schema = bytes_of(read_all(other / "x.db"));
    std::filesystem::remove_all(other);
  }
  struct Case {
    const char* name;
    Bytes plaintext;
    // A prefix, because what follows in the schema case is the underlying cause, whose wording
    // this test does not fix.
    std::string expected_prefix;
  };
  const Case cases[] = {
      {"pages overwritten", damaged, kNotADatabaseText},
      {"the header and junk", bytes_of(kHeader + std::string(5000, 'j')), kNotADatabaseText},
      {"a schema that cannot be brought up to date", old_schema, "Failed to write restored database: "},
  };
  // Read once before the loop, so each refusal is measured against the same starting bytes and a
  // change left by one case also shows in the next.
  const std::string db_before = read_all(db());
  for (const Case& c : cases) {
    auto installed = install_database(*state->pool, db(), c.plaintext);
    ASSERT_FALSE(installed) << c.name;
    EXPECT_EQ(installed.error().text.substr(0, c.expected_prefix.size()), c.expected_prefix) << c.name;
    EXPECT_EQ(read_all(db()), db_before) << c.name;
    EXPECT_EQ(read_all(side), "earlier side copy") << c.name;
    EXPECT_EQ(folder_names(dir), (std::vector<std::string>{"quorvel.db", "quorvel.db.bak"})) << c.name;
  }
  EXPECT_EQ(rows("SELECT title FROM projects"), "Kept");
}

TEST_F(BackupFiles, ADownloadedCopyIsDecryptedFromItsFileAndInstalled) {
  add_project("Kept");
  const Bytes sealed = *encrypt_data(workspace_with("From the file"), "pw");
  struct Case {
    const char* name;
    Bytes download;
    std::string password;
    std::string expected;
  };
  // The good copy comes last: the three refusals before it must leave the pool and the folder in a
  // state where a restore still works.
  const Case cases[] = {
      {"wrong password", sealed, "pX", kWrongPasswordText},
      {"tag flipped", flipped(sealed, sealed.size() - 1), "pw", kWrongPasswordText},
      {"not a database", *encrypt_data(bytes_of("plain words"), "pw"), "pw", kNotADatabaseText},
      {"the copy", sealed, "pw", "ok"},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh download file, which goes out of scope at the end of its round. The
    // folder listing after the loop shows that none of them stays behind, after failures or after
    // success.
    auto file = create_download_file(db());
    ASSERT_TRUE(file) << file.error().text;
    ASSERT_TRUE(file->write_all(c.download.data(), c.download.size()));
    auto restored = restore_encrypted_file(*state->pool, db(), *file, c.password);
    EXPECT_EQ(restored ? std::string("ok") : restored.error().text, c.expected) << c.name;
  }
  EXPECT_EQ(rows("SELECT title FROM projects"), "From the file");
  EXPECT_EQ(integrity(db()), "ok");
  EXPECT_EQ(folder_names(dir), (std::vector<std::string>{"quorvel.db", "quorvel.db.bak"}));
}

TEST_F(BackupFiles, StartUpRemovesOnlyTheLeftoversOfACutRestore) {
  add_project("Kept");
  // Two names fit the pattern and must go: the suffixes Ab12Cd and 0z9Y8x. "Keep1" has five
  // characters and "a1B2c3.keep" has text after the sixth, so both stay.
  for (const char* name : {".quorvel.db.restore-Ab12Cd", ".quorvel.db.bak-0z9Y8x", ".quorvel.db.restore-Keep1",
                           ".quorvel.db.bak-a1B2c3.keep", "quorvel.db.bak", "notes.txt"}) {
    std::ofstream(dir / name) << "bytes";
  }
  // "Folder" and "Link12" are six characters long, so these names do match. They stay because a
  // directory and a symbolic link are not regular files, and a restore leaves behind regular
  // files.
  std::filesystem::create_directory(dir / ".quorvel.db.restore-Folder");
  std::filesystem::create_symlink(dir / "notes.txt", dir / ".quorvel.db.bak-Link12");
  remove_restore_leftovers(db());
  EXPECT_EQ(folder_names(dir), (std::vector<std::string>{".quorvel.db.bak-Link12", ".quorvel.db.bak-a1B2c3.keep",
                                                         ".quorvel.db.restore-Folder", ".quorvel.db.restore-Keep1",
                                                         "notes.txt", "quorvel.db", "quorvel.db.bak"}));
  // The link's target must be untouched too, which shows that the clean-up did not follow the
  // link.
  EXPECT_EQ(read_all(dir / "notes.txt"), "bytes");
  EXPECT_EQ(integrity(db()), "ok");
}

TEST_F(BackupFiles, ASideCopyThatCannotBeWrittenStopsTheRestore) {
  add_project("Kept");
  // A directory under the side copy's name cannot be replaced by a file, and the entry inside it
  // keeps it from being removed as an empty one. The step that sets the old database aside
  // therefore has to fail.
  std::filesystem::create_directory(dir / "quorvel.db.bak");
  std::ofstream(dir / "quorvel.db.bak" / "inside") << "x";
  const std::string before = read_all(db());
  auto installed = install_database(*state->pool, db(), workspace_with("Restored"));
  ASSERT_FALSE(installed);
  // rfind with position 0 tests for a prefix: it gives 0 when the text starts with these words and
  // npos otherwise.
  EXPECT_EQ(installed.error().text.rfind("Failed to write restored database: ", 0), 0u) << installed.error().text;
  // Failing to keep the old state must end the restore before the database is replaced, so the
  // file still has its old bytes and the temporary files are gone.
  EXPECT_EQ(read_all(db()), before);
  EXPECT_EQ(folder_names(dir), (std::vector<std::string>{"quorvel.db", "quorvel.db.bak"}));
  EXPECT_EQ(rows("SELECT title FROM projects"), "Kept");  // the pool lends again
}

TEST_F(BackupFiles, ARestoreWaitsForACommandThatHoldsAConnection) {
  add_project("Before");
  auto held = state->pool->acquire();
  ASSERT_TRUE(held);
  std::atomic<bool> done{false};
  std::thread restore([&] {
    EXPECT_TRUE(install_database(*state->pool, db(), workspace_with("Restored")));
    done = true;
  });
  // Waiting for a sleeper makes the order certain without a timed pause: the restore has reached
  // the pool and is blocked there before the test checks that it is not done.
  EXPECT_TRUE(state->pool->wait_for_sleepers(1));  // the restore waits for the held connection
  EXPECT_FALSE(done);
  // The holder's write lands in the old file, before it is copied aside.
  ASSERT_TRUE((*held)->exec("INSERT INTO projects (id, title) VALUES ('late', 'Late write')"));
  { Lease drop = std::move(*held); }
  // Moving the lease into a short-lived local gave the connection back, which lets the restore go
  // on. It must be joined before the rows are read, or the query could still see the old database.
  restore.join();
  EXPECT_EQ(rows("SELECT title FROM projects"), "Restored");
  sqlite3* side = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "quorvel.db.bak").c_str(), &side), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(side, "SELECT count(*) FROM projects WHERE id = 'late'", -1, &stmt, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  // The late row is in the side copy and not in the restored database, so the old file was copied
  // after the holder had finished. Copying before the wait would lose that committed write.
  EXPECT_EQ(sqlite3_column_int(stmt, 0), 1);
  sqlite3_finalize(stmt);
  sqlite3_close(side);
}

// Through the real table: arguments are checked first, then the token, before anything is sent.
class BackupCommands : public Workspace {
 protected:
  void SetUp() override {
    // Runs first because it creates the folder that the config path below points into.
    Workspace::SetUp();
    saved_token = std::getenv("QUORVEL_BACKUP_TOKEN") ? std::getenv("QUORVEL_BACKUP_TOKEN") : "";
    saved_config = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
    // With the variable gone and the config home moved to a folder that holds no token file,
    // neither token source can answer. A token on the developer's machine thus cannot turn these
    // tests into real requests to the service.
    unsetenv("QUORVEL_BACKUP_TOKEN");
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
  }
  void TearDown() override {
    // An empty saved value stands for "was not set", so the variable is removed again rather than
    // set to empty text. Later tests in the same process read the same environment.
    if (saved_token.empty())
      unsetenv("QUORVEL_BACKUP_TOKEN");
    else
      setenv("QUORVEL_BACKUP_TOKEN", saved_token.c_str(), 1);
    if (saved_config.empty())
      unsetenv("XDG_CONFIG_HOME");
    else
      setenv("XDG_CONFIG_HOME", saved_config.c_str(), 1);
    Workspace::TearDown();
  }
  std::string saved_token, saved_config;
};

TEST_F(BackupCommands, RefuseBadArgumentsThenAMissingTokenAndTouchNothing) {
  add_project("Kept");
  const std::string before = read_all(dir / "quorvel.db");
  struct Case {
    const char* command;
    Json args;
    std::string expected;
  };
  // A missing key or a value of the wrong type is refused by name before the token is looked for.
  // An empty password and the id ".." are well-formed strings, so those rows get as far as the
  // missing token.
  const Case cases[] = {
      {"list_backups", Json::object(), kTokenMissingText},
      {"create_backup", {{"password", "secret-1"}}, kTokenMissingText},
      {"create_backup", {{"password", ""}}, kTokenMissingText},
      {"restore_backup", {{"backupId", "b1"}, {"password", "secret-1"}}, kTokenMissingText},
      {"restore_backup", {{"backupId", ".."}, {"password", "secret-1"}}, kTokenMissingText},
      {"delete_backup", {{"backupId", "b1"}}, kTokenMissingText},
      {"create_backup", Json::object(),
       "invalid args `password` for command `create_backup`: command create_backup missing required key password"},
      {"restore_backup",
       {{"backupId", 5}, {"password", "x"}},
       "invalid args `backupId` for command `restore_backup`: invalid type: integer `5`, expected a string"},
      {"delete_backup", Json::object(),
       "invalid args `backupId` for command `delete_backup`: command delete_backup missing required key backupId"},
  };
  for (const Case& c : cases) EXPECT_EQ(err(c.command, c.args), c.expected) << c.command << " " << c.args.dump();
  EXPECT_EQ(read_all(dir / "quorvel.db"), before);
  // The listing would also reveal a download file or side copy made too early: restore_backup must
  // create neither until it has a token.
  EXPECT_EQ(folder_names(dir), (std::vector<std::string>{"quorvel.db"}));
}

}  // namespace
}  // namespace qt::testing
