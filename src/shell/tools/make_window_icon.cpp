// Build tool: draws the default window icon, the application icon's picture
// at 32 x 32 pixels, and writes it as constant RGBA data.
//
//   make_window_icon OUTPUT.cpp
//
// The picture is the one of "/icons/quorvel-icon.svg" (a 100 x 100 canvas): an
// upright open book seen along its spine, a gold stroke with a pen nib
// crossing it from the lower left to the top right, faint page lines. Each
// shape's coverage of a pixel is measured on a 16 x 16 grid of samples and
// composited in order (source over, premultiplied), then written with
// straight alpha.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <vector>

namespace {

constexpr int kSize = 32;
constexpr std::size_t kPixelBytes = static_cast<std::size_t>(kSize) * kSize * 4;
constexpr int kSamples = 16;
constexpr double kScale = kSize / 100.0;

struct Point {
  double x, y;
};

struct Colour {
  double r, g, b;  // 0..255
};

constexpr Colour kMidnightTeal{43, 76, 94};
constexpr Colour kDeepTeal{58, 100, 120};
constexpr Colour kSpine{30, 51, 71};
constexpr Colour kCream{245, 240, 232};
constexpr Colour kWarmGold{193, 127, 62};
constexpr Colour kLightGold{212, 160, 90};

using Polygon = std::vector<Point>;

void add_quadratic(Polygon& out, Point p0, Point c, Point p1) {
  for (int i = 1; i <= 32; ++i) {
    double t = i / 32.0, u = 1 - t;
    out.push_back({u * u * p0.x + 2 * u * t * c.x + t * t * p1.x, u * u * p0.y + 2 * u * t * c.y + t * t * p1.y});
  }
}

void add_cubic(Polygon& out, Point p0, Point c0, Point c1, Point p1) {
  for (int i = 1; i <= 48; ++i) {
    double t = i / 48.0, u = 1 - t;
    double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    out.push_back({a * p0.x + b * c0.x + c * c1.x + d * p1.x, a * p0.y + b * c0.y + c * c1.y + d * p1.y});
  }
}

bool inside(const Polygon& polygon, Point p) {
  // Non-zero winding.
  int winding = 0;
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    Point a = polygon[i], b = polygon[(i + 1) % polygon.size()];
    double cross = (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y);
    if (a.y <= p.y) {
      if (b.y > p.y && cross > 0) ++winding;
    } else if (b.y <= p.y && cross < 0) {
      --winding;
    }
  }
  return winding != 0;
}

double segment_distance(Point p, Point a, Point b) {
  double dx = b.x - a.x, dy = b.y - a.y;
  double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// A round-capped stroke along a polyline.
bool on_stroke(const Polygon& line, double width, Point p) {
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    if (segment_distance(p, line[i], line[i + 1]) <= width / 2) return true;
  }
  return false;
}

struct Shape {
  std::function<bool(Point)> covers;  // in picture coordinates
  std::function<Colour(Point)> colour;
  double opacity;
};

std::vector<Shape> icon_shapes() {
  Polygon left{{16, 86}};
  add_quadratic(left, {16, 86}, {28, 52}, {50, 10});
  left.push_back({50, 90});
  add_quadratic(left, {50, 90}, {34, 86}, {16, 86});
  Polygon right{{84, 86}};
  add_quadratic(right, {84, 86}, {72, 52}, {50, 10});
  right.push_back({50, 90});
  add_quadratic(right, {50, 90}, {66, 86}, {84, 86});
  // The smooth second segment reflects (50, 58) about (60, 44).
  Polygon stroke{{22, 80}};
  add_cubic(stroke, {22, 80}, {36, 70}, {50, 58}, {60, 44});
  add_cubic(stroke, {60, 44}, {70, 30}, {72, 28}, {76, 22});
  Polygon nib{{76, 22}, {83, 14}, {81, 25}};

  auto flat = [](Colour c) { return [c](Point) { return c; }; };
  auto line = [](Point a, Point b) { return [a, b](Point p) { return on_stroke({a, b}, 1.5, p); }; };
  // The stroke's gradient runs over its bounding box (22..76 x 22..80) from
  // the bottom left to the top right.
  auto gold = [](Point p) {
    double u = (p.x - 22) / 54, v = (p.y - 22) / 58;
    double t = std::clamp((u + (1 - v)) / 2, 0.0, 1.0);
    return Colour{kWarmGold.r + t * (kLightGold.r - kWarmGold.r), kWarmGold.g + t * (kLightGold.g - kWarmGold.g),
                  kWarmGold.b + t * (kLightGold.b - kWarmGold.b)};
  };
  return {
      {[left](Point p) { return inside(left, p); }, flat(kMidnightTeal), 0.92},
      {[right](Point p) { return inside(right, p); }, flat(kDeepTeal), 0.88},
      {[](Point p) { return std::abs(p.x - 50) <= 0.75 && p.y >= 12 && p.y <= 90; }, flat(kSpine), 0.25},
      {line({27, 72}, {45, 60}), flat(kCream), 0.15},
      {line({31, 62}, {46, 51}), flat(kCream), 0.12},
      {line({55, 60}, {73, 72}), flat(kCream), 0.15},
      {line({54, 51}, {69, 62}), flat(kCream), 0.12},
      {[stroke](Point p) { return on_stroke(stroke, 3.8, p); }, gold, 1.0},
      {[nib](Point p) { return inside(nib, p); }, flat(kLightGold), 1.0},
  };
}

std::array<std::uint8_t, kPixelBytes> draw() {
  std::vector<Shape> shapes = icon_shapes();
  std::array<std::uint8_t, kPixelBytes> pixels{};
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      double r = 0, g = 0, b = 0, a = 0;  // premultiplied, 0..1
      Point centre{(x + 0.5) / kScale, (y + 0.5) / kScale};
      for (const Shape& shape : shapes) {
        int hits = 0;
        for (int sy = 0; sy < kSamples; ++sy) {
          for (int sx = 0; sx < kSamples; ++sx) {
            Point sample{(x + (sx + 0.5) / kSamples) / kScale, (y + (sy + 0.5) / kSamples) / kScale};
            if (shape.covers(sample)) ++hits;
          }
        }
        double alpha = shape.opacity * hits / (kSamples * kSamples);
        if (alpha == 0) continue;
        Colour c = shape.colour(centre);
        r = c.r / 255 * alpha + r * (1 - alpha);
        g = c.g / 255 * alpha + g * (1 - alpha);
        b = c.b / 255 * alpha + b * (1 - alpha);
        a = alpha + a * (1 - alpha);
      }
      // Like an 8-bit premultiplied canvas read back with straight alpha.
      std::uint8_t* out = &pixels[(static_cast<std::size_t>(y) * kSize + x) * 4];
      long alpha = std::lround(a * 255);
      if (alpha == 0) continue;
      auto straight = [alpha](double premultiplied) {
        return static_cast<std::uint8_t>(std::min(
            255L,
            std::lround(static_cast<double>(std::lround(premultiplied * 255)) * 255.0 / static_cast<double>(alpha))));
      };
      out[0] = straight(r);
      out[1] = straight(g);
      out[2] = straight(b);
      out[3] = static_cast<std::uint8_t>(alpha);
    }
  }
  return pixels;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_window_icon OUTPUT.cpp\n");
    return 2;
  }
  auto pixels = draw();
  std::ofstream out(argv[1], std::ios::binary);
  out << "// Generated by make_window_icon. Do not edit.\n#include \"shell/window_icon.h\"\n\n"
         "namespace qt::shell {\nnamespace {\n\nconstexpr std::uint8_t kPixels[] = {";
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    if (i % 32 == 0) out << "\n";
    out << static_cast<int>(pixels[i]) << ",";
  }
  out << "\n};\n\n}  // namespace\n\nstd::span<const std::uint8_t> window_icon_pixels() { return kPixels; }\n\n"
         "}  // namespace qt::shell\n";
  return out ? 0 : 1;
}
