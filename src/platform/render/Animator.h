#pragma once
// A small animation controller: named bool parameters select periodic motion tracks that
// wiggle the object's local rotation and scale (a fish's swim). The component's enabled flag
// is the animator's running flag.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace rb {

/// One periodic motion: while its bool parameter is true it adds
/// `amplitude * sin(2π (t / period + phase))` to the object's local rotation and scale.
struct AnimatorTrack {
  std::string parameter;          ///< bool parameter that switches the track on
  float period = 0.5f;            ///< seconds per cycle
  float phase = 0.0f;             ///< 0..1 of a cycle
  float rotationAmplitude = 0.0f; ///< degrees
  Vec2 scaleAmplitude{0, 0};      ///< fraction of the object's scale, per axis (x: +, y: - squashes)
  float blendSeconds = 0.15f;     ///< fade in and out, so switching never snaps the pose
};

class Animator : public Component {
 public:
  /// The swim wiggle of a fish body, under the bool parameter "swim".
  static AnimatorTrack SwimTrack();

  /// Playback speed factor (game time × speed).
  float speed = 1.0f;

  void AddTrack(AnimatorTrack track);
  const std::vector<AnimatorTrack>& tracks() const { return tracks_; }
  /// Sets a bool parameter (created on first use).
  void SetBool(std::string_view name, bool value);
  /// A bool parameter; false for one never set.
  bool GetBool(std::string_view name) const;
  /// The running flag: the component's enabled flag. A stopped animator takes its motion off
  /// the object and holds no pose.
  bool running() const { return enabled(); }
  void SetRunning(bool run) { SetEnabled(run); }

  void OnUpdate() override;
  void OnDisable() override;

 private:
  void Apply(float rotation, Vec2 scale);

  std::vector<AnimatorTrack> tracks_;
  std::vector<float> weights_;  // per track, 0..1
  std::vector<std::pair<std::string, bool>> bools_;
  double time_ = 0;
  // What this animator added last frame; taken off before adding the new offset, so other code
  // may still set the rotation or scale of the same object.
  float appliedRotation_ = 0;
  Vec2 appliedScale_{0, 0};
  float writtenRotation_ = 0;
  Vec2 writtenScale_{1, 1};
};

}  // namespace rb
