#pragma once
// The body and movement side of a fish, shared by the player's and the bots' controllers: finds
// the body's parts, swaps the body, flips it and starts the swim animation.
#include "platform/core/Engine.h"

namespace rb {

class Rigidbody2D;
class Stats;
class ParticleSystem;

/// Inside every body template: the parts the controller looks up.
class FishData : public Behaviour {
 public:
  Ref<GameObject> crown;
  Ref<ParticleSystem> normalTrail;
  Ref<ParticleSystem> turboTrail;
};

// Aligned to cache lines, with what a bot's step reads first (its references and the hints
// for what they lead to) in the line after the engine's own fields: the engine's per-frame walk
// asks for a component's first two lines ahead of its turn, and with thousands of bots every
// line it does not ask for is a wait.
class alignas(64) CharacterController : public Behaviour {
 public:
  Ref<GameObject> target;
  Ref<GameObject> gfx;  ///< the body child
  Ref<Rigidbody2D> rb;

 protected:
  // Where the body's transform, the rigid body and the target's transform were at the last
  // step: prefetch hints only (see EnemyController::Prefetch), never read through; the
  // references say whether those still exist.
  const void* bodyHint_ = nullptr;
  const void* rigidbodyHint_ = nullptr;
  const void* targetHint_ = nullptr;

 public:
  Vec2 targetPosition{0, 0};
  float targetRotation = 0;  ///< degrees
  float currentMoveSpeed = 0;
  float moveSpeed = 3;
  float rotationSpeed = 5;
  bool movingRight = true;
  float dirNum = 0;
  float inputMagnitude = 0;
  Vec2 difference{0, 0};
  bool boosting = false;
  Ref<Stats> selfStats;
  Ref<ParticleSystem> bubbleTrail;
  Ref<ParticleSystem> turboTrail;
  Ref<GameObject> crownImg;

  void GetBodyData();
  /// Swaps the body for a fresh instance of `tmpl` (the boss form and back).
  void ChangeFish(const Template& tmpl);
  void Flip();
  void SetAnimatorTrue();

  void OnCreate() override;
  void OnEnable() override;

 protected:
  /// The player's body is made by its species choice, not at creation.
  virtual bool BuildsBodyAtCreation() const { return true; }
};

}  // namespace rb
