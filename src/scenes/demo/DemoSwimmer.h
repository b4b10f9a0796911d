#pragma once
// Swims its object round a circle, turning the body child to face the way it goes, and now and
// then dashes with a brighter trail.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace rb {

class Animator;
class ParticleSystem;
class SpriteRenderer;

/// The circle a demo fish swims.
struct SwimPath {
  Vec2 centre{0, 0};
  float radius = 2.0f;         ///< world units
  float angularSpeed = 0.4f;   ///< radians per second; negative swims clockwise
  float angle = 0.0f;          ///< where on the circle it starts, radians
  /// Seconds between dashes and how long one lasts; 0 never dashes.
  float dashEvery = 0.0f;
  float dashSeconds = 1.2f;
};

class DemoSwimmer : public Behaviour {
 public:
  SwimPath path;
  Transform* body = nullptr;   ///< the turned child: its trail, and below it the sprite

  void OnStart() override;
  void OnUpdate() override;

 private:
  void SetDash(bool on);
  ParticleSystem* trail_ = nullptr;
  SpriteRenderer* sprite_ = nullptr;
  float clock_ = 0;
  bool dashing_ = false;
};

}  // namespace rb
