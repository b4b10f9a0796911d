#pragma once
// The two clocks: game time (follows the time scale) and real time (does not). Kept in integer
// microseconds so repeated short waits end on the frame they should.
#include <cstdint>

namespace rb {

constexpr int64_t kTicksPerSecond = 1'000'000;
inline int64_t SecondsToTicks(double s) { return int64_t(s * double(kTicksPerSecond) + (s >= 0 ? 0.5 : -0.5)); }
inline double TicksToSeconds(int64_t t) { return double(t) / double(kTicksPerSecond); }

struct Clock {
  static constexpr int64_t kPhysicsStepTicks = 20'000;  // 50 Hz of game time
  static constexpr double kMaxFrameDelta = 0.25;          // a stall is not allowed to explode the game

  int64_t gameTicks = 0;
  int64_t realTicks = 0;
  int64_t physicsTicks = 0;       // game time at the last physics step
  int64_t physicsAccumulator = 0;
  int64_t frameGameDelta = 0;
  int64_t frameRealDelta = 0;
  float timeScale = 1.0f;
  uint64_t frameCount = 0;
  bool inPhysicsStep = false;
};

/// Read-only view of the current engine's clock for game code.
class Time {
 public:
  /// Game seconds of this frame (the fixed step inside a physics step); 0 while the scale is 0.
  static float deltaTime();
  static float unscaledDeltaTime();
  static float fixedDeltaTime() { return float(Clock::kPhysicsStepTicks) / kTicksPerSecond; }
  static double time();          ///< game seconds since start
  static double realtimeSinceStartup();
  static float timeScale();
  static void SetTimeScale(float scale);
  static uint64_t frameCount();
};

}  // namespace rb
