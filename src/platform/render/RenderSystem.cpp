#include "platform/render/RenderSystem.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "platform/core/Engine.h"
#include "platform/core/Prefetch.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"

namespace rb {

// ---------------------------------------------------------------- renderer base

void Renderer::OnEnable() { Engine::Get().render().AddRenderer(*this); }
void Renderer::OnDisable() {
  visible_ = false;  // a hidden renderer is seen anew when shown again
  Engine::Get().render().RemoveRenderer(*this);
}

// ---------------------------------------------------------------- sprite renderer

Vec2 SpriteRenderer::LocalSize() const {
  const Vec2 ds = drawSize;
  if (ds.x > 0 && ds.y > 0) return ds;
  return sprite ? sprite->WorldSize() : Vec2{0, 0};
}

void SpriteRenderer::LocalRectOf(const Sprite& sprite, Vec2 drawSize, Vec2& lo, Vec2& hi) {
  const Vec2 size = (drawSize.x > 0 && drawSize.y > 0) ? drawSize : sprite.WorldSize();
  const Vec2 pivot = (drawSize.x > 0) ? Vec2{0.5f, 0.5f} : sprite.pivot;
  lo = {-pivot.x * size.x, -pivot.y * size.y};
  hi = {lo.x + size.x, lo.y + size.y};
}

void SpriteRenderer::LocalRect(Vec2& lo, Vec2& hi) const { LocalRectOf(*sprite, drawSize, lo, hi); }

void SpriteRenderer::ShapeChanged() {
  // Only an enabled renderer has an entry to keep in step; enabling copies both afresh.
  if (Engine* e = Engine::Current()) e->render().OnSpriteChanged(*this);
}

Rect SpriteRenderer::WorldBoundsOf(Vec2 lo, Vec2 hi) const { return BoundsUnder(transform().WorldMatrix(), lo, hi); }

Rect SpriteRenderer::BoundsUnder(const Affine& m, Vec2 lo, Vec2 hi) {
  Vec2 corners[4] = {m.Apply(lo), m.Apply({hi.x, lo.y}), m.Apply(hi), m.Apply({lo.x, hi.y})};
  float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
  for (auto& c : corners) {
    minX = std::min(minX, c.x);
    maxX = std::max(maxX, c.x);
    minY = std::min(minY, c.y);
    maxY = std::max(maxY, c.y);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

bool SpriteRenderer::GetWorldBounds(Rect& out) const {
  if (!sprite) return false;
  Vec2 lo, hi;
  LocalRect(lo, hi);
  out = WorldBoundsOf(lo, hi);
  return true;
}

void SpriteRenderer::Emit(DrawList& out, const ViewTransform& view) const {
  if (!sprite || color.a <= 0) return;
  Vec2 lo, hi;
  LocalRect(lo, hi);
  const Affine& m = transform().WorldMatrix();
  DrawQuad& q = out.AddQuad();
  q.sprite = sprite;
  q.color = color;
  q.blend = additive ? BlendMode::Additive : BlendMode::Alpha;
  // Corners: top-left, top-right, bottom-right, bottom-left of the texture.
  Vec2 local[4] = {{lo.x, hi.y}, {hi.x, hi.y}, {hi.x, lo.y}, {lo.x, lo.y}};
  for (int i = 0; i < 4; ++i) q.corners[i] = view.WorldToScreen(m.Apply(local[i]));
  float u0 = material.textureOffset.x, v0 = -material.textureOffset.y;
  float uw = material.tiling.x, vh = material.tiling.y;
  if (flipX) {
    u0 += uw;
    uw = -uw;
  }
  if (flipY) {
    v0 += vh;
    vh = -vh;
  }
  q.uv = {u0, v0, uw, vh};
  q.repeat = material.tiling.x != 1 || material.tiling.y != 1 || material.textureOffset.x != 0 ||
             material.textureOffset.y != 0;
}

// ---------------------------------------------------------------- camera

void Camera::OnEnable() { Engine::Get().render().AddCamera(*this); }
void Camera::OnDisable() { Engine::Get().render().RemoveCamera(*this); }

float Camera::aspect() const {
  Engine& e = Engine::Get();
  return float(e.screenWidth()) / float(e.screenHeight());
}

Rect Camera::ViewRect() const {
  float h = orthographicSize * 2, w = h * aspect();
  Vec2 c = transform().position();
  return {c.x - w / 2, c.y - h / 2, w, h};
}

Vec2 Camera::WorldToViewportPoint(Vec2 world) const {
  Rect v = ViewRect();
  return {(world.x - v.x) / v.w, (world.y - v.y) / v.h};
}

Vec2 Camera::ViewportToWorldPoint(Vec2 vp) const {
  Rect v = ViewRect();
  return {v.x + vp.x * v.w, v.y + vp.y * v.h};
}

Vec2 Camera::WorldToScreenPoint(Vec2 world) const {
  Engine& e = Engine::Get();
  Vec2 vp = WorldToViewportPoint(world);
  return {vp.x * float(e.screenWidth()), (1.0f - vp.y) * float(e.screenHeight())};
}

Vec2 Camera::ScreenToWorldPoint(Vec2 screen) const {
  Engine& e = Engine::Get();
  return ViewportToWorldPoint({screen.x / float(e.screenWidth()), 1.0f - screen.y / float(e.screenHeight())});
}

float Camera::UnitsPerPixel() const { return orthographicSize * 2 / float(Engine::Get().screenHeight()); }

Camera* Camera::main() {
  Engine* e = Engine::Current();
  return e ? e->render().mainCamera() : nullptr;
}

// ---------------------------------------------------------------- system

namespace {
// Grid cells of this many world units: a few food dots each at the arena's density, a few
// dozen cells across the view.
constexpr float kCell = 4.0f;
constexpr float kInvCell = 1.0f / kCell;
// A sprite spanning more cells than this (the water) is tested at every query instead.
constexpr int64_t kMaxCells = 16;
// A mover found unmoved by this many view queries in a row goes back into the grid.
constexpr uint32_t kSettleQueries = 30;
// Beyond this the cell numbers would overflow; such bounds are tested at every query too.
constexpr float kFar = 1.0e9f;

bool Overlaps(const Rect& b, const Rect& view) {
  return b.x <= view.x + view.w && b.x + b.w >= view.x && b.y <= view.y + view.h && b.y + b.h >= view.y;
}
int32_t CellOf(float v) { return int32_t(std::floor(v * kInvCell)); }
bool Indexable(float lo, float hi) { return std::isfinite(lo) && std::isfinite(hi) && lo > -kFar && hi < kFar; }
}  // namespace

RenderSystem::Entry* RenderSystem::Live(const Renderer& r) {
  const size_t slot = size_t(r.slot_);
  if (r.slot_ < 0 || slot >= entries_.size() || entries_[slot].renderer != &r) return nullptr;
  return &entries_[slot];
}

void RenderSystem::AddRenderer(Renderer& r) {
  uint32_t slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = uint32_t(entries_.size());
    entries_.emplace_back();
    if (slot % 64 == 0) pendingBits_.push_back(0);
  }
  r.slot_ = int32_t(slot);
  ++live_;
  Entry& e = entries_[slot];
  e = Entry{};
  e.renderer = &r;
  e.transform = &r.transform();
  e.order = nextOrder_++;
  e.visible = r.visible_;
  // Only a plain sprite renderer's bounds are known to follow from its transform, sprite and
  // draw size, so only those are indexed; anything else (canvases, particles, subclasses) is
  // asked at every query.
  if (typeid(r) == typeid(SpriteRenderer)) {
    auto& s = static_cast<SpriteRenderer&>(r);
    e.plainSprite = true;
    e.drawSize = s.drawSize;
    UseShape(e, s.sprite.get());
    Transform& t = r.transform();
    t.poseSlot_ = ++t.poseWatchers_ == 1 ? int32_t(slot) : -1;
    MarkPending(slot);
  } else {
    e.place = Place::Asked;
    ListAdd(asked_, slot);
    askedRenderers_.push_back(&r);
  }
  if (e.visible) {
    e.visibleIndex = int32_t(visible_.size());
    visible_.push_back(slot);
  }
}

void RenderSystem::RemoveRenderer(Renderer& r) {
  if (Entry* e = Live(r)) {
    if (e->plainSprite && !moved_.empty()) DrainMoved();  // its object may be among them, and go
    const uint32_t slot = uint32_t(r.slot_);
    Unplace(slot);
    if (e->visibleIndex >= 0) {
      const uint32_t moved = visible_.back();
      visible_[size_t(e->visibleIndex)] = moved;
      entries_[moved].visibleIndex = e->visibleIndex;
      visible_.pop_back();
    }
    if (e->plainSprite) {
      // The one left (if any) is found by a walk of the components.
      --r.transform().poseWatchers_;
      r.transform().poseSlot_ = -1;
    }
    DropShape(*e);
    *e = Entry{};
    SetPending(slot, false);
    freeSlots_.push_back(slot);
    --live_;
  }
  r.slot_ = -1;
}

void RenderSystem::SetHasBounds(Renderer& r, bool has) {
  Entry* e = Live(r);
  if (!e || e->plainSprite || (e->place == Place::Asked) == has) return;
  const uint32_t slot = uint32_t(r.slot_);
  if (has) {
    e->place = Place::Asked;
    ListAdd(asked_, slot);
    askedRenderers_.push_back(&r);
  } else {
    Unplace(slot);
  }
}

bool RenderSystem::MainViewRect(Rect& out) {
  const uint64_t frame = engine_.clock().frameCount;
  if (frame != viewFrame_) {
    viewFrame_ = frame;
    Camera* cam = mainCamera();
    hasView_ = cam != nullptr;
    if (cam) view_ = cam->ViewRect();
  }
  out = view_;
  return hasView_;
}

void RenderSystem::OnSpriteChanged(SpriteRenderer& r) {
  Entry* e = Live(r);
  if (!e) return;
  DropShape(*e);
  UseShape(*e, r.sprite.get());
  e->drawSize = r.drawSize;
  MarkPending(uint32_t(r.slot_));
}

void RenderSystem::OnWorldMoved(GameObject& object) {
  moved_.push_back(&object);
  // An object is told again each time its pose is read between moves: without queries (no
  // camera) the list would grow, so once it outgrows the renderers it is folded into the
  // pending marks, which hold each slot once.
  if (moved_.size() > entries_.size() + 64) DrainMoved();
}

void RenderSystem::DrainMoved() {
  constexpr size_t kAhead = 8;
  const size_t n = moved_.size();
  for (size_t i = 0; i < n; ++i) {
    if (i + kAhead < n) PrefetchLines(&moved_[i + kAhead]->transform().poseSlot_);
    GameObject& object = *moved_[i];
    if (const int32_t slot = object.transform().poseSlot_; slot >= 0) {
      MarkPending(uint32_t(slot));
      continue;
    }
    // The object counts its renderers: stop at the last one instead of reading every component.
    int left = object.rendererCount();
    for (auto it = object.components().begin(); left > 0 && it != object.components().end(); ++it)
      if (auto* r = GameObject::As<Renderer>(it->get())) {
        --left;
        if (Entry* e = Live(*r); e && e->plainSprite) MarkPending(uint32_t(r->slot_));
      }
  }
  moved_.clear();
}

void RenderSystem::MarkPending(uint32_t slot) {
  if (IsPending(slot)) return;
  SetPending(slot, true);
  pending_.push_back(slot);
}

void RenderSystem::UseShape(Entry& e, const Sprite* sprite) {
  e.shape = -1;
  if (!sprite) return;
  for (size_t i = 0; i < shapes_.size(); ++i)
    if (shapes_[i].sprite == sprite) {
      ++shapes_[i].users;
      e.shape = int32_t(i);
      return;
    }
  size_t i;
  if (!freeShapes_.empty()) {
    i = freeShapes_.back();
    freeShapes_.pop_back();
  } else {
    i = shapes_.size();
    shapes_.emplace_back();
  }
  shapes_[i] = {sprite, sprite->WorldSize(), sprite->pivot, 1};
  e.shape = int32_t(i);
}

void RenderSystem::DropShape(Entry& e) {
  if (e.shape >= 0) {
    Shape& s = shapes_[size_t(e.shape)];
    if (--s.users == 0) {
      s = Shape{};
      freeShapes_.push_back(uint32_t(e.shape));
    }
  }
  e.shape = -1;
}

void RenderSystem::CheckShapes() {
  // The few sprites in use are shared by thousands of renderers: compare each once a frame.
  for (size_t i = 0; i < shapes_.size(); ++i) {
    Shape& s = shapes_[i];
    if (!s.sprite) continue;
    const Vec2 size = s.sprite->WorldSize(), pivot = s.sprite->pivot;
    if (size == s.size && pivot == s.pivot) continue;
    s.size = size;
    s.pivot = pivot;
    for (uint32_t slot = 0; slot < entries_.size(); ++slot)
      if (entries_[slot].renderer && entries_[slot].shape == int32_t(i)) MarkPending(slot);
  }
}

void RenderSystem::ListAdd(std::vector<uint32_t>& list, uint32_t slot) {
  entries_[slot].listIndex = int32_t(list.size());
  list.push_back(slot);
}

void RenderSystem::ListRemove(std::vector<uint32_t>& list, uint32_t slot) {
  Entry& e = entries_[slot];
  const uint32_t moved = list.back();
  list[size_t(e.listIndex)] = moved;
  entries_[moved].listIndex = e.listIndex;
  list.pop_back();
  e.listIndex = -1;
}

std::vector<uint32_t>& RenderSystem::Bucket(int32_t cx, int32_t cy) {
  const uint32_t h = (uint32_t(cx) * 0x9E3779B1u) ^ (uint32_t(cy) * 0x85EBCA77u);
  return buckets_[(h ^ (h >> 15)) & (buckets_.size() - 1)];
}

void RenderSystem::GrowBuckets() {
  // About two entries a bucket: re-hash everything into twice as many.
  std::vector<std::vector<uint32_t>> old;
  old.swap(buckets_);
  buckets_.resize(std::max<size_t>(256, old.size() * 2));
  for (uint32_t slot = 0; slot < entries_.size(); ++slot) {
    const Entry& e = entries_[slot];
    if (!e.renderer || e.place != Place::Grid) continue;
    for (int32_t cy = e.cy0; cy <= e.cy1; ++cy)
      for (int32_t cx = e.cx0; cx <= e.cx1; ++cx) Bucket(cx, cy).push_back(slot);
  }
}

void RenderSystem::Bin(uint32_t slot) {
  if (buckets_.empty() || binned_ + 1 > buckets_.size() * 2) GrowBuckets();
  Entry& e = entries_[slot];
  for (int32_t cy = e.cy0; cy <= e.cy1; ++cy)
    for (int32_t cx = e.cx0; cx <= e.cx1; ++cx) Bucket(cx, cy).push_back(slot);
  e.place = Place::Grid;
  ++binned_;
}

void RenderSystem::Unbin(uint32_t slot) {
  Entry& e = entries_[slot];
  for (int32_t cy = e.cy0; cy <= e.cy1; ++cy)
    for (int32_t cx = e.cx0; cx <= e.cx1; ++cx) {
      // Several cells may hash to one bucket: take out one copy per cell.
      std::vector<uint32_t>& b = Bucket(cx, cy);
      auto it = std::find(b.begin(), b.end(), slot);
      if (it != b.end()) {
        *it = b.back();
        b.pop_back();
      }
    }
  e.place = Place::None;
  --binned_;
}

void RenderSystem::MoverRemove(uint32_t slot) {
  Entry& e = entries_[slot];
  movers_[size_t(e.listIndex)] = movers_.back();
  entries_[movers_[size_t(e.listIndex)].slot].listIndex = e.listIndex;
  movers_.pop_back();
  e.listIndex = -1;
}

void RenderSystem::Unplace(uint32_t slot) {
  Entry& e = entries_[slot];
  switch (e.place) {
    case Place::Grid: Unbin(slot); break;
    case Place::Wide: ListRemove(wide_, slot); break;
    case Place::Moving: MoverRemove(slot); break;
    case Place::Asked:
      askedRenderers_[size_t(e.listIndex)] = askedRenderers_.back();
      askedRenderers_.pop_back();
      ListRemove(asked_, slot);
      break;
    case Place::None: break;
  }
  e.place = Place::None;
}

void RenderSystem::Refresh(uint32_t slot) {
  SetPending(slot, false);
  Entry& e = entries_[slot];
  if (!e.renderer || !e.plainSprite) return;
  const Sprite* sprite = SpriteOf(e);
  if (!sprite) {
    Unplace(slot);  // nothing to draw: in no query
    return;
  }
  Vec2 lo, hi;
  SpriteRenderer::LocalRectOf(*sprite, e.drawSize, lo, hi);
  const Rect b = SpriteRenderer::BoundsUnder(e.transform->WorldMatrix(), lo, hi);
  e.bounds = b;
  e.parentHint = e.transform->parent();
  if (Indexable(b.x, b.x + b.w) && Indexable(b.y, b.y + b.h)) {
    const int32_t cx0 = CellOf(b.x), cx1 = CellOf(b.x + b.w), cy0 = CellOf(b.y), cy1 = CellOf(b.y + b.h);
    if ((int64_t(cx1) - cx0 + 1) * (int64_t(cy1) - cy0 + 1) <= kMaxCells) {
      if (e.place == Place::Moving) {
        e.cx0 = cx0, e.cx1 = cx1, e.cy0 = cy0, e.cy1 = cy1;  // where it goes once it keeps still
        Mover& m = movers_[size_t(e.listIndex)];
        m.bounds = b;
        m.movedStamp = stamp_;
        return;
      }
      // Most moves stay within the same cells: nothing to re-bin.
      if (e.place == Place::Grid && e.cx0 == cx0 && e.cx1 == cx1 && e.cy0 == cy0 && e.cy1 == cy1) return;
      // Out of its cells it is likely to go on moving (a swimming fish): a mover until it keeps
      // still. A new one or one no longer wide goes straight into the grid (a food dot).
      const bool moving = e.place == Place::Grid;
      Unplace(slot);
      e.cx0 = cx0, e.cx1 = cx1, e.cy0 = cy0, e.cy1 = cy1;
      if (moving) {
        e.place = Place::Moving;
        e.listIndex = int32_t(movers_.size());
        movers_.push_back({b, slot, stamp_});
      } else {
        Bin(slot);
      }
      return;
    }
  }
  if (e.place == Place::Wide) return;
  Unplace(slot);
  e.place = Place::Wide;
  ListAdd(wide_, slot);
}

bool RenderSystem::Meets(Entry& e, const Rect& view) const {
  if (e.plainSprite) return e.shape >= 0 && Overlaps(e.bounds, view);
  Rect b;
  return e.renderer->GetWorldBounds(b) && Overlaps(b, view);
}

void RenderSystem::Query(const Rect& view, std::vector<uint32_t>& out) {
  out.clear();
  CheckShapes();
  DrainMoved();
  pendingScratch_.clear();
  pendingScratch_.swap(pending_);
  if (++stamp_ == 0) {
    for (Entry& e : entries_) e.stamp = e.seenStamp = 0;
    for (Mover& m : movers_) m.movedStamp = 0;
    stamp_ = 1;
  }
  // The entries are far apart, and each refresh reads its transform and that one's parent: ask
  // for the entries well ahead, then, once an entry is in, for the transforms it names.
  constexpr size_t kEntryAhead = 16, kTransformAhead = 8;
  const size_t pendingCount = pendingScratch_.size();
  for (size_t i = 0; i < pendingCount; ++i) {
    if (i + kEntryAhead < pendingCount) PrefetchLines(&entries_[pendingScratch_[i + kEntryAhead]], 2);
    if (i + kTransformAhead < pendingCount) {
      const Entry& ahead = entries_[pendingScratch_[i + kTransformAhead]];
      PrefetchLines(ahead.transform, 2);
      PrefetchLines(ahead.parentHint, 2);
    }
    const uint32_t slot = pendingScratch_[i];
    if (IsPending(slot)) Refresh(slot);
  }
  const auto visit = [&](uint32_t slot) {
    Entry& e = entries_[slot];
    if (e.stamp == stamp_) return;
    e.stamp = stamp_;
    if (Meets(e, view)) out.push_back(slot);
  };
  const bool boxed = view.w >= 0 && view.h >= 0 && Indexable(view.x, view.x + view.w) && Indexable(view.y, view.y + view.h);
  if (!boxed) {
    // A view the grid cannot cover (inverted, endless): test every renderer.
    for (uint32_t slot = 0; slot < entries_.size(); ++slot)
      if (entries_[slot].renderer) visit(slot);
    return;
  }
  if (!buckets_.empty()) {
    const int32_t cx0 = CellOf(view.x), cx1 = CellOf(view.x + view.w), cy0 = CellOf(view.y), cy1 = CellOf(view.y + view.h);
    if ((int64_t(cx1) - cx0 + 1) * (int64_t(cy1) - cy0 + 1) >= int64_t(buckets_.size())) {
      for (auto& b : buckets_)
        for (uint32_t slot : b) visit(slot);
    } else {
      for (int32_t cy = cy0; cy <= cy1; ++cy)
        for (int32_t cx = cx0; cx <= cx1; ++cx)
          for (uint32_t slot : Bucket(cx, cy)) visit(slot);
    }
  }
  for (uint32_t slot : wide_) visit(slot);
  // Movers sit in no cell either: each is met once, from its packed bounds. One that has kept
  // still a while goes back into the grid.
  for (size_t i = movers_.size(); i-- > 0;) {
    const Mover m = movers_[i];
    if (Overlaps(m.bounds, view)) out.push_back(m.slot);
    if (stamp_ - m.movedStamp > kSettleQueries) {
      MoverRemove(m.slot);
      Bin(m.slot);
    }
  }
  // Renderers that know their own bounds sit in no cell, so none is reached twice: ask each
  // through the list kept beside asked_, without reading its entry.
  Rect b;
  for (size_t i = 0; i < asked_.size(); ++i)
    if (askedRenderers_[i]->GetWorldBounds(b) && Overlaps(b, view)) out.push_back(asked_[i]);
}

void RenderSystem::AddCamera(Camera& c) { cameras_.push_back(&c); }
void RenderSystem::RemoveCamera(Camera& c) { cameras_.erase(std::remove(cameras_.begin(), cameras_.end(), &c), cameras_.end()); }

Camera* RenderSystem::mainCamera() const {
  for (Camera* c : cameras_)
    if (c->gameObject()->CompareTag("MainCamera")) return c;
  return cameras_.empty() ? nullptr : cameras_.front();
}

void RenderSystem::LateWork() {
  for (size_t i = 0; i < lateWork_.size(); ++i) lateWork_[i]();
}

void RenderSystem::UpdateVisibility() {
  Camera* cam = mainCamera();
  if (!cam) return;
  std::vector<uint32_t>& seen = seenScratch_;
  Query(cam->ViewRect(), seen);
  std::vector<uint32_t>& changed = changedSlots_;
  changed.clear();
  // Left the view: seen last time, not reached as meeting it now.
  for (uint32_t slot : seen) entries_[slot].seenStamp = stamp_;
  for (size_t i = visible_.size(); i-- > 0;) {
    const uint32_t slot = visible_[i];
    Entry& e = entries_[slot];
    if (e.seenStamp == stamp_) continue;
    e.visible = false;
    e.renderer->visible_ = false;
    e.visibleIndex = -1;
    visible_[i] = visible_.back();
    if (i < visible_.size() - 1) entries_[visible_[i]].visibleIndex = int32_t(i);
    visible_.pop_back();
    changed.push_back(slot);
  }
  for (uint32_t slot : seen) {
    Entry& e = entries_[slot];
    if (e.visible) continue;
    e.visible = true;
    e.renderer->visible_ = true;
    e.visibleIndex = int32_t(visible_.size());
    visible_.push_back(slot);
    changed.push_back(slot);
  }
  if (changed.empty()) return;
  // Hooks go out in enable order, after the check: they may hide, move or destroy renderers.
  std::sort(changed.begin(), changed.end(), [this](uint32_t a, uint32_t b) { return entries_[a].order < entries_[b].order; });
  std::vector<Handle>& handles = changedHandles_;
  handles.clear();
  for (uint32_t slot : changed) handles.push_back(entries_[slot].renderer->GetHandle());
  for (Handle h : handles) {
    auto* r = static_cast<Renderer*>(HandleTable::Global().Resolve(h));
    if (!r || !r->isActiveAndEnabled()) continue;
    GameObject* o = r->gameObject();
    // Most objects (every food dot) have no visibility hook: nothing to copy or call.
    bool anyHook = false;
    for (auto& c : o->components()) anyHook = anyHook || c->wantsVisibility();
    if (!anyHook) continue;
    std::vector<Component*> comps;
    for (auto& c : o->components()) comps.push_back(c.get());
    bool visible = r->visible_;
    for (Component* c : comps) {
      if (c->IsDead() || !c->isActiveAndEnabled()) continue;
      if (visible) c->OnBecameVisible();
      else c->OnBecameInvisible();
    }
  }
}

ViewTransform RenderSystem::CurrentView() const {
  ViewTransform v;
  v.screenWidth = engine_.screenWidth();
  v.screenHeight = engine_.screenHeight();
  if (Camera* cam = mainCamera()) {
    v.view = cam->ViewRect();
  } else {
    v.view = {-float(v.screenWidth) / 200, -float(v.screenHeight) / 200, float(v.screenWidth) / 100,
              float(v.screenHeight) / 100};
  }
  return v;
}

void RenderSystem::BuildDrawList(DrawList& out) {
  out.Clear();
  Camera* cam = mainCamera();
  out.clearColor = cam ? cam->backgroundColor : Color::Black();
  ViewTransform view = CurrentView();
  // Cull first, then sort only what is in view: the arena holds far more than the screen.
  std::vector<uint32_t>& slots = seenScratch_;
  Query(view.view, slots);
  std::vector<Renderer*> inView;
  inView.reserve(slots.size());
  std::sort(slots.begin(), slots.end(), [this](uint32_t a, uint32_t b) {
    const Entry &x = entries_[a], &y = entries_[b];
    return x.renderer->sortingOrder != y.renderer->sortingOrder ? x.renderer->sortingOrder < y.renderer->sortingOrder
                                                                : x.order < y.order;
  });
  for (uint32_t slot : slots) inView.push_back(entries_[slot].renderer);
  for (Renderer* r : inView) r->Emit(out, view);
  for (auto& overlay : overlays_) overlay(out);
}

std::vector<Renderer*> RenderSystem::SortedRenderers() const {
  std::vector<const Entry*> live;
  live.reserve(live_);
  for (const Entry& e : entries_)
    if (e.renderer) live.push_back(&e);
  std::sort(live.begin(), live.end(), [](const Entry* x, const Entry* y) {
    return x->renderer->sortingOrder != y->renderer->sortingOrder ? x->renderer->sortingOrder < y->renderer->sortingOrder
                                                                  : x->order < y->order;
  });
  std::vector<Renderer*> out;
  out.reserve(live.size());
  for (const Entry* e : live) out.push_back(e->renderer);
  return out;
}

}  // namespace rb
