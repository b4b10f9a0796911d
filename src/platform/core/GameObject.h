#pragma once
// A named node of the scene tree: tag, layer, active flag, transform and components.
#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace rb {

struct Template;

class GameObject : public Object {
 public:
  /// Objects are made by the engine (`Engine::CreateObject`, `Instantiate`), never directly.
  explicit GameObject(std::string name);
  ~GameObject() override;

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  /// Shows or hides the object; hooks of it and its descendants follow at once.
  void SetActive(bool active);
  bool CompareTag(std::string_view t) const { return tag == t; }

  /// The template this object was instantiated from (root objects only), or none.
  const Template* sourceTemplate() const { return sourceTemplate_; }

  /// Adds a component. On an active object its OnCreate and OnEnable run before this returns
  /// (unless the object is still being built).
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    Component* base = raw;
    base->wantsUpdate_ = !std::is_same_v<decltype(&T::OnUpdate), decltype(&Component::OnUpdate)>;
    base->wantsLateUpdate_ =
        !std::is_same_v<decltype(&T::OnLateUpdate), decltype(&Component::OnLateUpdate)>;
    base->wantsAfterLate_ =
        !std::is_same_v<decltype(&T::OnAfterLateUpdate), decltype(&Component::OnAfterLateUpdate)>;
    base->wantsPhysics_ =
        !std::is_same_v<decltype(&T::OnPhysicsStep), decltype(&Component::OnPhysicsStep)>;
    base->wantsPrefetch_ = !std::is_same_v<decltype(&T::Prefetch), decltype(&Component::Prefetch)>;
    base->wantsVisibility_ =
        !std::is_same_v<decltype(&T::OnBecameVisible), decltype(&Component::OnBecameVisible)> ||
        !std::is_same_v<decltype(&T::OnBecameInvisible), decltype(&Component::OnBecameInvisible)>;
    Attach(std::move(owned));
    return raw;
  }

  /// `c` as a T, or none: a flag test for the engine's marked classes, else a dynamic_cast.
  template <class T>
  static T* As(Component* c) {
    if constexpr (kComponentKind<T> != 0) return (c->kinds() & kComponentKind<T>) ? static_cast<T*>(c) : nullptr;
    else return dynamic_cast<T*>(c);
  }

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (!c->IsDead())
        if (auto* t = As<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (!c->IsDead())
        if (auto* t = As<T>(c.get())) out.push_back(t);
    return out;
  }
  /// On this object or its descendants, depth first; inactive ones only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_.children())
      if (T* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive);
    return out;
  }
  /// On this object or its ancestors.
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
      if (T* c = t->gameObject()->GetComponent<T>()) return c;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  /// The first live component whose kinds include `kind` (one ComponentKind bit), as
  /// GetComponent gives for that class. The answers for all kinds are kept until a component of
  /// this object is added or destroyed, so per-frame walks skip the component list.
  Component* FirstOfKind(uint32_t kind) const {
    if (!kindIndexValid_) BuildKindIndex();
    return kindIndex_->first[std::countr_zero(kind)];
  }

  /// True while the engine is building this object's tree (hooks wait until it is done).
  bool underConstruction() const { return constructing_; }
  /// Survives scene loads (only root objects can).
  bool survivesLoad() const { return sceneId_ < 0; }
  /// Colliders on this object, and on its whole subtree (those whose OnCreate ran).
  int colliderCount() const { return colliders_; }
  /// The collider counted above while it is the only one (none when the count is not 1 or the
  /// one left is not known).
  Component* soleCollider() const { return transform_.soleCollider_; }
  int treeColliderCount() const { return treeColliders_; }
  /// Renderer components on this object (live or not yet removed).
  int rendererCount() const { return renderers_; }
  int sceneId() const { return sceneId_; }

 private:
  friend class Engine;
  friend class Transform;
  void Attach(std::unique_ptr<Component> component);
  void BuildKindIndex() const;
  /// Drops the FirstOfKind answers (the engine calls it whenever components_ or a component's
  /// dead flag changes).
  void InvalidateKindIndex() { kindIndexValid_ = false; }
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_)
      if (!c->IsDead())
        if (auto* t = As<T>(c.get())) out.push_back(t);
    for (Transform* child : transform_.children())
      child->gameObject()->CollectInChildren(out, includeInactive);
  }

  // Created colliders on this object, and on it and all its descendants: a move walks only
  // the subtrees that hold one (Engine::SetColliderCount and re-parenting keep both). The walk
  // itself reads the transform's copies (Transform::colliders_, soleCollider_).
  int colliders_ = 0;
  // At byte 96, a multiple of 16 like the object's own address: the walks that ask for a
  // transform's lines count on where its fields fall within them (see Transform.h).
  Transform transform_;
  int treeColliders_ = 0;
  int renderers_ = 0;  // renderer components: a world move must clear their cached bounds
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool constructing_ = false;
  mutable bool kindIndexValid_ = false;  // beside the flags: the object stays in its size class
  int sceneId_ = 0;
  int32_t listIndex_ = -1;
  // Objects in this subtree (itself included) that keep their world pose: the dirty walk goes
  // into it only while this is above 0 (kept by Transform).
  uint32_t treeWatch_ = 0;
  const Template* sourceTemplate_ = nullptr;
  // FirstOfKind answers, made on first ask (most objects never need them).
  struct KindIndex {
    Component* first[ComponentKind::kCount] = {};
  };
  mutable std::unique_ptr<KindIndex> kindIndex_;
};

}  // namespace rb
