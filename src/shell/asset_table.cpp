/*
 * Looks up an embedded file by exact key and unpacks its brotli stream into a buffer the caller
 * owns; a missing key and a broken stream give the same nullopt. A separate helper joins the
 * shared and per-page script digests.
 */
#include "shell/asset_table.h"

#include <brotli/decode.h>

#include <memory>

namespace qt::shell {

std::optional<std::vector<std::uint8_t>> brotli_decode(std::span<const std::uint8_t> stream) {
  std::unique_ptr<BrotliDecoderState, void (*)(BrotliDecoderState*)> state(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), BrotliDecoderDestroyInstance);
  if (!state) return std::nullopt;
  // Start at the stored size and grow; the decoded size is not stored.
  std::vector<std::uint8_t> out(std::max<std::size_t>(stream.size(), 64));
  std::size_t available_in = stream.size();
  const std::uint8_t* next_in = stream.data();
  // Kept as an offset because growing the buffer may move it; the output pointer is rebuilt from
  // it on each pass.
  std::size_t written = 0;
  for (;;) {
    std::size_t available_out = out.size() - written;
    std::uint8_t* next_out = out.data() + written;
    BrotliDecoderResult result =
        BrotliDecoderDecompressStream(state.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
    written = out.size() - available_out;
    if (result == BROTLI_DECODER_RESULT_SUCCESS) {
      if (available_in != 0) return std::nullopt;  // trailing bytes: not one stream
      out.resize(written);
      return out;
    }
    if (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
      // A 100-byte stream that decodes to 350 bytes takes the buffer from 100 to 200 to 400, then
      // it is trimmed to 350. The 64-byte minimum keeps doubling from sticking at zero.
      out.resize(out.size() * 2);
      continue;
    }
    return std::nullopt;  // error, or the stream ended early
  }
}

std::optional<std::vector<std::uint8_t>> get_asset(const AssetSet& set, std::string_view key) {
  for (const EmbeddedAsset& entry : set.table) {
    if (entry.key == key) return brotli_decode(entry.brotli);
  }
  return std::nullopt;
}

// The digest texts are views, so the result must not outlive the data behind the set.
std::vector<ScriptDigest> page_csp_digests(const AssetSet& set, std::string_view page_key) {
  std::vector<ScriptDigest> digests(set.script_digests.begin(), set.script_digests.end());
  auto page = set.page_digests.find(std::string(page_key));
  if (page != set.page_digests.end()) digests.insert(digests.end(), page->second.begin(), page->second.end());
  return digests;
}

}  // namespace qt::shell
