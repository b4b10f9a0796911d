#pragma once
// The end of a match: the revive offer's panel and the end-of-match panel that freezes the
// arena, shows the statistics and books the coins earned.
#include "platform/core/Engine.h"

namespace rb {

class Text;

/// On the revive offer: when the offer is hidden without a revive, the match ends.
class RevivePanel : public Behaviour {
 public:
  void OnDisable() override;
};

class GameOverPanel : public Behaviour {
 public:
  Ref<Text> levelTxt, enemyTxt, timeTxt, rankTxt, eatenTxt;
  Ref<GameObject> victoryTxt;

  void OnEnable() override;

  /// Coins of a match: time spent x 10 plus the level part and the kill part, each capped at 2000.
  static int CoinsEarned(float timeSpent, float level, int enemyAteNum);
};

}  // namespace rb
