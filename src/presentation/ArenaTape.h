#pragma once
// The last five seconds of the arena around the player, kept so the end panel can show what ate
// the player. A fixed ring of snapshots taken at every physics step (50 a second of game time,
// exactly 20 ms apart): each holds the
// view and every fish near it (where, which way, how big, what level, which body). It only
// reads the arena, never writes it, and allocates nothing once made but when the generator's
// list of fish outgrows the tape's index of it.
#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"

namespace rb {

class Collider2D;
class Stats;
struct Sprite;

class ArenaTape : public Behaviour {
 public:
  static constexpr int kFrames = 250;                 // 5 s
  static constexpr int64_t kSampleTicks = 20'000;     // 50 Hz of game time
  static constexpr int kMaxFish = 48;
  /// Fish this share of the view's size beyond its edges are kept too, so none pops in.
  static constexpr float kViewMargin = 0.25f;
  static constexpr int kMaxBodies = 32;
  /// Colliders a near-the-view query takes; more than this and the tape reads every fish.
  static constexpr int kQueryCapacity = 256;

  // Scene values.
  /// Layers of the fish bodies' colliders: the fish near the view are found through the
  /// physics grid instead of reading every fish of the arena (0: read them all).
  uint32_t fishLayers = 0;

  struct Fish {
    uint64_t id = 0;  ///< the fish's root object (packed handle)
    Vec2 position{0, 0};
    float heading = 0;  ///< the body's rotation, degrees
    bool flipped = false;
    bool player = false;
    float scale = 1;
    float level = 0;
    int16_t body = -1;  ///< index into BodySprite
  };
  struct Frame {
    int64_t gameTicks = 0;
    Vec2 camera{0, 0};
    float cameraSize = 1;
    int count = 0;
    std::array<Fish, kMaxFish> fish{};
  };

  /// The tape of the play scene, set at creation.
  static inline Ref<ArenaTape> instance;

  /// Frames held, oldest first.
  int size() const { return count_; }
  const Frame& At(int i) const { return ring_[size_t((head_ + kFrames - count_ + i) % kFrames)]; }
  /// The sprite of a recorded body index; none for an unknown index.
  std::shared_ptr<Sprite> BodySprite(int index) const;
  /// Whether the fish with root id `id` shows in the newest frame.
  bool InLastFrame(uint64_t id) const;
  void Clear();

  void OnCreate() override;
  void OnDestroy() override;
  void OnPhysicsStep() override;

 private:
  void Record();
  /// The fish near `near` in the order the generator registered them, or false when the
  /// physics grid cannot tell (no layers given, or too many colliders about).
  bool NearFish(const Rect& near, const std::vector<Ref<Stats>>& characters);
  int16_t BodyIndex(const std::shared_ptr<Sprite>& sprite);

  std::vector<Frame> ring_;
  int head_ = 0, count_ = 0;
  bool playerWasShown_ = false;
  std::vector<std::shared_ptr<Sprite>> bodies_;
  // Where each registered fish stands in the generator's list (packed handle, index), sorted by
  // handle; made again whenever the list grows.
  std::vector<std::pair<uint64_t, uint32_t>> order_;
  size_t orderOf_ = 0;  // the list's size when `order_` was made
  std::vector<Collider2D*> hits_;
  std::vector<std::pair<uint32_t, Stats*>> near_;
};

}  // namespace rb
