#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace rb {

namespace {

struct Entry {
  const Engine* engine;
  std::weak_ptr<UiSystem> system;
};
// The systems are owned by the late-work and overlay closures they hand the render system, so
// they die with it; an expired entry for a reused engine address is simply replaced.
std::vector<Entry>& Registry() {
  static std::vector<Entry> registry;
  return registry;
}

template <class T>
void EraseValue(std::vector<T*>& v, T* value) {
  v.erase(std::remove(v.begin(), v.end(), value), v.end());
}

}  // namespace

UiSystem* UiSystem::Find(const Engine& engine) {
  for (auto& e : Registry())
    if (e.engine == &engine)
      if (auto s = e.system.lock()) return s.get();
  return nullptr;
}

UiSystem& UiSystem::Of(Engine& engine) {
  if (UiSystem* s = Find(engine)) return *s;
  auto& registry = Registry();
  registry.erase(std::remove_if(registry.begin(), registry.end(), [](const Entry& e) { return e.system.expired(); }),
                 registry.end());
  auto system = std::make_shared<UiSystem>(engine);
  engine.render().AddLateWork([system] { system->LateWork(); });
  engine.render().AddOverlay([system](DrawList& out) { system->DrawOverlay(out); });
  registry.push_back({&engine, system});
  return *system;
}

// ---------------------------------------------------------------- registration

void UiSystem::AddCanvas(Canvas& c) {
  // Kept in creation order (sequence numbers), so a layout pass finds its canvases already
  // sorted whenever their sorting orders agree, even after some were hidden and shown again.
  const auto at = std::lower_bound(canvases_.begin(), canvases_.end(), &c,
                                   [](const Canvas* a, const Canvas* b) { return a->sequence_ < b->sequence_; });
  if (at == canvases_.end() || *at != &c) canvases_.insert(at, &c);
  ++canvasEpoch_;
}

void UiSystem::RemoveCanvas(Canvas& c) {
  ++canvasEpoch_;
  EraseValue(canvases_, &c);
  EraseValue(screenOrder_, &c);
  EraseValue(worldOrder_, &c);
}

void UiSystem::AddSelectable(Selectable& s) {
  if (std::find(selectables_.begin(), selectables_.end(), &s) == selectables_.end()) selectables_.push_back(&s);
}

void UiSystem::RemoveSelectable(Selectable& s) {
  EraseValue(selectables_, &s);
  std::replace(updateScratch_.begin(), updateScratch_.end(), &s, static_cast<Selectable*>(nullptr));
  if (selected_.Get() == &s) selected_.Reset();
}

bool UiSystem::InputAllowed() const { return EventSystem::InputAllowed(); }

Selectable* UiSystem::selected() const { return selected_.Get(); }

void UiSystem::Select(Selectable* s) {
  Selectable* old = selected_.Get();
  if (old == s) return;
  selected_ = s;
  if (old && old->isActiveAndEnabled()) old->OnDeselect();
}

InputField* UiSystem::focusedField() const {
  auto* f = dynamic_cast<InputField*>(selected_.Get());
  return f && f->isFocused() && f->isActiveAndEnabled() ? f : nullptr;
}

// ---------------------------------------------------------------- the frame

void UiSystem::LateWork() {
  // Layout first, so input hits what this frame's behaviours arranged. World-space canvases
  // (a name tag on every fish) wait for the second pass unless a hit test reaches them before:
  // nothing else reads their layout in between.
  LayoutPass(false);
  if (InputAllowed()) {
    ProcessPointers();
    if (InputField* f = focusedField()) f->ProcessKeys(engine_.input());
  } else {
    CancelAll();
  }
  UpdateWidgets();
  // Again, so the frame draws the handle, fill and press scale that input just set.
  LayoutPass(true);
}

void UiSystem::Layout() { LayoutPass(true); }

void UiSystem::LayoutPass(bool withWorld) {
  ++pass_;
  // Joystick touch areas are hit regions without a graphic; find them before the walk.
  touchAreas_.clear();
  for (Selectable* s : selectables_)
    if (auto* j = GameObject::As<Joystick>(s))
      if (RectTransform* area = j->touchArea.Get()) touchAreas_.push_back({area, j});

  screenOrder_.clear();
  worldOrder_.clear();
  const uint32_t hierarchy = Transform::hierarchyEpoch();
  for (Canvas* c : canvases_) {
    // A canvas inside another canvas's tree is drawn as part of that tree. The answer holds
    // until a canvas is shown or hidden or some object changes parent.
    if (c->rootCanvasEpoch_ != canvasEpoch_ || c->rootHierarchyEpoch_ != hierarchy) {
      c->root_ = true;
      for (Transform* p = c->transform().parent(); p; p = p->parent())
        if (auto* outer = p->gameObject()->GetComponent<Canvas>(); outer && outer->isActiveAndEnabled()) {
          c->root_ = false;
          break;
        }
      c->rootCanvasEpoch_ = canvasEpoch_;
      c->rootHierarchyEpoch_ = hierarchy;
    }
    if (!c->root_) {
      c->nodes_.clear();
      continue;
    }
    (c->renderMode == RenderMode::ScreenSpace ? screenOrder_ : worldOrder_).push_back(c);
  }
  const auto order = [](const Canvas* a, const Canvas* b) {
    return a->sortingOrder != b->sortingOrder ? a->sortingOrder < b->sortingOrder : a->sequence_ < b->sequence_;
  };
  // The order is total (sequence numbers are unique) and rarely changes between passes.
  if (!std::is_sorted(screenOrder_.begin(), screenOrder_.end(), order)) std::sort(screenOrder_.begin(), screenOrder_.end(), order);
  if (!std::is_sorted(worldOrder_.begin(), worldOrder_.end(), order)) std::sort(worldOrder_.begin(), worldOrder_.end(), order);
  const ViewTransform view = engine_.render().CurrentView();
  for (Canvas* c : screenOrder_) LayoutCanvas(*c, view);
  worldPending_ = true;
  if (withWorld) LayoutWorld();
}

void UiSystem::LayoutWorld() {
  if (!worldPending_) return;
  worldPending_ = false;
  const ViewTransform view = engine_.render().CurrentView();
  // World-space canvases well away from the view (a name tag across the arena) are neither
  // drawn nor hit this frame: they keep no layout until they come near.
  const Rect v = view.view;
  const Rect near{v.x - v.w, v.y - v.h, v.w * 3, v.h * 3};
  for (Canvas* c : worldOrder_) {
    Rect b;
    if (c->GetWorldBounds(b) && !(b.x <= near.x + near.w && b.x + b.w >= near.x && b.y <= near.y + near.h && b.y + b.h >= near.y)) {
      c->nodes_.clear();
      continue;
    }
    LayoutCanvas(*c, view);
  }
}

void UiSystem::LayoutCanvas(Canvas& c, const ViewTransform& view) {
  c.nodes_.clear();
  RectTransform* root = c.rectTransform();
  if (!root) {
    if (!c.warned_) Log::Error("canvas \"{}\" has no RectTransform; add one (RectTransform::CreateObject)", c.gameObject()->name);
    c.warned_ = true;
    return;
  }
  Vec2 size;
  if (c.renderMode == RenderMode::ScreenSpace) {
    const int w = engine_.screenWidth(), h = engine_.screenHeight();
    c.scaleFactor_ = c.ComputeScaleFactor(w, h);
    size = {float(w) / c.scaleFactor_, float(h) / c.scaleFactor_};
    const float sf = c.scaleFactor_;
    // Canvas units are y up from the window's lower-left corner; pixels are y down.
    c.rootToScreen_ = Affine{sf, 0, 0, -sf, root->pivot.x * size.x * sf, float(h) - root->pivot.y * size.y * sf};
  } else {
    c.scaleFactor_ = 1.0f;
    size = {std::max(0.0f, root->sizeDelta.x), std::max(0.0f, root->sizeDelta.y)};
    c.rootToScreen_ = c.WorldRootToScreen(view);
  }
  root->rect_ = {-root->pivot.x * size.x, -root->pivot.y * size.y, size.x, size.y};
  root->toRoot_ = Affine{};
  Visit(c, *root, FindParts(*root->gameObject()), GroupState{});
}

UiSystem::UiParts UiSystem::FindParts(const GameObject& go) {
  // The object keeps the first live component of each engine class, as GetComponent would
  // find it, until its components change.
  UiParts p;
  p.rect = static_cast<RectTransform*>(go.FirstOfKind(ComponentKind::RectTransform));
  p.group = static_cast<CanvasGroup*>(go.FirstOfKind(ComponentKind::CanvasGroup));
  p.selectable = static_cast<Selectable*>(go.FirstOfKind(ComponentKind::Selectable));
  p.graphic = static_cast<Graphic*>(go.FirstOfKind(ComponentKind::Graphic));
  return p;
}

void UiSystem::Visit(Canvas& c, RectTransform& rt, const UiParts& parts, GroupState group) {
  GameObject* go = rt.gameObject();
  if (auto* g = parts.group; g && g->isActiveAndEnabled()) {
    group.alpha *= math::Clamp01(g->alpha);
    group.interactable = group.interactable && g->interactable;
    group.blocksRaycasts = group.blocksRaycasts && g->blocksRaycasts;
  }
  if (auto* s = parts.selectable; s && s->isActiveAndEnabled()) {
    s->groupInteractable_ = group.interactable;
    group.receiver = s->GetHandle();
  }
  rt.toScreen_ = c.rootToScreen_ * rt.toRoot_;
  rt.layoutPass_ = pass_;

  Canvas::Node node;
  node.rect = rt.GetHandle();
  node.alpha = group.alpha;
  node.receiver = group.receiver;
  if (auto* g = parts.graphic; g && g->isActiveAndEnabled()) {
    node.graphic = g->GetHandle();
    node.hittable = g->raycastTarget && group.blocksRaycasts;
  }
  for (auto& [area, joystick] : touchAreas_)
    if (area == &rt && group.blocksRaycasts) {
      node.hittable = true;
      node.receiver = joystick->GetHandle();
    }
  c.nodes_.push_back(node);

  const Vec2 plo{rt.rect_.x, rt.rect_.y}, psize{rt.rect_.w, rt.rect_.h};
  for (Transform* child : go->transform().children()) {
    GameObject* co = child->gameObject();
    if (!co->activeInHierarchy() || co->IsDead()) continue;
    const UiParts childParts = FindParts(*co);
    RectTransform* crt = childParts.rect;
    if (!crt) {
      if (!c.warned_) Log::Error("UI object \"{}\" has no RectTransform; it and its children are not drawn", co->name);
      c.warned_ = true;
      continue;
    }
    const Vec2 aMin{plo.x + crt->anchorMin.x * psize.x, plo.y + crt->anchorMin.y * psize.y};
    const Vec2 aMax{plo.x + crt->anchorMax.x * psize.x, plo.y + crt->anchorMax.y * psize.y};
    const Vec2 span = aMax - aMin;
    const Vec2 size{std::max(0.0f, span.x + crt->sizeDelta.x), std::max(0.0f, span.y + crt->sizeDelta.y)};
    const Vec2 pivotAt{aMin.x + span.x * crt->pivot.x + crt->anchoredPosition.x,
                       aMin.y + span.y * crt->pivot.y + crt->anchoredPosition.y};
    const Vec2 scale = child->localScale() * crt->visualScale_;
    crt->toRoot_ = rt.toRoot_ * Affine::TRS(pivotAt, child->localRotation(), scale);
    crt->rect_ = {-crt->pivot.x * size.x, -crt->pivot.y * size.y, size.x, size.y};
    Visit(c, *crt, childParts, group);
  }
}

// ---------------------------------------------------------------- input

UiSystem::Hit UiSystem::RaycastAt(Vec2 screen) const {
  const HandleTable& table = HandleTable::Global();
  const auto search = [&](const Canvas& c, Hit& hit) {
    for (auto it = c.nodes_.rbegin(); it != c.nodes_.rend(); ++it) {
      if (!it->hittable) continue;
      auto* rt = static_cast<RectTransform*>(table.Resolve(it->rect));
      if (rt && rt->ContainsScreenPoint(screen)) {
        hit = {it->graphic, it->receiver};
        return true;
      }
    }
    return false;
  };
  Hit hit;
  for (auto it = screenOrder_.rbegin(); it != screenOrder_.rend(); ++it)
    if (search(**it, hit)) return hit;
  // Their layout is part of this pass's; it is only done late (see LateWork).
  if (worldPending_) const_cast<UiSystem*>(this)->LayoutWorld();
  for (auto it = worldOrder_.rbegin(); it != worldOrder_.rend(); ++it)
    if ((*it)->isVisible() && search(**it, hit)) return hit;
  return {};
}

Graphic* UiSystem::RaycastGraphic(Vec2 screen) const {
  return static_cast<Graphic*>(HandleTable::Global().Resolve(RaycastAt(screen).graphic));
}

void UiSystem::ProcessPointers() {
  for (auto& s : pointers_) s.seen = false;
  // A copy: handlers may script input (tests) or change the tree while we walk.
  frameInput_ = engine_.input().pointers();
  for (const Pointer& p : frameInput_) ProcessPointer(p);
  // A pointer that vanished without a release (a cancelled touch) ends its press unclicked.
  for (auto& s : pointers_) {
    if (s.seen) continue;
    Pointer gone;
    gone.id = s.id;
    gone.position = s.pressPosition;
    Release(s, gone, nullptr, true);
    if (Selectable* h = s.hovered.Get()) h->hovered_ = false;
    s.hovered.Reset();
  }
  pointers_.erase(std::remove_if(pointers_.begin(), pointers_.end(), [](const PointerState& s) { return !s.seen; }),
                  pointers_.end());
}

void UiSystem::ProcessPointer(const Pointer& p) {
  auto it = std::find_if(pointers_.begin(), pointers_.end(), [&](const PointerState& s) { return s.id == p.id; });
  if (it == pointers_.end()) {
    pointers_.push_back({});
    it = pointers_.end() - 1;
    it->id = p.id;
  }
  const size_t index = size_t(it - pointers_.begin());
  pointers_[index].seen = true;

  const Hit hit = RaycastAt(p.position);
  auto* over = static_cast<Selectable*>(HandleTable::Global().Resolve(hit.receiver));
  if (over && !over->isActiveAndEnabled()) over = nullptr;

  // Hover belongs to the mouse; a finger has nothing to hover with.
  Selectable* hoverTarget = (p.id == 0 && !engine_.input().touchFirst()) ? over : nullptr;
  if (pointers_[index].hovered.Get() != hoverTarget) {
    if (Selectable* h = pointers_[index].hovered.Get()) h->hovered_ = false;
    pointers_[index].hovered = hoverTarget;
    if (hoverTarget) hoverTarget->hovered_ = true;
  }

  if (p.pressed) {
    Selectable* pressable = over && over->IsInteractable() ? over : nullptr;
    Select(pressable);  // may end an edit and run its handlers
    if (pressable && pressable->isActiveAndEnabled() && pressable->pointerId_ < 0) {
      PointerState& s = pointers_[index];
      s.pressed = pressable;
      s.pressPosition = p.position;
      pressable->pointerId_ = p.id;
      pressable->onPointerDown.Invoke();
      if (pressable->isActiveAndEnabled()) pressable->OnPress({p.id, p.position, p.position});
    }
  }

  PointerState& s = pointers_[index];
  Selectable* pressed = s.pressed.Get();
  if (!pressed) return;
  if (!pressed->isActiveAndEnabled()) {
    s.pressed.Reset();  // hidden mid-press: its OnDisable already dropped the press
    return;
  }
  if (p.held) pressed->OnDrag({p.id, p.position, s.pressPosition});
  else Release(s, p, over, false);
}

void UiSystem::Release(PointerState& s, const Pointer& p, Selectable* over, bool cancelled) {
  Selectable* pressed = s.pressed.Get();
  s.pressed.Reset();
  if (!pressed) return;
  pressed->pointerId_ = -1;
  if (!pressed->isActiveAndEnabled()) return;
  const PointerEvent e{p.id, p.position, s.pressPosition};
  const Handle h = pressed->GetHandle();
  pressed->OnRelease(e);
  pressed->onPointerUp.Invoke();
  // Handlers may have destroyed or hidden it.
  pressed = static_cast<Selectable*>(HandleTable::Global().Resolve(h));
  if (!cancelled && pressed && pressed == over && pressed->isActiveAndEnabled() && pressed->IsInteractable())
    pressed->OnClick(e);
}

void UiSystem::CancelAll() {
  for (auto& s : pointers_) {
    if (Selectable* h = s.hovered.Get()) h->hovered_ = false;
    s.hovered.Reset();
    Pointer p;
    p.id = s.id;
    p.position = s.pressPosition;
    Release(s, p, nullptr, true);
  }
  pointers_.clear();
}

// ---------------------------------------------------------------- looks and drawing

void UiSystem::UpdateWidgets() {
  const double now = TicksToSeconds(engine_.clock().realTicks);
  const float dt = float(TicksToSeconds(engine_.clock().frameRealDelta));
  // A copy: a widget's update may show or hide others (RemoveSelectable also prunes it).
  updateScratch_ = selectables_;
  for (size_t i = 0; i < updateScratch_.size(); ++i) {
    Selectable* s = updateScratch_[i];
    if (!s || !s->isActiveAndEnabled()) continue;
    s->OnUiUpdate(now, dt);
    s->UpdateLook(dt);
  }
}

void UiSystem::DrawOverlay(DrawList& out) const {
  for (const Canvas* c : screenOrder_) c->EmitNodes(out, c->rootToScreen_);
}

}  // namespace rb
