#pragma once
// Components and behaviours, and the one place that says when each hook runs.
//
// Hook rules (the engine follows these and tests/platform pins them down):
// - OnCreate: once per component, the first time its object is active in the hierarchy (at
//   once for a component added to an active object; after the whole tree is built for an
//   instantiated template or a loaded scene; when first shown for an object built inactive).
//   It runs even if the component itself is disabled.
// - OnEnable / OnDisable: whenever "enabled and object active in hierarchy" really changes;
//   OnEnable right after OnCreate when both hold. OnDisable also runs before OnDestroy.
// - OnStart: once, in the start phase of the first frame in which the component is enabled and
//   active, before its first OnUpdate or OnPhysicsStep.
// - OnUpdate: every frame; OnPhysicsStep: every fixed 50 Hz step of game time (none while the
//   time scale is 0). Both only while enabled, active and started.
// - OnLateUpdate: every frame after the routines; OnAfterLateUpdate: after every OnLateUpdate of
//   that frame, for work that reads what the late hooks placed (screen-space cue layout). Both
//   only while enabled, active and started, each list in the order its members went live.
// - OnTriggerContact: after the physics step in which an overlap began, on the behaviours of the
//   collider's object and of its rigid body's object, when enabled and active.
// - OnBecameVisible / OnBecameInvisible: when a renderer on the same object enters or leaves
//   the camera's view (checked once per frame after late work).
// - OnFocusChanged: when the window gains or loses focus, on enabled and active behaviours.
// - OnDestroy: once, when the object or the component is destroyed, if OnCreate ran.
// Hiding an object (it or an ancestor) stops the timed routines of its behaviours; their
// delayed calls by name keep running. Disabling a behaviour stops neither.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"

namespace rb {

class GameObject;
class Transform;
class Collider2D;
class Routine;

/// The engine's own component classes that its per-frame walks look up on objects (physics
/// syncing, visibility, UI layout). Each such class marks its instances with its bit, and
/// `kComponentKind<T>` names the bit of exactly that class, so GetComponent<T> for these is a
/// flag test: a dynamic_cast compares type names as strings at every step of the class tree.
namespace ComponentKind {
enum : uint32_t {
  Rigidbody = 1u << 0,
  Collider = 1u << 1,
  Renderer = 1u << 2,
  Camera = 1u << 3,
  Canvas = 1u << 4,
  RectTransform = 1u << 5,
  CanvasGroup = 1u << 6,
  Graphic = 1u << 7,
  Selectable = 1u << 8,
  Joystick = 1u << 9,
  kCount = 10,  // number of kind bits
};
}  // namespace ComponentKind

/// The kind bit of class T itself (0 for classes without one, and for classes derived from one:
/// those are still found by dynamic_cast). Specialised beside each marked class.
template <class T>
inline constexpr uint32_t kComponentKind = 0;

class Component : public Object {
 public:
  ~Component() override = default;

  GameObject* gameObject() const { return gameObject_; }
  Transform& transform() const;

  bool enabled() const { return enabled_; }
  /// Enables or disables this component; hooks follow the rules above.
  void SetEnabled(bool enabled);
  /// Enabled, on an object active in the hierarchy, and created.
  bool isActiveAndEnabled() const { return live_; }

  // Hooks: empty by default. Only components that override OnUpdate / OnPhysicsStep are walked
  // in those phases.
  virtual void OnCreate() {}
  virtual void OnStart() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnUpdate() {}
  virtual void OnLateUpdate() {}
  virtual void OnAfterLateUpdate() {}
  virtual void OnPhysicsStep() {}
  virtual void OnTriggerContact(Collider2D& /*other*/) {}
  virtual void OnBecameVisible() {}
  virtual void OnBecameInvisible() {}
  virtual void OnFocusChanged(bool /*focused*/) {}
  virtual void OnDestroy() {}
  /// Called a few components ahead of this one's turn in a per-frame walk (update, physics step,
  /// late and after-late hooks): a component whose hooks read other objects can ask for their
  /// memory here (see Prefetch.h), so thousands of them do not each wait on it in turn. It must
  /// change nothing, and only hints are safe on pointers kept from earlier frames.
  virtual void Prefetch() const {}

  /// The ComponentKind bits of this component's classes.
  uint32_t kinds() const { return kinds_; }
  /// Whether its class overrides OnBecameVisible or OnBecameInvisible.
  bool wantsVisibility() const { return wantsVisibility_; }

 protected:
  /// Called by the constructor of each marked engine class.
  void AddKind(uint32_t kind) { kinds_ |= kind; }

 private:
  friend class Engine;
  friend class GameObject;
  friend class Behaviour;
  GameObject* gameObject_ = nullptr;
  uint32_t kinds_ = 0;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool live_ = false;  // the last state told through OnEnable/OnDisable
  bool wantsUpdate_ = false;
  bool wantsLateUpdate_ = false;
  bool wantsAfterLate_ = false;
  bool wantsPhysics_ = false;
  bool wantsVisibility_ = false;  // overrides OnBecameVisible or OnBecameInvisible
  bool wantsPrefetch_ = false;
  bool pendingStart_ = false;
  // Has handed the scheduler a routine or a delayed call: only then do hiding and destroying
  // ask the scheduler to drop what it holds for this owner (most components never have any).
  bool scheduled_ = false;
  int32_t updateSlot_ = -1;
  int32_t lateSlot_ = -1;
  int32_t afterLateSlot_ = -1;
  int32_t physicsSlot_ = -1;
};

/// Identifies one running timed routine so it can be stopped.
struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

/// A component with timed routines and delayed calls: the base of every game behaviour.
class Behaviour : public Component {
 public:
  /// Starts a routine: it runs at once up to its first wait, then the scheduler resumes it.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();
  /// Number of routines of this behaviour still running.
  int RunningRoutines() const;

  /// Calls `fn` after `delaySeconds` of game time, under `name`. Not stopped by hiding.
  void Invoke(std::string name, float delaySeconds, std::function<void()> fn);
  /// Calls `fn` after `delaySeconds`, then every `repeatSeconds`, until cancelled.
  void InvokeRepeating(std::string name, float delaySeconds, float repeatSeconds, std::function<void()> fn);
  void CancelInvoke(std::string_view name);
  void CancelInvoke();
  bool IsInvoking(std::string_view name) const;
};

}  // namespace rb
