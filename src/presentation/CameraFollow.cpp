/*
 * Centres the camera on its target at once but eases the view size; until the routine begun in
 * OnStart has found the camera, late updates do nothing.
 */
#include "presentation/CameraFollow.h"

#include "fish/PlayerStat.h"
#include "match/GameManager.h"
#include "platform/render/Camera.h"

namespace rb {

void CameraFollow::OnStart() { StartRoutine(Begin()); }

void CameraFollow::OnDisable() { StopAllRoutines(); }

Routine CameraFollow::Begin() {
  co_await Wait::GameSeconds(0.1);
  cam = gameObject()->GetComponent<Camera>();
  if (GameManager* gm = GameManager::instance.Get()) target = gm->player;
}

// Late, so the camera sees where the fish went this frame.
void CameraFollow::OnLateUpdate() {
  GameObject* t = target.Get();
  Camera* c = cam.Get();
  if (!t || !c) return;
  float scale = 1;
  if (PlayerStat* ps = GameManager::playerStats.Get()) scale = ps->transform().localScale().x;
  currentSize = baseSize + scale * playerSizeFactor;
  // Share of the gap closed this frame: at 2 per second, 0.02 s closes 4%. The clamp keeps a frame
  // longer than half a second from overshooting.
  float k = math::Clamp01(camSizeSpeed * Time::deltaTime());
  c->orthographicSize = c->orthographicSize + (currentSize - c->orthographicSize) * k;
  transform().SetPosition(t->transform().position());
}

}  // namespace rb
