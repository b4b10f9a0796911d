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

 private:
  Routine ResetCounter();
  void HideNotices();
  RoutineHandle resetCounter_;
};

}  // namespace rb
