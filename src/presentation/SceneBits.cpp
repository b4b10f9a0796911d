/*
 * Drives small effects on the play scene's objects from their own components, linked references
 * and global state such as the orientation or the player. One-time choices are made in OnStart,
 * while gradual changes advance by frame time in OnUpdate or a routine. Layout that depends on the
 * orientation, on other labels or on a parent's scale is refreshed in OnLateUpdate. Missing
 * references are mostly tolerated by skipping the step.
 */
#include "presentation/SceneBits.h"

#include <algorithm>
#include <cmath>

#include "ads/AdsManager.h"
#include "common/Keys.h"
#include "common/Prefs.h"
#include "fish/PlayerStat.h"
#include "match/GameManager.h"
#include "match/OrientationManager.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/UiImage.h"

namespace rb {

void ChangeTextSmoothly::OnStart() {
  text = gameObject()->GetComponent<Text>();
  StartRoutine(Count());
}

// `speed` holds the elapsed seconds, which double as the blend factor. Counting from 10 to 50
// shows 20 at 0.25 s. The clamp makes the last pass show finalValue even when the frame overshoots
// one second.
Routine ChangeTextSmoothly::Count() {
  while (speed < 1) {
    speed += Time::deltaTime();
    const float shown = float(startingValue) + float(finalValue - startingValue) * std::min(speed, 1.0f);
    if (Text* t = text.Get()) t->text = fmt::format("{:.7g}", shown);
    co_await Wait::NextFrame{};
  }
}

// Each stage fills its own third: stage 2 starts at 0.33 and heads for 0.66. Above 3 the image is
// full at once; there, and below 1, target stays 0, so OnUpdate has nothing to add.
void FillSmoothly::OnStart() {
  UiImage* img = imgToFill.Get();
  const int stage = Prefs().GetInt(Keys::levelCompletedForIO);
  if (stage > 3) {
    if (img) img->fillAmount = 1;
    return;
  }
  float from = 0;
  switch (stage) {
    case 1: from = 0.0f, target = 0.33f; break;
    case 2: from = 0.33f, target = 0.66f; break;
    case 3: from = 0.66f, target = 1.0f; break;
    default: return;  // the fill stays as placed
  }
  if (img) img->fillAmount = from;
}

void FillSmoothly::OnUpdate() {
  UiImage* img = imgToFill.Get();
  if (!img || img->fillAmount >= target) return;
  if (skipFrame) {
    skipFrame = false;
    return;
  }
  // The image keeps its fill within 0..1, so the last step may not pass 1.
  img->fillAmount = std::min(img->fillAmount + speed * Time::unscaledDeltaTime(), 1.0f);
}

// The first frame after focus returns may carry the whole time away in its unscaled delta.
// Skipping it keeps the fill from jumping.
void FillSmoothly::OnFocusChanged(bool focused) {
  if (focused) skipFrame = true;
}

void CoinCounter::OnStart() {
  coinTxt = gameObject()->GetComponent<Text>();
  Text* label = coinTxt.Get();
  PlayerStat* player = GameManager::playerStats.Get();
  if (label && player) label->text = Stats::WholeLevelText(player->Level());
}

void FollowRotation::OnUpdate() {
  if (GameObject* t = target.Get()) transform().SetRotation(t->transform().rotation());
}

void FreezeRotation::OnStart() {
  rotation = transform().rotation();
  position = transform().position();
}

void FreezeRotation::OnUpdate() {
  transform().SetLocalRotation(rotation);
  transform().SetLocalPosition(position);
}

void DestroyObj::Destro() { Engine::Get().Destroy(gameObject()); }

void ObjectDisabler::DisableObject() { gameObject()->SetActive(false); }

void TransitionScript::TransitionEnd() {
  // The renderer draws no masks, so only the order changes.
  if (SpriteRenderer* r = gameObject()->GetComponentInParent<SpriteRenderer>()) r->sortingOrder = 1;
  if (GameObject* t = temp.Get()) Engine::Get().Destroy(t);
  Engine::Get().Destroy(gameObject());
}

void RandomColor::OnStart() {
  SpriteRenderer* r = gameObject()->GetComponent<SpriteRenderer>();
  if (!r || enemies.empty()) return;
  // The upper bound is exclusive, so three sprites give index 0, 1 or 2; an empty list has already
  // returned.
  r->sprite = enemies[size_t(Engine::Get().random().RangeIntExclusive(0, int(enemies.size())))];
}

// Tested once at start, so a later change of deviceCaliber has no effect here.
void DisableIfLowEnd::OnStart() {
  if (AdsManager::deviceCaliber == DeviceCaliber::lowDevice) gameObject()->SetActive(false);
}

void OffsetMover::OnStart() {
  mat = gameObject()->GetComponent<SpriteRenderer>();
  if (SpriteRenderer* r = mat.Get()) r->material.textureOffset = {0, 0};
}

// Subtracting the floor wraps both directions into one tile: 1.02 becomes 0.02 and -0.03 becomes
// 0.97.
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

void OrientationPlacement::OnEnable() { OnLateUpdate(); }

void OrientationPlacement::OnLateUpdate() {
  if (auto* rect = gameObject()->GetComponent<RectTransform>())
    rect->anchoredPosition = OrientationManager::isPortrait() ? portrait : landscape;
}

void FlagBesideName::OnLateUpdate() {
  Text* label = name.Get();
  UiImage* picture = flag.Get();
  // A hidden name (its fish away) is not laid out: it is placed in the step it is shown in,
  // before the layout pass that draws it.
  if (!label || !picture || !label->gameObject()->activeInHierarchy()) return;
  RectTransform* nameRect = label->rectTransform();
  RectTransform* flagRect = picture->rectTransform();
  if (!nameRect || !flagRect) return;
  // An inactive flag takes no room, which leaves the name centred alone. With a flag 0.4 wide, a
  // gap of 0.1 and a name 2 wide, the name's centre goes to 0.25 and the flag's to -1.05, so the
  // pair spans -1.25 to 1.25.
  const float flagWidth = picture->gameObject()->activeSelf() ? flagRect->sizeDelta.x + gap : 0;
  // The cached width depends on all four values, so anything new that affects the width must join
  // this test. The initial size of -1 forces the first measurement for real font sizes.
  if (label->text != measuredText_ || label->fontSize != measuredSize_ || label->bold != measuredBold_ ||
      TextMetrics::Generation() != measuredWith_) {
    measuredText_ = label->text;
    measuredSize_ = label->fontSize;
    measuredBold_ = label->bold;
    measuredWith_ = TextMetrics::Generation();
    nameWidth_ = TextMetrics::Width(label->text, label->fontSize, label->bold);
  }
  const float nameWidth = nameWidth_;
  nameRect->anchoredPosition.x = flagWidth / 2;
  flagRect->anchoredPosition.x = flagWidth / 2 - nameWidth / 2 - gap - flagRect->sizeDelta.x / 2;
}

void MirrorText::OnLateUpdate() {
  Text* from = source.Get();
  Text* to = gameObject()->GetComponent<Text>();
  if (from && to && to->text != from->text) to->text = from->text;
}

// Dividing by the parent's scale cancels it, so `wanted` is the tag's size relative to that
// parent's surroundings. A parent scale of 3 with share 0.35 wants 1.7, giving a local scale of
// about 0.57. If 12 pixels at 0.05 units each are needed and the smallest text is 0.3, the floor
// raises `wanted` to 2. A scale of 0 or less is skipped because of the division.
void TagScale::OnLateUpdate() {
  Transform* parent = transform().parent();
  if (!parent) return;
  float s = parent->localScale().x;
  if (s <= 0) return;
  float wanted = 1 + (s - 1) * share;
  if (minTextPixels > 0 && smallestText > 0)
    if (const Camera* cam = Camera::main())
      wanted = std::max(wanted, minTextPixels * cam->UnitsPerPixel() / smallestText);
  transform().SetLocalScale({wanted / s, wanted / s});
}

}  // namespace rb
