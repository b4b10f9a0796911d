#include "platform/render/RenderSystem.h"

#include <algorithm>
#include <typeinfo>

#include "platform/core/Engine.h"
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

Rect SpriteRenderer::WorldBoundsOf(Vec2 lo, Vec2 hi) const {
  const Affine& m = transform().WorldMatrix();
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

// The list stays in enable order, which is also about the order the renderers sit in memory, so
// the visibility check walks the heap forwards. Removal leaves a hole; holes are squeezed out
// once they are an eighth of the list, so hiding a dot costs O(1) on average instead of a pass
// over the whole arena every frame.
void RenderSystem::AddRenderer(Renderer& r) {
  r.slot_ = int32_t(entries_.size());
  Entry e;
  e.renderer = &r;
  // Only a plain sprite renderer's bounds are known to follow from its transform, sprite and
  // draw size; anything else (canvases, particles, subclasses) is asked every frame.
  if (typeid(r) == typeid(SpriteRenderer)) {
    auto& s = static_cast<SpriteRenderer&>(r);
    e.plainSprite = true;
    e.sprite = s.sprite.get();
    e.drawSize = s.drawSize;
  }
  e.visible = r.visible_;
  entries_.push_back(e);
}
void RenderSystem::OnSpriteChanged(SpriteRenderer& r) {
  const size_t slot = size_t(r.slot_);
  if (r.slot_ < 0 || slot >= entries_.size() || entries_[slot].renderer != &r) return;
  Entry& e = entries_[slot];
  e.sprite = r.sprite.get();
  e.drawSize = r.drawSize;
  e.boundsValid = false;
}
void RenderSystem::RemoveRenderer(Renderer& r) {
  const size_t slot = size_t(r.slot_);
  if (r.slot_ >= 0 && slot < entries_.size() && entries_[slot].renderer == &r) {
    entries_[slot] = Entry{};
    ++holes_;
  }
  r.slot_ = -1;
}
void RenderSystem::Compact() {
  size_t w = 0;
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (!entries_[i].renderer) continue;
    if (w != i) {
      entries_[w] = entries_[i];
      entries_[w].renderer->slot_ = int32_t(w);
    }
    ++w;
  }
  entries_.resize(w);
  holes_ = 0;
}
void RenderSystem::OnWorldMoved(GameObject& object) {
  // The object counts its renderers: stop at the last one instead of reading every component.
  int left = object.rendererCount();
  for (auto it = object.components().begin(); left > 0 && it != object.components().end(); ++it)
    if (auto* r = GameObject::As<Renderer>(it->get())) {
      --left;
      if (r->slot_ >= 0 && size_t(r->slot_) < entries_.size() && entries_[size_t(r->slot_)].renderer == r)
        entries_[size_t(r->slot_)].boundsValid = false;
    }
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
  if (holes_ > 0 && holes_ * 8 >= entries_.size()) Compact();
  Camera* cam = mainCamera();
  if (!cam) return;
  Rect view = cam->ViewRect();
  std::vector<Renderer*>& changed = changedScratch_;
  changed.clear();
  // The renderers themselves are scattered over the heap: ask for each one's line a few entries
  // ahead, so the misses overlap instead of coming one after another.
  constexpr size_t kAhead = 12;
  const size_t count = entries_.size();
  for (size_t i = 0; i < count; ++i) {
    if (i + kAhead < count)
      if (const Entry& next = entries_[i + kAhead]; next.renderer && !next.plainSprite) __builtin_prefetch(next.renderer);
    Entry& e = entries_[i];
    if (!e.renderer) continue;
    Rect b;
    bool has;
    if (e.plainSprite) {
      // Most sprites (every food dot) sit still: the bounds are reused until the transform
      // changes in the world (OnWorldMoved) or the sprite or draw size gives another rectangle.
      // The entry holds the sprite and draw size (their setters keep it in step), so this reads
      // only the list and the few shared sprites, never the renderer.
      has = e.sprite != nullptr;
      if (has) {
        Vec2 lo, hi;
        SpriteRenderer::LocalRectOf(*e.sprite, e.drawSize, lo, hi);
        if (!e.boundsValid || !(lo == e.lo) || !(hi == e.hi)) {
          e.bounds = static_cast<SpriteRenderer*>(e.renderer)->WorldBoundsOf(lo, hi);
          e.lo = lo;
          e.hi = hi;
          e.boundsValid = true;
        }
        b = e.bounds;
      }
    } else {
      has = e.renderer->GetWorldBounds(b);
    }
    bool visible = has && b.x <= view.x + view.w && b.x + b.w >= view.x && b.y <= view.y + view.h && b.y + b.h >= view.y;
    if (visible != e.visible) {
      e.visible = visible;
      e.renderer->visible_ = visible;
      changed.push_back(e.renderer);
    }
  }
  if (changed.empty()) return;
  // Hooks go out in enable order, after the scan: they may hide, move or destroy renderers.
  std::vector<Handle>& handles = changedHandles_;
  handles.clear();
  for (Renderer* r : changed) handles.push_back(r->GetHandle());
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
  Rect v = view.view;
  // Cull first, then sort only what is in view: the arena holds far more than the screen.
  std::vector<Renderer*> inView;
  for (const Entry& e : entries_) {
    Renderer* r = e.renderer;
    Rect b;
    if (!r || !r->GetWorldBounds(b)) continue;
    if (b.x > v.x + v.w || b.x + b.w < v.x || b.y > v.y + v.h || b.y + b.h < v.y) continue;
    inView.push_back(r);
  }
  std::stable_sort(inView.begin(), inView.end(),
                   [](Renderer* a, Renderer* b) { return a->sortingOrder < b->sortingOrder; });
  for (Renderer* r : inView) r->Emit(out, view);
  for (auto& overlay : overlays_) overlay(out);
}

std::vector<Renderer*> RenderSystem::SortedRenderers() const {
  std::vector<Renderer*> out;
  out.reserve(entries_.size());
  for (const Entry& e : entries_)
    if (e.renderer) out.push_back(e.renderer);
  std::stable_sort(out.begin(), out.end(), [](Renderer* a, Renderer* b) { return a->sortingOrder < b->sortingOrder; });
  return out;
}

}  // namespace rb
