/*
 * Lets a fish swallow a pickup by touch and draws the pickup toward a target on request. A contact
 * counts once the collider's parent proves to be a fish, then the pickup pays out, joins the
 * generator's list and is hidden. A pull remembers the starting place, and hiding puts the pickup
 * back there.
 */
#include "fish/Points.h"

#include "common/Keys.h"
#include "common/Prefs.h"
#include "common/StoredCounter.h"
#include "fish/EnemyStatBonus.h"
#include "fish/PlayerController.h"
#include "fish/Stats.h"
#include "match/GameManager.h"
#include "platform/physics/Colliders.h"
#include "world/EnemyGenerator.h"

namespace rb {

void Points::OnTriggerContact(Collider2D& c) {
  Transform* parent = c.transform().parent();
  if (!parent) return;
  GameObject* p = parent->gameObject();
  bonusStats = p->GetComponent<EnemyStatBonus>();
  if (bonusStats) return;
  Stats* eater = p->GetComponent<Stats>();
  if (!eater) return;
  stats = eater;
  if (foodType == EnumTypes::FoodTypes::coins) {
    float k;
    const float lv = eater->Level();
    if (eater->isPlayer) {
      if (PlayerController* pc = GameManager::playerController.Get()) pc->AddToBoost(0.11f);
      // Growth is a share of the eater's own level that shrinks as it climbs: a player at 1,000
      // gains 40, a bot at the same level 25.
      k = lv > 1'000'000 ? 0.001f : (lv > 100'000 ? 0.01f : 0.04f);
    } else {
      k = lv > 1'000'000 ? 0.0005f : (lv > 100'000 ? 0.003f : 0.025f);
    }
    eater->SetLevel(lv + lv * k);
  } else {
    if (eater->isPlayer) AddToStored(Prefs(), Keys::Gems, 3);
    if (EnemyGenerator* gen = EnemyGenerator::instance.Get()) transform().SetPosition(gen->ReturnRandomCoords());
  }
  if (EnemyGenerator* gen = EnemyGenerator::instance.Get()) gen->AddToList(gameObject());
  gameObject()->SetActive(false);
}

void Points::OnDisable() {
  // A pulled dot goes back to its own place in the field; the engine stops its routines.
  if (defaultPosition) {
    defaultPosition = false;
    transform().SetPosition(position);
  }
}

void Points::MoveToTarget(GameObject& target) {
  position = transform().position();
  defaultPosition = true;
  StartRoutine(Move(Ref<GameObject>(target)));
}

Routine Points::Move(Ref<GameObject> target) {
  float t = 0;
  while (gameObject()->activeInHierarchy()) {
    GameObject* to = target.Get();
    if (!to) co_return;
    Vec2 here = transform().position();
    // The share of the remaining distance covered per frame grows with time, so the pull starts at
    // rest and lands on the target after two game seconds.
    transform().SetPosition(here + (to->transform().position() - here) * math::Clamp01(t));
    t += 0.5f * Time::deltaTime();
    co_await Wait::NextFrame{};
  }
}

}  // namespace rb
