#pragma once
// The game's one seedable random source. With a fixed seed and fixed frame deltas a match
// replays identically.
#include <cstdint>

#include "platform/core/Math.h"

namespace rb {

class Random {
 public:
  explicit Random(uint64_t seed = 0x5eedf15bULL) { Seed(seed); }
  void Seed(uint64_t seed);
  uint32_t NextU32();
  /// Uniform float in [a, b]: both ends can come up.
  float Range(float a, float b);
  /// Uniform integer in [lo, hiInclusive]; returns lo when hiInclusive < lo.
  int RangeInt(int lo, int hiInclusive);
  /// Uniform integer in [lo, hiExclusive); returns lo when the range is empty.
  int RangeIntExclusive(int lo, int hiExclusive) { return hiExclusive <= lo ? lo : RangeInt(lo, hiExclusive - 1); }
  /// Uniform in [0, 1].
  float Value() { return Range(0.0f, 1.0f); }
  /// A uniform point inside the unit circle.
  Vec2 InsideUnitCircle();

  /// The current engine's random source (a process-wide one when no engine runs).
  static Random& Shared();

 private:
  uint32_t s_[4];
};

}  // namespace rb
