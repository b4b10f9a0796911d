/*
 * Finds and keeps the parts of a fish's body and can replace that body while the fish lives on.
 * OnCreate locates the body child and, where the controller builds its body at creation,
 * GetBodyData caches its crown, trails and animator. ChangeFish repeats that lookup after a swap,
 * since the cached references lead into the old body. OnEnable resets the movement state and,
 * except on low-caliber devices, starts the bubble trail and the swim animation.
 */
#include "fish/CharacterController.h"

#include "ads/AdsManager.h"
#include "fish/Stats.h"
#include "platform/core/Log.h"
#include "platform/physics/Colliders.h"
#include "platform/render/Animator.h"
#include "platform/render/ParticleSystem.h"
#include "world/IndicatorOff.h"

namespace rb {

void CharacterController::OnCreate() {
  rb = gameObject()->GetComponent<Rigidbody2D>();
  selfStats = gameObject()->GetComponent<Stats>();
  if (!gfx && gameObject()->transform().childCount() > 0) {
    // The body is the child that carries the body parts.
    for (Transform* child : gameObject()->transform().children())
      if (child->gameObject()->GetComponent<FishData>()) gfx = child->gameObject();
  }
  if (BuildsBodyAtCreation()) GetBodyData();
}

void CharacterController::GetBodyData() {
  FishData* data = gameObject()->GetComponentInChildren<FishData>(true);
  if (!data) {
    Log::Error("Body missing for {}", gameObject()->name);
    return;
  }
  crownImg = data->crown;
  bubbleTrail = data->normalTrail;
  turboTrail = data->turboTrail;
  if (Stats* s = selfStats.Get())
    if (GameObject* body = gfx.Get()) s->animator = body->GetComponentInChildren<Animator>(true);
}

void CharacterController::OnEnable() {
  const bool low = AdsManager::deviceCaliber == DeviceCaliber::lowDevice;
  if (!low && bubbleTrail) bubbleTrail->Play();
  targetPosition = transform().position();
  currentMoveSpeed = moveSpeed;
  if (!low) Invoke("SetAnimatorTrue", 0.1f, [this] { SetAnimatorTrue(); });
}

void CharacterController::SetAnimatorTrue() {
  if (!selfStats) selfStats = gameObject()->GetComponent<Stats>();
  if (Stats* s = selfStats.Get())
    if (Animator* a = s->animator.Get()) a->SetBool("loop", true);
}

void CharacterController::Flip() {
  movingRight = !movingRight;
  if (GameObject* body = gfx.Get()) {
    Vec2 s = body->transform().localScale();
    // The body is also rotated to its heading, so mirroring y keeps it upright when it points
    // left; at 180 degrees an unmirrored body would be upside down.
    body->transform().SetLocalScale({s.x, -s.y});
  }
}

void CharacterController::ChangeFish(const Template& tmpl) {
  GameObject* old = gfx.Get();
  if (old && old->sourceTemplate() == &tmpl) return;
  float rotation = old ? old->transform().localRotation() : 0;
  Vec2 scale = old ? old->transform().localScale() : Vec2{1, 1};
  // The old body must be gone before GetBodyData searches the children, or its FishData could be
  // found instead of the new one's.
  if (old) Engine::Get().DestroyImmediate(old);
  GameObject* body = Engine::Get().Instantiate(tmpl, &transform());
  body->transform().SetLocalPosition({0, 0});
  gfx = body;
  if (selfStats && selfStats->isPlayer)
    if (IndicatorOff* ind = body->GetComponent<IndicatorOff>()) Engine::Get().DestroyImmediate(ind);
  body->transform().SetLocalRotation(rotation);
  // The old scale may carry the mirrored y from Flip; keeping it leaves the new body in step with
  // movingRight.
  body->transform().SetLocalScale(scale);
  GetBodyData();
}

}  // namespace rb
