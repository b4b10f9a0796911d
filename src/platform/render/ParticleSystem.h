#pragma once
// Small sprite particles (bubbles behind a fish): emitted from the object while playing,
// simulated in world space so a moving object leaves a trail behind it. A system too far from
// the main camera for anything it makes to be seen keeps only its emission count and random
// stream going, so a crowded arena pays for the trails near the view alone.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Image.h"
#include "platform/render/Renderer.h"

namespace rb {

class ParticleSystem : public Renderer {
  // First, in the bytes the update walk always has by the time it calls Prefetch(): what tells
  // whether an update has anything to do, and where the parent's transform is (its world
  // matrix gives the origin), as an offset from this object: 4 bytes fit here where a pointer
  // does not. 0 when it is too far; only ever a prefetch address.
  bool playing_ = false;
  bool alive_ = false;  // particles_ is not empty (kept by SyncListed)

 public:
  /// The emission switch: a playing system with this off only ages the particles it has.
  bool emitting = true;

 private:
  int32_t parentOffset_ = 0;

 public:
  // Then what an update of a system with nothing in reach of the view reads, together.
  /// Particles per second of game time while emitting (halved at quality level 1).
  float rate = 10.0f;
  /// Seconds a particle lives.
  float lifetime = 1.0f;
  /// Edge length at birth, world units, and the factor it reaches at the end of life.
  float startSize = 0.2f;
  float endSizeFactor = 1.0f;
  /// Birth velocity in the object's local axes (it turns with the object), world units/s.
  Vec2 velocity{0, 0};
  /// A random extra velocity in any direction, up to this speed (world units/s).
  float spread = 0.0f;
  /// World-space upward speed added at birth (bubbles rise), world units/s.
  float rise = 0.0f;
  /// Where particles are born, in the object's local space.
  Vec2 emitOffset{0, 0};
  /// Radius of the disc around the birth point that particles scatter over, world units.
  float emitRadius = 0.0f;
  /// Oldest particles are dropped beyond this many.
  int maxParticles = 256;

 private:
  float accumulator_ = 0;
  uint32_t rng_ = 0;
  Vec2 lastOrigin_;
  float bornSpeed_ = 0;  // the fastest live particle's speed (0 with none)
  bool hasLastOrigin_ = false;
  bool listed_ = true;  // what the render system was last told: there are particles to ask about

 public:
  // The rest is read only with particles alive or being born.
  bool additive = false;
  /// Starts playing when first enabled.
  bool playOnEnable = true;
  /// Seed of this system's own random draws (particles never consume the game's random source,
  /// so a match replays the same whatever the quality level).
  uint32_t seed = 0x9e3779b9u;
  /// Drawn for every particle; none draws solid squares.
  std::shared_ptr<Sprite> sprite;
  Color startColor = Color::White();
  /// Alpha factor at the end of life (linear from 1).
  float endAlpha = 0.0f;

  /// Starts emitting (keeps live particles).
  void Play();
  /// Stops emitting; live particles finish their lives.
  void Stop();
  /// Removes every live particle at once.
  void Clear();
  /// Between Play() and Stop().
  bool isPlaying() const { return playing_; }
  /// Live particles (none are kept while the system is out of reach of the view).
  int particleCount() const { return int(particles_.size()); }
  /// Time the camera's view is assumed to move by at most its longer side, in game seconds:
  /// the margin beyond which births and live particles can never come into view.
  static constexpr float kViewCrossingSeconds = 1.0f;

  void OnEnable() override;
  void OnUpdate() override;
  void Prefetch() const override;
  bool GetWorldBounds(Rect& out) const override;
  void Emit(DrawList& out, const ViewTransform& view) const override;

 private:
  struct Particle {
    Vec2 position;
    Vec2 velocity;
    float age = 0;
  };
  float NextUnit();  // [0, 1)
  void Spawn(Vec2 at, float age);
  /// Whether nothing this frame's work would touch can be seen while it lives; if so, does the
  /// part of the work later frames depend on (emission count, random draws, last origin).
  bool RestOutOfView(float dt, float rateNow);
  /// Keeps alive_ and the render system told whether there is anything to ask bounds of
  /// (`any`: particles_ is not empty).
  void SyncListed(bool any);

  std::vector<Particle> particles_;
  Rect bounds_;
};

}  // namespace rb
