#include "presentation/SceneBits.h"

#include <cmath>

#include "match/OrientationManager.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Canvas.h"

namespace rb {

void OffsetMover::OnStart() {
  mat = gameObject()->GetComponent<SpriteRenderer>();
  if (SpriteRenderer* r = mat.Get()) r->material.textureOffset = {0, 0};
}

void OffsetMover::OnUpdate() {
  if (SpriteRenderer* r = mat.Get()) {
    const float dt = Time::deltaTime();
    Vec2& o = r->material.textureOffset;
    o.x += offsetX * dt;
    o.y += offsetY * dt;
    // Whole tiles change nothing; keeping the offset small keeps it precise.
    o.x -= std::floor(o.x);
    o.y -= std::floor(o.y);
  }
}

void OrientationCanvas::OnLateUpdate() {
  if (Canvas* c = gameObject()->GetComponent<Canvas>())
    c->referenceResolution = OrientationManager::isPortrait() ? portrait : landscape;
}

void TagScale::OnLateUpdate() {
  Transform* parent = transform().parent();
  if (!parent) return;
  float s = parent->localScale().x;
  if (s <= 0) return;
  float wanted = 1 + (s - 1) * share;
  transform().SetLocalScale({wanted / s, wanted / s});
}

}  // namespace rb
