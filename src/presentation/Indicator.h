#pragma once
// A bot's name tag and its off-screen arrow. On screen the tag shows the bot's name and level
// above it; off screen the tag turns into an arrow pinned to the edge of the view in the bot's
// direction. Both are green while the player can eat the bot and red while it is bigger.
#include "platform/core/Engine.h"

namespace rb {

class Camera;
class CharacterInfo;
class EnemyStat;
class TagScale;

/// On the tag's panel object, a child of the fish's root.
class Indicator : public Behaviour {
 public:
  static constexpr Color kEdible{0, 1, 0, 1};
  static constexpr Color kBigger{1, 0, 0, 1};
  /// Viewport share the arrow keeps from an edge the bot lies beyond.
  static constexpr float kEdgeInset = 0.02f;

  /// Switches the panel between its on-screen state (labels shown, arrow hidden, animator
  /// running) and its off-screen state. Called by the body's IndicatorOff when the fish's
  /// graphic enters or leaves the view; a call before start is kept and applied at start.
  void OnVisibleWork(bool isVisible);
  /// Whether the fish's graphic was last reported in view.
  bool visible() const { return isVisible; }

  void OnStart() override;
  void OnLateUpdate() override;

 private:
  void ApplyScale();
  void PinToEdge();

  Ref<Camera> MinimapCam;
  Ref<GameObject> target;  // the fish's root
  Ref<CharacterInfo> characterInfo;
  Ref<EnemyStat> enemyStat;
  Vec2 defaultPose{0, 0};
  Vec2 orgScale{1, 1};
  bool isVisible = false;
  Ref<TagScale> tagScale;  // the readable-tag scaling, which applies on screen only
  bool started = false;
};

/// Hides an indicator object among its own children while its own object is in view, and
/// shows it while out of view. Needs a renderer on its object to be told.
class VisibilitySwitch : public Behaviour {
 public:
  void OnStart() override;
  void OnBecameVisible() override;
  void OnBecameInvisible() override;

 private:
  Ref<GameObject> indicator;
};

}  // namespace rb
