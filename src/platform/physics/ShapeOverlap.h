#pragma once
// Exact overlap tests between the physics world's shapes. Overlap is strict: shapes that only
// touch (distance exactly equal to the sum of their extents) do not overlap, so a fish resting
// against a wall of pickups is not eating them.
#include <cstdint>

#include "platform/core/Math.h"
#include "platform/physics/PhysicsWorld.h"

namespace rb::physics {

/// Axis-aligned bounds in world units.
struct Aabb {
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
};

inline bool AabbsTouch(const Aabb& a, const Aabb& b) {
  return a.minX <= b.maxX && b.minX <= a.maxX && a.minY <= b.maxY && b.minY <= a.maxY;
}

/// A shape placed in the world. `cosR`/`sinR` are the box's rotation; circles ignore them.
struct ShapePose {
  ShapeType shape = ShapeType::Circle;
  Vec2 center;
  float cosR = 1, sinR = 0;
  float radius = 0;
  Vec2 half;
};

/// cos and sin of an angle in degrees, exact at multiples of 90 so that axis-aligned boxes
/// turned by a quarter stay exactly axis-aligned.
void CosSinDeg(float degrees, float& cosOut, float& sinOut);

Aabb BoundsOf(const ShapePose& s);

/// Diameter of the shape's bounding circle: independent of rotation, so turning a box never
/// changes its layer's cell size.
float BoundingDiameter(const ShapePose& s);

/// Strict exact overlap (see the file comment).
bool ShapesOverlap(const ShapePose& a, const ShapePose& b);

}  // namespace rb::physics
