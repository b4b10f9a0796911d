#pragma once
// A bot: wanders from one random point of the arena to the next and, on high-caliber devices,
// looks around at intervals for the nearest fish it could eat, chases it a while and sometimes
// boosts. How hard it hunts follows the match's difficulty.
#include <array>
#include <cstdint>
#include <functional>

#include "fish/CharacterController.h"

namespace rb {

class Collider2D;

class EnemyController : public CharacterController {
 public:
  /// Told after every detection pass, with its winner (none when nothing was chosen), for
  /// measuring tools; it must only read. None in play.
  static inline std::function<void(const EnemyController& bot, const Stats* winner)> onDetectPass;
  float enemyDetectRadius = 20;
  float enemyDetectTimer = 4;
  float enemyInterestTimer = 2;
  float boostProbability = 0.1f;
  float currentDetectRadius = 0;
  float currentDetectTimer = 0;
  float currentInterestTimer = 0;
  float currentBoostProbability = 0;
  float closestEnemyDistance = 0;
  Ref<Stats> closestEnemy;
  /// The bot's own query buffer, made once.
  std::array<Collider2D*, 5> colliders{};
  uint32_t detectionLayer = ~0u;

  void OnEnable() override;
  void OnPhysicsStep() override;
  void Prefetch() const override;

 protected:
  void EnemyDetect();
  void Move();
  void Rotate();

 private:
  float Factor() const;
};

}  // namespace rb
