/*
 * Moves the root along a circle by advancing an angle each frame, and turns the body child along
 * the direction of travel. A running clock decides when a dash begins and ends, which speeds up
 * the angle and switches the trail's look. The path and the body must be set before the component
 * starts, since the trail and sprite are looked up only then.
 */
#include "scenes/demo/DemoSwimmer.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"

namespace rb {

void DemoSwimmer::OnStart() {
  if (!body) return;
  trail_ = body->gameObject()->GetComponent<ParticleSystem>();
  sprite_ = body->gameObject()->GetComponentInChildren<SpriteRenderer>();
  SetDash(false);
}

void DemoSwimmer::SetDash(bool on) {
  dashing_ = on;
  if (!trail_) return;
  // The dash is only a different trail: denser, brighter, glowing.
  trail_->rate = on ? 28.0f : 7.0f;
  trail_->startColor = on ? Color{0.75f, 1.0f, 0.95f, 0.9f} : Color{1, 1, 1, 0.55f};
  trail_->additive = on;
}

void DemoSwimmer::OnUpdate() {
  float dt = Time::deltaTime();
  clock_ += dt;
  if (path.dashEvery > 0) {
    // With dashEvery 3 and dashSeconds 1.2, the cycle lasts 4.2 seconds and the dash fills its
    // last 1.2.
    float cycle = std::fmod(clock_, path.dashEvery + path.dashSeconds);
    bool dash = cycle >= path.dashEvery;
    if (dash != dashing_) SetDash(dash);
  }
  path.angle += path.angularSpeed * (dashing_ ? 2.2f : 1.0f) * dt;
  Vec2 offset{std::cos(path.angle) * path.radius, std::sin(path.angle) * path.radius};
  transform().SetPosition(path.centre + offset);
  if (!body) return;
  // Heading is the circle's tangent; a fish going left is mirrored, not upside down.
  float heading = path.angle * kRad2Deg + (path.angularSpeed >= 0 ? 90.0f : -90.0f);
  body->SetLocalRotation(heading);
  if (sprite_) sprite_->flipY = std::cos(heading * kDeg2Rad) < 0;
}

}  // namespace rb
