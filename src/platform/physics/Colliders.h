#pragma once
// Rigid bodies and trigger colliders: the components that put objects into the physics world.
#include "platform/core/Component.h"
#include "platform/physics/PhysicsWorld.h"

namespace rb {

/// A body on a root object: moved to its requested position in the physics step. Its colliders
/// (on the object or its children) report contacts to behaviours on this object too.
class Rigidbody2D : public Component {
 public:
  Rigidbody2D() {
    AddKind(ComponentKind::Rigidbody);
    ++hierarchyEpoch;  // a new body may sit closer to some colliders than the one they know
  }
  /// Bumped whenever a collider's body could change (a body added, an object re-parented);
  /// colliders look their body up again after it moves on.
  static inline uint32_t hierarchyEpoch = 1;
  /// Moves the body to `position` (world) in the next physics step.
  void MovePosition(Vec2 position);
  void MoveRotation(float degrees);
  /// World units per second, applied in every physics step.
  Vec2 velocity{0, 0};

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class PhysicsSystem;
  bool hasMove_ = false, hasRotation_ = false;
  Vec2 requested_;
  float requestedRotation_ = 0;
};
template <>
inline constexpr uint32_t kComponentKind<Rigidbody2D> = ComponentKind::Rigidbody;

class Collider2D : public Component {
 public:
  Collider2D() { AddKind(ComponentKind::Collider); }
  /// Centre offset in the object's local space.
  Vec2 offset{0, 0};
  /// Triggers only: there is no collision response in this game.
  bool isTrigger = true;

  /// The first body on this object or its ancestors (kept until the tree or its bodies change).
  Rigidbody2D* attachedRigidbody() const;
  /// What the physics world keeps of the body: its object's packed handle, or 0.
  uint64_t BodyUserData() const;
  ColliderId id() const { return id_; }

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  virtual ColliderDesc MakeDesc() const = 0;

 private:
  friend class PhysicsSystem;
  ColliderId id_;
  uint32_t dirtyRound_ = 0;  // the sync round it waits for in the physics system (0: none)
  // The body found last, for the epoch it was found in; a destroyed one reads as none.
  mutable Ref<Rigidbody2D> body_;
  mutable uint32_t bodyEpoch_ = 0;
  mutable bool hadBody_ = false;
  // The body's packed object handle for the epoch in `bodyDataEpoch_`: every sync of a moved
  // collider needs it, and a body's destruction moves the epoch on.
  mutable uint32_t bodyDataEpoch_ = 0;
  mutable uint64_t bodyData_ = 0;
};
template <>
inline constexpr uint32_t kComponentKind<Collider2D> = ComponentKind::Collider;

class CircleCollider2D : public Collider2D {
 public:
  float radius = 0.5f;  ///< local units; scaled by the larger of the object's world scales
 protected:
  ColliderDesc MakeDesc() const override;
};

class BoxCollider2D : public Collider2D {
 public:
  Vec2 size{1, 1};  ///< local units; scaled by the object's world scale
 protected:
  ColliderDesc MakeDesc() const override;
};

}  // namespace rb
