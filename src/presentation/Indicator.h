#pragma once
// A bot's name tag and its off-screen arrow. On screen the tag shows the bot's name and level
// above it; off screen the tag turns into an arrow pinned to the edge of the view in the bot's
// direction. Both are green while the player can eat the bot and red while it is bigger (or the
// colour-safe pair), and they change shape too: a danger's arrow is a heavy notched head and its
// level carries a jaw badge.
#include <memory>
#include <vector>

#include "platform/core/Engine.h"

namespace rb {

class Camera;
class Canvas;
class CharacterInfo;
class EnemyStat;
class TagScale;
struct Sprite;

/// On the tag's panel object, a child of the fish's root.
class Indicator : public Behaviour {
 public:
  static constexpr Color kEdible{0, 1, 0, 1};
  static constexpr Color kBigger{1, 0, 0, 1};

  // Scene values: the arrow's two shapes (none keeps the scene's picture), and the least size
  // in window pixels the arrow keeps when the camera zooms far out (0: none).
  std::shared_ptr<Sprite> preyArrow, dangerArrow;
  float minArrowPixels = 0;
  /// Viewport share the arrow keeps from an edge the bot lies beyond.
  static constexpr float kEdgeInset = 0.02f;

  /// Switches the panel between its on-screen state (labels shown, arrow hidden, animator
  /// running) and its off-screen state. Called by the body's IndicatorOff when the fish's
  /// graphic enters or leaves the view; a call before start is kept and applied at start.
  void OnVisibleWork(bool isVisible);
  /// Whether the fish's graphic was last reported in view.
  bool visible() const { return isVisible; }
  /// Whether the bot could eat the player at the last per-frame step.
  bool danger() const { return danger_; }
  /// The fish's root object.
  GameObject* fish() const { return target.Get(); }
  CharacterInfo* info() const;
  /// Indicators that are enabled now (their per-frame step runs), in no particular order.
  static const std::vector<Indicator*>& Live() { return live_; }

  // For the cue layout, which decides which arrows are drawn when many fish are away.
  /// True when this frame's step found the fish away with an arrow to point at it; then
  /// `fishPosition` is where the step found the fish.
  bool away() const { return away_; }
  Vec2 fishPosition() const { return fishAt_; }
  /// Whether the arrow is drawn. Its panel follows the edge only while it is (the step pins it);
  /// a hidden arrow's tag has nothing to draw, so its canvas rests too. Drawn until told.
  bool arrowDrawn() const { return arrowDrawn_; }
  void SetArrowDrawn(bool drawn);
  /// Brings the panel to the edge of the view toward the fish now (what the step does for a
  /// drawn arrow): for an arrow about to be drawn.
  void PinToEdge();

  void OnStart() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnLateUpdate() override;

 private:
  void ApplyScale();
  void ShowDanger();
  void RestCanvas();
  static inline std::vector<Indicator*> live_;

  Ref<Camera> MinimapCam;
  Ref<GameObject> target;  // the fish's root
  Ref<CharacterInfo> characterInfo;
  Ref<EnemyStat> enemyStat;
  Vec2 defaultPose{0, 0};
  Vec2 orgScale{1, 1};
  bool isVisible = false;
  Ref<TagScale> tagScale;  // the readable-tag scaling, which applies on screen only
  bool started = false;
  bool danger_ = false;
  bool away_ = false;
  bool arrowDrawn_ = true;
  Vec2 fishAt_{0, 0};
  Ref<Canvas> canvas_;  // the tag's own
  // What the step last gave the labels and the arrow, so an unchanged danger writes nothing.
  bool coloured_ = false;
  Color appliedColour_;
  const Sprite* appliedShape_ = nullptr;
  int8_t badgeShown_ = -1;  // -1: not known yet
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
