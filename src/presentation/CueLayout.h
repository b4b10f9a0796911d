#pragma once
// Keeps the arena's cues readable when many fish are about: at most `kPerEdge` arrows on each
// edge of the view (dangers first, then the nearest), none drawn over a HUD widget, over a fish
// in view or over another arrow, and name tags that would overlap stacked above each other, or faded where
// stacking cannot clear them.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/Engine.h"

namespace rb {

class Camera;
class CharacterInfo;
class PlayerStat;
class Indicator;
class RectTransform;
class UiImage;

class CueLayout : public Behaviour {
 public:
  static constexpr int kPerEdge = 4;
  /// How many tag heights a tag may climb to clear the tags above it.
  static constexpr int kMaxStack = 3;
  static constexpr float kFadedAlpha = 0.35f;

  enum class Edge { Left, Right, Bottom, Top };

  // Scene values.
  /// The HUD's widgets; arrows keep off those that are shown.
  std::vector<Ref<RectTransform>> hudWidgets;

  /// The edge of the view nearest to where a fish at viewport point `vp` lies beyond it.
  static Edge EdgeOf(Vec2 vp) {
    const float dx = vp.x > 1 ? vp.x - 1 : (vp.x < 0 ? -vp.x : 0);
    const float dy = vp.y > 1 ? vp.y - 1 : (vp.y < 0 ? -vp.y : 0);
    if (dx >= dy) return vp.x > 0.5f ? Edge::Right : Edge::Left;
    return vp.y > 0.5f ? Edge::Top : Edge::Bottom;
  }
  /// A fish's rough box on screen: window pixels, top-left corner, from its root.
  static Rect FishScreenRect(const Camera& cam, const GameObject& fish);
  /// An arrow's box on screen as last laid out (unturned), or a tag's labels' box, window
  /// pixels, top-left corner.
  static Rect ArrowScreenRect(const Camera& cam, const UiImage& arrow);
  static Rect TagScreenRect(const Camera& cam, const CharacterInfo& tag);
  static bool Overlap(const Rect& a, const Rect& b);
  /// Where an arrow is drawn, window pixels, top-left corner: its panel's pinned place, with the
  /// picture moved in (its offset set) so an arrow grown to stay readable keeps on screen.
  static Rect KeepOnScreen(const Camera& cam, UiImage& arrow);

  void OnCreate() override;
  /// After the late hooks, so the camera has followed the player: steps every live indicator
  /// (a fish far from the view costs one read of its position), then lays out arrows and tags.
  void OnAfterLateUpdate() override;

 private:
  /// A fish away as its edge's heap holds it: one word whose order is the drawing order
  /// (dangers, then the nearest), so the heap over thousands of them moves words, not records.
  /// Top bit clear for a danger, then the distance's bits (a distance is never negative, so
  /// its bits order as it does), then the roster slot (which settles exact ties).
  using AwayKey = uint64_t;
  static AwayKey KeyOf(bool danger, float distance, uint32_t slot);
  static uint32_t SlotOf(AwayKey k) { return uint32_t(k); }
  struct Tag {
    CharacterInfo* info;
    Rect box;
    int rank;  // 0: the player's own, 1: dangers, 2: the rest
    float distance;
  };
  /// Brings every tag's cue up to the player's level and the palette when either changed.
  void FollowPlayer(const PlayerStat& player);
  void LayOutArrows(const Camera& cam);
  void LayOutTags(const Camera& cam, Vec2 player);
  bool OverHudOrFish(const Rect& box) const;
  /// Whether the arrow of the fish at `slot` is sure to cover a HUD widget, a fish in view or a drawn arrow,
  /// told from where its fish is alone, without pinning it.
  bool SurelyCovers(const Camera& cam, uint32_t slot) const;

  // Reused every frame, so the layout allocates nothing once the arena is populated.
  std::array<std::vector<AwayKey>, 4> away_;  // per edge, in edge order
  std::vector<Vec2> viewport_;                // per roster slot: where an away fish lies, viewport
  std::vector<uint32_t> inView_;  // roster slots of the fish in view
  std::vector<uint8_t> chosen_;   // per roster slot: the arrow is drawn this frame
  std::vector<Tag> tags_;
  std::vector<Rect> blockers_;  // HUD widgets and fish in view, this frame
  std::vector<Rect> placed_;
  // What the tags' cues were last brought up to.
  Ref<PlayerStat> cuedPlayer_;
  float cuedLevel_ = 0;
  bool cuedColourSafe_ = false;
};

}  // namespace rb
