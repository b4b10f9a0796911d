/*
 * Places angles, bounds and overlap tests for circles and boxes on one ShapePose, with no state
 * kept between calls. ShapesOverlap picks a pair test from the two shape kinds. The box code never
 * normalises cosR and sinR, so they must form a unit vector, as CosSinDeg yields.
 */
#include "platform/physics/ShapeOverlap.h"

#include <cmath>

namespace rb::physics {

void CosSinDeg(float degrees, float& cosOut, float& sinOut) {
  float d = std::fmod(degrees, 360.0f);
  // fmod keeps the sign of its input, so -90 stays -90 here and becomes 270.
  if (d < 0) d += 360.0f;
  // A tiny negative angle plus 360 can round to exactly 360.0f, hence the second test.
  if (d == 0.0f || d == 360.0f) { cosOut = 1; sinOut = 0; return; }
  if (d == 90.0f) { cosOut = 0; sinOut = 1; return; }
  if (d == 180.0f) { cosOut = -1; sinOut = 0; return; }
  if (d == 270.0f) { cosOut = 0; sinOut = -1; return; }
  double r = static_cast<double>(d) * (3.14159265358979323846 / 180.0);
  cosOut = static_cast<float>(std::cos(r));
  sinOut = static_cast<float>(std::sin(r));
}

Aabb BoundsOf(const ShapePose& s) {
  float ex, ey;
  if (s.shape == ShapeType::Circle) {
    ex = ey = s.radius;
  } else {
    float ac = std::fabs(s.cosR), as = std::fabs(s.sinR);
    // Half extents (2, 1) turned by 90 degrees give ex = 1 and ey = 2.
    ex = s.half.x * ac + s.half.y * as;
    ey = s.half.x * as + s.half.y * ac;
  }
  return {s.center.x - ex, s.center.y - ey, s.center.x + ex, s.center.y + ey};
}

float BoundingDiameter(const ShapePose& s) {
  if (s.shape == ShapeType::Circle) return 2.0f * s.radius;
  return 2.0f * std::sqrt(s.half.x * s.half.x + s.half.y * s.half.y);
}

namespace {

bool CircleCircle(const ShapePose& a, const ShapePose& b) {
  float r = a.radius + b.radius;
  return (b.center - a.center).SqrLength() < r * r;
}

bool CircleBox(const ShapePose& c, const ShapePose& b) {
  Vec2 d = c.center - b.center;
  // The circle's centre in the box's own frame (inverse rotation).
  float lx = d.x * b.cosR + d.y * b.sinR;
  float ly = -d.x * b.sinR + d.y * b.cosR;
  float qx = std::fabs(lx) - b.half.x;
  float qy = std::fabs(ly) - b.half.y;
  if (qx < 0 && qy < 0) return true;  // centre strictly inside: overlaps even with radius 0
  // Negative distances clamp to zero, leaving the offset to the box's nearest point: (3, 4) needs
  // a radius above 5.
  float ex = qx > 0 ? qx : 0, ey = qy > 0 ? qy : 0;
  return ex * ex + ey * ey < c.radius * c.radius;
}

float ProjectedHalf(const ShapePose& b, Vec2 axis) {
  float ux = b.cosR * axis.x + b.sinR * axis.y;   // box x axis (cos, sin)
  float uy = -b.sinR * axis.x + b.cosR * axis.y;  // box y axis (-sin, cos)
  return b.half.x * std::fabs(ux) + b.half.y * std::fabs(uy);
}

bool BoxBox(const ShapePose& a, const ShapePose& b) {
  Vec2 d = b.center - a.center;
  // Separating axes: two rectangles are apart exactly when their projections leave a gap along
  // some edge normal, and parallel sides leave two normals per box.
  const Vec2 axes[4] = {{a.cosR, a.sinR}, {-a.sinR, a.cosR}, {b.cosR, b.sinR}, {-b.sinR, b.cosR}};
  for (Vec2 n : axes) {
    if (std::fabs(Vec2::Dot(d, n)) >= ProjectedHalf(a, n) + ProjectedHalf(b, n)) return false;
  }
  return true;
}

}  // namespace

bool ShapesOverlap(const ShapePose& a, const ShapePose& b) {
  if (a.shape == ShapeType::Circle) {
    return b.shape == ShapeType::Circle ? CircleCircle(a, b) : CircleBox(a, b);
  }
  // CircleBox takes the circle first, so the arguments swap.
  return b.shape == ShapeType::Circle ? CircleBox(b, a) : BoxBox(a, b);
}

}  // namespace rb::physics
