/*
 * Runs the boss schedule as one endless routine: spawn, wait until the boss is gone, pause,
 * repeat. It ends early, with a logged error, when there is nothing to spawn or no generator.
 */
#include "world/SpawnBoss.h"

#include "platform/core/Log.h"
#include "world/EnemyGenerator.h"

namespace rb {

void SpawnBoss::OnStart() { StartRoutine(BossSpawn()); }

Routine SpawnBoss::BossSpawn() {
  co_await Wait::GameSeconds(firstBossSpawnInterval);
  while (true) {
    if (!currentBoss) {
      if (bosses.empty() || !EnemyGenerator::instance) {
        Log::Error("SpawnBoss: {}; no boss this match",
                   bosses.empty() ? "the scene setting 'bosses' is empty" : "there is no EnemyGenerator");
        co_return;
      }
      if (GameObject* warning = bossComingTxt.Get()) warning->SetActive(true);
      // The upper bound is excluded, so three bosses give 0 to 2; the check above rules out an
      // empty range.
      const Template* pick = bosses[size_t(Engine::Get().random().RangeIntExclusive(0, int(bosses.size())))];
      currentBoss = EnemyGenerator::instance->SpawnBoss(*pick);
    }
    Wait::Until gone([this] { return !currentBoss; });  // named: g++ 12 destroys a temporary one twice
    co_await gone;
    co_await Wait::GameSeconds(bossAliveCheckInterval);
  }
}

}  // namespace rb
