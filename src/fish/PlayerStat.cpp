#include "fish/PlayerStat.h"

#include "match/GameManager.h"

namespace rb {

void PlayerStat::EnemyAteCounter() {
  ++enemyAteCounter;
  // The streak always ends 3 s after the latest kill.
  StopRoutine(resetCounter_);
  resetCounter_ = StartRoutine(ResetCounter());
  if (enemyAteCounter < 2) return;
  HideNotices();
  GameManager* gm = GameManager::instance.Get();
  GameObject* notices = gm ? gm->multiKillNotifications.Get() : nullptr;
  if (notices && enemyAteCounter - 2 < notices->transform().childCount())
    notices->transform().GetChild(enemyAteCounter - 2)->gameObject()->SetActive(true);
}

Routine PlayerStat::ResetCounter() {
  co_await Wait::GameSeconds(3);
  enemyAteCounter = 0;
  HideNotices();
}

void PlayerStat::HideNotices() {
  GameManager* gm = GameManager::instance.Get();
  if (!gm || !gm->multiKillNotifications) return;
  for (Transform* child : gm->multiKillNotifications->transform().children()) child->gameObject()->SetActive(false);
}

}  // namespace rb
