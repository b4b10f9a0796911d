/*
 * Provides 2D vector, colour and rectangle values plus scalar and angle helpers, all computed in
 * floats with no shared state. Angles are in degrees at the interface and become radians only for
 * the trigonometric calls. The angle helpers build on DeltaAngle, which picks the shorter way
 * round, and their results are not wrapped back into one turn.
 */
#pragma once
// Small value types shared by every layer: vectors, colours, rectangles.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace rb {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
  constexpr Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
  constexpr Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
  // Compares components exactly, with no tolerance, so computed positions that are merely close
  // are unequal.
  constexpr bool operator==(const Vec2&) const = default;
  float Length() const { return std::sqrt(x * x + y * y); }
  constexpr float SqrLength() const { return x * x + y * y; }
  // A vector no longer than 1e-6 gives zero instead of a division by almost nothing, so callers
  // cannot count on unit length.
  Vec2 Normalized() const {
    float l = Length();
    return l > 1e-6f ? Vec2{x / l, y / l} : Vec2{};
  }
  static constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
  /// Moves `from` toward `to` by at most `maxDelta`.
  static Vec2 MoveTowards(Vec2 from, Vec2 to, float maxDelta) {
    Vec2 d = to - from;
    float l = d.Length();
    // Returning the target itself makes arrival exact, with no rounding left over. Otherwise the
    // step is scaled: from (0, 0) to (3, 4) with maxDelta 1, the length is 5 and the result is
    // (0.6, 0.8).
    if (l <= maxDelta || l < 1e-9f) return to;
    return from + d / l * maxDelta;
  }
  // t is not clamped: 0 gives a, and values outside 0..1 run past the ends.
  static constexpr Vec2 Lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
  /// Rotates by `degrees` counter-clockwise.
  Vec2 Rotated(float degrees) const {
    // Counter-clockwise holds with y pointing up: (1, 0) turned by 90 becomes about (0, 1).
    float r = degrees * kDeg2Rad, c = std::cos(r), s = std::sin(r);
    return {x * c - y * s, x * s + y * c};
  }
};
constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }

/// Linear colour, components 0..1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr bool operator==(const Color&) const = default;
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  static constexpr Color Red() { return {1, 0, 0, 1}; }
  static constexpr Color Green() { return {0, 1, 0, 1}; }
  /// From 0xRRGGBB (opaque) or 0xRRGGBBAA when `withAlpha`.
  static constexpr Color Hex(uint32_t v, bool withAlpha = false) {
    // Moves RGB into the RGBA layout with full alpha, so one unpacking serves both: 0xFF8000
    // becomes 0xFF8000FF, giving red 1, green 128/255 and blue 0.
    if (!withAlpha) v = (v << 8) | 0xFF;
    return {((v >> 24) & 0xFF) / 255.0f, ((v >> 16) & 0xFF) / 255.0f, ((v >> 8) & 0xFF) / 255.0f,
            (v & 0xFF) / 255.0f};
  }
  constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
  constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
};

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;  // x, y: lower-left corner (world) or top-left (screen), by use
  // All four edges count as inside, so a point on an edge shared by two rectangles is in both.
  constexpr bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
  constexpr bool operator==(const Rect&) const = default;
};

namespace math {
// Expects lo <= hi. A NaN fails both comparisons and comes back unchanged.
constexpr float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
constexpr float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
constexpr float Lerp(float a, float b, float t) { return a + (b - a) * t; }
/// Shortest signed difference from angle `a` to `b`, in degrees (-180, 180].
inline float DeltaAngle(float a, float b) {
  // fmod keeps the sign and leaves d between -360 and 360, so one correction is enough. From 350
  // to 10, d is -340 and becomes 20; an exact half turn always comes out as +180.
  float d = std::fmod(b - a, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d <= -180.0f) d += 360.0f;
  return d;
}
/// Turns `current` toward `target` by at most `maxDelta` degrees.
inline float MoveTowardsAngle(float current, float target, float maxDelta) {
  float d = DeltaAngle(current, target);
  // The result may leave 0..360: from 350 toward 10 by at most 30 gives 370, the same direction as
  // 10.
  if (std::fabs(d) <= maxDelta) return current + d;
  return current + (d > 0 ? maxDelta : -maxDelta);
}
/// Interpolates angles along the shortest way.
inline float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
}  // namespace math

}  // namespace rb
