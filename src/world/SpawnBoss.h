#pragma once
// The boss schedule of a match: the first boss 45 s of game time after the match proper
// begins, then each next one 30 s after its predecessor is gone. Never two at once.
#include <vector>

#include "platform/core/Engine.h"

namespace rb {

class SpawnBoss : public Behaviour {
 public:
  /// The boss warning of the play screen; shown at each spawn, hidden by itself.
  Ref<GameObject> bossComingTxt;
  std::vector<const Template*> bosses;
  /// The boss now in play; none before the first and once it has been destroyed.
  Ref<GameObject> currentBoss;

  void OnStart() override;

 private:
  Routine BossSpawn();
  float firstBossSpawnInterval = 45;
  float bossAliveCheckInterval = 30;
};

}  // namespace rb
