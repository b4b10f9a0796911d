/*
 * Fades each track's weight towards its bool parameter, sums the weighted sine offsets and lays
 * the sum over the local pose. OnUpdate computes the sum, and Apply replaces the previous offset
 * with it. Entries of tracks_ and weights_ match by index, so both must grow together.
 */
#include "platform/render/Animator.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace rb {

AnimatorTrack Animator::SwimTrack() {
  AnimatorTrack t;
  t.parameter = "swim";
  t.period = 0.6f;
  t.rotationAmplitude = 4.0f;
  t.scaleAmplitude = {0.035f, -0.035f};
  return t;
}

void Animator::AddTrack(AnimatorTrack track) {
  tracks_.push_back(std::move(track));
  weights_.push_back(0.0f);
}

void Animator::SetBool(std::string_view name, bool value) {
  for (auto& [key, v] : bools_)
    if (key == name) {
      v = value;
      return;
    }
  bools_.emplace_back(std::string(name), value);
}

bool Animator::GetBool(std::string_view name) const {
  for (const auto& [key, v] : bools_)
    if (key == name) return v;
  return false;
}

void Animator::OnUpdate() {
  float dt = Time::deltaTime() * speed;
  time_ += double(dt);
  float rotation = 0;
  Vec2 scale{0, 0};
  for (size_t i = 0; i < tracks_.size(); ++i) {
    const AnimatorTrack& t = tracks_[i];
    float target = GetBool(t.parameter) ? 1.0f : 0.0f;
    // The absolute value keeps fades running when a negative speed plays the motion backwards.
    // With dt 0.03 and blendSeconds 0.15, a full fade takes about five updates.
    float step = t.blendSeconds > 0 ? std::fabs(dt) / t.blendSeconds : 1.0f;
    float& w = weights_[i];
    w = target > w ? std::min(target, w + step) : std::max(target, w - step);
    if (w <= 0 || t.period <= 0) continue;
    // The cycle is reduced in double before narrowing to float, so precision holds as time_ grows.
    float s = w * std::sin(2 * kPi * float(std::fmod(time_ / double(t.period) + double(t.phase), 1.0)));
    rotation += t.rotationAmplitude * s;
    scale += t.scaleAmplitude * s;
  }
  Apply(rotation, scale);
}

void Animator::OnDisable() {
  Apply(0, {0, 0});
  // Zero weights make tracks fade in afresh after enabling.
  for (float& w : weights_) w = 0;
}

void Animator::Apply(float rotation, Vec2 scale) {
  Transform& tr = transform();
  // When other code set the pose since our last write, its value is the new base.
  float rot = tr.localRotation();
  // If 34 was written with an offset of 4, the base is 30; if other code has since set 50, the
  // base is 50.
  float baseRotation = rot == writtenRotation_ ? rot - appliedRotation_ : rot;
  Vec2 s = tr.localScale();
  Vec2 baseScale = s == writtenScale_ ? Vec2{s.x / (1 + appliedScale_.x), s.y / (1 + appliedScale_.y)} : s;
  if (rotation != appliedRotation_ || rot != writtenRotation_) tr.SetLocalRotation(baseRotation + rotation);
  // Scale offsets multiply, so a fish scaled up by growth keeps its size under the wiggle.
  if (scale != appliedScale_ || s != writtenScale_)
    tr.SetLocalScale({baseScale.x * (1 + scale.x), baseScale.y * (1 + scale.y)});
  appliedRotation_ = rotation;
  appliedScale_ = scale;
  // Read back from the transform, because the next call compares for exact equality with what the
  // getters return.
  writtenRotation_ = tr.localRotation();
  writtenScale_ = tr.localScale();
}

}  // namespace rb
