#pragma once
// The player fish's stats with the tally of one match: food, gems and fish eaten, who ate the
// player, and the multi-kill streak.
#include "fish/Stats.h"

namespace rb {

class Text;

class PlayerStat : public Stats {
 public:
  int foodAteNum = 0;
  int enemyAteNum = 0;
  int gemsAteNum = 0;
  Ref<Text> enemyAteText;
  int enemyAteCounter = 0;
  Ref<Stats> lastEnemy;
  Ref<GameObject> increasetimevfx;

  /// One more fish eaten in the current streak.
  void EnemyAteCounter();

  void OnDisable() override;

 private:
  static constexpr double kStreakSeconds = 3;
  Routine ResetCounter();
  void EndStreak();
  void HideNotices();
  RoutineHandle resetCounter_;   // the pending end of the streak, none when there is none
  int64_t streakEndTicks_ = 0;  // game time at which it ends
};

}  // namespace rb
