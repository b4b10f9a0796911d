#include "platform/core/Engine.h"

#include <algorithm>
#include <cassert>

#include "platform/core/HeapPages.h"
#include "platform/core/Log.h"
#include "platform/core/Prefetch.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/RenderSystem.h"

namespace rb {
namespace {
Engine* gCurrent = nullptr;
}

Engine::Engine() {
  if (gCurrent) Log::Error("a second Engine was created while one runs; the newest one is current");
  gCurrent = this;
  physics_ = std::make_unique<PhysicsSystem>(*this);
  render_ = std::make_unique<RenderSystem>(*this);
}

Engine::~Engine() {
  // Tear the world down with hooks, like a scene unload, so behaviours can let go of statics.
  for (auto& o : objects_)
    if (o && !o->IsDead() && !o->transform().parent()) DestroyNow(*o);
  graveyard_.clear();
  componentGraveyard_.clear();
  objects_.clear();
  render_.reset();
  physics_.reset();
  if (gCurrent == this) gCurrent = nullptr;
}

Engine& Engine::Get() {
  assert(gCurrent && "no Engine runs: create a host (HeadlessHost or SdlHost) first");
  return *gCurrent;
}
Engine* Engine::Current() { return gCurrent; }

// ---------------------------------------------------------------- objects

void Engine::RegisterObject(GameObject* object) {
  object->listIndex_ = int32_t(objects_.size());
  objects_.emplace_back(object);
}

GameObject* Engine::CreateObject(std::string name, Transform* parent) {
  auto* o = new GameObject(std::move(name));
  RegisterObject(o);
  o->sceneId_ = parent ? parent->gameObject()->sceneId_ : sceneId_;
  if (parent) {
    o->transform_.parent_ = parent;
    parent->children_.push_back(&o->transform_);
    parent->KidsChanged();
  }
  if (buildDepth_ > 0) {
    o->constructing_ = true;
    constructedRoots_.push_back(o);
  } else {
    o->activeInHierarchy_ = !parent || parent->gameObject()->activeInHierarchy_;
  }
  return o;
}

GameObject* Engine::Instantiate(const Template& tmpl, Vec2 position, float rotation, Transform* parent) {
  ++buildDepth_;
  GameObject* root = CreateObject(tmpl.name, parent);
  root->sourceTemplate_ = &tmpl;
  if (tmpl.build) tmpl.build(*root);
  root->transform_.SetPosition(position);
  root->transform_.SetRotation(rotation);
  --buildDepth_;
  if (buildDepth_ == 0) FinishConstruction();
  return root;
}

GameObject* Engine::Instantiate(const Template& tmpl, Transform* parent) {
  ++buildDepth_;
  GameObject* root = CreateObject(tmpl.name, parent);
  root->sourceTemplate_ = &tmpl;
  if (tmpl.build) tmpl.build(*root);
  --buildDepth_;
  if (buildDepth_ == 0) FinishConstruction();
  return root;
}

void Engine::FinishConstruction() {
  // Built trees come alive in creation order (parents before children); hooks run only now
  // that every reference inside the tree is in place.
  std::vector<GameObject*> built;
  built.swap(constructedRoots_);
  std::vector<Handle> handles;
  handles.reserve(built.size());
  for (GameObject* o : built) {
    o->constructing_ = false;
    handles.push_back(o->GetHandle());
  }
  for (Handle h : handles) {
    auto* o = static_cast<GameObject*>(HandleTable::Global().Resolve(h));
    if (!o) continue;
    Transform* p = o->transform_.parent_;
    RefreshActive(*o, !p || p->gameObject()->activeInHierarchy_);
  }
}

void Engine::OnComponentAdded(GameObject& object, Component& component) {
  if (!object.activeInHierarchy_ || object.constructing_) return;
  component.created_ = true;
  component.OnCreate();
  UpdateLive(component);
}

void Engine::SetComponentEnabled(Component& component, bool enabled) {
  component.enabled_ = enabled;
  UpdateLive(component);
}

void Engine::SetObjectActive(GameObject& object, bool active) {
  if (object.activeSelf_ == active) return;
  object.activeSelf_ = active;
  if (object.constructing_ || object.IsDead()) return;
  Transform* p = object.transform_.parent_;
  RefreshActive(object, !p || p->gameObject()->activeInHierarchy_);
}

void Engine::OnParentChanged(GameObject& object) {
  if (physics_) physics_->OnParentChanged();
  Transform* p = object.transform_.parent_;
  int scene = p ? p->gameObject()->sceneId_ : (object.sceneId_ < 0 ? -1 : sceneId_);
  std::vector<GameObject*> stack{&object};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    o->sceneId_ = scene;
    for (Transform* c : o->transform_.children_) stack.push_back(c->gameObject());
  }
  if (!object.constructing_) RefreshActive(object, !p || p->gameObject()->activeInHierarchy_);
}

void Engine::SetColliderCount(GameObject& object, int delta, Component& collider) {
  object.colliders_ += delta;
  object.transform_.colliders_ = object.colliders_ > 0;
  object.transform_.WatchersChanged();
  // With one collider (a fish body, a pickup) a move reaches it without a walk of the
  // components; with none or several it is looked for.
  object.transform_.soleCollider_ = object.colliders_ == 1 && delta > 0 ? &collider : nullptr;
  for (Transform* t = &object.transform_; t; t = t->parent_) t->owner_->treeColliders_ += delta;
}

void Engine::OnWorldPoseChanged(GameObject& object) {
  if (render_ && object.transform_.poseWatchers_ > 0) render_->OnWorldMoved(object);
  // The transform's copy of the flag: the walk that calls this has it in hand already.
  if (physics_ && object.transform_.colliders_) physics_->OnMoved(object);
}

void Engine::RefreshActive(GameObject& object, bool parentActive) {
  bool now = object.activeSelf_ && parentActive && !object.constructing_ && !object.IsDead();
  if (now == object.activeInHierarchy_) return;
  object.activeInHierarchy_ = now;
  std::vector<Component*> comps;
  comps.reserve(object.components_.size());
  for (auto& c : object.components_) comps.push_back(c.get());
  Handle self = object.GetHandle();
  for (Component* c : comps) {
    if (!HandleTable::Global().Resolve(self) || object.activeInHierarchy_ != now) return;  // a hook changed it
    if (c->IsDead()) continue;
    if (now) {
      if (!c->created_) {
        c->created_ = true;
        c->OnCreate();
        if (object.activeInHierarchy_ != now) return;
      }
      UpdateLive(*c);
    } else {
      UpdateLive(*c);
      if (c->scheduled_) scheduler_.StopOwner(c->GetHandle());
    }
  }
  std::vector<Transform*> kids = object.transform_.children_;
  for (Transform* k : kids) {
    if (!HandleTable::Global().Resolve(self) || object.activeInHierarchy_ != now) return;
    if (k->parent_ == &object.transform_) RefreshActive(*k->gameObject(), now);
  }
}

void Engine::UpdateLive(Component& c) {
  bool live = c.enabled_ && c.created_ && !c.IsDead() && c.gameObject_->activeInHierarchy_;
  if (live == c.live_) return;
  c.live_ = live;
  if (live) {
    if (c.wantsUpdate_) updateList_.Add(c, &Component::updateSlot_);
    if (c.wantsLateUpdate_) lateList_.Add(c, &Component::lateSlot_);
    if (c.wantsAfterLate_) afterLateList_.Add(c, &Component::afterLateSlot_);
    if (c.wantsPhysics_) physicsList_.Add(c, &Component::physicsSlot_);
    if (!c.started_ && !c.pendingStart_) {
      c.pendingStart_ = true;
      pendingStart_.push_back(c.GetHandle());
    }
    c.OnEnable();
    // A renderer's enable hook may have begun to keep the pose (the render system counts it).
    c.gameObject_->transform_.WatchersChanged();
  } else {
    updateList_.Remove(c, &Component::updateSlot_);
    lateList_.Remove(c, &Component::lateSlot_);
    afterLateList_.Remove(c, &Component::afterLateSlot_);
    physicsList_.Remove(c, &Component::physicsSlot_);
    c.OnDisable();
    c.gameObject_->transform_.WatchersChanged();
  }
}

void Engine::Destroy(GameObject* object) {
  if (object && !object->IsDead()) pendingDestroy_.push_back(object->GetHandle());
}
void Engine::Destroy(Component* component) {
  if (component && !component->IsDead()) pendingComponentDestroy_.push_back(component->GetHandle());
}
void Engine::DestroyImmediate(GameObject* object) {
  if (object) DestroyNow(*object);
}
void Engine::DestroyImmediate(Component* component) {
  if (component) DestroyComponentNow(*component);
}

void Engine::DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  if (object->transform_.parent_) {
    Log::Error("DontDestroyOnLoad: {} is not a root object; only roots survive scene loads", object->name);
    return;
  }
  std::vector<GameObject*> stack{object};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    o->sceneId_ = -1;
    for (Transform* c : o->transform_.children_) stack.push_back(c->gameObject());
  }
}

void Engine::DestroyNow(GameObject& root) {
  if (root.IsDead()) return;
  std::vector<GameObject*> tree;
  std::vector<GameObject*> stack{&root};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    tree.push_back(o);
    PrefetchLines(&o->components_);
    auto& kids = o->transform_.children_;
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back((*it)->gameObject());
  }
  // A fish's tree is dozens of objects and components all over the heap: ask for the component
  // lists, then for every component, before the first hook, so the misses overlap.
  for (GameObject* o : tree) PrefetchLines(o->components_.data());
  for (GameObject* o : tree)
    for (auto& c : o->components_) PrefetchLines(c.get(), 2);
  // As if hidden first (disable hooks, routines and delayed calls end), then the destroy hooks.
  for (GameObject* o : tree) {
    o->activeInHierarchy_ = false;
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (c->IsDead()) continue;
      UpdateLive(*c);
      if (c->scheduled_) scheduler_.DropOwner(c->GetHandle());
    }
  }
  for (GameObject* o : tree)
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (!c->IsDead() && c->created_) c->OnDestroy();
    }
  root.transform_.DetachFromParent();
  for (GameObject* o : tree) {
    for (auto& c : o->components_) {
      if (c->scheduled_) scheduler_.DropOwner(c->GetHandle());  // the destroy hooks may have added some
      c->MarkDead();
    }
    o->InvalidateKindIndex();
    o->MarkDead();
    if (o->listIndex_ >= 0 && size_t(o->listIndex_) < objects_.size() && objects_[size_t(o->listIndex_)].get() == o) {
      graveyard_.push_back(std::move(objects_[size_t(o->listIndex_)]));
      ++holes_;
    }
    o->listIndex_ = -1;
  }
}

void Engine::DestroyComponentNow(Component& c) {
  if (c.IsDead()) return;
  GameObject* o = c.gameObject_;
  if (c.live_) {
    c.enabled_ = false;
    UpdateLive(c);
  }
  if (c.scheduled_) scheduler_.DropOwner(c.GetHandle());
  if (c.created_) c.OnDestroy();
  // What the destroy hook started would outlive the component and run on freed memory.
  if (c.scheduled_) scheduler_.DropOwner(c.GetHandle());
  c.MarkDead();
  o->InvalidateKindIndex();
  if (c.kinds() & ComponentKind::Renderer) --o->renderers_;
  auto& v = o->components_;
  for (auto it = v.begin(); it != v.end(); ++it) {
    if (it->get() == &c) {
      componentGraveyard_.push_back(std::move(*it));
      v.erase(it);
      break;
    }
  }
}

GameObject* Engine::Find(std::string_view name) const {
  for (auto& o : objects_)
    if (o && !o->IsDead() && o->activeInHierarchy() && o->name == name) return o.get();
  return nullptr;
}

size_t Engine::ObjectCount() const {
  size_t n = 0;
  for (auto& o : objects_)
    if (o && !o->IsDead()) ++n;
  return n;
}

// ---------------------------------------------------------------- scenes

void Engine::SetBuildList(std::vector<SceneDef> scenes) { buildList_ = std::move(scenes); }

void Engine::LoadScene(int index) {
  if (index < 0 || index >= int(buildList_.size())) {
    Log::Error("LoadScene: no scene at build index {} (the build list has {})", index, buildList_.size());
    return;
  }
  pendingScene_ = index;
}

void Engine::LoadScene(std::string_view name) {
  for (size_t i = 0; i < buildList_.size(); ++i)
    if (buildList_[i].name == name) return LoadScene(int(i));
  Log::Error("LoadScene: no scene named \"{}\" in the build list", name);
}

std::string Engine::activeSceneName() const {
  return activeScene_ >= 0 && activeScene_ < int(buildList_.size()) ? buildList_[size_t(activeScene_)].name : "";
}

void Engine::LoadSceneNow(int index) {
  if (index < 0 || index >= int(buildList_.size())) {
    Log::Error("LoadScene: no scene at build index {}", index);
    return;
  }
  // Every object of the old scene is disabled and destroyed; survivors and statics stay.
  std::vector<Handle> roots;
  for (auto& o : objects_)
    if (o && !o->IsDead() && !o->transform_.parent_ && o->sceneId_ >= 0) roots.push_back(o->GetHandle());
  for (Handle h : roots)
    if (auto* o = static_cast<GameObject*>(HandleTable::Global().Resolve(h))) DestroyNow(*o);
  graveyard_.clear();
  componentGraveyard_.clear();
  activeScene_ = index;
  ++sceneId_;
  ++buildDepth_;
  const SceneDef& def = buildList_[size_t(index)];
  if (def.build) def.build(*this);
  --buildDepth_;
  if (buildDepth_ == 0) FinishConstruction();
  if (onSceneLoaded) onSceneLoaded();
}

// ---------------------------------------------------------------- the frame

void Engine::RunStarts() {
  // Components enabled during a start hook start in this same phase.
  for (int round = 0; round < 16 && !pendingStart_.empty(); ++round) {
    std::vector<Handle> batch;
    batch.swap(pendingStart_);
    // New components are scattered: their handle slots and then themselves are asked for ahead.
    constexpr size_t kSlotAhead = 8, kComponentAhead = 4;
    const HandleTable& table = HandleTable::Global();
    for (size_t i = 0; i < batch.size(); ++i) {
      if (i + kSlotAhead < batch.size()) table.Prefetch(batch[i + kSlotAhead]);
      if (i + kComponentAhead < batch.size())
        if (const Object* next = table.Resolve(batch[i + kComponentAhead])) PrefetchLines(next, 2);
      auto* c = static_cast<Component*>(table.Resolve(batch[i]));
      if (!c) continue;
      c->pendingStart_ = false;
      if (c->started_) continue;
      if (!c->live_) continue;  // starts when it is next enabled
      c->started_ = true;
      c->OnStart();
    }
  }
}

void Engine::RunList(HookList& hooks, void (Component::*hook)()) {
  std::vector<Component*>& list = hooks.items;
  // Components enabled during this walk join at the next frame.
  // In a big scene the walk waits on memory, not on work: the components a few places ahead
  // are asked for early (themselves, then their transforms and what their own hint names).
  constexpr size_t kComponentAhead = 8, kTransformAhead = 4;
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    if (i + kComponentAhead < n) PrefetchLines(list[i + kComponentAhead], 2);
    if (i + kTransformAhead < n) {
      if (const Component* next = list[i + kTransformAhead]) {
        PrefetchLines(&next->gameObject_->transform_, 3);
        if (next->wantsPrefetch_) next->Prefetch();
      }
    }
    Component* c = list[i];
    if (c && c->live_ && c->started_) (c->*hook)();
  }
}

void Engine::Compact(HookList& hooks, int32_t Component::*slot) {
  std::vector<Component*>& list = hooks.items;
  if (hooks.holes == 0 || hooks.holes * 8 < list.size()) return;
  hooks.holes = 0;
  // Entries before the first hole keep their slots: only those after it are touched.
  size_t w = size_t(std::find(list.begin(), list.end(), nullptr) - list.begin());
  // Each entry after it writes its new slot into its component, far apart in a big scene: ask
  // for a few ahead so the misses overlap.
  constexpr size_t kAhead = 8;
  const size_t n = list.size();
  for (size_t r = w; r < n; ++r) {
    if (r + kAhead < n && list[r + kAhead]) PrefetchLines(&(list[r + kAhead]->*slot));
    if (!list[r]) continue;
    list[w] = list[r];
    list[w]->*slot = int32_t(w);
    ++w;
  }
  list.resize(w);
}

void Engine::Frame(double realDeltaSeconds) {
  inFrame_ = true;
  // 1. Platform events: input state, focus changes, service callbacks.
  if (pollHook) pollHook();
  for (auto& work : frameStartWork_) work();

  // 2. Clock: real delta (clamped), game delta = real delta x time scale.
  double real = std::clamp(realDeltaSeconds, 0.0, Clock::kMaxFrameDelta);
  clock_.frameRealDelta = SecondsToTicks(real);
  clock_.frameGameDelta = int64_t(double(clock_.frameRealDelta) * double(clock_.timeScale) + 0.5);
  clock_.realTicks += clock_.frameRealDelta;
  clock_.gameTicks += clock_.frameGameDelta;
  ++clock_.frameCount;
  scheduler_.BeginFrame(clock_.frameCount, clock_.gameTicks, clock_.realTicks);

  // 3. Start hooks of components that became active.
  RunStarts();

  // 4. Physics steps at 50 Hz of game time: step hooks, world step, trigger contacts.
  if (clock_.timeScale > 0) {
    clock_.physicsAccumulator += clock_.frameGameDelta;
    while (clock_.physicsAccumulator >= Clock::kPhysicsStepTicks) {
      clock_.physicsAccumulator -= Clock::kPhysicsStepTicks;
      clock_.physicsTicks += Clock::kPhysicsStepTicks;
      clock_.inPhysicsStep = true;
      RunList(physicsList_, &Component::OnPhysicsStep);
      physics_->Step();
      clock_.inPhysicsStep = false;
    }
  }

  // 5. Every-frame hooks.
  RunList(updateList_, &Component::OnUpdate);

  // 6. Timed routines and delayed calls that are due.
  scheduler_.RunDue();

  // 7. Late work: late hooks (camera follow), then after-late hooks (screen cue layout), then UI layout.
  RunList(lateList_, &Component::OnLateUpdate);
  RunList(afterLateList_, &Component::OnAfterLateUpdate);
  render_->LateWork();

  // 8. Visibility of renderers against the camera.
  render_->UpdateVisibility();

  // 9. Draw (SDL host only).
  if (drawHook) drawHook();

  // 10. End of frame: deferred destroys, scene load, freeing, the heap's pages.
  EndOfFrame();
  inFrame_ = false;
}

void Engine::EndOfFrame() {
  for (int round = 0; round < 8 && (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()); ++round) {
    std::vector<Handle> comps, objs;
    comps.swap(pendingComponentDestroy_);
    objs.swap(pendingDestroy_);
    for (Handle h : comps)
      if (auto* c = static_cast<Component*>(HandleTable::Global().Resolve(h))) DestroyComponentNow(*c);
    for (Handle h : objs)
      if (auto* o = static_cast<GameObject*>(HandleTable::Global().Resolve(h))) DestroyNow(*o);
  }
  if (pendingScene_ >= 0) {
    int index = std::exchange(pendingScene_, -1);
    LoadSceneNow(index);
  }
  graveyard_.clear();
  componentGraveyard_.clear();
  Compact(updateList_, &Component::updateSlot_);
  Compact(lateList_, &Component::lateSlot_);
  Compact(afterLateList_, &Component::afterLateSlot_);
  Compact(physicsList_, &Component::physicsSlot_);
  if (holes_ > 0) {
    size_t w = 0;
    for (size_t r = 0; r < objects_.size(); ++r) {
      if (!objects_[r]) continue;
      if (w != r) objects_[w] = std::move(objects_[r]);
      objects_[w]->listIndex_ = int32_t(w);
      ++w;
    }
    objects_.resize(w);
    holes_ = 0;
  }
  HeapPages::Keep(objects_.size());
  input_.EndFrame();
}

void Engine::SetFocus(bool focused) {
  if (focused == focused_) return;
  focused_ = focused;
  std::vector<Handle> live;
  for (auto& o : objects_)
    if (o && o->activeInHierarchy())
      for (auto& c : o->components_)
        if (c->isActiveAndEnabled()) live.push_back(c->GetHandle());
  for (Handle h : live)
    if (auto* c = static_cast<Component*>(HandleTable::Global().Resolve(h)))
      if (c->isActiveAndEnabled()) c->OnFocusChanged(focused);
}

void Engine::SetScreenSize(int w, int h) {
  screenWidth_ = std::max(1, w);
  screenHeight_ = std::max(1, h);
}

}  // namespace rb
