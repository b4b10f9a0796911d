#pragma once
// A bot's name tag and its off-screen arrow. On screen the tag shows the bot's name and level
// above it; off screen the tag turns into an arrow pinned to the edge of the view in the bot's
// direction. Both are green while the player can eat the bot and red while it is bigger (or the
// colour-safe pair), and they change shape too: a danger's arrow is a heavy notched head and its
// level carries a jaw badge.
//
// The tag has no per-frame hook of its own: the cue layout steps the tags every frame, reading
// only the roster below for a fish far from the view, and a tag's cue changes when a level
// does (its fish's, told by the stats, or the player's, which the layout watches).
#include <cstdint>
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
class Indicator;

/// The live indicators side by side with what the cue layout reads of every one each frame,
/// so a frame reads one transform of a fish far from the view and nothing else of it.
struct IndicatorRoster {
  enum Flag : uint8_t { kStarted = 1, kVisible = 2, kDanger = 4, kDrawn = 8 };
  std::vector<Indicator*> indicators;
  std::vector<const Transform*> roots;  ///< the fish's root, none when the tag has no parent
  std::vector<float> levels;            ///< the fish's level, as its stats last told
  std::vector<uint8_t> flags;
  /// The arrow's world size before it grows to stay readable, and its least height in window
  /// pixels: with these the layout knows where an arrow would land before it pins the arrow.
  /// A zero height: not known (the layout pins and measures that arrow).
  struct ArrowShape {
    float w = 0, h = 0, minPixels = 0;
    const Camera* camera = nullptr;  ///< the camera whose zoom the arrow follows
  };
  std::vector<ArrowShape> shapes;
  size_t size() const { return indicators.size(); }
};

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
  /// Whether the bot can eat the player, as of the last level change of either.
  bool danger() const { return danger_; }
  /// The fish's root object.
  GameObject* fish() const { return target.Get(); }
  CharacterInfo* info() const;
  /// Indicators that are enabled now (the cue layout steps them), in no particular order.
  static const std::vector<Indicator*>& Live() { return roster_.indicators; }
  static const IndicatorRoster& Roster() { return roster_; }

  // For the cue layout, which steps the tags and decides which arrows are drawn.
  /// Whether the arrow is drawn. Its panel follows the edge only while it is (the layout pins
  /// it); a hidden arrow's tag has nothing to draw, so its canvas rests too. Drawn until told.
  bool arrowDrawn() const { return arrowDrawn_; }
  void SetArrowDrawn(bool drawn);
  /// Brings the panel to the edge of the view toward the fish now.
  void PinToEdge();
  /// The cue for `danger`: colours and arrow shape (written only when they change, or always
  /// with `force`), and the jaw badge.
  void ShowCue(bool danger, bool force = false);
  /// The per-frame step of a tag in view: the badge beside the level's digits.
  void StepInView() { ShowDanger(); }
  /// Told by the fish's tag whenever the fish's level is set.
  void OnLevelChanged(float level);

  void OnStart() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void ApplyScale();
  void ShowDanger();
  void RestCanvas();
  IndicatorRoster::ArrowShape Shape() const;
  void SetFlag(uint8_t flag, bool on) {
    if (slot_ < 0) return;
    uint8_t& f = roster_.flags[size_t(slot_)];
    f = on ? uint8_t(f | flag) : uint8_t(f & ~flag);
  }
  static inline IndicatorRoster roster_;
  int32_t slot_ = -1;  // this indicator's place in the roster while live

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
  bool arrowDrawn_ = true;
  Ref<Canvas> canvas_;  // the tag's own
  // What the labels and the arrow were last given, so an unchanged cue writes nothing.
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
