#include "presentation/SceneBits.h"

#include <cmath>

#include "match/OrientationManager.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/UiImage.h"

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

void OrientationPlacement::OnLateUpdate() {
  if (auto* rect = gameObject()->GetComponent<RectTransform>())
    rect->anchoredPosition = OrientationManager::isPortrait() ? portrait : landscape;
}

void FlagBesideName::OnLateUpdate() {
  Text* label = name.Get();
  UiImage* picture = flag.Get();
  if (!label || !picture) return;
  auto* nameRect = label->gameObject()->GetComponent<RectTransform>();
  auto* flagRect = picture->gameObject()->GetComponent<RectTransform>();
  if (!nameRect || !flagRect) return;
  const float flagWidth = picture->gameObject()->activeSelf() ? flagRect->sizeDelta.x + gap : 0;
  const float nameWidth = TextMetrics::Width(label->text, label->fontSize, label->bold);
  nameRect->anchoredPosition.x = flagWidth / 2;
  flagRect->anchoredPosition.x = flagWidth / 2 - nameWidth / 2 - gap - flagRect->sizeDelta.x / 2;
}

void MirrorText::OnLateUpdate() {
  Text* from = source.Get();
  Text* to = gameObject()->GetComponent<Text>();
  if (from && to && to->text != from->text) to->text = from->text;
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
