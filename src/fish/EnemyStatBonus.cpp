/*
 * When a fish touches the bonus, a magnet pulls the pickups within 10 units toward it, and
 * BonusLateWork then runs whatever the type.
 */
#include "fish/EnemyStatBonus.h"

#include <array>

#include "fish/Points.h"
#include "platform/physics/PhysicsSystem.h"

namespace rb {

void EnemyStatBonus::OnTriggerContact(Collider2D& other) {
  Transform* parent = other.transform().parent();
  // Stats is sought on the collider's parent; a collider without a parent is ignored.
  if (!parent || !parent->gameObject()->GetComponent<Stats>()) return;
  if (bonusType == BonusType::magnet) MagnetWork(*parent->gameObject());
  BonusLateWork();
}

void EnemyStatBonus::MagnetWork(GameObject& target) {
  std::array<Collider2D*, 100> hits{};
  int n = Engine::Get().physics().OverlapCircle(transform().position(), 10, ~0u, hits.data(), int(hits.size()));
  for (int i = 0; i < n && hits[size_t(i)]; ++i)
    if (Points* p = hits[size_t(i)]->gameObject()->GetComponent<Points>()) p->MoveToTarget(target);
}

}  // namespace rb
