#include "fish/PlayerStat.h"

#include "match/GameManager.h"

namespace rb {

void PlayerStat::EnemyAteCounter() {
  // Contacts come before routines in a frame: a kill in the frame where the streak's 3 s run
  // out would otherwise still count toward it.
  if (resetCounter_ && Engine::Get().clock().gameTicks >= streakEndTicks_) EndStreak();
  ++enemyAteCounter;
  // The streak always ends 3 s after the latest kill.
  StopRoutine(resetCounter_);
  streakEndTicks_ = Engine::Get().clock().gameTicks + SecondsToTicks(kStreakSeconds);
  resetCounter_ = StartRoutine(ResetCounter());
  if (enemyAteCounter < 2) return;
  HideNotices();
  GameManager* gm = GameManager::instance.Get();
  GameObject* notices = gm ? gm->multiKillNotifications.Get() : nullptr;
  if (notices && enemyAteCounter - 2 < notices->transform().childCount())
    notices->transform().GetChild(enemyAteCounter - 2)->gameObject()->SetActive(true);
}

Routine PlayerStat::ResetCounter() {
  co_await Wait::GameSeconds(kStreakSeconds);
  resetCounter_ = {};
  EndStreak();
}

void PlayerStat::EndStreak() {
  enemyAteCounter = 0;
  HideNotices();
}

void PlayerStat::OnDisable() {
  // Hiding stopped the pending reset: the streak stays as it is until the next kill.
  if (!gameObject()->activeInHierarchy()) resetCounter_ = {};
}

void PlayerStat::HideNotices() {
  GameManager* gm = GameManager::instance.Get();
  if (!gm || !gm->multiKillNotifications) return;
  for (Transform* child : gm->multiKillNotifications->transform().children()) child->gameObject()->SetActive(false);
}

}  // namespace rb
