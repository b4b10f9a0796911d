#pragma once
// A bonus pickup: a Stats that is never eaten. The magnet pulls every pickup in reach toward
// the fish that touched it, then the bonus reappears elsewhere.
#include "fish/Stats.h"

namespace rb {

class EnemyStatBonus : public Stats {
 public:
  enum class BonusType { magnet = 0 };
  BonusType bonusType = BonusType::magnet;

  void MagnetWork(GameObject& target);
  void OnTriggerContact(Collider2D& other) override;
};

}  // namespace rb
