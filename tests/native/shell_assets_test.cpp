// Serving the interface from the asset table, and the table compiled in.
#include <brotli/encode.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <list>
#include <regex>

#include "shell/asset_server.h"
#include "shell/asset_table.h"

namespace qt::shell {
namespace {

// Makes a Brotli stream for the test tables. size goes in as the buffer's capacity and comes back
// as the stream's length. Cutting the buffer to it matters, because brotli_decode refuses a stream
// with bytes after its end.
std::vector<std::uint8_t> compress(std::string_view text) {
  std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(text.size()) + 16);
  std::size_t size = out.size();
  EXPECT_TRUE(BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
                                    reinterpret_cast<const std::uint8_t*>(text.data()), &size, out.data()));
  out.resize(size);
  return out;
}

std::string text_of(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

constexpr std::string_view kPage =
    "<!doctype html>\n<html lang=\"en\"><body class=\"bg-cream\"><div id=\"root\"></div></body></html>\n";

// A small table: the page, a script, a stylesheet, an icon, a nested page and
// an entry whose stream is broken.
class AssetTable : public ::testing::Test {
 protected:
  // The page goes in first, and OnlyAMissingPageGivesStatus500 relies on that when it erases the
  // first entry.
  void SetUp() override {
    add("/index.html", compress(kPage));
    add("/assets/index-Ab12_x-Y.js", compress("export const x = 1;\n"));
    add("/assets/index-Cd34.css", compress("body{margin:0}\n"));
    add("/icons/quorvel-icon.svg", compress("<svg xmlns=\"http://www.w3.org/2000/svg\"/>"));
    add("/guide/index.html", compress("<html><p>guide</p></html>"));
    add("/about.html", compress("<html><p>about</p></html>"));
    std::vector<std::uint8_t> broken = compress("never served");
    // Half a stream still has a key in the table but cannot be decoded, which sets it apart from a
    // path that is simply missing.
    broken.resize(broken.size() / 2);
    add("/broken.js", broken);
    add("/notes.txt", compress("plain words"));
    set.table = entries;
  }

  // Stores key and stream first, then builds the entry from the stored ones. They live in lists
  // because list elements stay where they are as more are added, so an entry that refers to them
  // remains valid; a growing vector could move them.
  void add(std::string key, std::vector<std::uint8_t> stream) {
    keys.push_back(std::move(key));
    streams.push_back(std::move(stream));
    entries.push_back(EmbeddedAsset{keys.back(), streams.back()});
  }

  std::list<std::string> keys;
  std::list<std::vector<std::uint8_t>> streams;
  std::vector<EmbeddedAsset> entries;
  AssetSet set;
};

TEST_F(AssetTable, AnswersByTheLookupAndFallbackRules) {
  struct Case {
    const char* uri;
    std::string_view body;
    const char* type;
  };
  // Query, fragment and a closing slash are dropped and percent codes decoded. Then "/guide" finds
  // /guide/index.html and "/about" finds /about.html. Whatever finds nothing gets the page with
  // status 200, so the interface can handle its own paths: unknown paths, a broken stream, a name
  // in the wrong case, and another host even when the path exists.
  const Case cases[] = {
      {"quorvel://localhost", kPage, "text/html"},
      {"quorvel://localhost/", kPage, "text/html"},
      {"quorvel://localhost/index.html", kPage, "text/html"},
      {"quorvel://localhost/index.html/", kPage, "text/html"},
      {"quorvel://localhost/settings", kPage, "text/html"},
      {"quorvel://localhost/projects/1234/plan?mode=write#top", kPage, "text/html"},
      {"quorvel://localhost/assets/index-Ab12_x-Y.js?v=3#frag", "export const x = 1;\n", "text/javascript"},
      {"quorvel://localhost/assets/index-Cd34.css", "body{margin:0}\n", "text/css"},
      {"quorvel://localhost/icons/quorvel-icon.svg/", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>", "image/svg+xml"},
      {"quorvel://localhost/icons/quorvel%2Dicon%2esvg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>",
       "image/svg+xml"},
      {"quorvel://localhost/guide", "<html><p>guide</p></html>", "text/html"},
      {"quorvel://localhost/about", "<html><p>about</p></html>", "text/html"},
      {"quorvel://localhost/notes.txt", "plain words", "text/html"},
      {"quorvel://localhost/broken.js", kPage, "text/html"},
      {"quorvel://localhost/Index.html", kPage, "text/html"},
      {"quorvel://otherhost/assets/index-Cd34.css", kPage, "text/html"},
  };
  for (const Case& c : cases) {
    AssetAnswer answer = answer_interface_request(set, c.uri);
    EXPECT_EQ(answer.status, 200) << c.uri;
    EXPECT_EQ(text_of(answer.body), c.body) << c.uri;
    EXPECT_EQ(answer.content_type, c.type) << c.uri;
    // Stops the test here if the number differs, since the lines below index into the headers.
    ASSERT_EQ(answer.headers.size(), 2u) << c.uri;
    EXPECT_EQ(answer.headers[0],
              std::make_pair(std::string("Access-Control-Allow-Origin"), std::string("quorvel://localhost")));
    EXPECT_EQ(answer.headers[1].first, "Content-Security-Policy") << c.uri;
    EXPECT_EQ(answer.headers[1].second, kContentSecurityPolicy) << c.uri;
  }
}

TEST_F(AssetTable, OnlyAMissingPageGivesStatus500) {
  // Without the page there is nothing to fall back on, so "/settings" has no answer.
  entries.erase(entries.begin());  // the page
  // The set is given the entries again after the change, as SetUp did at its end.
  set.table = entries;
  AssetAnswer answer = answer_interface_request(set, "quorvel://localhost/settings");
  EXPECT_EQ(answer.status, 500);
  EXPECT_EQ(answer.content_type, "text/plain");
  // The message names the path without its leading slash.
  EXPECT_EQ(text_of(answer.body), "asset not found: settings");
  // Assets found directly do not need the page and are still served.
  EXPECT_EQ(answer_interface_request(set, "quorvel://localhost/assets/index-Cd34.css").status, 200);
}

TEST_F(AssetTable, DecodesAfreshAndTreatsBrokenStreamsAsAbsent) {
  auto first = get_asset(set, "/index.html");
  auto second = get_asset(set, "/index.html");
  ASSERT_TRUE(first && second);
  EXPECT_EQ(text_of(*first), kPage);
  // Both results are alive at once, so different addresses prove separate buffers; a caller may
  // change or move one without affecting the other.
  EXPECT_NE(first->data(), second->data());
  EXPECT_FALSE(get_asset(set, "/broken.js"));
  EXPECT_FALSE(get_asset(set, "/missing.js"));
  std::vector<std::uint8_t> trailing = compress("x");
  // One byte after a complete stream is enough for refusal, so a stored entry must be exactly as
  // long as its stream.
  trailing.push_back(0);
  EXPECT_FALSE(brotli_decode(trailing)) << "bytes after the stream";
}

TEST(PercentDecode, DecodesAndReplacesInvalidUtf8) {
  struct Case {
    const char* in;
    const char* out;
  };
  // A percent sign without two hex digits stays as written. Decoded bytes that are not valid UTF-8
  // become U+FFFD, the bytes EF BF BD: one for a lone ff or a c3 with nothing after it, and three
  // for ed a0 80, an encoded surrogate, where each byte is replaced separately. "%2F" becomes a
  // real slash.
  const Case cases[] = {
      {"/a%20b", "/a b"},
      {"/%41%42", "/AB"},
      {"/%e2%80%94", "/\xE2\x80\x94"},
      {"/%zz", "/%zz"},
      {"/100%", "/100%"},
      {"/%4", "/%4"},
      {"/%ff", "/\xEF\xBF\xBD"},
      {"/%c3", "/\xEF\xBF\xBD"},
      {"/%2F", "//"},
      {"/%ed%a0%80", "/\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) EXPECT_EQ(percent_decode(c.in), c.out) << c.in;
}

TEST(ContentType, ExtensionForSvgThenSignatureThenExtension) {
  auto bytes = [](std::string_view text) { return std::vector<std::uint8_t>(text.begin(), text.end()); };
  struct Case {
    const char* path;
    std::vector<std::uint8_t> bytes;
    const char* type;
  };
  // ".svg" wins over any content. After that the leading bytes decide, so "<html>" in x.js is
  // HTML, with leading spaces and letter case ignored. Only then does the extension count, also in
  // capitals. Whatever is left, even plain text or no bytes at all, is served as text/html. The
  // WebP sample gives its length of 16 because its zero bytes would otherwise end the string
  // early.
  const Case cases[] = {
      {"a.svg", bytes("<!doctype html>"), "image/svg+xml"},
      {"x", bytes("  <!DOCTYPE HTML>"), "text/html"},
      {"x.js", bytes("<html>"), "text/html"},
      {"x.js", bytes("import a from './b.js'"), "text/javascript"},
      {"x.MJS", bytes("export {}"), "text/javascript"},
      {"x.css", bytes("body{}"), "text/css"},
      {"pic.bin", bytes("\x89PNG\r\n\x1A\n...."), "image/png"},
      {"pic", bytes("\xFF\xD8\xFF\xE0"), "image/jpeg"},
      {"pic.gif", bytes("GIF89a"), "image/gif"},
      {"pic.webp", bytes(std::string_view("RIFF\x10\0\0\0WEBPVP8 ", 16)), "image/webp"},
      {"notes.txt", bytes("plain"), "text/html"},
      {"none", bytes(""), "text/html"},
      {"x.html", bytes("hello"), "text/html"},
  };
  for (const Case& c : cases) EXPECT_EQ(content_type_for(c.path, c.bytes), c.type) << c.path;
}

// Builds a script's source entry as a content security policy writes it, single quotes included.
// The 32 bytes of the hash become 44 base64 characters, and EVP_EncodeBlock adds a closing zero,
// hence the buffer of 45.
std::string digest_of(const std::vector<std::uint8_t>& bytes) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(bytes.data(), bytes.size(), digest);
  unsigned char base64[45];
  EVP_EncodeBlock(base64, digest, SHA256_DIGEST_LENGTH);
  return "'sha256-" + std::string(reinterpret_cast<char*>(base64)) + "'";
}

// The table compiled into the app from the interface build.
TEST(EmbeddedAssets, EveryEntryDecodesAndDigestsMatchTheScripts) {
  AssetSet set = embedded_asset_set();
  // An app built without the interface has an empty table, which is a valid build, so the test is
  // skipped and does not fail.
  if (set.table.empty()) GTEST_SKIP() << "the interface was not built before the app";
  std::vector<std::string> script_digests;
  for (const EmbeddedAsset& entry : set.table) {
    EXPECT_TRUE(entry.key.starts_with("/")) << entry.key;
    auto bytes = brotli_decode(entry.brotli);
    ASSERT_TRUE(bytes) << entry.key;
    // The digest covers the decoded bytes, because a browser hashes the script it receives and not
    // the compressed form in the table.
    if (entry.key.ends_with(".js")) script_digests.push_back(digest_of(*bytes));
  }
  ASSERT_EQ(set.script_digests.size(), script_digests.size());
  for (const ScriptDigest& digest : set.script_digests) {
    // 8 characters for the opening quote and "sha256-", 44 of base64 and the closing quote make
    // 53.
    EXPECT_EQ(digest.text.size(), 53u);
    EXPECT_NE(std::find(script_digests.begin(), script_digests.end(), digest.text), script_digests.end());
  }
  // The main script, as the page names it, comes first.
  auto page = get_asset(set, "/index.html");
  ASSERT_TRUE(page);
  std::smatch src;
  // The match refers into this string, so it has to stay alive and unchanged until src[1] has been
  // read.
  std::string text = text_of(*page);
  ASSERT_TRUE(std::regex_search(text, src, std::regex(R"(<script[^>]*src="([^"]+)\")")));
  // The script's address in the page serves directly as a table key, so it has to be an absolute
  // path such as "/assets/name.js".
  auto main_script = get_asset(set, src[1].str());
  ASSERT_TRUE(main_script);
  EXPECT_EQ(set.script_digests.front().text, digest_of(*main_script));
  EXPECT_TRUE(set.page_digests.empty());
  // The page has no digests of its own, so the ones for its policy are just those of the scripts.
  EXPECT_EQ(page_csp_digests(set, "/index.html").size(), set.script_digests.size());
}

}  // namespace
}  // namespace qt::shell
