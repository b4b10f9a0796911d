/*
 * Builds polygon outlines and edits their points, for a non-zero fill where windings add up or
 * cancel. With y growing downward, positive signed area means clockwise on screen; solid shapes
 * are given that winding so they can be added together, and Reversed turns one into a hole. Curves
 * are flattened to short straight segments first, so offsets and strokes work on plain point
 * lists. A stroke is an outline too, made of two offset contours when closed, or two sides and two
 * caps when open.
 */
#include "art/sprites/Shape.h"

#include <algorithm>
#include <cmath>

namespace rb::art {
namespace {

// Shoelace sum, with the last point joined to the first. The square (0,0), (1,0), (1,1), (0,1)
// gives +1; the same points reversed give -1.
float SignedArea(const std::vector<Vec2>& c) {
  float a = 0;
  for (size_t i = 0, n = c.size(); i < n; ++i) {
    const Vec2& p = c[i];
    const Vec2& q = c[(i + 1) % n];
    a += p.x * q.y - q.x * p.y;
  }
  return a * 0.5f;
}

// Builders hand out contours of positive area so unions inside one shape never cancel.
std::vector<Vec2> Positive(std::vector<Vec2> c) {
  if (SignedArea(c) < 0) std::reverse(c.begin(), c.end());
  return c;
}

// Moves each corner along the bisector of its two edge normals. The winding sign makes the normals
// point away from the enclosed area whichever way the contour runs, so a positive `by` enlarges a
// hole's contour too. Fewer than three points give an empty result.
std::vector<Vec2> OffsetContour(const std::vector<Vec2>& c, float by) {
  constexpr float kMiterLimit = 2.5f;
  const size_t n = c.size();
  std::vector<Vec2> out;
  if (n < 3) return out;
  out.reserve(n);
  const float side = SignedArea(c) >= 0 ? 1.0f : -1.0f;
  for (size_t i = 0; i < n; ++i) {
    Vec2 prev = c[(i + n - 1) % n], cur = c[i], next = c[(i + 1) % n];
    Vec2 e1 = (cur - prev).Normalized(), e2 = (next - cur).Normalized();
    Vec2 n1 = Vec2{e1.y, -e1.x} * side, n2 = Vec2{e2.y, -e2.x} * side;
    Vec2 m = n1 + n2;
    float len = m.Length();
    m = len < 1e-4f ? n1 : m / len;
    // Dividing by cosHalf keeps both edges at distance `by`: at a right angle it is 0.707, so the
    // corner moves 1.41 times as far. The floor of 0.4 holds sharp spikes to 2.5 times.
    float cosHalf = std::max(Vec2::Dot(m, n1), 1.0f / kMiterLimit);
    out.push_back(cur + m * (by / cosHalf));
  }
  return out;
}

// Compares with the last point kept, so a run of tiny steps collapses into one. The threshold is a
// squared length, which makes it 0.01 pixel. Zero-length edges would give the offset code no
// direction.
void DropDuplicates(std::vector<Vec2>& pts, bool closed) {
  std::vector<Vec2> out;
  out.reserve(pts.size());
  for (const Vec2& p : pts)
    if (out.empty() || (p - out.back()).SqrLength() > 1e-4f) out.push_back(p);
  if (closed && out.size() > 1 && (out.front() - out.back()).SqrLength() <= 1e-4f) out.pop_back();
  pts = std::move(out);
}

std::vector<Vec2> Flatten(const std::vector<Knot>& k, bool closed) {
  std::vector<Vec2> out;
  const int n = int(k.size());
  if (n < 2) return out;
  auto at = [&](int i) {
    if (closed) return k[size_t((i % n + n) % n)].p;
    return k[size_t(std::clamp(i, 0, n - 1))].p;
  };
  // Half the vector between the neighbours, as in Catmull-Rom. A sharp knot has a zero tangent, so
  // two sharp knots in a row are joined by a straight line.
  auto tangent = [&](int i) {
    int j = closed ? (i % n + n) % n : i;
    if (k[size_t(j)].sharp) return Vec2{};
    return (at(i + 1) - at(i - 1)) * 0.5f;
  };
  const int segments = closed ? n : n - 1;
  for (int i = 0; i < segments; ++i) {
    Vec2 p0 = at(i), p1 = at(i + 1), m0 = tangent(i), m1 = tangent(i + 1);
    // One step per 2.5 pixels: knots 20 pixels apart get 8. Each segment leaves out its end point,
    // which the next one supplies.
    int steps = std::clamp(int(Vec2::Distance(p0, p1) / 2.5f), 3, 32);
    for (int s = 0; s < steps; ++s) {
      float t = float(s) / float(steps), t2 = t * t, t3 = t2 * t;
      float h00 = 2 * t3 - 3 * t2 + 1, h10 = t3 - 2 * t2 + t, h01 = -2 * t3 + 3 * t2, h11 = t3 - t2;
      out.push_back(p0 * h00 + m0 * h10 + p1 * h01 + m1 * h11);
    }
  }
  if (!closed) out.push_back(at(n - 1));
  DropDuplicates(out, closed);
  return out;
}

}  // namespace

Shape& Shape::Add(const Shape& other) {
  contours.insert(contours.end(), other.contours.begin(), other.contours.end());
  return *this;
}

Shape& Shape::Translate(Vec2 d) {
  for (auto& c : contours)
    for (auto& p : c) p += d;
  return *this;
}

Shape& Shape::Scale(Vec2 s, Vec2 origin) {
  for (auto& c : contours) {
    for (auto& p : c) p = origin + Vec2{(p.x - origin.x) * s.x, (p.y - origin.y) * s.y};
    // Mirroring one axis flips the winding; reversing the points restores it, so solids stay solid
    // and holes stay holes.
    if (s.x * s.y < 0) std::reverse(c.begin(), c.end());
  }
  return *this;
}

Shape& Shape::Rotate(float degrees, Vec2 origin) {
  for (auto& c : contours)
    for (auto& p : c) p = origin + (p - origin).Rotated(degrees);
  return *this;
}

Shape& Shape::FlipY(float axisY) { return Scale({1, -1}, {0, axisY}); }

Shape Shape::Reversed() const {
  Shape r = *this;
  for (auto& c : r.contours) std::reverse(c.begin(), c.end());
  return r;
}

namespace shape {

std::vector<Vec2> Arc(Vec2 c, float r, float fromDeg, float toDeg, int segments) {
  if (segments <= 0)
    segments = std::clamp(int(std::fabs(toDeg - fromDeg) * kDeg2Rad * r / 2.0f), 6, 256);
  std::vector<Vec2> pts;
  pts.reserve(size_t(segments) + 1);
  for (int i = 0; i <= segments; ++i) {
    float a = (fromDeg + (toDeg - fromDeg) * float(i) / float(segments)) * kDeg2Rad;
    pts.push_back(c + Vec2{std::cos(a), std::sin(a)} * r);
  }
  return pts;
}

Shape Ellipse(Vec2 c, Vec2 r, float degrees) {
  // Enough sides that the chord error stays under a tenth of a pixel, and the corners pushed
  // out slightly so the polygon has the ellipse's area rather than less.
  float rMax = std::max({r.x, r.y, 0.5f});
  int segments = std::clamp(int(std::ceil(kPi / std::acos(1.0f - std::min(0.1f / rMax, 1.0f)))), 16, 512);
  float step = 2 * kPi / float(segments);
  float grow = std::sqrt(step / std::sin(step));
  std::vector<Vec2> pts;
  pts.reserve(size_t(segments));
  for (int i = 0; i < segments; ++i) {
    float a = step * float(i);
    pts.push_back(c + Vec2{std::cos(a) * r.x * grow, std::sin(a) * r.y * grow}.Rotated(degrees));
  }
  return Shape(std::move(pts));
}

Shape Circle(Vec2 c, float r) { return Ellipse(c, {r, r}); }

Shape RoundRect(float x, float y, float w, float h, float radius) {
  radius = std::clamp(radius, 0.0f, std::min(w, h) * 0.5f);
  if (radius <= 0.01f) return Rect(x, y, w, h);
  std::vector<Vec2> pts;
  auto corner = [&](Vec2 c, float from) {
    auto arc = Arc(c, radius, from, from + 90);
    pts.insert(pts.end(), arc.begin(), arc.end());
  };
  // The corners follow in order of rising angle, and the jump from one arc's end to the next arc's
  // start forms the straight side. At the largest radius some of those ends meet, hence the
  // duplicate check.
  corner({x + w - radius, y + h - radius}, 0);
  corner({x + radius, y + h - radius}, 90);
  corner({x + radius, y + radius}, 180);
  corner({x + w - radius, y + radius}, 270);
  DropDuplicates(pts, true);
  return Shape(Positive(std::move(pts)));
}

Shape Rect(float x, float y, float w, float h) {
  return Shape(std::vector<Vec2>{{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}});
}

Shape Polygon(std::vector<Vec2> points) { return Shape(Positive(std::move(points))); }

Shape Smooth(const std::vector<Knot>& knots) { return Shape(Positive(Flatten(knots, true))); }

std::vector<Vec2> SmoothOpen(const std::vector<Knot>& knots) { return Flatten(knots, false); }

Shape Ring(Vec2 c, float inner, float outer) {
  Shape s = Circle(c, outer);
  s.Add(Circle(c, inner).Reversed());
  return s;
}

Shape Star(Vec2 c, float outer, float inner, int points, float degrees) {
  std::vector<Vec2> pts;
  for (int i = 0; i < points * 2; ++i) {
    float a = (degrees + 180.0f * float(i) / float(points)) * kDeg2Rad;
    pts.push_back(c + Vec2{std::cos(a), std::sin(a)} * (i % 2 == 0 ? outer : inner));
  }
  return Polygon(std::move(pts));
}

Shape Offset(const Shape& s, float by) {
  Shape out;
  for (const auto& c : s.contours) {
    auto o = OffsetContour(c, by);
    if (!o.empty()) out.contours.push_back(std::move(o));
  }
  return out;
}

Shape StrokeOutline(const std::vector<Vec2>& input, float width, bool closed) {
  std::vector<Vec2> pts = input;
  DropDuplicates(pts, closed);
  const float hw = width * 0.5f;
  Shape out;
  if (pts.empty()) return out;
  if (pts.size() == 1) return Circle(pts[0], hw);
  // The reversed inner contour cancels the winding of the outer one, leaving only the band between
  // them. Two points cannot enclose anything and are drawn as an open line.
  if (closed && pts.size() >= 3) {
    Shape line(pts);
    out.Add(Offset(line, hw));
    out.Add(Offset(line, -hw).Reversed());
    return out;
  }
  const size_t n = pts.size();
  std::vector<Vec2> normals(n);
  std::vector<float> reach(n, hw);
  for (size_t i = 0; i < n; ++i) {
    Vec2 a = i > 0 ? (pts[i] - pts[i - 1]).Normalized() : (pts[1] - pts[0]).Normalized();
    Vec2 b = i + 1 < n ? (pts[i + 1] - pts[i]).Normalized() : a;
    Vec2 t = (a + b).Normalized();
    if (t.SqrLength() < 0.5f) t = a;
    normals[i] = {-t.y, t.x};
    Vec2 segNormal{-a.y, a.x};
    // Lengthened at bends so the line keeps its width, up to 2.5 times the half width.
    reach[i] = hw / std::max(Vec2::Dot(normals[i], segNormal), 0.4f);
  }
  std::vector<Vec2> poly;
  for (size_t i = 0; i < n; ++i) poly.push_back(pts[i] + normals[i] * reach[i]);
  // Sweeps half a turn around the line's end, from one side to the other. The arc's own end points
  // are skipped because the sides already supply them.
  auto cap = [&](Vec2 at, Vec2 from) {
    float a = std::atan2(from.y, from.x) * kRad2Deg;
    auto arc = Arc(at, hw, a, a - 180, 8);
    poly.insert(poly.end(), arc.begin() + 1, arc.end() - 1);
  };
  cap(pts[n - 1], normals[n - 1]);
  for (size_t i = n; i-- > 0;) poly.push_back(pts[i] - normals[i] * reach[i]);
  cap(pts[0], -normals[0]);
  out.contours.push_back(Positive(std::move(poly)));
  return out;
}

}  // namespace shape
}  // namespace rb::art
