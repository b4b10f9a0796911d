/*
 * Paints a 512-pixel master picture, a rounded tile of water with a fish on it, and shrinks it to
 * the size asked for. DrawAppIcon limits the size and calls Master, which draws the tile on a
 * Canvas, turns it into an Image and lays the fish over it with DrawOver; Downsample then averages
 * the result down. The helpers turn pixels into premultiplied floats before averaging or blending
 * and back into straight bytes when they store them. Nothing is kept between calls, so each call
 * paints the master afresh.
 */
#include "art/sprites/AppIcon.h"

#include <algorithm>
#include <cmath>

#include "art/sprites/GameArt.h"
#include "art/sprites/Palette.h"

namespace rb::art {

using namespace palette;

namespace {

constexpr int kMaster = 512;
constexpr int kDefaultSpecies = 4;

// Premultiplied float RGBA, so averaging and compositing do not darken soft edges.
struct Rgba {
  float r = 0, g = 0, b = 0, a = 0;
};

Rgba Premultiplied(uint32_t p) {
  float a = Image::A(p) / 255.0f;
  return {Image::R(p) / 255.0f * a, Image::G(p) / 255.0f * a, Image::B(p) / 255.0f * a, a};
}

uint32_t Straight(const Rgba& c) {
  // Dividing by alpha undoes the premultiplying, so zero alpha has to leave first. With r = 0.25
  // and a = 0.5 the red byte is 0.5 * 255, rounded to 128.
  if (c.a <= 0) return 0;
  auto q = [&](float v) { return uint8_t(std::lround(std::clamp(v / c.a, 0.0f, 1.0f) * 255.0f)); };
  return Image::Pack(q(c.r), q(c.g), q(c.b), uint8_t(std::lround(std::clamp(c.a, 0.0f, 1.0f) * 255.0f)));
}

// Bilinear sample of `img` at pixel-space point (x, y); transparent outside.
Rgba Sample(const Image& img, float x, float y) {
  // Pixel centres lie at half coordinates, so x = 10.5 becomes 10.0 and reads column 10 alone,
  // while x = 11 weighs columns 10 and 11 equally.
  x -= 0.5f;
  y -= 0.5f;
  int x0 = int(std::floor(x)), y0 = int(std::floor(y));
  float fx = x - float(x0), fy = y - float(y0);
  Rgba out;
  for (int dy = 0; dy < 2; ++dy)
    for (int dx = 0; dx < 2; ++dx) {
      int px = x0 + dx, py = y0 + dy;
      if (px < 0 || py < 0 || px >= img.width || py >= img.height) continue;
      float w = (dx ? fx : 1 - fx) * (dy ? fy : 1 - fy);
      Rgba c = Premultiplied(img.At(px, py));
      out.r += c.r * w;
      out.g += c.g * w;
      out.b += c.b * w;
      out.a += c.a * w;
    }
  return out;
}

// Paints `src` scaled by `scale` with its centre at `centre` over `dst` ("over" compositing).
void DrawOver(Image& dst, const Image& src, Vec2 centre, float scale) {
  for (int y = 0; y < dst.height; ++y)
    for (int x = 0; x < dst.width; ++x) {
      // Works backwards from each target pixel centre to a source point, so an enlarged picture
      // gets no holes.
      float sx = (float(x) + 0.5f - centre.x) / scale + float(src.width) / 2;
      float sy = (float(y) + 0.5f - centre.y) / scale + float(src.height) / 2;
      Rgba s = Sample(src, sx, sy);
      if (s.a <= 0) continue;
      Rgba d = Premultiplied(dst.At(x, y));
      float k = 1 - s.a;
      dst.At(x, y) = Straight({s.r + d.r * k, s.g + d.g * k, s.b + d.b * k, s.a + d.a * k});
    }
}

// Box average of `img` down to `size` × `size`, by pixel area.
Image Downsample(const Image& img, int size) {
  if (size == img.width) return img;
  Image out(size, size);
  float step = float(img.width) / float(size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float x0 = float(x) * step, x1 = x0 + step, y0 = float(y) * step, y1 = y0 + step;
      Rgba sum;
      float total = 0;
      for (int sy = int(y0); sy < int(std::ceil(y1)); ++sy)
        for (int sx = int(x0); sx < int(std::ceil(x1)); ++sx) {
          // The weight is the overlap of the two pixel areas. From 512 to 48 the step is 10.67, so
          // the first target pixel takes columns 0 to 9 whole and 0.67 of column 10.
          float w = (std::min(x1, float(sx + 1)) - std::max(x0, float(sx))) *
                    (std::min(y1, float(sy + 1)) - std::max(y0, float(sy)));
          Rgba c = Premultiplied(img.At(sx, sy));
          sum.r += c.r * w;
          sum.g += c.g * w;
          sum.b += c.b * w;
          sum.a += c.a * w;
          total += w;
        }
      out.At(x, y) = Straight({sum.r / total, sum.g / total, sum.b / total, sum.a / total});
    }
  return out;
}

Image Master() {
  const float s = kMaster;
  Canvas c(kMaster, kMaster);
  Shape tile = shape::RoundRect(s * 0.04f, s * 0.04f, s * 0.92f, s * 0.92f, s * 0.2f);
  c.Shadow(tile, {0, s * 0.012f}, s * 0.02f, kNavyDeep.WithAlpha(0.5f));
  c.Fill(tile, Paint::Linear({0, s * 0.04f}, {0, s * 0.96f},
                             {{0, Mix(kTeal, kAqua, 0.3f)}, {0.45f, kTealDark}, {1, kNavyDeep}}));
  c.PushClip(tile);
  // Light from the surface, and a few rising bubbles: the same water the arena swims in.
  c.Fill(shape::Ellipse({s * 0.3f, s * 0.06f}, {s * 0.45f, s * 0.2f}), kAquaPale.WithAlpha(0.18f));
  const struct {
    float x, y, r;
  } bubbles[] = {{0.2f, 0.78f, 0.035f}, {0.27f, 0.66f, 0.022f}, {0.8f, 0.3f, 0.04f}, {0.86f, 0.2f, 0.022f}};
  for (auto b : bubbles) {
    c.Fill(shape::Circle({s * b.x, s * b.y}, s * b.r), kAquaPale.WithAlpha(0.18f));
    c.Stroke(shape::Circle({s * b.x, s * b.y}, s * b.r), s * 0.007f, kAquaPale.WithAlpha(0.75f));
  }
  c.PopClip();
  // Stroked after the clip is gone, since the clip would cut off the outer half of the line.
  c.Stroke(tile, s * 0.012f, kNavyDeep.WithAlpha(0.6f));
  Image icon = c.ToImage();
  Image fish = FishImage(kDefaultSpecies);
  // Makes the fish 84% of the tile picture's width: 430 / 256 gives a scale of 1.68.
  DrawOver(icon, fish, {s * 0.5f, s * 0.53f}, s * 0.84f / float(fish.width));
  return icon;
}

}  // namespace

Image DrawAppIcon(int size) {
  size = std::clamp(size, 16, kMaster);
  Image master = Master();
  return Downsample(master, size);
}

}  // namespace rb::art
