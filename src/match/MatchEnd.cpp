#include "match/MatchEnd.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cmath>
#include <string>

#include "common/Keys.h"
#include "common/Prefs.h"
#include "common/SceneRefs.h"
#include "common/StoredCounter.h"
#include "fish/PlayerStat.h"
#include "match/GameManager.h"
#include "match/TimerIO.h"
#include "platform/ui/Text.h"

namespace rb {

void RevivePanel::OnDisable() {
  GameManager* gm = GameManager::instance.Get();
  // A scene being torn down hides everything: only a live match reacts.
  if (!gm || !gm->isActiveAndEnabled()) return;
  // The offer hidden on the way to the end panel: the match is already over.
  if (GameObject* end = gm->levelCompletePanel.Get(); end && end->activeSelf()) return;
  if (!gm->revived && !gm->reviveUsed) {
    gm->Complete();
  } else if (gm->revived && Prefs().GetInt(Keys::EndlessLevel) == 1) {
    gm->revived = false;
  }
}

int GameOverPanel::CoinsEarned(float timeSpent, float level, int enemyAteNum) {
  float levelPart = level * 0.1f;
  levelPart = levelPart > 0 ? std::min(levelPart, 2000.0f) : 0.0f;  // a level that is no number adds 0
  // Widened first: a huge kill count stays at the cap instead of overflowing.
  int killPart = int(std::clamp(int64_t(enemyAteNum) * 20, int64_t(0), int64_t(2000)));
  float coins = timeSpent * 10.0f + (levelPart + float(killPart));
  // Boss seconds added before a match began can make the time spent negative; a match never
  // takes coins away. The cast stays inside an int.
  if (!(coins > 0)) return 0;
  if (coins >= 2147483648.0f) return INT_MAX;
  return int(std::trunc(coins));
}

void GameOverPanel::OnEnable() {
  Time::SetTimeScale(0);
  GameManager* gm = GameManager::instance.Get();
  PlayerStat* player = GameManager::playerStats.Get();
  TimerIO* clock = gm ? gm->IOTimer.Get() : nullptr;
  const float level = player ? player->Level() : 0;
  const int eaten = player ? player->enemyAteNum : 0;
  SetText(levelTxt, Stats::WholeLevelText(level));
  SetText(enemyTxt, std::to_string(eaten));
  const float timeSpent = gm ? gm->TimeSpent() : (clock ? clock->GetTimeSpent() : 0);
  SetText(timeTxt, TimerIO::ReturnTime(timeSpent));
  SetText(rankTxt, std::to_string(eaten / 2));
  const int coins = CoinsEarned(timeSpent, level, eaten);
  if (gm) {
    SetText(gm->coinsEarnedTxt, std::to_string(coins));
    gm->coinsEarnedAtComplete = coins;
    const int gems = player ? player->gemsAteNum : 0;
    SetText(gm->gemsEarnedTxt, std::to_string(gems));
    gm->gemsEarnedAtComplete = gems;
  }
  KeyValueStore& prefs = Prefs();
  AddToStored(prefs, Keys::EnemiesKilled, eaten);
  if (gm) gm->SetCoins(coins);
  if (player) {
    player->foodAteNum = 0;
    player->enemyAteNum = 0;
  }
  prefs.SetInt(Keys::EndlessLevel, 0);
  const bool wasEaten = gm ? !gm->survived : (clock && clock->timerValue > 0);
  if (wasEaten) {
    if (Text* eatenLabel = eatenTxt.Get()) {
      eatenLabel->gameObject()->SetActive(true);
      if (player)
        if (Stats* eater = player->lastEnemy.Get()) eatenLabel->text = eater->playerName + " ATE YOU!";
    }
  } else if (victoryTxt) {
    victoryTxt->SetActive(true);
  }
}

}  // namespace rb
