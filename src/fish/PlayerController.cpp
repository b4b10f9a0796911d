#include "fish/PlayerController.h"

#include <algorithm>
#include <cmath>

#include "ads/AdsManager.h"
#include "fish/PlayerStat.h"
#include "fish/Stats.h"
#include "match/GameManager.h"
#include "match/OrientationManager.h"
#include "platform/core/Log.h"
#include "platform/physics/Colliders.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Slider.h"
#include "presentation/TimedHiding.h"

namespace rb {

void PlayerController::ChangeFish(int index) {
  auto valid = [this](int i) { return i >= 0 && i < int(playerData.size()) && playerData[size_t(i)].body; };
  // Checked first: a bad stored species is reported even before the first body is shown.
  if (!valid(index)) {
    if (gfx) {
      Log::Error("ChangeFish: no fish species {} (the player has {}); keeping the current body", index,
                 playerData.size());
      return;
    }
    // A fish with no body at all would be invisible and could neither eat nor be eaten.
    int fallback = defaultFish;
    for (int i = 0; !valid(fallback) && i < int(playerData.size()); ++i) fallback = i;
    Log::Error("ChangeFish: no fish species {} (the player has {}); showing species {}", index, playerData.size(),
               fallback);
    if (!valid(fallback)) return;
    index = fallback;
  }
  if (index == currentFish) return;
  currentFish = index;
  if (GameObject* old = gfx.Get()) Engine::Get().DestroyImmediate(old);
  const Template* body = playerData[size_t(index)].body;
  if (Stats* s = selfStats.Get()) {
    s->originalBody = body;
    s->currentBody = body;
  }
  GameObject* made = Engine::Get().Instantiate(*body, &transform());
  gfx = made;
  // Keep the facing the fish had.
  if (!movingRight) {
    Vec2 sc = made->transform().localScale();
    made->transform().SetLocalScale({sc.x, -sc.y});
  }
  GetBodyData();
}

void PlayerController::OnStart() { rotationSpeed = 500; }

void PlayerController::OnEnable() {
  CharacterController::OnEnable();
  if (UIManager* ui = UIManager::instance.Get())
    if (GameObject* btn = ui->boostBtnObj.current()) boostBtnGroup = btn->GetComponent<CanvasGroup>();
  const bool portrait = OrientationManager::isPortrait();
  if (playerMovementP) playerMovementP->gameObject()->SetActive(portrait);
  if (playerMovementL) playerMovementL->gameObject()->SetActive(!portrait);
}

void PlayerController::OnUpdate() {
  PlayerInputIO();
  BoostReplenish();
}

void PlayerController::PlayerInputIO() {
  Input& input = Engine::Get().input();
  if (input.touchFirst()) {
    Joystick* stick = OrientationManager::isPortrait() ? playerMovementP.Get() : playerMovementL.Get();
    moveX = stick ? stick->Horizontal() : 0;
    moveY = stick ? stick->Vertical() : 0;
  } else {
    moveX = input.GetAxis("Horizontal");
    moveY = input.GetAxis("Vertical");
    if (input.GetKey(Key::Space)) BoostSpeed();
    else NormalSpeed();
  }
  targetPosition = {moveX, moveY};
  inputMagnitude = math::Clamp01(targetPosition.Length());
}

void PlayerController::BoostReplenish() {
  Slider* meter = boostSlider.Get();
  const float dt = Time::deltaTime();
  if (boosting) {
    if (!meter || meter->value() <= 0) {
      NormalSpeed();
      return;
    }
    if (ParticleSystem* turbo = turboTrail.Get())
      if (!turbo->isPlaying() && AdsManager::deviceCaliber != DeviceCaliber::lowDevice) turbo->Play();
    meter->SetValue(meter->value() - 4 * dt);
  } else {
    if (ParticleSystem* turbo = turboTrail.Get())
      if (turbo->isPlaying()) turbo->Stop();
    if (meter && meter->value() < meter->maxValue) meter->SetValue(meter->value() + boostReplenishSpeed * dt);
  }
}

void PlayerController::BoostSpeed() {
  boosting = true;
  currentMoveSpeed = moveSpeed * 1.6f;
  if (CanvasGroup* g = boostBtnGroup.Get()) g->alpha = 1;
}

void PlayerController::NormalSpeed() {
  boosting = false;
  currentMoveSpeed = moveSpeed;
  if (CanvasGroup* g = boostBtnGroup.Get()) g->alpha = 0.75f;
}

void PlayerController::AddToBoost(float fraction) {
  if (Slider* meter = boostSlider.Get()) meter->SetValue(meter->value() + meter->maxValue * fraction);
}

void PlayerController::OnPhysicsStep() {
  Move();
  Rotate();
}

void PlayerController::Move() {
  Rigidbody2D* body = rb.Get();
  GameObject* g = gfx.Get();
  if (!body) return;
  // The body's right axis is the heading: the fish always swims forward.
  Vec2 heading = g ? g->transform().right() : transform().right();
  const Vec2 next = transform().position() + heading * (Time::fixedDeltaTime() * currentMoveSpeed);
  const Vec2 kept = KeepInside(next);
  // A wall turns the fish away as a mirror would (the part of the heading into the wall is
  // reversed) while the step keeps its part along the wall; dropping only the part into the
  // wall would park a fish that swims straight at it.
  Vec2 turned = heading;
  if (kept.x != next.x && (next.x > kept.x) == (heading.x > 0)) turned.x = -heading.x;
  if (kept.y != next.y && (next.y > kept.y) == (heading.y > 0)) turned.y = -heading.y;
  if (g && turned != heading) {
    g->transform().SetLocalRotation(std::atan2(turned.y, turned.x) * kRad2Deg);
    if (turned.x != 0 && (turned.x > 0) != movingRight) Flip();
  }
  body->MovePosition(kept);
}

Vec2 PlayerController::KeepInside(Vec2 p) const {
  if (wallsX.x <= wallsX.y) p.x = std::clamp(p.x, wallsX.x, wallsX.y);
  if (wallsY.x <= wallsY.y) p.y = std::clamp(p.y, wallsY.x, wallsY.y);
  return p;
}

void PlayerController::Rotate() {
  dirNum = moveX;
  if ((moveX > 0 && !movingRight) || (moveX < 0 && movingRight)) Flip();
  GameObject* g = gfx.Get();
  if (!g || (targetPosition.x == 0 && targetPosition.y == 0)) return;
  Vec2 dir = targetPosition.Normalized();
  float wanted = std::atan2(dir.y, dir.x) * kRad2Deg;
  float now = g->transform().localRotation();
  g->transform().SetLocalRotation(math::MoveTowardsAngle(now, wanted, rotationSpeed * Time::fixedDeltaTime()));
}

void CloseMouth::OnTriggerContact(Collider2D& other) {
  // Looks the player up when a bot touches it; nothing in play depends on it.
  if (other.gameObject()->GetComponentInParent<Stats>()) (void)GameManager::playerStats.Get();
}

}  // namespace rb
