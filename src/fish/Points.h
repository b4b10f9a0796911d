#pragma once
// A food dot or a gem: swallowed on contact, queued for the food field, pulled by magnets.
#include "common/Enums.h"
#include "platform/core/Engine.h"

namespace rb {

class Stats;
class EnemyStatBonus;
class Collider2D;

class Points : public Behaviour {
 public:
  Vec2 position{0, 0};
  bool defaultPosition = false;
  Ref<Stats> stats;
  Ref<EnemyStatBonus> bonusStats;
  EnumTypes::FoodTypes foodType = EnumTypes::FoodTypes::coins;

  void MoveToTarget(GameObject& target);
  void OnTriggerContact(Collider2D& other) override;
  void OnDisable() override;

 private:
  Routine Move(Ref<GameObject> target);
};

}  // namespace rb
