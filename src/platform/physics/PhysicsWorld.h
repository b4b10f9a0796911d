#pragma once
// Trigger-only 2D physics on a uniform grid of our own: colliders are circles and boxes, every
// overlap that begins in a step is reported once, and circle queries fill caller-owned buffers.
// Nothing here knows about game objects: each collider carries two opaque user values (the
// engine stores object ids in them).
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace rb {

/// Generation-checked handle; a default one (index 0) means none.
struct ColliderId {
  uint32_t index = 0;
  uint32_t generation = 0;
  explicit operator bool() const { return index != 0; }
  bool operator==(const ColliderId&) const = default;
};

enum class ShapeType : uint8_t { Circle, Box };

struct ColliderDesc {
  ShapeType shape = ShapeType::Circle;
  float radius = 0.5f;           ///< circle radius, world units (scale already applied)
  Vec2 halfExtents{0.5f, 0.5f};  ///< box half size, world units, before rotation
  uint32_t layer = 0;            ///< 0..31
  uint64_t userData = 0;         ///< the collider's own object
  /// The rigid body's object, 0 when the collider has no rigid body. Colliders with a body are
  /// movers; a pair is tested only when at least one side is a mover, and two colliders of the
  /// same body never touch.
  uint64_t bodyUserData = 0;
};

/// One overlap that began during the last `Step`. `a` and `b` are unordered.
struct ContactBegin {
  ColliderId a, b;
  uint64_t userA = 0, bodyA = 0;
  uint64_t userB = 0, bodyB = 0;
};

class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// Adds an enabled collider centred at `center`, rotated `rotationDeg` (boxes only).
  ColliderId Add(const ColliderDesc& desc, Vec2 center, float rotationDeg = 0.0f);
  /// Removes a collider and forgets its pairs. A stale or none id is ignored.
  void Remove(ColliderId id);
  /// A disabled collider takes part in nothing and forgets its pairs (cost: its own pairs only),
  /// so enabling it again while it overlaps reports a new begin.
  void SetEnabled(ColliderId id, bool enabled);
  bool IsEnabled(ColliderId id) const;
  bool IsValid(ColliderId id) const;
  /// Moves a collider; takes effect in the grid at the next `Step` or query.
  void SetPose(ColliderId id, Vec2 center, float rotationDeg = 0.0f);
  /// Changes the size (e.g. after the object's scale changed).
  void SetCircleRadius(ColliderId id, float radius);
  void SetBoxHalfExtents(ColliderId id, Vec2 halfExtents);
  void SetLayer(ColliderId id, uint32_t layer);
  void SetBodyUserData(ColliderId id, uint64_t bodyUserData);
  const ColliderDesc& Desc(ColliderId id) const;
  /// Hints the memory that `Desc`, `SetPose` and the size setters of `id` will read; changes nothing.
  void Prefetch(ColliderId id) const;
  /// Whether the world is too big to stay in the caches from one step to the next. Walks over
  /// it ask for memory ahead only then: in a small world that costs more than it saves.
  bool OutgrowsCaches() const;
  Vec2 Center(ColliderId id) const;

  /// Whether colliders on layers `a` and `b` may touch (default: every pair of layers).
  void SetLayerCollision(uint32_t a, uint32_t b, bool collide);
  /// Overrides the grid cell size of one layer (world units); by default it follows the
  /// layer's largest collider.
  void SetLayerCellSize(uint32_t layer, float cellSize);

  /// Brings the grid up to date and finds the overlaps that began since the last step.
  /// The result stays valid until the next `Step`.
  const std::vector<ContactBegin>& Step();

  /// Enabled colliders on `layerMask` whose shape overlaps the circle, written into `out`
  /// nearest first (by the distance from `point` to each collider's centre); when more than
  /// `capacity` overlap, the nearest `capacity` are kept. Returns how many were written.
  /// Allocates nothing.
  int OverlapCircle(Vec2 point, float radius, uint32_t layerMask, ColliderId* out, int capacity);

  /// Whether two colliders' shapes overlap now (exact test).
  bool Overlaps(ColliderId a, ColliderId b) const;

  size_t ColliderCount() const;
  size_t PairCount() const;

 private:
  struct Impl;
  Impl* impl_;
};

}  // namespace rb
