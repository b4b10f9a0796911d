#pragma once
// The match clock on the HUD: counts a timed match down to zero and ends it, or counts an
// endless match up; an eaten boss adds 20 seconds.
#include <string>

#include "platform/core/Engine.h"

namespace rb {

class Text;

class TimerIO : public Behaviour {
 public:
  Ref<Text> timerTxt;
  float timerValue = 0;
  float startingValue = 90;
  bool isEndless = false;

  /// Endless: the elapsed time; timed: the time used so far.
  float GetTimeSpent() const { return isEndless ? timerValue : startingValue - timerValue; }
  /// Whether the clock has started counting (its object was shown in this play scene).
  bool HasStarted() const { return started_; }
  /// "mm:ss" with at least two digits each (three-digit minutes from 100); a negative time or
  /// one that is no number reads 00:00.
  static std::string ReturnTime(float currentTime);

  void OnStart() override;
  void OnUpdate() override;

 private:
  void Show(float t);
  bool started_ = false;
};

/// Raises the bots' difficulty one step every interval of an endless match, up to VeryHard.
class DifficultyIncreaseWithTime : public Behaviour {
 public:
  int difficultyTimeInterval = 45;
  float timerValue = 0;

  void OnStart() override;
  void OnUpdate() override;
};

}  // namespace rb
