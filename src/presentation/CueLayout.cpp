#include "presentation/CueLayout.h"

#include <algorithm>
#include <cmath>

#include "fish/CharacterInfo.h"
#include "fish/PlayerStat.h"
#include "match/GameManager.h"
#include "platform/render/Camera.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/UiImage.h"
#include "presentation/Indicator.h"

namespace rb {
namespace {

// A fish's body is about 1.6 units long and 1 tall at scale 1; its heading turns it.
constexpr float kFishHalfExtent = 0.8f;
// Tags climb by their own height plus this many pixels.
constexpr float kStackGap = 2.0f;

Rect Around(Vec2 center, Vec2 half) { return {center.x - half.x, center.y - half.y, half.x * 2, half.y * 2}; }

}  // namespace

CueLayout::Edge CueLayout::EdgeOf(Vec2 vp) {
  const float dx = vp.x > 1 ? vp.x - 1 : (vp.x < 0 ? -vp.x : 0);
  const float dy = vp.y > 1 ? vp.y - 1 : (vp.y < 0 ? -vp.y : 0);
  if (dx >= dy) return vp.x > 0.5f ? Edge::Right : Edge::Left;
  return vp.y > 0.5f ? Edge::Top : Edge::Bottom;
}

bool CueLayout::Overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

Rect CueLayout::FishScreenRect(const Camera& cam, const GameObject& fish) {
  const float pixelsPerUnit = 1.0f / cam.UnitsPerPixel();
  const float half = kFishHalfExtent * std::fabs(fish.transform().localScale().x) * pixelsPerUnit;
  return Around(cam.WorldToScreenPoint(fish.transform().position()), {half, half});
}

Rect CueLayout::ArrowScreenRect(const Camera& cam, const UiImage& arrow) {
  const float pixelsPerUnit = 1.0f / cam.UnitsPerPixel();
  const RectTransform* rt = arrow.rectTransform();
  const Vec2 size = rt ? rt->sizeDelta : Vec2{1, 1};
  const Vec2 scale = arrow.transform().lossyScale();
  const Vec2 half{std::fabs(size.x * scale.x) * pixelsPerUnit / 2, std::fabs(size.y * scale.y) * pixelsPerUnit / 2};
  // Where the last layout pass drew it (its own offset included), unturned.
  const Vec2 center = rt && rt->laidOut() ? rt->ScreenCenter() : cam.WorldToScreenPoint(arrow.transform().position());
  return Around(center, half);
}

Rect CueLayout::TagScreenRect(const Camera& cam, const CharacterInfo& tag) {
  // The labels' own extent: the wider of the name (with its flag) and the level, over the
  // tag's height. Taken from the tag itself, not the group, so a stacked group is measured
  // from where it would sit unstacked.
  const float pixelsPerUnit = 1.0f / cam.UnitsPerPixel();
  float width = 0;
  if (const Text* t = tag.nameTxt.Get()) width = TextMetrics::Width(t->text, t->fontSize, t->bold);
  if (const UiImage* flag = tag.flagImg.Get(); flag && flag->gameObject()->activeSelf())
    if (const RectTransform* r = flag->rectTransform()) width += r->sizeDelta.x;
  if (const Text* t = tag.levelTxt.Get()) width = std::max(width, TextMetrics::Width(t->text, t->fontSize, t->bold));
  const RectTransform* own = tag.gameObject()->GetComponent<RectTransform>();
  const float height = own ? own->sizeDelta.y : 1.0f;
  const Vec2 scale = tag.transform().lossyScale();
  const Vec2 half{std::fabs(width * scale.x) * pixelsPerUnit / 2, std::fabs(height * scale.y) * pixelsPerUnit / 2};
  return Around(cam.WorldToScreenPoint(tag.transform().position()), half);
}

void CueLayout::OnCreate() {
  arrows_.reserve(64);
  tags_.reserve(64);
  blockers_.reserve(96);
  placed_.reserve(64);
}

void CueLayout::OnAfterLateUpdate() {
  Camera* cam = Camera::main();
  PlayerStat* player = GameManager::playerStats.Get();
  if (cam && player) {
    const Vec2 at = player->transform().position();
    blockers_.clear();
    for (const Ref<RectTransform>& w : hudWidgets)
      if (RectTransform* r = w.Get(); r && r->gameObject()->activeInHierarchy() && r->laidOut())
        blockers_.push_back(r->screenRect());
    if (player->gameObject()->activeInHierarchy()) blockers_.push_back(FishScreenRect(*cam, *player->gameObject()));
    for (Indicator* ind : Indicator::Live())
      if (ind->visible())
        if (GameObject* fish = ind->fish()) blockers_.push_back(FishScreenRect(*cam, *fish));
    LayOutArrows(*cam, at);
    LayOutTags(*cam, at);
  }
}

// The arrow's centre is pinned a little in from the edge, and an arrow grown to stay readable
// would hang over it: the picture moves in (its panel keeps the pinned place).
Rect CueLayout::KeepOnScreen(const Camera& cam, UiImage& arrow) {
  RectTransform* rect = arrow.rectTransform();
  const Transform* panel = arrow.transform().parent();
  if (!rect || !panel) return ArrowScreenRect(cam, arrow);
  // Measured from the panel, where the picture sits unmoved: the picture's own place is the
  // last layout pass's.
  const float units = cam.UnitsPerPixel();
  const Vec2 scale = panel->lossyScale();
  const Vec2 half{std::fabs(rect->sizeDelta.x * scale.x) / units / 2, std::fabs(rect->sizeDelta.y * scale.y) / units / 2};
  Rect box = Around(cam.WorldToScreenPoint(panel->position()), half);
  const Engine& engine = Engine::Get();
  const float w = float(engine.screenWidth()), h = float(engine.screenHeight());
  const float dx = box.x < 0 ? -box.x : (box.x + box.w > w ? w - box.x - box.w : 0);
  const float dy = box.y < 0 ? -box.y : (box.y + box.h > h ? h - box.y - box.h : 0);
  Vec2 shift{0, 0};
  if (scale.x != 0 && scale.y != 0) shift = {dx * units / scale.x, -dy * units / scale.y};
  rect->anchoredPosition = shift;
  box.x += dx;
  box.y += dy;
  return box;
}

bool CueLayout::OverHudOrFish(const Rect& box) const {
  for (const Rect& b : blockers_)
    if (Overlap(box, b)) return true;
  return false;
}

void CueLayout::LayOutArrows(const Camera& cam, Vec2 player) {
  // Each edge draws its arrows in order (dangers first, then the nearest) while it has room and
  // the arrow covers nothing. With thousands of fish away only the first few of each edge are
  // ever looked at closely, so the order is drawn from a heap instead of sorting them all, and
  // only those are pinned and measured. The rest are hidden, as a full sort would leave them.
  arrows_.clear();
  for (Indicator* ind : Indicator::Live()) {
    if (ind->visible() || !ind->away()) continue;
    const Vec2 pos = ind->fishPosition();
    // A fish whose root is still in view is not away: its arrow would point at itself.
    const Vec2 vp = cam.WorldToViewportPoint(pos);
    if (vp.x >= 0 && vp.x <= 1 && vp.y >= 0 && vp.y <= 1) {
      ind->SetArrowDrawn(false);
      continue;
    }
    arrows_.push_back({ind, EdgeOf(vp), ind->danger(), false, (pos - player).Length()});
  }
  // Grouped by edge, in edge order, each group a heap whose top comes first.
  std::sort(arrows_.begin(), arrows_.end(), [](const Arrow& a, const Arrow& b) { return a.edge < b.edge; });
  const auto later = [](const Arrow& a, const Arrow& b) {
    if (a.danger != b.danger) return b.danger;
    return a.distance > b.distance;
  };
  placed_.clear();
  for (auto first = arrows_.begin(); first != arrows_.end();) {
    auto last = std::find_if(first, arrows_.end(), [&](const Arrow& a) { return a.edge != first->edge; });
    std::make_heap(first, last, later);
    int onEdge = 0;
    for (auto end = last; end != first && onEdge < kPerEdge; --end) {
      std::pop_heap(first, end, later);
      Arrow& a = *(end - 1);
      CharacterInfo* info = a.indicator->info();
      UiImage* image = info ? info->indicatorImg.Get() : nullptr;
      if (!image || !image->gameObject()->activeInHierarchy()) continue;
      if (!a.indicator->arrowDrawn()) a.indicator->PinToEdge();
      const Rect box = KeepOnScreen(cam, *image);
      if (OverHudOrFish(box)) continue;
      bool clear = true;
      for (const Rect& other : placed_) clear = clear && !Overlap(box, other);
      if (!clear) continue;
      a.drawn = true;
      ++onEdge;
      placed_.push_back(box);
    }
    first = last;
  }
  for (const Arrow& a : arrows_) a.indicator->SetArrowDrawn(a.drawn);
}

void CueLayout::LayOutTags(const Camera& cam, Vec2 player) {
  tags_.clear();
  auto add = [&](CharacterInfo* info, int rank, float distance) {
    GameObject* group = info ? info->info.Get() : nullptr;
    if (!group || !group->activeInHierarchy()) return;
    tags_.push_back({info, TagScreenRect(cam, *info), rank, distance});
  };
  if (PlayerStat* me = GameManager::playerStats.Get()) add(me->characterInfo.Get(), 0, 0);
  for (Indicator* ind : Indicator::Live()) {
    if (!ind->visible()) continue;
    GameObject* fish = ind->fish();
    add(ind->info(), ind->danger() ? 1 : 2, fish ? (fish->transform().position() - player).Length() : 0);
  }
  std::sort(tags_.begin(), tags_.end(), [](const Tag& a, const Tag& b) {
    if (a.rank != b.rank) return a.rank < b.rank;
    return a.distance < b.distance;
  });
  placed_.clear();
  const float unitsPerPixel = cam.UnitsPerPixel();
  for (const Tag& tag : tags_) {
    Rect box = tag.box;
    float lift = 0;  // pixels up
    bool clear = false;
    for (int step = 0; step <= kMaxStack && !clear; ++step) {
      clear = true;
      for (const Rect& other : placed_) {
        if (!Overlap(box, other)) continue;
        clear = false;
        if (step == kMaxStack) break;
        // Climb just above the tag in the way.
        const float up = box.y + box.h - other.y + kStackGap;
        lift += up;
        box.y -= up;
        break;
      }
    }
    if (!clear) {
      lift = 0;
      box = tag.box;
    }
    GameObject* group = tag.info->info.Get();
    auto* groupRect = group->GetComponent<RectTransform>();
    CanvasGroup* fade = group->GetComponent<CanvasGroup>();
    if (!fade) fade = group->AddComponent<CanvasGroup>();
    fade->alpha = clear ? 1.0f : kFadedAlpha;
    fade->blocksRaycasts = false;
    if (groupRect) {
      const float scaleY = std::fabs(tag.info->transform().lossyScale().y);
      groupRect->anchoredPosition.y = scaleY > 0 ? lift * unitsPerPixel / scaleY : 0;
    }
    if (clear) placed_.push_back(box);
  }
}

}  // namespace rb
