/*
 * Drives a bot through each physics step: detection may pick a target, Rotate turns the body, and
 * Move advances and keeps targetPosition current. Rotate runs before Move, so it faces the point
 * that the previous step's Move left behind. Detection runs only on high-caliber devices; without
 * it the bot goes between random points. Rotate and Move also record the addresses that Prefetch
 * asks for ahead of a later step.
 */
#include "fish/EnemyController.h"

#include <cmath>

#include "ads/AdsManager.h"
#include "common/Tags.h"
#include "fish/EnemyStat.h"
#include "fish/PlayerStat.h"
#include "fish/Stats.h"
#include "match/GameManager.h"
#include "platform/core/Prefetch.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/ParticleSystem.h"
#include "world/EnemyGenerator.h"
#include "world/IndicatorOff.h"

namespace rb {

void EnemyStat::StartStep() {
  Stats::StartStep();
  if (CharacterController* cc = controller.Get())
    if (GameObject* body = cc->gfx.Get()) {
      indicatorOff = body->GetComponent<IndicatorOff>();
      if (!indicatorOff) indicatorOff = body->AddComponent<IndicatorOff>();
    }
}

// Runs from 1 on Easy to 4 on VeryHard. With the default values, VeryHard detects at radius 80
// instead of 20, looks every 1 s instead of 4, keeps a target 8 s instead of 2 and boosts with
// chance 0.4 instead of 0.1.
float EnemyController::Factor() const { return float(int(GameManager::difficulltyLevel)) + 1.0f; }

void EnemyController::OnEnable() {
  CharacterController::OnEnable();
  target = nullptr;
  closestEnemy = nullptr;
  const float f = Factor();
  currentDetectRadius = enemyDetectRadius * f;
  currentDetectTimer = enemyDetectTimer / f;
  currentInterestTimer = enemyInterestTimer * f;
  currentBoostProbability = boostProbability * f;
  if (gameObject()->CompareTag(Tags::Boss)) currentDetectRadius *= 2;
}

void EnemyController::OnPhysicsStep() {
  if (AdsManager::deviceCaliber == DeviceCaliber::highDevice) EnemyDetect();
  Rotate();
  Move();
}

void EnemyController::Prefetch() const {
  // The engine asked for this bot's first two lines (its references and hints); the rest of it
  // (timers, speeds, the detection buffer) is read by the same step.
  PrefetchLines(reinterpret_cast<const char*>(this) + 128, int((sizeof(*this) - 128 + 63) / 64));
  gfx.Prefetch();
  rb.Prefetch();
  PrefetchLines(bodyHint_, 3);
  PrefetchLines(rigidbodyHint_, 2);
  if (targetHint_) {
    target.Prefetch();
    PrefetchLines(targetHint_, 3);
  }
}

void EnemyController::EnemyDetect() {
  const float step = Time::fixedDeltaTime();
  if (target) {
    currentInterestTimer -= step;
    if (currentInterestTimer < 0) {
      target = nullptr;
      currentInterestTimer = enemyInterestTimer * Factor();
    }
    // No detection pass runs during a chase, so the speed and boost chosen by the last pass hold
    // at least until the target is dropped.
    return;
  }
  closestEnemy = nullptr;
  currentDetectTimer -= step;
  if (!(currentDetectTimer < 0)) return;
  // A detection pass.
  currentMoveSpeed = moveSpeed - 1;
  currentDetectTimer = enemyDetectTimer / Factor();
  float r = Random::Shared().Range(0.0f, 1.0f);
  ParticleSystem* turbo = turboTrail.Get();
  // With moveSpeed 3, a boosting bot swims at 3.75 and any other at 2 until the next pass.
  if (r < currentBoostProbability) {
    currentMoveSpeed = moveSpeed * 1.25f;
    boosting = true;
    if (turbo && !turbo->isPlaying()) turbo->Play();
  } else {
    if (turbo && turbo->isPlaying()) turbo->Stop();
    boosting = false;
  }
  const Vec2 here = transform().position();
  const float radius = transform().lossyScale().x * currentDetectRadius;
  colliders.fill(nullptr);
  // At most five colliders come back, so the nearest fish is sought among those, not among all in
  // reach.
  int hits = Engine::Get().physics().OverlapCircle(here, radius, detectionLayer, colliders.data(), int(colliders.size()));
  Stats* self = selfStats.Get();
  Stats* best = nullptr;
  for (int i = 0; i < hits; ++i) {
    Collider2D* c = colliders[size_t(i)];
    if (!c) continue;
    Stats* s = c->gameObject()->GetComponentInParent<Stats>();
    // A fish of equal level still counts as prey; only a higher one is passed over.
    if (!s || s == self || s->immune || (self && s->Level() > self->Level())) continue;
    float d = Vec2::Distance(here, s->transform().position());
    // Testing best first keeps the distance left from an earlier pass out of the comparison.
    if (!best || d < closestEnemyDistance) {
      best = s;
      closestEnemyDistance = d;
    }
  }
  closestEnemy = best;
  if (onDetectPass) onDetectPass(*this, best);
  if (best) {
    target = best->gameObject();
    if (gameObject()->CompareTag(Tags::Boss) && best == static_cast<Stats*>(GameManager::playerStats.Get()))
      currentInterestTimer = 6;
  }
}

void EnemyController::Move() {
  if (GameObject* t = target.Get()) {
    targetPosition = t->transform().position();
    targetHint_ = &t->transform();
  } else {
    targetHint_ = nullptr;  // most bots wander: nothing to ask for
  }
  const Vec2 here = transform().position();
  Vec2 to = targetPosition - here;
  // OnEnable puts targetPosition on the bot itself, so without a target the first Move lands in
  // the else branch and draws a wander point.
  if (to.Length() > 0.25f) {
    if (Rigidbody2D* body = rb.Get()) {
      rigidbodyHint_ = body;
      body->MovePosition(here + to.Normalized() * (Time::fixedDeltaTime() * currentMoveSpeed));
    }
  } else {
    target = nullptr;
    if (EnemyGenerator* gen = EnemyGenerator::instance.Get()) targetPosition = gen->ReturnRandomCoords();
  }
}

void EnemyController::Rotate() {
  difference = (targetPosition - transform().position()).Normalized();
  float a = std::atan2(difference.y, difference.x) * 57.29578f;
  // A heading of 120 degrees gives -1; Flip then runs once, as it toggles movingRight to match.
  dirNum = (a >= -90 && a <= 90) ? 1.0f : -1.0f;
  if ((dirNum > 0) != movingRight) Flip();
  targetRotation = a;
  if (GameObject* body = gfx.Get()) {
    bodyHint_ = &body->transform();
    float now = body->transform().localRotation();
    body->transform().SetLocalRotation(math::LerpAngle(now, a, math::Clamp01(rotationSpeed)));
  }
}

}  // namespace rb
