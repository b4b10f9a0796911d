#pragma once
// "Replay" on the end panel: the arena tape's last seconds played again at half speed, drawn by
// the game's own renderer over the frozen arena, the fish that ate the player ringed and its
// level shown; then the panel comes back as it was. Sits on the end panel's content, so it is
// offered each time the panel shows.
#include <memory>
#include <vector>

#include "platform/core/Engine.h"

namespace rb {

class ArenaTape;
class Button;
class SpriteRenderer;
class Text;
struct Sprite;

class ReplayView : public Behaviour {
 public:
  static constexpr float kSpeed = 0.5f;
  static constexpr int kOrder = 200;  ///< above every sprite and tag of the arena
  /// The eater's level is drawn this many window pixels tall whatever the zoom.
  static constexpr float kLevelPixels = 22;

  // Scene values.
  Ref<ArenaTape> tape;
  /// The end panel and the HUD: their CanvasGroups hide them while the replay runs (no hooks
  /// run, so nothing is booked again when they come back).
  std::vector<Ref<GameObject>> hideDuring;
  Ref<GameObject> replayBtn;
  /// Shown during the replay: a caption bar with a Back button.
  Ref<GameObject> overlay;
  Ref<Text> captionTxt;
  /// The water drawn behind the replay, and the ring around the eater and the player.
  std::shared_ptr<Sprite> backdrop, ring;

  /// Whether the last death can be shown: the player was eaten by a fish the tape holds.
  bool HasClip() const;
  void Play();
  void Stop();
  bool playing() const { return playing_; }
  /// Seconds of the clip (game time as recorded); the replay lasts this divided by kSpeed.
  double ClipSeconds() const;
  /// The clip time being shown, seconds from its first frame.
  double clipTime() const { return TicksToSeconds(clipTicks_); }

  /// One drawn fish of the replay, for tests and the view itself.
  struct Ghost {
    Ref<GameObject> root;
    Ref<SpriteRenderer> look;
    Ref<GameObject> mark;
    uint64_t id = 0;
  };
  const std::vector<Ghost>& ghosts() const { return ghosts_; }
  /// The eater's level label (shown above its ghost).
  Text* eaterLevel() const { return eaterLevel_.Get(); }
  uint64_t eaterId() const { return eaterId_; }
  /// Where a recorded world point is drawn during the replay: the recorded view is mapped
  /// onto the view of the frozen camera.
  Vec2 ToScreenWorld(Vec2 recorded, Vec2 recordedCamera, float recordedSize) const;

  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;

 private:
  void BuildPool();
  void ShowAt(int64_t clipTicks);
  void SetHiddenVisible(bool visible);

  std::vector<Ghost> ghosts_;
  Ref<GameObject> backdropObj_;
  Ref<Text> eaterLevel_;
  Ref<GameObject> eaterTag_;
  Vec2 camera_{0, 0};
  float cameraSize_ = 1;
  uint64_t eaterId_ = 0;
  int64_t clipTicks_ = 0;
  bool playing_ = false;
};

}  // namespace rb
