// Backup: encrypt_data and decrypt_data of 64 MiB against AES-256-GCM run
// straight through EVP on the same buffer, and the consistent snapshot of a
// 50 MB workspace against reading its file whole.
#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <unistd.h>

#include <cstdlib>

#include "backup/crypto.h"
#include "backup/files.h"
#include "support.h"

namespace {

constexpr std::size_t kPlainSize = std::size_t{64} << 20;
const char* const kPassword = "bench-password";

const qt::Bytes& plaintext() {
  static const qt::Bytes data = [] {
    qt::Bytes bytes(kPlainSize);
    RAND_bytes(bytes.data(), static_cast<int>(bytes.size()));
    return bytes;
  }();
  return data;
}

const qt::Bytes& ciphertext() {
  static const qt::Bytes data = *qt::encrypt_data(plaintext(), kPassword);
  return data;
}

// The same layout as encrypt_data, with a fixed key: the cipher and nothing else.
qt::Bytes raw_gcm(bool encrypt, const std::uint8_t* in, std::size_t size, const std::uint8_t* nonce,
                  const std::uint8_t* tag_in) {
  static const std::uint8_t key[32] = {1, 2, 3};
  qt::Bytes out(encrypt ? size + 28 : size);
  std::uint8_t* body = encrypt ? out.data() + 12 : out.data();
  if (encrypt) RAND_bytes(out.data(), 12);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  auto init = encrypt ? EVP_EncryptInit_ex : EVP_DecryptInit_ex;
  auto update = encrypt ? EVP_EncryptUpdate : EVP_DecryptUpdate;
  init(ctx, EVP_aes_256_gcm(), nullptr, key, encrypt ? out.data() : nonce);
  int written = 0;
  update(ctx, body, &written, in, static_cast<int>(size));
  if (!encrypt) EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, 16, const_cast<std::uint8_t*>(tag_in));
  int final_size = 0;
  (encrypt ? EVP_EncryptFinal_ex : EVP_DecryptFinal_ex)(ctx, body + size, &final_size);
  if (encrypt) EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, 16, body + size);
  EVP_CIPHER_CTX_free(ctx);
  return out;
}

void BM_EncryptData(benchmark::State& state) {
  const qt::Bytes& plain = plaintext();  // made before the clock starts
  bench::compare(
      state, "encrypt_data 64 MiB / raw EVP AES-256-GCM",
      [&] { benchmark::DoNotOptimize(qt::encrypt_data(plain, kPassword)); },
      [&] { benchmark::DoNotOptimize(raw_gcm(true, plain.data(), kPlainSize, nullptr, nullptr)); });
}
BENCHMARK(BM_EncryptData)->Apply(bench::paired);

// The baseline checks a tag made under another key, so it fails at the end after the same work.
void BM_DecryptData(benchmark::State& state) {
  const qt::Bytes& sealed = ciphertext();
  bench::compare(
      state, "decrypt_data 64 MiB / raw EVP AES-256-GCM",
      [&] {
        auto plain = qt::decrypt_data(sealed, kPassword);
        if (!plain) std::abort();
        benchmark::DoNotOptimize(plain);
      },
      [&] {
        benchmark::DoNotOptimize(
            raw_gcm(false, sealed.data() + 12, kPlainSize, sealed.data(), sealed.data() + 12 + kPlainSize));
      });
}
BENCHMARK(BM_DecryptData)->Apply(bench::paired);

// A workspace of about 50 MB: the schema plus 5,000 rows of 10 KB text.
struct BigWorkspace {
  bench::Workspace workspace{"backup-snapshot"};
  BigWorkspace() {
    bench::raw_exec(workspace.raw,
                    "CREATE TABLE filler(body TEXT);"
                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
                    "INSERT INTO filler SELECT hex(randomblob(5120)) FROM n;");
  }
  std::filesystem::path file() const { return workspace.dir / "quorvel.db"; }
};

BigWorkspace& big() {
  static BigWorkspace workspace;
  return workspace;
}

// The baseline reads the same file whole, as a copy without the consistency would.
void BM_Snapshot(benchmark::State& state) {
  big().workspace.activate();
  const std::size_t size = std::filesystem::file_size(big().file());
  bench::compare(
      state, "snapshot of a 50 MB workspace / reading the file",
      [&] {
        auto snapshot = qt::snapshot_database(*big().workspace.state->pool);
        if (!snapshot || snapshot->bytes().size() != size) std::abort();
        benchmark::DoNotOptimize(snapshot);
      },
      [&] {
        qt::Bytes bytes(size);
        int fd = open(big().file().c_str(), O_RDONLY);
        std::size_t done = 0;
        while (done < size) {
          ssize_t got = read(fd, bytes.data() + done, size - done);
          if (got <= 0) std::abort();
          done += static_cast<std::size_t>(got);
        }
        close(fd);
        benchmark::DoNotOptimize(bytes);
      });
}
BENCHMARK(BM_Snapshot)->Apply(bench::paired);

}  // namespace
