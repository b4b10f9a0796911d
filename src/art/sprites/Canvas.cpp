/*
 * Turns polygon shapes into anti-aliased coverage and blends paint through it into a premultiplied
 * float picture. Fill, Erase, Shadow and PushClip start with Rasterize, which sends the edges
 * through AccumulateClipped and AccumulateLine into acc_, sums that into mask_ and returns the box
 * where mask_ is valid; the strokes build an outline and go through Fill. Composite blends the
 * paint, scaled by the mask and the top clip. Both buffers are shared scratch space, so a mask has
 * to be used before the next shape is rasterized. ToImage converts the picture to straight bytes.
 */
#include "art/sprites/Canvas.h"

#include <algorithm>
#include <cmath>

namespace rb::art {

Paint Paint::Linear(Vec2 from, Vec2 to, std::initializer_list<Stop> stops) {
  Paint p;
  p.kind = Kind::Linear;
  p.from = from;
  p.to = to;
  p.stopCount = 0;
  // Stops beyond the array's size are dropped. They have to come in ascending order of position,
  // because At walks them from the front and takes the first one not below t.
  for (const Stop& s : stops)
    if (p.stopCount < int(p.stops.size())) p.stops[size_t(p.stopCount++)] = s;
  return p;
}

Paint Paint::Radial(Vec2 center, float radius, std::initializer_list<Stop> stops) {
  Paint p = Linear({}, {}, stops);
  p.kind = Kind::Radial;
  p.center = center;
  // At divides by the radius, so it is kept above zero.
  p.radius = std::max(radius, 1e-3f);
  return p;
}

Color Paint::At(Vec2 p) const {
  if (kind == Kind::Solid || stopCount <= 1) return stops[0].color;
  float t;
  if (kind == Kind::Linear) {
    Vec2 axis = to - from;
    float len2 = std::max(axis.SqrLength(), 1e-6f);
    // Projects p on the axis: from (0, 0) to (0, 100), the point (30, 25) gives 2500 / 10000 =
    // 0.25, whatever its x.
    t = Vec2::Dot(p - from, axis) / len2;
  } else {
    t = Vec2::Distance(p, center) / radius;
  }
  if (t <= stops[0].at) return stops[0].color;
  for (int i = 1; i < stopCount; ++i) {
    const Stop& a = stops[size_t(i - 1)];
    const Stop& b = stops[size_t(i)];
    if (t <= b.at) {
      float u = b.at > a.at ? (t - a.at) / (b.at - a.at) : 1.0f;
      return {a.color.r + (b.color.r - a.color.r) * u, a.color.g + (b.color.g - a.color.g) * u,
              a.color.b + (b.color.b - a.color.b) * u, a.color.a + (b.color.a - a.color.a) * u};
    }
  }
  return stops[size_t(stopCount - 1)].color;
}

// Each acc_ row has two spare cells, because an edge at x = width_ writes to cells width_ and
// width_ + 1.
Canvas::Canvas(int width, int height)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      px_(size_t(width_) * size_t(height_) * 4, 0.0f),
      acc_(size_t(width_ + 2) * size_t(height_), 0.0f),
      mask_(size_t(width_) * size_t(height_), 0.0f) {}

// Signed-area accumulation: each edge adds, per row, the area it leaves to its right; a
// running sum along the row then gives exact coverage (after the font rasterizers' method).
void Canvas::AccumulateLine(Vec2 p0, Vec2 p1) {
  if (p0.y == p1.y) return;
  float dir = 1;
  if (p0.y > p1.y) {
    std::swap(p0, p1);
    dir = -1;
  }
  if (p1.y <= 0 || p0.y >= float(height_)) return;
  const float dxdy = (p1.x - p0.x) / (p1.y - p0.y);
  const float maxX = float(width_);
  float x = p0.x;
  if (p0.y < 0) x -= p0.y * dxdy;
  const int yStart = std::max(0, int(std::floor(p0.y)));
  const int yEnd = std::min(height_, int(std::ceil(p1.y)));
  const size_t stride = size_t(width_ + 2);
  for (int y = yStart; y < yEnd; ++y) {
    float* row = &acc_[size_t(y) * stride];
    float dy = std::min(float(y + 1), p1.y) - std::max(float(y), p0.y);
    float xnext = x + dxdy * dy;
    // d is the signed height the edge covers in this row. Both branches below spread exactly d
    // over the cells, so pixels further right receive the full winding.
    float d = dy * dir;
    float x0 = std::clamp(std::min(x, xnext), 0.0f, maxX);
    float x1 = std::clamp(std::max(x, xnext), 0.0f, maxX);
    float x0floor = std::floor(x0), x1ceil = std::ceil(x1);
    int x0i = int(x0floor), x1i = int(x1ceil);
    if (x1i <= x0i + 1) {
      // An edge within one cell splits d by its mean position: upright at x = 3.25 over a full
      // row, it adds 0.75 to cell 3 and 0.25 to cell 4.
      float xmf = 0.5f * (x0 + x1) - x0floor;
      row[x0i] += d - d * xmf;
      row[x0i + 1] += d * xmf;
    } else {
      float s = 1.0f / (x1 - x0);
      float x0f = x0 - x0floor;
      // a0 and am are the triangles a slanted edge cuts from its first and last cell. From x = 0.5
      // to 2.5 with d = 1 the cells get 0.0625, 0.4375, 0.4375 and 0.0625, which add up to 1.
      float a0 = 0.5f * s * (1 - x0f) * (1 - x0f);
      float x1f = x1 - x1ceil + 1;
      float am = 0.5f * s * x1f * x1f;
      row[x0i] += d * a0;
      if (x1i == x0i + 2) {
        row[x0i + 1] += d * (1 - a0 - am);
      } else {
        float a1 = s * (1.5f - x0f);
        row[x0i + 1] += d * (a1 - a0);
        for (int xi = x0i + 2; xi < x1i - 1; ++xi) row[xi] += d * s;
        float a2 = a1 + float(x1i - x0i - 3) * s;
        row[x1i - 1] += d * (1 - a2 - am);
      }
      row[x1i] += d * am;
    }
    x = xnext;
  }
}

// Parts of an edge left of the canvas still change the winding of every pixel to their right,
// so they are pressed onto x = 0 rather than dropped; parts right of it touch nothing visible.
void Canvas::AccumulateClipped(Vec2 p0, Vec2 p1) {
  const float maxX = float(width_);
  auto cut = [](Vec2 a, Vec2 b, float x) { return a + (b - a) * ((x - a.x) / (b.x - a.x)); };
  Vec2 pts[4] = {p0};
  int n = 1;
  float lo = std::min(p0.x, p1.x), hi = std::max(p0.x, p1.x);
  bool fwd = p0.x <= p1.x;
  float cuts[2] = {0.0f, maxX};
  // The cuts must follow the direction of the edge, or the pieces would run back and forth.
  if (!fwd) std::swap(cuts[0], cuts[1]);
  for (float c : cuts)
    if (lo < c && c < hi) pts[n++] = cut(p0, p1, c);
  pts[n++] = p1;
  for (int i = 0; i + 1 < n; ++i) {
    Vec2 a = pts[i], b = pts[i + 1];
    // A cut piece may touch the border with one end, so its midpoint decides the side. With width
    // 100, an edge from x = -10 to 110 gives pieces with midpoints -5, 50 and 105.
    float mid = 0.5f * (a.x + b.x);
    if (mid <= 0) a.x = b.x = 0;
    else if (mid >= maxX) a.x = b.x = maxX;
    AccumulateLine(a, b);
  }
}

Canvas::Span Canvas::Rasterize(const Shape& s) {
  float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
  for (const auto& c : s.contours)
    for (const Vec2& p : c) {
      minX = std::min(minX, p.x);
      maxX = std::max(maxX, p.x);
      minY = std::min(minY, p.y);
      maxY = std::max(maxY, p.y);
    }
  Span box;
  if (minX > maxX) return box;
  box.x0 = std::clamp(int(std::floor(minX)), 0, width_);
  box.x1 = std::clamp(int(std::ceil(maxX)) + 1, 0, width_);
  box.y0 = std::clamp(int(std::floor(minY)), 0, height_);
  box.y1 = std::clamp(int(std::ceil(maxY)) + 1, 0, height_);
  // These exits come before any edge is accumulated, so acc_ stays all zero.
  if (box.y0 >= box.y1 || maxX <= 0) return Span{};
  if (box.x0 >= width_) return Span{};
  for (const auto& c : s.contours)
    for (size_t i = 0, n = c.size(); n >= 2 && i < n; ++i) AccumulateClipped(c[i], c[(i + 1) % n]);
  const size_t stride = size_t(width_ + 2);
  for (int y = box.y0; y < box.y1; ++y) {
    float* row = &acc_[size_t(y) * stride];
    float* out = &mask_[size_t(y) * size_t(width_)];
    float sum = 0;
    // Cells left of the box still count towards the sum. Each cell is zeroed once read, because
    // the next shape adds to acc_ and needs it empty.
    for (int x = 0; x < box.x0; ++x) {
      sum += row[x];
      row[x] = 0;
    }
    for (int x = box.x0; x < box.x1; ++x) {
      sum += row[x];
      row[x] = 0;
      // Float round-off leaves crumbs of coverage far from any edge; snap them away.
      float cov = std::fabs(sum);
      // Contours wound the same way add up and are capped at 1; one wound the opposite way cancels
      // them, which cuts a hole.
      out[x] = cov < 1e-4f ? 0.0f : (cov > 0.9999f ? 1.0f : cov);
    }
    for (int x = box.x1; x < width_ + 2; ++x) row[x] = 0;
  }
  return box;
}

void Canvas::Composite(const Span& box, const std::vector<float>& mask, const Paint& paint) {
  // Reading the top clip is enough, since PushClip has already multiplied in the ones below it.
  const std::vector<float>* clip = clips_.empty() ? nullptr : &clips_.back();
  const bool solid = paint.kind == Paint::Kind::Solid || paint.stopCount <= 1;
  Color c = paint.stops[0].color;
  for (int y = box.y0; y < box.y1; ++y) {
    for (int x = box.x0; x < box.x1; ++x) {
      size_t i = size_t(y) * size_t(width_) + size_t(x);
      float cov = mask[i];
      if (clip) cov *= (*clip)[i];
      if (cov <= 0) continue;
      if (!solid) c = paint.At({float(x) + 0.5f, float(y) + 0.5f});
      float a = math::Clamp01(c.a) * cov;
      float* d = &px_[i * 4];
      // Colour alpha 0.5 at half coverage gives a = 0.25, so three quarters of the old pixel
      // remain.
      float keep = 1 - a;
      d[0] = c.r * a + d[0] * keep;
      d[1] = c.g * a + d[1] * keep;
      d[2] = c.b * a + d[2] * keep;
      d[3] = a + d[3] * keep;
    }
  }
}

void Canvas::Fill(const Shape& s, const Paint& paint) {
  Span box = Rasterize(s);
  if (!box.Empty()) Composite(box, mask_, paint);
}

void Canvas::Stroke(const Shape& s, float width, const Paint& paint) {
  // Gathers the outlines of all contours into one shape, so a translucent pen is blended once even
  // where they overlap.
  Shape pen;
  for (const auto& c : s.contours) pen.Add(shape::StrokeOutline(c, width, true));
  Fill(pen, paint);
}

void Canvas::StrokeLine(const std::vector<Vec2>& points, float width, const Paint& paint) {
  Fill(shape::StrokeOutline(points, width, false), paint);
}

void Canvas::Erase(const Shape& s, float amount) {
  Span box = Rasterize(s);
  const std::vector<float>* clip = clips_.empty() ? nullptr : &clips_.back();
  for (int y = box.y0; y < box.y1; ++y)
    for (int x = box.x0; x < box.x1; ++x) {
      size_t i = size_t(y) * size_t(width_) + size_t(x);
      float cov = mask_[i] * amount * (clip ? (*clip)[i] : 1.0f);
      float keep = 1 - math::Clamp01(cov);
      // The colour is premultiplied, so it has to shrink together with alpha or the remaining
      // pixel would change its tint.
      for (int k = 0; k < 4; ++k) px_[i * 4 + size_t(k)] *= keep;
    }
}

void Canvas::Shadow(const Shape& s, Vec2 offset, float radius, Color color) {
  Shape moved = s;
  moved.Translate(offset);
  Span box = Rasterize(moved);
  if (box.Empty()) return;
  // The margin holds the spread of the blur: for radius 22, BlurMask uses r = 11 and reaches 33
  // pixels in three passes, and pad is 35.
  int pad = int(std::ceil(radius * 1.5f)) + 2;
  Span wide{std::max(0, box.x0 - pad), std::max(0, box.y0 - pad), std::min(width_, box.x1 + pad),
            std::min(height_, box.y1 + pad)};
  int w = wide.x1 - wide.x0, h = wide.y1 - wide.y0;
  // The blur runs on a zeroed copy, because mask_ outside the box may still hold coverage of
  // earlier shapes.
  std::vector<float> local(size_t(w) * size_t(h), 0.0f);
  for (int y = box.y0; y < box.y1; ++y)
    for (int x = box.x0; x < box.x1; ++x)
      local[size_t(y - wide.y0) * size_t(w) + size_t(x - wide.x0)] = mask_[size_t(y) * size_t(width_) + size_t(x)];
  BlurMask(local, w, h, radius);
  for (int y = wide.y0; y < wide.y1; ++y)
    for (int x = wide.x0; x < wide.x1; ++x)
      mask_[size_t(y) * size_t(width_) + size_t(x)] = local[size_t(y - wide.y0) * size_t(w) + size_t(x - wide.x0)];
  Composite(wide, mask_, color);
}

void Canvas::PushClip(const Shape& s) {
  // A shape that covers nothing leaves this clip all zero, so nothing is drawn until the matching
  // PopClip.
  std::vector<float> clip(size_t(width_) * size_t(height_), 0.0f);
  Span box = Rasterize(s);
  const std::vector<float>* outer = clips_.empty() ? nullptr : &clips_.back();
  for (int y = box.y0; y < box.y1; ++y)
    for (int x = box.x0; x < box.x1; ++x) {
      size_t i = size_t(y) * size_t(width_) + size_t(x);
      clip[i] = mask_[i] * (outer ? (*outer)[i] : 1.0f);
    }
  clips_.push_back(std::move(clip));
}

void Canvas::PopClip() {
  if (!clips_.empty()) clips_.pop_back();
}

Image Canvas::ToImage() const {
  Image img(width_, height_);
  for (size_t i = 0; i < img.pixels.size(); ++i) {
    const float* p = &px_[i * 4];
    float a = math::Clamp01(p[3]);
    // Alpha that faint is left at the new image's own pixel value, which also keeps the division
    // by a away from zero.
    if (a <= 0.5f / 255.0f) continue;
    auto ch = [&](float v) { return uint8_t(std::lround(math::Clamp01(v / a) * 255.0f)); };
    img.pixels[i] = Image::Pack(ch(p[0]), ch(p[1]), ch(p[2]), uint8_t(std::lround(a * 255.0f)));
  }
  return img;
}

void BlurMask(std::vector<float>& mask, int w, int h, float radius) {
  int r = std::max(1, int(std::lround(radius * 0.5f)));
  std::vector<float> line(size_t(std::max(w, h)) + size_t(2 * r) + 2);
  auto pass = [&](float* base, int count, int step) {
    // Running box sum with zeros beyond the ends, so a glow fades out instead of smearing.
    for (int i = 0; i < count; ++i) line[size_t(i)] = base[size_t(i) * size_t(step)];
    float sum = 0, inv = 1.0f / float(2 * r + 1);
    for (int i = 0; i <= r && i < count; ++i) sum += line[size_t(i)];
    for (int i = 0; i < count; ++i) {
      base[size_t(i) * size_t(step)] = sum * inv;
      // Slides the window one cell on. With r = 2 the first output sums cells 0 to 2; cell 3 then
      // enters, and cell 0 leaves after output 2. The cost per cell does not grow with the radius.
      int add = i + r + 1, sub = i - r;
      if (add < count) sum += line[size_t(add)];
      if (sub >= 0) sum -= line[size_t(sub)];
    }
  };
  for (int k = 0; k < 3; ++k) {
    for (int y = 0; y < h; ++y) pass(&mask[size_t(y) * size_t(w)], w, 1);
    for (int x = 0; x < w; ++x) pass(&mask[size_t(x)], h, w);
  }
}

}  // namespace rb::art
