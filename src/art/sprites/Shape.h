#pragma once
// Outlines for the sprite rasterizer: closed polygons in pixel space (y grows downward).
#include <vector>

#include "platform/core/Math.h"

namespace rb::art {

/// A point of a smooth outline; a sharp knot makes a corner instead of a curve through it.
struct Knot {
  Vec2 p;
  bool sharp = false;
};

/// One or more closed contours. Filled with the non-zero rule; a contour wound the other way
/// from its surroundings cuts a hole.
struct Shape {
  std::vector<std::vector<Vec2>> contours;

  Shape() = default;
  explicit Shape(std::vector<Vec2> contour) { contours.push_back(std::move(contour)); }

  /// Adds every contour of `other` to this shape (their union, when wound alike).
  Shape& Add(const Shape& other);
  /// Moves, scales about `origin`, or rotates (degrees, clockwise on screen) about `origin`.
  Shape& Translate(Vec2 d);
  Shape& Scale(Vec2 s, Vec2 origin = {});
  Shape& Rotate(float degrees, Vec2 origin = {});
  /// Mirrors top to bottom about the horizontal line y = `axisY`, keeping the winding.
  Shape& FlipY(float axisY);
  /// The contours in reverse order of points: added to another shape, they cut holes.
  Shape Reversed() const;
};

namespace shape {

Shape Circle(Vec2 c, float r);
/// An ellipse with radii `r`, turned by `degrees` about its centre.
Shape Ellipse(Vec2 c, Vec2 r, float degrees = 0);
/// Rectangle from its top-left corner and size, corners rounded by `radius` pixels.
Shape RoundRect(float x, float y, float w, float h, float radius);
Shape Rect(float x, float y, float w, float h);
Shape Polygon(std::vector<Vec2> points);
/// A closed Catmull-Rom curve through `knots`, flattened to short segments.
Shape Smooth(const std::vector<Knot>& knots);
/// The same curve left open: the polyline through `knots`, for strokes.
std::vector<Vec2> SmoothOpen(const std::vector<Knot>& knots);
/// Points on a circular arc, angles in degrees (0 = +x, 90 = down on screen).
std::vector<Vec2> Arc(Vec2 c, float r, float fromDeg, float toDeg, int segments = 0);
/// A ring (annulus) between radii `inner` and `outer`.
Shape Ring(Vec2 c, float inner, float outer);
/// An n-pointed star.
Shape Star(Vec2 c, float outer, float inner, int points, float degrees = -90);

/// The area a pen of `width` covers when drawn along `points`; round caps on open lines.
Shape StrokeOutline(const std::vector<Vec2>& points, float width, bool closed);
/// Every contour pushed out (positive `by`) or pulled in along its normals, in pixels.
Shape Offset(const Shape& s, float by);

}  // namespace shape
}  // namespace rb::art
