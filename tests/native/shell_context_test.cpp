// The application context built from the compiled-in configuration.
#include <gtest/gtest.h>

#include "shell/app_context.h"
#include "shell/window_icon.h"

namespace qt::shell {
namespace {

// Builds the application context with an empty asset set and compares its window settings, scopes,
// version and icon with fixed values. The icon is judged by its pixels: one pass over them gathers
// the drawn bounds and counts of a few colours. The version and address parsers are tested apart
// from the context, on good and bad text. Each test builds what it needs, so they can run in
// whatever order.
TEST(AppContext, CarriesTheConfiguredValues) {
  auto built = build_app_context(AssetSet{});
  // Fatal, because the result is dereferenced on the next line.
  ASSERT_TRUE(built) << built.error().text;
  const AppContext& context = *built;
  EXPECT_EQ(context.config.version, "1.0.1");
  ASSERT_EQ(context.config.windows.size(), 1u);
  const WindowConfig& window = main_window(context);
  EXPECT_EQ(window.label, "main");
  EXPECT_EQ(window.title, "Quorvel Tindlewick");
  EXPECT_EQ(std::make_pair(window.width, window.height), std::make_pair(1280.0, 800.0));
  EXPECT_EQ(std::make_pair(window.min_width, window.min_height), std::make_pair(900.0, 600.0));
  EXPECT_TRUE(window.resizable && window.visible && window.focus && window.decorations);
  EXPECT_FALSE(window.devtools);
  EXPECT_EQ(context.config.security.asset_scope,
            (std::vector<std::string>{"$APPDATA/uploads/**", "/usr/share/fonts/**/*.ttf", "/usr/share/fonts/**/*.otf",
                                      "/usr/share/texmf/fonts/opentype/**/*.otf"}));

  // The version is held twice, as the text "1.0.1" in the configuration and as three numbers here,
  // and the two have to agree.
  EXPECT_EQ(context.package.name, "Quorvel Tindlewick");
  EXPECT_EQ(context.package.version.major, 1u);
  EXPECT_EQ(context.package.version.minor, 0u);
  EXPECT_EQ(context.package.version.patch, 1u);
}

TEST(AppContext, WindowIconIsTheBookDrawnAt32Pixels) {
  auto built = build_app_context(AssetSet{});
  ASSERT_TRUE(built);
  const WindowIcon& icon = built->default_window_icon;
  // 32 rows of 32 pixels at 4 bytes each. Fatal, since the loop below reads up to index 4095.
  ASSERT_EQ(icon.rgba.size(), 4096u);
  EXPECT_EQ(icon.rgba.data(), window_icon_pixels().data()) << "the icon must be a view, not a copy";
  EXPECT_EQ(std::make_pair(icon.width, icon.height), std::make_pair(32u, 32u));
  // The bounds start inside out, so the first drawn pixel sets all four: min(32, x) and max(-1, x)
  // both give x.
  int left = 32, right = -1, top = 32, bottom = -1, transparent = 0, gold = 0;
  int left_page = 0, right_page = 0;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      // Rows run from the top, four bytes per pixel with alpha last: pixel (12, 24) starts at (24
      // * 32 + 12) * 4 = 3120.
      const std::uint8_t* p = &icon.rgba[(y * 32 + x) * 4];
      if (p[3] == 0) {
        ++transparent;
        // The OR is zero only when red, green and blue are all zero.
        EXPECT_EQ(p[0] | p[1] | p[2], 0) << "transparent pixel with colour at " << x << "," << y;
        continue;
      }
      // Reached only by pixels with some alpha, so the bounds enclose what is drawn.
      left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
      if (p[0] == 43 && p[1] == 76 && p[2] == 93 && p[3] == 235) ++left_page;
      if (p[0] == 58 && p[1] == 100 && p[2] == 121 && p[3] == 224) ++right_page;
      // A range, where the pages are matched by exact values, so different shades of the stroke
      // count.
      if (p[0] > 150 && p[1] > 100 && p[2] < 110 && p[3] > 200) ++gold;
    }
  }
  // Both ends are inclusive: 22 columns by 26 rows, or 572 pixels. That leaves 452 outside the
  // box, so more than 500 transparent ones means gaps within it too.
  EXPECT_EQ(std::make_tuple(left, right, top, bottom), std::make_tuple(5, 26, 3, 28));
  EXPECT_GT(transparent, 500);
  EXPECT_GT(left_page, 20);
  EXPECT_GT(right_page, 20);
  EXPECT_GT(gold, 10) << "the gold stroke crosses the pages";
  // The pages sit left and right of the spine.
  EXPECT_EQ(icon.rgba[(24 * 32 + 12) * 4 + 2], 93);
  // Offset 2 is the blue byte: 121 is the right page's blue and 93 the left's, read in row 24 at
  // columns 21 and 12.
  EXPECT_EQ(icon.rgba[(24 * 32 + 21) * 4 + 2], 121);
}

TEST(ParseVersion, AcceptsOnlyThreeNumbers) {
  struct Case {
    const char* text;
    bool ok;
  };
  // Besides a wrong count of parts, a leading zero, an empty part and a suffix are refused.
  const Case cases[] = {{"1.0.1", true},    {"10.20.30", true},    {"1.0", false},
                        {"1.0.1.2", false}, {"1.a.1", false},      {"01.0.1", false},
                        {"", false},        {"1.0.1-beta", false}, {"1..1", false}};
  for (const Case& c : cases) EXPECT_EQ(static_cast<bool>(parse_version(c.text)), c.ok) << c.text;
  // Parts of two digits show that each number is read to its end.
  auto version = parse_version("10.20.30");
  ASSERT_TRUE(version);
  EXPECT_EQ(std::make_tuple(version->major, version->minor, version->patch), std::make_tuple(10u, 20u, 30u));
}

TEST(ParseAddress, SplitsSchemeHostPortAndPath) {
  auto address = parse_address("http://localhost:1420/");
  ASSERT_TRUE(address);
  EXPECT_EQ(address->scheme, "http");
  EXPECT_EQ(address->host, "localhost");
  EXPECT_EQ(address->port, 1420);
  EXPECT_EQ(address->path, "/");
  // Without a port the scheme supplies it, 443 for https, and a missing path becomes "/".
  auto defaulted = parse_address("https://example.com");
  ASSERT_TRUE(defaulted);
  EXPECT_EQ(defaulted->port, 443);
  EXPECT_EQ(defaulted->path, "/");
  // In turn: no scheme, no host, a port above 65535, a port that is no number, and an empty
  // scheme.
  for (const char* bad :
       {"localhost:1420", "http://:1420/", "http://localhost:99999/", "http://localhost:x/", "://a"}) {
    EXPECT_FALSE(parse_address(bad)) << bad;
  }
}

}  // namespace
}  // namespace qt::shell
