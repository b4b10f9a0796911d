#pragma once
// A small anti-aliased rasterizer for the generated sprites: exact-area coverage of polygon
// edges, "over" compositing in premultiplied float, gradients, clip masks and blurred shadows.
#include <array>
#include <vector>

#include "art/sprites/Shape.h"
#include "platform/render/Image.h"

namespace rb::art {

/// What a fill paints with: one colour, or a gradient of up to four stops (positions 0..1).
struct Paint {
  enum class Kind { Solid, Linear, Radial };
  struct Stop {
    float at;
    Color color;
  };
  Kind kind = Kind::Solid;
  Vec2 from, to;       // linear: the axis from stop 0 to stop 1, in pixels
  Vec2 center;         // radial: centre
  float radius = 1;    // radial: distance of stop position 1, in pixels
  std::array<Stop, 4> stops{};
  int stopCount = 1;

  Paint() = default;
  Paint(Color c) { stops[0] = {0, c}; }  // implicit: a plain colour is the usual paint
  static Paint Linear(Vec2 from, Vec2 to, std::initializer_list<Stop> stops);
  static Paint Radial(Vec2 center, float radius, std::initializer_list<Stop> stops);
  /// The colour at pixel-space point `p`.
  Color At(Vec2 p) const;
};

/// Owns a premultiplied float picture of fixed size; `ToImage` hands out straight RGBA8.
/// Coordinates are pixels, y downward, (0,0) the top-left corner of the top-left pixel.
class Canvas {
 public:
  Canvas(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }

  /// Paints `paint` over the area `s` covers (non-zero rule), limited by the current clip.
  void Fill(const Shape& s, const Paint& paint);
  /// Draws the outline of every contour of `s` with a pen `width` pixels wide, centred on it.
  void Stroke(const Shape& s, float width, const Paint& paint);
  /// Draws an open polyline with round caps.
  void StrokeLine(const std::vector<Vec2>& points, float width, const Paint& paint);
  /// Clears the area `s` covers back to transparent (a cut-out), limited by the current clip.
  void Erase(const Shape& s, float amount = 1.0f);
  /// A soft copy of `s` in `color`, moved by `offset` and blurred by about `radius` pixels,
  /// painted under what is drawn next: drop shadows with an offset, glows without.
  void Shadow(const Shape& s, Vec2 offset, float radius, Color color);

  /// Limits drawing to the area of `s` (inside any clip already pushed) until `PopClip`.
  void PushClip(const Shape& s);
  void PopClip();

  /// The fraction 0..1 of pixel (x, y) that has been painted (its alpha).
  float AlphaAt(int x, int y) const { return px_[(size_t(y) * size_t(width_) + size_t(x)) * 4 + 3]; }
  Image ToImage() const;

 private:
  struct Span {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // covered box, half-open
    bool Empty() const { return x0 >= x1 || y0 >= y1; }
  };
  // Writes the coverage of `s` into `mask_` (width_ × height_) over the returned box.
  Span Rasterize(const Shape& s);
  void AccumulateLine(Vec2 p0, Vec2 p1);
  void AccumulateClipped(Vec2 p0, Vec2 p1);
  void Composite(const Span& box, const std::vector<float>& mask, const Paint& paint);

  int width_, height_;
  std::vector<float> px_;    // premultiplied RGBA
  std::vector<float> acc_;   // signed area per cell, (width_ + 2) per row
  std::vector<float> mask_;  // coverage of the shape being drawn
  std::vector<std::vector<float>> clips_;
};

/// Blurs a single-channel `w` × `h` buffer in place: three box passes, about a Gaussian.
void BlurMask(std::vector<float>& mask, int w, int h, float radius);

}  // namespace rb::art
