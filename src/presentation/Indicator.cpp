#include "presentation/Indicator.h"

#include <algorithm>
#include <cmath>

#include "ads/AdsManager.h"
#include "fish/CharacterInfo.h"
#include "fish/EnemyStat.h"
#include "fish/PlayerStat.h"
#include "match/GameManager.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextMetrics.h"
#include "presentation/Cues.h"
#include "presentation/SceneBits.h"

namespace rb {

void Indicator::OnStart() {
  Stats* owner = gameObject()->GetComponentInParent<Stats>();
  // The per-frame colouring and pinning cost too much on low devices, and the player's own
  // tag never goes off screen. Reports from the body still switch the panel either way.
  if (AdsManager::deviceCaliber == DeviceCaliber::lowDevice || (owner && owner->isPlayer)) SetEnabled(false);
  defaultPose = transform().localPosition();
  orgScale = transform().localScale();
  characterInfo = gameObject()->GetComponent<CharacterInfo>();
  if (CharacterInfo* info = characterInfo.Get()) info->indicator = this;
  MinimapCam = Engine::Get().FindObjectOfType<Camera>();
  enemyStat = gameObject()->GetComponentInParent<EnemyStat>();
  Transform* parent = transform().parent();
  target = parent ? parent->gameObject() : nullptr;
  tagScale = gameObject()->GetComponent<TagScale>();
  canvas_ = gameObject()->GetComponent<Canvas>();
  // Our world-space canvases always draw through the main camera: nothing to hand them.
  started = true;
  if (slot_ >= 0) {
    roster_.roots[size_t(slot_)] = parent;
    roster_.shapes[size_t(slot_)] = Shape();
    SetFlag(IndicatorRoster::kStarted, true);
    if (EnemyStat* stat = enemyStat.Get()) OnLevelChanged(stat->Level());
  }
  // Off screen until the body says otherwise. A body made in a timed routine is checked for
  // visibility in its first frame, before this start: its report is not thrown away.
  OnVisibleWork(isVisible);
}

CharacterInfo* Indicator::info() const { return characterInfo.Get(); }

void Indicator::OnEnable() {
  slot_ = int32_t(roster_.size());
  roster_.indicators.push_back(this);
  roster_.roots.push_back(started ? transform().parent() : nullptr);
  EnemyStat* stat = started ? enemyStat.Get() : nullptr;
  roster_.levels.push_back(stat ? stat->Level() : 0);
  roster_.shapes.push_back(started ? Shape() : IndicatorRoster::ArrowShape{});
  roster_.flags.push_back(uint8_t((started ? IndicatorRoster::kStarted : 0) | (isVisible ? IndicatorRoster::kVisible : 0) |
                                  (danger_ ? IndicatorRoster::kDanger : 0) | (arrowDrawn_ ? IndicatorRoster::kDrawn : 0)));
  // The levels may have changed while it was off.
  if (stat) OnLevelChanged(stat->Level());
  RestCanvas();
}

void Indicator::OnDisable() {
  if (slot_ >= 0) {
    // The last entry takes this one's place.
    const size_t at = size_t(slot_), last = roster_.size() - 1;
    if (at != last) {
      roster_.indicators[at] = roster_.indicators[last];
      roster_.roots[at] = roster_.roots[last];
      roster_.levels[at] = roster_.levels[last];
      roster_.flags[at] = roster_.flags[last];
      roster_.shapes[at] = roster_.shapes[last];
      roster_.indicators[at]->slot_ = int32_t(at);
    }
    roster_.indicators.pop_back();
    roster_.roots.pop_back();
    roster_.levels.pop_back();
    roster_.flags.pop_back();
    roster_.shapes.pop_back();
    slot_ = -1;
  }
  if (CharacterInfo* info = characterInfo.Get())
    if (UiImage* badge = info->dangerBadge.Get()) {
      badge->gameObject()->SetActive(false);
      badgeShown_ = 0;
    }
  RestCanvas();
}

// What ApplyScale makes of the arrow's size in the world: orgScale grown to the least size,
// whatever the fish's scale, as long as the fish's root is a root of the scene (its local scale
// is then its world scale).
IndicatorRoster::ArrowShape Indicator::Shape() const {
  const GameObject* root = target.Get();
  const CharacterInfo* info = characterInfo.Get();
  const UiImage* arrow = info ? info->indicatorImg.Get() : nullptr;
  const RectTransform* rect = arrow ? arrow->rectTransform() : nullptr;
  if (!root || root->transform().parent() || !rect || rect->sizeDelta.x <= 0 || rect->sizeDelta.y <= 0 ||
      orgScale.x <= 0 || orgScale.y <= 0 || minArrowPixels < 0)
    return {};
  return {rect->sizeDelta.x * orgScale.x, rect->sizeDelta.y * orgScale.y, minArrowPixels, MinimapCam.Get()};
}

void Indicator::OnLevelChanged(float level) {
  if (slot_ < 0) return;
  roster_.levels[size_t(slot_)] = level;
  if (!started) return;
  // Without a player the cue stays as it is; the layout colours every tag once there is one.
  if (PlayerStat* player = GameManager::playerStats.Get()) ShowCue(Cues::IsDanger(player->Level(), level));
}

// The tag's canvas is laid out, culled and drawn only while it has something to draw: the labels
// in view, or a drawn arrow away. Without a step of its own (a low device) it always has.
void Indicator::RestCanvas() {
  if (Canvas* c = canvas_.Get()) c->SetEnabled(!isActiveAndEnabled() || isVisible || arrowDrawn_);
}

void Indicator::SetArrowDrawn(bool drawn) {
  if (drawn == arrowDrawn_) return;
  arrowDrawn_ = drawn;
  SetFlag(IndicatorRoster::kDrawn, drawn);
  if (CharacterInfo* info = characterInfo.Get())
    if (UiImage* arrow = info->indicatorImg.Get()) arrow->SetEnabled(drawn);
  RestCanvas();
}

void Indicator::OnVisibleWork(bool v) {
  isVisible = v;
  SetFlag(IndicatorRoster::kVisible, v);
  if (!started) return;
  if (CharacterInfo* info = characterInfo.Get()) {
    if (GameObject* group = info->info.Get()) group->SetActive(v);
    if (Text* level = info->levelTxt.Get()) level->gameObject()->SetActive(v);
    if (UiImage* arrow = info->indicatorImg.Get()) arrow->gameObject()->SetActive(!v);
  }
  RestCanvas();
  if (EnemyStat* stat = enemyStat.Get())
    if (Animator* anim = stat->animator.Get()) anim->SetRunning(v);
  if (TagScale* readable = tagScale.Get()) readable->SetEnabled(v);
  ApplyScale();
  // The badge follows at once too: visibility is decided after the late work that set it.
  ShowDanger();
  // Straight away, so the first frame in view is not drawn at the fish's full scale.
  if (v)
    if (TagScale* readable = tagScale.Get()) readable->OnLateUpdate();
  transform().SetLocalPosition(defaultPose);
}

void Indicator::ApplyScale() {
  if (isVisible) {
    transform().SetLocalScale(orgScale);
    return;
  }
  // Off screen the arrow keeps one size in the world however large the fish has grown, and
  // never shrinks under its least size on screen.
  Vec2 rootScale{1, 1};
  if (GameObject* root = target.Get()) rootScale = root->transform().localScale();
  if (rootScale.x == 0 || rootScale.y == 0) return;
  float grow = 1;
  if (const Camera* cam = MinimapCam.Get(); cam && minArrowPixels > 0 && orgScale.y > 0)
    if (CharacterInfo* info = characterInfo.Get())
      if (UiImage* arrow = info->indicatorImg.Get())
        if (const RectTransform* rect = arrow->rectTransform(); rect && rect->sizeDelta.y > 0)
          grow = std::max(1.0f, minArrowPixels * cam->UnitsPerPixel() / (rect->sizeDelta.y * orgScale.y));
  transform().SetLocalScale({orgScale.x * grow / rootScale.x, orgScale.y * grow / rootScale.y});
}

void Indicator::ShowCue(bool danger, bool force) {
  danger_ = danger;
  SetFlag(IndicatorRoster::kDanger, danger);
  if (!enemyStat) return;
  const Color c = Cues::For(danger_);
  const auto& shape = danger_ ? dangerArrow : preyArrow;
  // Written again only when the cue changes.
  if (force || !coloured_ || c != appliedColour_ || shape.get() != appliedShape_)
    if (CharacterInfo* info = characterInfo.Get()) {
      if (Text* t = info->levelTxt.Get()) t->color = c;
      if (Text* t = info->nameTxt.Get()) t->color = c;
      if (UiImage* arrow = info->indicatorImg.Get()) {
        arrow->color = c;
        if (shape) arrow->sprite = shape;
      }
      coloured_ = true;
      appliedColour_ = c;
      appliedShape_ = shape.get();
    }
  ShowDanger();
}

// The jaw badge sits just left of the level's digits, whatever their width.
void Indicator::ShowDanger() {
  // Away, the badge stays hidden: once it is known to be, there is nothing to look up.
  if (badgeShown_ == 0 && !(danger_ && isVisible)) return;
  CharacterInfo* info = characterInfo.Get();
  UiImage* badge = info ? info->dangerBadge.Get() : nullptr;
  if (!badge) return;
  const bool show = danger_ && isVisible;
  if (badge->gameObject()->activeSelf() != show) badge->gameObject()->SetActive(show);
  badgeShown_ = show ? 1 : 0;
  if (!show) return;
  badge->color = Cues::Current().danger;
  Text* level = info->levelTxt.Get();
  RectTransform* rect = badge->rectTransform();
  if (!level || !rect) return;
  const float digits = TextMetrics::Width(level->text, level->fontSize, level->bold);
  rect->anchoredPosition.x = -digits / 2 - rect->sizeDelta.x * 0.6f;
}

void Indicator::PinToEdge() {
  Camera* cam = MinimapCam.Get();
  GameObject* root = target.Get();
  if (!cam || !root) return;
  const Vec2 fish = root->transform().position();
  Vec2 vp = cam->WorldToViewportPoint(fish);
  auto pin = [](float t) { return t > 1 ? 1 - kEdgeInset : (t < 0 ? kEdgeInset : t); };
  vp = {pin(vp.x), pin(vp.y)};
  const Vec2 at = cam->ViewportToWorldPoint(vp);
  transform().SetPosition(at);
  // The fish may grow while it is away; the arrow keeps its size.
  ApplyScale();
  // The arrow turns to point at the fish; the panel itself stays upright.
  if (CharacterInfo* info = characterInfo.Get())
    if (UiImage* arrow = info->indicatorImg.Get()) {
      const Vec2 d = fish - at;
      if (d.SqrLength() > 1e-8f)
        arrow->transform().SetLocalRotation(std::atan2(d.y, d.x) * kRad2Deg);
    }
}

// ---------------------------------------------------------------- visibility switch

void VisibilitySwitch::OnStart() {
  for (Transform* child : transform().children())
    if (Indicator* found = child->gameObject()->GetComponentInChildren<Indicator>(true)) {
      indicator = found->gameObject();
      return;
    }
  SetEnabled(false);
}

void VisibilitySwitch::OnBecameVisible() {
  if (GameObject* o = indicator.Get()) o->SetActive(false);
}

void VisibilitySwitch::OnBecameInvisible() {
  if (GameObject* o = indicator.Get()) o->SetActive(true);
}

}  // namespace rb
