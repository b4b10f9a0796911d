#pragma once
// What every fish (and bonus pickup) is: its level and the size that follows it, its name tag,
// the short protection each time it is shown, the contact rule that decides who eats whom,
// and its death.
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/physics/Colliders.h"
#include "world/SortableRank.h"

namespace rb {

class Animator;
class CharacterController;
class CharacterInfo;
class PlayerSounds;
class PlayerStat;
struct Sprite;

class Stats : public Behaviour {
 public:
  /// Told of every eating as it is decided (eater, eaten), for measuring tools; it must only
  /// read. None in play.
  static inline std::function<void(const Stats& eater, const Stats& eaten)> onAte;
  /// A level as a name tag shows it: the whole-number part, the fraction dropped.
  static std::string WholeLevelText(float level);
  Ref<CharacterInfo> characterInfo;
  std::shared_ptr<Sprite> flagSprite;
  float initialLevel = 200;
  Vec2 levelScale{1, 1};
  Ref<Animator> animator;
  Ref<Stats> othersStats;
  bool stronger = false;
  float levelMultiplier = 0.25f;
  std::string playerName;
  bool immune = true;
  bool isPlayer = false;
  float immunityTime = 2;
  Ref<CharacterController> controller;
  Ref<PlayerStat> playerStat;
  Ref<PlayerSounds> playerSounds;
  Ref<GameObject> shield;
  const Template* originalBody = nullptr;
  const Template* currentBody = nullptr;

  /// The level; writing it sets the size and the name tag.
  float Level() const { return level; }
  void SetLevel(float v);

  void Death();
  void BonusLateWork();
  void DelayActive();
  void LateData();
  void ConvertToBoss(Stats& other);
  void ConvertFromBoss();
  /// The name and level as the ranking reads them; outlives this object.
  const std::shared_ptr<FishRecord>& record() const {
    record_->playerName = playerName;
    return record_;
  }
  /// Whether this fish is the real boss (tagged "Boss" with the boss marker in its own body).
  bool IsRealBoss() const;

  void OnCreate() override;
  void OnStart() override;
  void OnEnable() override;
  void OnTriggerContact(Collider2D& other) override;

  /// Size for a level under the size rule (`boss`: tagged "Boss"; `powerUp`: "3xPowerUp" is 1).
  static float SizeFor(float level, float levelMultiplier, bool boss, bool powerUp);

 protected:
  /// The start step; bots extend it.
  virtual void StartStep();
  Routine RemoveImmunity();
  Routine AfterAttck(Ref<Stats> other);

  float level = 1;
  bool originalBodyIsBoss = false;  // the own body template carries the boss marker
  std::shared_ptr<FishRecord> record_ = std::make_shared<FishRecord>();
};

/// Marks the real boss's body template.
class EnemyBoss : public Behaviour {};

}  // namespace rb
