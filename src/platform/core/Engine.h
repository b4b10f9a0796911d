#pragma once
// The engine: owns the objects of the running scenes, the clock, the routine scheduler, the
// physics world, input and the random source, and runs one frame in a fixed order (Frame()).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Time.h"

namespace rb {

class PhysicsSystem;
class RenderSystem;
class KeyValueStore;

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  /// The engine of this run; only one exists at a time.
  static Engine& Get();
  static Engine* Current();

  // --- objects ---
  /// A new empty object, active, under `parent` (none: a root of the active scene).
  GameObject* CreateObject(std::string name, Transform* parent = nullptr);
  /// Builds a fresh copy of `tmpl` at world `position` and `rotation` (degrees), under `parent`
  /// when given. Hooks of the new tree run before this returns (unless a scene or template is
  /// being built, then when that is done).
  GameObject* Instantiate(const Template& tmpl, Vec2 position, float rotation, Transform* parent = nullptr);
  GameObject* Instantiate(const Template& tmpl, Transform* parent = nullptr);
  /// Destroys at the end of the frame; the object works normally until then.
  void Destroy(GameObject* object);
  void Destroy(Component* component);
  /// Destroys now: hooks run and references read none before this returns. The memory lives
  /// until the end of the frame, so callers further up the stack stay safe.
  void DestroyImmediate(GameObject* object);
  void DestroyImmediate(Component* component);
  /// Keeps a root object (and its tree) alive across scene loads.
  void DontDestroyOnLoad(GameObject* object);

  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (auto& o : objects_)
      if (o && !o->IsDead() && (includeInactive || o->activeInHierarchy()))
        if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (auto& o : objects_)
      if (o && !o->IsDead() && (includeInactive || o->activeInHierarchy()))
        for (T* t : o->GetComponents<T>()) out.push_back(t);
    return out;
  }
  /// First active object with this name.
  GameObject* Find(std::string_view name) const;
  size_t ObjectCount() const;

  // --- scenes ---
  void SetBuildList(std::vector<SceneDef> scenes);
  /// Loads scene `index` of the build list at the end of this frame. Unknown index: error line.
  void LoadScene(int index);
  void LoadScene(std::string_view name);
  int activeSceneIndex() const { return activeScene_; }
  /// Counts scene loads; changes whenever a scene has been loaded.
  int sceneLoads() const { return sceneId_; }
  std::string activeSceneName() const;
  int sceneCount() const { return int(buildList_.size()); }
  /// Loads a scene now (hosts use it for the first scene).
  void LoadSceneNow(int index);
  /// Called after every scene load (the store checkpoints there).
  std::function<void()> onSceneLoaded;

  // --- the frame ---
  /// Runs one frame of `realDeltaSeconds` (clamped to Clock::kMaxFrameDelta).
  void Frame(double realDeltaSeconds);
  /// Drawing of the frame, set by the SDL host (phase 9).
  std::function<void()> drawHook;
  /// Platform work at the start of the frame (events, service callbacks), set by the host.
  std::function<void()> pollHook;
  /// More platform work for phase 1 (service pumps), run after `pollHook` in the order added.
  void AddFrameStartWork(std::function<void()> work) { frameStartWork_.push_back(std::move(work)); }
  /// Focus changes reach OnFocusChanged hooks of every active behaviour.
  void SetFocus(bool focused);
  bool focused() const { return focused_; }

  Clock& clock() { return clock_; }
  const Clock& clock() const { return clock_; }
  Scheduler& scheduler() { return scheduler_; }
  Input& input() { return input_; }
  Random& random() { return random_; }
  PhysicsSystem& physics() { return *physics_; }
  RenderSystem& render() { return *render_; }
  /// The persistent store (set by the host; tests give a memory store).
  KeyValueStore* store() const { return store_; }
  void SetStore(KeyValueStore* store) { store_ = store; }

  // Screen size in pixels.
  int screenWidth() const { return screenWidth_; }
  int screenHeight() const { return screenHeight_; }
  void SetScreenSize(int w, int h);
  /// Rendering quality level 0..2 (0: no trails or particles).
  int qualityLevel() const { return quality_; }
  void SetQualityLevel(int q) { quality_ = q < 0 ? 0 : (q > 2 ? 2 : q); }

  // --- for the engine's own components ---
  void SetComponentEnabled(Component& component, bool enabled);
  void SetObjectActive(GameObject& object, bool active);
  void OnComponentAdded(GameObject& object, Component& component);
  /// The world pose of `object` changed (it or an ancestor moved); called for objects whose
  /// renderers or colliders keep that pose.
  void OnWorldPoseChanged(GameObject& object);
  void OnParentChanged(GameObject& object);
  /// `collider` on `object` was created (+1) or destroyed (-1).
  void SetColliderCount(GameObject& object, int delta, Component& collider);

 private:
  void RefreshActive(GameObject& object, bool parentActive);
  void UpdateLive(Component& component);
  void RunStarts();
  // The components with one kind of per-frame hook, in the order they became live. One that
  // leaves leaves a hole, which the walks skip; the holes are closed up only once they are an
  // eighth of the list, because closing them rewrites the slot of every component after the
  // first hole, and those are far apart in a big scene.
  struct HookList {
    std::vector<Component*> items;
    size_t holes = 0;
    void Add(Component& c, int32_t Component::*slot) {
      c.*slot = int32_t(items.size());
      items.push_back(&c);
    }
    void Remove(Component& c, int32_t Component::*slot) {
      if (c.*slot < 0) return;
      items[size_t(c.*slot)] = nullptr;
      c.*slot = -1;
      ++holes;
    }
  };
  void RunList(HookList& list, void (Component::*hook)());
  void Compact(HookList& list, int32_t Component::*slot);
  void DestroyNow(GameObject& object);
  void DestroyComponentNow(Component& component);
  void FinishConstruction();
  void EndOfFrame();
  void RegisterObject(GameObject* object);

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<std::unique_ptr<GameObject>> graveyard_;
  std::vector<std::unique_ptr<Component>> componentGraveyard_;
  std::vector<Handle> pendingDestroy_;
  std::vector<Handle> pendingComponentDestroy_;
  HookList updateList_, lateList_, afterLateList_, physicsList_;
  std::vector<Handle> pendingStart_;
  std::vector<GameObject*> constructedRoots_;
  int buildDepth_ = 0;
  size_t holes_ = 0;

  std::vector<std::function<void()>> frameStartWork_;
  std::vector<SceneDef> buildList_;
  int activeScene_ = -1;
  int sceneId_ = 0;
  int pendingScene_ = -1;

  Clock clock_;
  Scheduler scheduler_;
  Input input_;
  Random random_;
  std::unique_ptr<PhysicsSystem> physics_;
  std::unique_ptr<RenderSystem> render_;
  KeyValueStore* store_ = nullptr;
  int screenWidth_ = 1280, screenHeight_ = 720;
  int quality_ = 2;
  bool focused_ = true;
  bool inFrame_ = false;
};

/// Shorthands that game code uses, as the engine's free functions.
inline GameObject* Instantiate(const Template& t, Vec2 p, float r, Transform* parent = nullptr) {
  return Engine::Get().Instantiate(t, p, r, parent);
}
inline void Destroy(GameObject* o) { Engine::Get().Destroy(o); }
inline void DestroyImmediate(GameObject* o) { Engine::Get().DestroyImmediate(o); }

}  // namespace rb
