/*
 * Decides what happens when two fish touch and keeps level, size, name tag and ranking record in
 * step. A contact handler compares levels and grows the winner at once, then a routine carries out
 * the death or the boss takeover one frame later. Level changes go through SetLevel, which sizes
 * the fish by its tag, so the tag has to be right before the call. Showing a fish starts its
 * protection again and turns a fish that had taken over the boss's body back into itself.
 */
#include "fish/Stats.h"

#include <cmath>
#include <string>

#include <spdlog/fmt/fmt.h>

#include "common/Keys.h"
#include "common/Prefs.h"
#include "common/Tags.h"
#include "fish/CharacterInfo.h"
#include "fish/EnemyStatBonus.h"
#include "fish/PlayerController.h"
#include "fish/PlayerStat.h"
#include "match/GameManager.h"
#include "platform/render/Animator.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/Text.h"
#include "presentation/Constants.h"
#include "presentation/Sound.h"
#include "world/EnemyGenerator.h"

namespace rb {
namespace {
bool PowerUp() { return Prefs().GetInt(Keys::PowerUp3x) == 1; }
float PlayerLevel() {
  PlayerStat* p = GameManager::playerStats.Get();
  return p ? p->Level() : 0;
}
// Growth share of a victim's level by the eater's tier; exactly 1,000,000 takes the middle tier.
float Tier(float level, float top, float middle, float base) {
  if (level > 1'000'000) return top;
  if (level > 100'000) return middle;
  return base;
}
}  // namespace

// With level 200 and multiplier 100 the size is 3; a boss gets 9, or 4.5 under the power-up,
// before the cap for its kind applies. The multiplier must not be zero.
float Stats::SizeFor(float level, float levelMultiplier, bool boss, bool powerUp) {
  float s = 1 + level / levelMultiplier;
  if (boss) {
    s *= powerUp ? 1.5f : 3.0f;
    if (s > Constants::maxBossSize) s = Constants::maxBossSize;
  } else if (s > Constants::maxFishSize) {
    s = Constants::maxFishSize;
  }
  return s;
}

// Truncating first keeps 999.7 from being rounded up to 1000, and adding 0.0f turns the negative
// zero left by a level such as -0.5 into a plain 0.
std::string Stats::WholeLevelText(float level) {
  // Formatted as a float: a level beyond the range of an integer still reads, with no overflow.
  return fmt::format("{:.0f}", std::trunc(level) + 0.0f);
}

void Stats::SetLevel(float v) {
  level = v;
  record_->level = v;
  record_->playerName = playerName;
  record_->isPlayer = isPlayer;
  if (CharacterInfo* info = characterInfo.Get()) info->ShowLevel(level);
  float s = SizeFor(level, levelMultiplier, gameObject()->CompareTag(Tags::Boss), PowerUp());
  levelScale = {s, s};
  transform().SetLocalScale(levelScale);
}

// The tag alone is not enough, because a fish that ate the boss wears it too. Such a fish has a
// current body that differs from its original one, so the answer comes from the flag stored at
// creation.
bool Stats::IsRealBoss() const {
  if (!gameObject()->CompareTag(Tags::Boss) || !originalBody) return false;
  // The marker lives in the body template: look at the body built from it.
  if (currentBody == originalBody)
    for (Transform* child : gameObject()->transform().children())
      if (child->gameObject()->GetComponentInChildren<EnemyBoss>(true)) return true;
  return originalBodyIsBoss;
}

void Stats::OnCreate() {
  animator = gameObject()->GetComponentInChildren<Animator>(true);
  // The player's body fields are filled in by PlayerController::ChangeFish instead, once a species
  // is chosen.
  if (isPlayer) playerStat = gameObject()->GetComponent<PlayerStat>();
  else currentBody = originalBody;
  // Whether the own body is the real boss's is fixed by the template; remember it now.
  for (Transform* child : gameObject()->transform().children())
    if (child->gameObject()->GetComponentInChildren<EnemyBoss>(true)) originalBodyIsBoss = true;
}

void Stats::OnStart() { StartStep(); }

void Stats::StartStep() {
  // Has to come before the SetLevel calls below, which divide by it to get the size.
  if (GameManager* gm = GameManager::instance.Get()) levelMultiplier = gm->levelMultiplier;
  if (CharacterInfo* info = characterInfo.Get()) {
    if (info->levelTxt) info->levelTxt->gameObject()->SetActive(true);
    if (Text* name = info->nameTxt.Get()) {
      name->text = playerName;
      name->gameObject()->SetActive(true);
    }
    if (!isPlayer && !gameObject()->CompareTag(Tags::Boss))
      if (UiImage* flag = info->flagImg.Get()) {
        flag->sprite = flagSprite;
        flag->gameObject()->SetActive(true);
      }
  }
  controller = gameObject()->GetComponent<CharacterController>();
  const bool powerUp = PowerUp();
  if (isPlayer) {
    SetLevel(powerUp ? initialLevel * 10 : initialLevel);
  } else if (gameObject()->CompareTag(Tags::Boss)) {
    // Measured against the player's level at this moment: with the player at 1,000 the boss starts
    // at 4,000, or 2,000 under the power-up.
    SetLevel(PlayerLevel() * (powerUp ? 2.0f : 4.0f));
  } else {
    Random& r = Random::Shared();
    SetLevel(initialLevel * (powerUp ? r.Range(0.3f, 0.6f) : r.Range(0.5f, 1.4f)));
  }
}

void Stats::OnEnable() {
  immune = true;
  // Relies on OnCreate having set the flag; a real boss keeps its body and tag here.
  if (gameObject()->CompareTag(Tags::Boss) && !originalBodyIsBoss) ConvertFromBoss();
  if (shield) shield->SetActive(true);
  StartRoutine(RemoveImmunity());
}

Routine Stats::RemoveImmunity() {
  if (isPlayer) {
    // The player stays protected until it steers.
    while (true) {
      PlayerController* pc = GameManager::playerController.Get();
      if (pc && pc->inputMagnitude >= 0.1f) break;
      co_await Wait::NextFrame{};
    }
  }
  // Counted in real seconds, so a changed game time scale does not stretch or shorten the
  // protection.
  co_await Wait::RealSeconds(immunityTime);
  immune = false;
  if (shield) shield->SetActive(false);
}

// Each fish judges a contact from its own side, so the tie rules must fit together: at equal
// levels the player wins and the bot loses, while two equal bots both lose.
void Stats::OnTriggerContact(Collider2D& c) {
  GameObject* other = c.gameObject();
  PlayerStat* tally = isPlayer ? playerStat.Get() : nullptr;
  // 1-2. Food and gems are counted (and heard) before the protection test.
  PlayerSounds* sounds = isPlayer ? playerSounds.Get() : nullptr;
  if (tally && other->CompareTag(Tags::Food)) {
    ++tally->foodAteNum;
    if (sounds) sounds->DotEatSound();
  }
  if (tally && other->CompareTag(Tags::Gem)) {
    ++tally->gemsAteNum;
    if (sounds) sounds->DotEatSound();
  }
  // 3.
  if (immune) return;
  // 4.
  Stats* o = other->GetComponentInParent<Stats>();
  othersStats = o;
  if (!o || o == this) return;
  // 5.
  if (o->immune || o->gameObject()->GetComponent<EnemyStatBonus>()) return;
  // 6. The bite is heard whoever wins.
  if (sounds) sounds->EnemyEatSound();
  if (isPlayer) {
    // 7. Equal levels count as a win for the player.
    stronger = level >= o->level;
    if (stronger) {
      // A player at 1,000 eating a fish of 500 gains 40 percent of the victim's level and reaches
      // 1,200; a bot in the same place gets 20 percent and reaches 1,100.
      SetLevel(level + o->level * Tier(PlayerLevel(), 0.01f, 0.1f, 0.4f));
      if (tally) {
        ++tally->enemyAteNum;
        if (Text* t = tally->enemyAteText.Get()) t->text = std::to_string(tally->enemyAteNum);
        tally->EnemyAteCounter();
      }
      PlayerController* pc = GameManager::playerController.Get();
      if (o->gameObject()->CompareTag(Tags::Boss)) {
        if (pc) pc->AddToBoost(1);
        Prefs().SetInt(Keys::Killedboss, 1);
        if (tally && tally->increasetimevfx) tally->increasetimevfx->SetActive(true);
      } else if (pc) {
        pc->AddToBoost(0.25f);
      }
    } else if (tally) {
      tally->lastEnemy = o;
    }
  } else {
    // 8. Equal levels count as a loss.
    stronger = level > o->level;
    if (stronger) {
      SetLevel(level + o->level * Tier(level, 0.002f, 0.02f, 0.2f));
      if (CharacterController* cc = controller.Get()) {
        // Drops the chase and sends the bot to a fresh random spot.
        cc->target = nullptr;
        if (EnemyGenerator* gen = EnemyGenerator::instance.Get()) cc->targetPosition = gen->ReturnRandomCoords();
      }
    }
  }
  if (stronger && onAte) onAte(*this, *o);
  // 9.
  StartRoutine(AfterAttck(o));
}

Routine Stats::AfterAttck(Ref<Stats> other) {
  // The frame's delay keeps the loser active while both sides handle the contact. The other fish
  // may be destroyed meanwhile, in which case the reference is empty and no takeover happens.
  co_await Wait::NextFrame{};
  if (!stronger) {
    Death();
  } else if (Stats* o = other.Get(); o && o->gameObject()->CompareTag(Tags::Boss)) {
    ConvertToBoss(*o);
  }
}

void Stats::ConvertToBoss(Stats& other) {
  // Takes the body the victim is wearing, not its original one, so the boss's look also passes on
  // from a fish that had itself taken it over.
  currentBody = other.currentBody;
  if (CharacterController* cc = controller.Get(); cc && currentBody) cc->ChangeFish(*currentBody);
  gameObject()->tag = Tags::Boss;
  // Called after the tag change so that the size is worked out anew under the boss rule; the level
  // itself rises by just 1.
  SetLevel(level + 1);
}

void Stats::ConvertFromBoss() {
  if (CharacterController* cc = controller.Get(); cc && originalBody) cc->ChangeFish(*originalBody);
  currentBody = originalBody;
  gameObject()->tag = Tags::Untagged;
  SetLevel(level + 1);
}

void Stats::Death() {
  GameManager* gm = GameManager::instance.Get();
  if (gm && gm->deadBody) {
    GameObject* remains = Engine::Get().Instantiate(*gm->deadBody, transform().position(), transform().rotation());
    remains->transform().SetLocalScale(transform().lossyScale());
  }
  gameObject()->SetActive(false);
  if (isPlayer) {
    if (gm) {
      // Must be set before Complete, which withdraws the offer again when the time is up or the
      // match was paused.
      if (!gm->reviveUsed) gm->showReviveOffer = true;
      gm->Complete();
    }
    return;
  }
  if (IsRealBoss()) {
    Engine::Get().Destroy(gameObject());
    return;
  }
  // Thins the field late in a match: above player level 100,000, and while more than 13 enemies
  // are counted, roughly three in ten deaths are final. The count drops together with the fish.
  if (PlayerLevel() > 100'000 && EnemyGenerator::noOfEnemies > 13 && Random::Shared().RangeInt(0, 99) >= 70) {
    --EnemyGenerator::noOfEnemies;
    Engine::Get().Destroy(gameObject());
    return;
  }
  Invoke("LateData", 0.1f, [this] { LateData(); });
}

void Stats::LateData() {
  if (EnemyGenerator* gen = EnemyGenerator::instance.Get()) gen->SpawnOffScreen(transform());
  Random& r = Random::Shared();
  float p = PlayerLevel();
  float x = p * r.Range(0.45f, 1.1f);
  // A strong result is rolled again in a narrower range. With the player at 200,000, a first roll
  // of 0.45 gives 90,000 and stands, while 0.6 gives 120,000 and is replaced by something from
  // 140,000 to 220,000.
  if (x > 100'000) x = p * r.Range(0.7f, 1.1f);
  SetLevel(x);
}

// Moves the object while it is hidden and shows it half a second later, which runs OnEnable and so
// grants protection again.
void Stats::BonusLateWork() {
  gameObject()->SetActive(false);
  if (EnemyGenerator* gen = EnemyGenerator::instance.Get()) transform().SetPosition(gen->ReturnRandomCoords());
  Invoke("DelayActive", 0.5f, [this] { DelayActive(); });
}

void Stats::DelayActive() { gameObject()->SetActive(true); }

}  // namespace rb
