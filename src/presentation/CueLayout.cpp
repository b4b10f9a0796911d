#include "presentation/CueLayout.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <functional>

#include "fish/CharacterInfo.h"
#include "fish/PlayerStat.h"
#include "match/GameManager.h"
#include "platform/core/Prefetch.h"
#include "platform/render/Camera.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/UiImage.h"
#include "presentation/Cues.h"
#include "presentation/Indicator.h"

namespace rb {
namespace {

// A fish's body is about 1.6 units long and 1 tall at scale 1; its heading turns it.
constexpr float kFishHalfExtent = 0.8f;
// Tags climb by their own height plus this many pixels.
constexpr float kStackGap = 2.0f;
// How far, in window pixels, an arrow's box worked out from its fish may be from the box the
// arrow gets when pinned and measured: rounding only, a few thousandths at most.
constexpr float kForeseenSlack = 0.05f;

Rect Around(Vec2 center, Vec2 half) { return {center.x - half.x, center.y - half.y, half.x * 2, half.y * 2}; }

}  // namespace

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

CueLayout::AwayKey CueLayout::KeyOf(bool danger, float distance, uint32_t slot) {
  return (danger ? 0 : AwayKey(1) << 63) | AwayKey(std::bit_cast<uint32_t>(distance)) << 32 | slot;
}

void CueLayout::OnCreate() {
  inView_.reserve(64);
  tags_.reserve(64);
  blockers_.reserve(96);
  placed_.reserve(64);
}

void CueLayout::FollowPlayer(const PlayerStat& player) {
  // Only the player's level, the player itself or the palette changes every tag's cue; a fish's
  // own level change reaches its tag from its stats.
  const bool samePlayer = cuedPlayer_.Get() == &player;
  if (samePlayer && cuedLevel_ == player.Level() && cuedColourSafe_ == Cues::colourSafe) return;
  const bool recolour = !samePlayer || cuedColourSafe_ != Cues::colourSafe;
  cuedPlayer_ = const_cast<PlayerStat*>(&player);
  cuedLevel_ = player.Level();
  cuedColourSafe_ = Cues::colourSafe;
  const IndicatorRoster& roster = Indicator::Roster();
  for (size_t i = 0; i < roster.size(); ++i) {
    const uint8_t f = roster.flags[i];
    if (!(f & IndicatorRoster::kStarted)) continue;
    const bool danger = Cues::IsDanger(cuedLevel_, roster.levels[i]);
    if (recolour || danger != bool(f & IndicatorRoster::kDanger)) roster.indicators[i]->ShowCue(danger, recolour);
  }
}

void CueLayout::OnAfterLateUpdate() {
  // Without a player the cues stay as they are.
  PlayerStat* player = GameManager::playerStats.Get();
  if (!player) return;
  FollowPlayer(*player);
  Camera* cam = Camera::main();
  if (!cam) return;
  const Vec2 at = player->transform().position();
  blockers_.clear();
  for (const Ref<RectTransform>& w : hudWidgets)
    if (RectTransform* r = w.Get(); r && r->gameObject()->activeInHierarchy() && r->laidOut())
      blockers_.push_back(r->screenRect());
  if (player->gameObject()->activeInHierarchy()) blockers_.push_back(FishScreenRect(*cam, *player->gameObject()));

  // One pass over the roster: a fish in view steps its tag and blocks arrows; a fish away is
  // a candidate for an arrow, told by its root's position alone.
  const IndicatorRoster& roster = Indicator::Roster();
  const Rect view = cam->ViewRect();
  for (std::vector<AwayKey>& keys : away_) keys.clear();
  viewport_.resize(roster.size());  // written and read only for the fish away
  inView_.clear();
  chosen_.assign(roster.size(), 0);
  // With thousands of fish the pass waits on their roots' memory, not on its work: the root a
  // few places ahead is asked for early (its flags and its world matrix, three lines).
  constexpr size_t kRootAhead = 16;
  for (size_t i = 0; i < roster.size(); ++i) {
    if (i + kRootAhead < roster.size()) PrefetchLines(roster.roots[i + kRootAhead], 3);
    const uint8_t f = roster.flags[i];
    const Transform* root = roster.roots[i];
    if (!(f & IndicatorRoster::kStarted) || !root) continue;
    if (f & IndicatorRoster::kVisible) {
      inView_.push_back(uint32_t(i));
      continue;
    }
    const Vec2 pos = root->position();
    // As the camera's own viewport point, worked out once for the view.
    const Vec2 vp{(pos.x - view.x) / view.w, (pos.y - view.y) / view.h};
    // A fish whose root is still in view is not away: its arrow would point at itself.
    if (vp.x >= 0 && vp.x <= 1 && vp.y >= 0 && vp.y <= 1) continue;
    viewport_[i] = vp;
    away_[size_t(EdgeOf(vp))].push_back(KeyOf(f & IndicatorRoster::kDanger, (pos - at).Length(), uint32_t(i)));
  }
  for (uint32_t i : inView_) {
    Indicator* ind = roster.indicators[i];
    ind->StepInView();
    blockers_.push_back(FishScreenRect(*cam, *ind->fish()));
  }
  LayOutArrows(*cam);
  // Only arrows whose state changes are told; the roster's flags say which those are.
  for (size_t i = 0; i < roster.size(); ++i) {
    const uint8_t f = roster.flags[i];
    if (!(f & IndicatorRoster::kStarted) || (f & IndicatorRoster::kVisible) || !roster.roots[i]) continue;
    if (bool(f & IndicatorRoster::kDrawn) != bool(chosen_[i])) roster.indicators[i]->SetArrowDrawn(chosen_[i]);
  }
  LayOutTags(*cam, at);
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

bool CueLayout::SurelyCovers(const Camera& cam, uint32_t slot) const {
  // What PinToEdge and KeepOnScreen would make of it: the pinned point in window pixels, the
  // arrow's size there, moved in to keep on screen; then shrunk by the rounding slack, so
  // what it covers the arrow covers when measured.
  const IndicatorRoster::ArrowShape& shape = Indicator::Roster().shapes[slot];
  if (shape.h <= 0 || shape.camera != &cam) return false;
  const float units = cam.UnitsPerPixel();
  const float grow = shape.minPixels > 0 ? std::max(1.0f, shape.minPixels * units / shape.h) : 1.0f;
  const Vec2 half{shape.w * grow / units / 2, shape.h * grow / units / 2};
  auto pin = [](float t) { return t > 1 ? 1 - Indicator::kEdgeInset : (t < 0 ? Indicator::kEdgeInset : t); };
  const Engine& engine = Engine::Get();
  const float w = float(engine.screenWidth()), h = float(engine.screenHeight());
  const Vec2 vp = viewport_[slot];
  Rect box = Around({pin(vp.x) * w, (1.0f - pin(vp.y)) * h}, half);
  box.x += box.x < 0 ? -box.x : (box.x + box.w > w ? w - box.x - box.w : 0);
  box.y += box.y < 0 ? -box.y : (box.y + box.h > h ? h - box.y - box.h : 0);
  box = {box.x + kForeseenSlack, box.y + kForeseenSlack, box.w - 2 * kForeseenSlack, box.h - 2 * kForeseenSlack};
  if (box.w <= 0 || box.h <= 0) return false;
  if (OverHudOrFish(box)) return true;
  for (const Rect& other : placed_)
    if (Overlap(box, other)) return true;
  return false;
}

void CueLayout::LayOutArrows(const Camera& cam) {
  // Each edge draws its arrows in order (dangers first, then the nearest) while it has room and
  // the arrow covers nothing. With thousands of fish away only the first few of each edge are
  // ever looked at closely, so the order is drawn from a heap instead of sorting them all, and
  // only those that may be drawn are pinned and measured. The rest are hidden, as a full sort
  // would leave them.
  // Each edge's keys make a heap whose top (the least key) comes first.
  const std::greater<AwayKey> later;
  const IndicatorRoster& roster = Indicator::Roster();
  placed_.clear();
  for (std::vector<AwayKey>& keys : away_) {
    const auto first = keys.begin();
    std::make_heap(first, keys.end(), later);
    int onEdge = 0;
    for (auto end = keys.end(); end != first && onEdge < kPerEdge; --end) {
      std::pop_heap(first, end, later);
      const uint32_t slot = SlotOf(*(end - 1));
      // The next arrow looked at is the heap's top now, and the one after it one of the top's
      // two children: their shapes are asked for while this one is looked at.
      for (ptrdiff_t k = 0; k < std::min<ptrdiff_t>(3, end - 1 - first); ++k)
        PrefetchLines(&roster.shapes[SlotOf(first[k])]);
      // Most arrows looked at land on the HUD or on an arrow already drawn: those are passed
      // over without touching their tags.
      if (SurelyCovers(cam, slot)) continue;
      Indicator* ind = roster.indicators[slot];
      CharacterInfo* info = ind->info();
      UiImage* image = info ? info->indicatorImg.Get() : nullptr;
      if (!image || !image->gameObject()->activeInHierarchy()) continue;
      ind->PinToEdge();
      const Rect box = KeepOnScreen(cam, *image);
      if (OverHudOrFish(box)) continue;
      bool clear = true;
      for (const Rect& other : placed_) clear = clear && !Overlap(box, other);
      if (!clear) continue;
      chosen_[slot] = 1;
      ++onEdge;
      placed_.push_back(box);
    }
  }
}

void CueLayout::LayOutTags(const Camera& cam, Vec2 player) {
  tags_.clear();
  auto add = [&](CharacterInfo* info, int rank, float distance) {
    GameObject* group = info ? info->info.Get() : nullptr;
    if (!group || !group->activeInHierarchy()) return;
    tags_.push_back({info, TagScreenRect(cam, *info), rank, distance});
  };
  if (PlayerStat* me = GameManager::playerStats.Get()) add(me->characterInfo.Get(), 0, 0);
  const IndicatorRoster& roster = Indicator::Roster();
  for (uint32_t i : inView_) {
    Indicator* ind = roster.indicators[i];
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
