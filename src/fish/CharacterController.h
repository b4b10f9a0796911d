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

class CharacterController : public Behaviour {
 public:
  Ref<GameObject> target;
  Vec2 targetPosition{0, 0};
  float targetRotation = 0;  ///< degrees
  Ref<GameObject> gfx;       ///< the body child
  float currentMoveSpeed = 0;
  float moveSpeed = 3;
  float rotationSpeed = 5;
  bool movingRight = true;
  float dirNum = 0;
  float inputMagnitude = 0;
  Vec2 difference{0, 0};
  Ref<Rigidbody2D> rb;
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
