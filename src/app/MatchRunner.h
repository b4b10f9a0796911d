#pragma once
// One whole match run headless and as fast as the machine allows: a fresh install boots, the
// player presses Play, a per-frame input source steers through the same input state a
// person's keys write, and the run ends when the end-of-match panel shows. Read-only
// observers measure how the match played.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace rb {

class Engine;
class Input;

/// Writes one frame's input, as a person's keys would, before the frame runs.
class FrameInput {
 public:
  virtual ~FrameInput() = default;
  /// `frame` counts from 0 at the first frame after Play.
  virtual void Apply(Engine& engine, Input& input, int64_t frame) = 0;
};

struct MatchSetup {
  uint64_t seed = 1;
  /// Poses as a device with this much memory (2,200 MB and more: a high device).
  int64_t memoryMB = 4096;
  bool endless = false;
  /// An endless match that is still running after this many minutes of play is stopped there.
  double endlessMinutes = 10;
  /// Called every `drawEvery` frames (0: never), e.g. to draw the frame offscreen.
  std::function<void(Engine&)> draw;
  int drawEvery = 0;
};

/// What one match gave. Seconds count game time from the start of the match proper (the
/// clock's first frame); none when the event never happened.
struct MatchResult {
  uint64_t seed = 0;
  bool endless = false;
  bool reachedEnd = false;  ///< the end-of-match panel showed (else a cap stopped the run)
  double seconds = 0;       ///< match-proper seconds played until the end (or the cap)
  float finalLevel = 0;
  int rank = 0;  ///< 1: the highest level of every fish registered for the ranking
  int fishCount = 0;
  int kills = 0;
  bool died = false;
  std::string eatenBy;
  std::optional<double> diedAt;
  std::optional<double> playerAtCap, medianBotAtCap;
  int foodStart = 0;                ///< pickups laid
  std::vector<int> foodAt;          ///< live pickups at 0, 30, 60, 90 s (and every 60 s after)
  std::vector<double> foodAtTimes;  ///< the seconds of those samples
  int foodLowest = 0;               ///< the fewest live pickups seen (sampled every second)
  std::optional<double> queueFullAt;
  int botTargets = 0, botTargetsNearest = 0;
  int biggerMeetings = 0;
  double aliveMinutes = 0;  ///< match-proper minutes the player was alive
  bool bossSeen = false, bossEaten = false, bossAtePlayer = false;
  int leapsFromEating = 0, leapsOther = 0;  ///< level x3 within one second, by cause
  float playerCruise = 0, playerBoost = 0, botHuntMin = 0, botHuntMax = 0;
};

/// Runs matches one at a time; every match gets a fresh engine, store and device.
class MatchRunner {
 public:
  /// A fish closer than this to the player counts as met (world units).
  static constexpr float kMeetRadius = 5.0f;
  /// Frames per second of the run.
  static constexpr int kFps = 60;

  MatchResult Run(const MatchSetup& setup, FrameInput& input);
};

}  // namespace rb
