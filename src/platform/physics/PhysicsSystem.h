#pragma once
// Glue between the engine's objects and the physics world: syncs moved colliders, moves
// bodies, steps the world and delivers begin-contacts after the step.
#include <vector>

#include "platform/core/Object.h"
#include "platform/physics/PhysicsWorld.h"

namespace rb {

class Engine;
class GameObject;
class Collider2D;
class Rigidbody2D;
class Component;

class PhysicsSystem {
 public:
  explicit PhysicsSystem(Engine& engine) : engine_(engine) {}

  PhysicsWorld& world() { return world_; }

  /// Colliders within `radius` of `point` on `layerMask`, written to `out` (at most `capacity`).
  /// Returns the count. Allocates nothing once warmed up.
  int OverlapCircle(Vec2 point, float radius, uint32_t layerMask, Collider2D** out, int capacity);

  /// One physics step: bodies move, moved colliders sync, the world steps, contacts go out.
  void Step();

  // Called by the engine and the physics components.
  /// The world pose of `object` changed: its colliders take it at the next sync.
  void OnMoved(GameObject& object);
  /// Some object changed parent: colliders below it may belong to another body now.
  void OnParentChanged();
  void AddBody(Rigidbody2D& body);
  void RemoveBody(Rigidbody2D& body);
  void MarkDirty(Collider2D& collider);
  void SyncNow(Collider2D& collider);
  /// A collider is going away: it leaves the list of colliders to sync.
  void Forget(Collider2D& collider);

 private:
  void SyncDirty();

  Engine& engine_;
  PhysicsWorld world_;
  std::vector<Handle> bodies_;
  // Colliders to sync, by address, in the order they were first marked; a collider takes
  // itself out (Forget) before it is freed. A collider marked again after its pose was read
  // is listed again: marking stores to the collider and reads nothing of it, as a move of a
  // far-off object would otherwise wait on its memory. Only the copies of this round count.
  std::vector<Collider2D*> dirty_;
  uint32_t round_ = 1;  // the round the colliders listed now wait for (never 0)
  std::vector<ColliderId> scratch_;
  // Scratch lists of Step and OnMoved, kept so that a step allocates nothing once warmed up.
  std::vector<Handle> bodyScratch_;
  std::vector<Collider2D*> syncScratch_;
  std::vector<ContactBegin> contactScratch_;
  std::vector<Component*> targetScratch_;
};

}  // namespace rb
