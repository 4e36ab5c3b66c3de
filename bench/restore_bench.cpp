// Restore: a downloaded copy of 64 MiB and of 1 GiB decrypted from its file in
// pieces, checked and put in place of the workspace database, against reading
// the same file and decrypting the same bytes with AES-256-GCM straight
// through EVP (the output dropped). Also the growth of resident memory over
// one restore and one baseline run, from the kernel's high-water mark.
#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "backup/crypto.h"
#include "backup/files.h"
#include "db/schema.h"
#include "support.h"

namespace {

constexpr std::size_t kPiece = std::size_t{1} << 20;
const char* const kPassword = "bench-password";

// A workspace database of about `mib` MiB: the schema and a table of 1 MiB random rows.
void fill(const std::filesystem::path& db, std::size_t mib) {
  auto pool = qt::init_pool(db.string());
  if (!pool) std::abort();
  auto lease = (*pool)->acquire();
  if (!lease) std::abort();
  sqlite3* raw = (*lease)->handle();
  std::string sql =
      "CREATE TABLE filler(body BLOB);"
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
      std::to_string(mib) + ") INSERT INTO filler SELECT randomblob(1048000) FROM n;";
  bench::raw_exec(raw, sql);
}

// The backup format written in pieces, with the key made as the app makes it.
void seal(const std::filesystem::path& plain, const std::filesystem::path& sealed) {
  unsigned char key[32];
  unsigned int key_size = 0;
  EVP_MD_CTX* sha = EVP_MD_CTX_new();
  EVP_DigestInit_ex(sha, EVP_sha256(), nullptr);
  EVP_DigestUpdate(sha, kPassword, std::char_traits<char>::length(kPassword));
  EVP_DigestUpdate(sha, qt::kBackupSalt.data(), qt::kBackupSalt.size());
  EVP_DigestFinal_ex(sha, key, &key_size);
  EVP_MD_CTX_free(sha);
  unsigned char nonce[12];
  RAND_bytes(nonce, sizeof nonce);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, key, nonce);
  std::ifstream in(plain, std::ios::binary);
  std::ofstream out(sealed, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(nonce), sizeof nonce);
  std::vector<unsigned char> from(kPiece), to(kPiece + 16);
  int written = 0;
  while (in.read(reinterpret_cast<char*>(from.data()), static_cast<std::streamsize>(from.size())) || in.gcount() > 0) {
    EVP_EncryptUpdate(ctx, to.data(), &written, from.data(), static_cast<int>(in.gcount()));
    out.write(reinterpret_cast<const char*>(to.data()), written);
  }
  EVP_EncryptFinal_ex(ctx, to.data(), &written);
  unsigned char tag[16];
  EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, 16, tag);
  out.write(reinterpret_cast<const char*>(tag), sizeof tag);
  EVP_CIPHER_CTX_free(ctx);
}

// The baseline: the same file read in the same pieces and decrypted under a fixed key; the tag is
// checked at the end (and fails, after the same work).
void raw_decrypt(const std::filesystem::path& sealed) {
  static const unsigned char key[32] = {7};
  int fd = open(sealed.c_str(), O_RDONLY | O_CLOEXEC);
  const auto size = static_cast<std::size_t>(std::filesystem::file_size(sealed));
  std::vector<unsigned char> head(12), in(kPiece), out(kPiece), tag(16);
  if (pread(fd, head.data(), 12, 0) != 12 || pread(fd, tag.data(), 16, static_cast<off_t>(size - 16)) != 16) {
    std::abort();
  }
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, key, head.data());
  const std::size_t body = size - 28;
  for (std::size_t done = 0; done < body;) {
    std::size_t piece = std::min(kPiece, body - done);
    if (pread(fd, in.data(), piece, static_cast<off_t>(12 + done)) != static_cast<ssize_t>(piece)) std::abort();
    int written = 0;
    EVP_DecryptUpdate(ctx, out.data(), &written, in.data(), static_cast<int>(piece));
    benchmark::DoNotOptimize(out.data());
    done += piece;
  }
  EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, 16, tag.data());
  int final_size = 0;
  benchmark::DoNotOptimize(EVP_DecryptFinal_ex(ctx, out.data(), &final_size));
  EVP_CIPHER_CTX_free(ctx);
  close(fd);
}

// Resident set in KiB: the current size, or the high-water mark since the last reset.
long status_kib(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field, 0) == 0)
      return std::strtol(line.c_str() + std::char_traits<char>::length(field), nullptr, 10);
  }
  return -1;
}

// How far resident memory rose above where it stood, in MiB, while `run` ran.
double growth_mib(const std::function<void()>& run) {
  std::ofstream("/proc/self/clear_refs") << "5";  // resets the high-water mark to the current size
  const long before = status_kib("VmRSS:");
  run();
  return static_cast<double>(status_kib("VmHWM:") - before) / 1024.0;
}

void restore(benchmark::State& state, std::size_t mib, int rounds) {
  bench::Workspace workspace("restore-" + std::to_string(mib));
  workspace.activate();
  const std::filesystem::path db = workspace.dir / "quorvel.db";
  const std::filesystem::path plain = workspace.dir / "made.db";
  const std::filesystem::path sealed = workspace.dir / "download";
  fill(plain, mib);
  seal(plain, sealed);
  std::filesystem::remove(plain);

  auto ours = [&] {
    // The download as the client leaves it: a restore file beside the database.
    auto file = qt::create_download_file(db);
    if (!file) std::abort();
    std::filesystem::copy_file(sealed, file->path(), std::filesystem::copy_options::overwrite_existing);
    auto done = qt::restore_encrypted_file(*workspace.state->pool, db, *file, kPassword);
    if (!done) {
      std::fprintf(stderr, "%s\n", done.error().text.c_str());
      std::abort();
    }
  };
  const std::string label =
      "restore of a " + std::string(mib >= 1024 ? "1 GiB" : std::to_string(mib) + " MiB") + " copy / read+raw GCM";
  bench::compare(
      state, label, ours, [&] { raw_decrypt(sealed); }, rounds, 0.0);
  const double ours_peak = growth_mib(ours);
  const double baseline_peak = growth_mib([&] { raw_decrypt(sealed); });
  state.counters["peak_growth_MiB"] = ours_peak;
  state.counters["baseline_peak_growth_MiB"] = baseline_peak;
  std::fprintf(stderr, "%s: resident memory grew %.1f MiB (baseline %.1f MiB)\n", label.c_str(), ours_peak,
               baseline_peak);
}

void BM_Restore64MiB(benchmark::State& state) { restore(state, 64, 7); }
BENCHMARK(BM_Restore64MiB)->Apply(bench::paired);

void BM_Restore1GiB(benchmark::State& state) { restore(state, 1024, 3); }
BENCHMARK(BM_Restore1GiB)->Apply(bench::paired);

}  // namespace
