/*
 * Attaches components, switches objects and components on or off, and builds the table behind
 * FirstOfKind. Switches go through the current engine, or just set the flag when there is none.
 * Attaching marks the table stale, and the next lookup rebuilds it.
 */
#include "platform/core/GameObject.h"

#include <cstddef>

#include "platform/core/Engine.h"

namespace rb {

GameObject::GameObject(std::string n) : name(std::move(n)), transform_(this) {
  // Not a standard-layout class, but both our compilers lay it out plainly.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
  static_assert(offsetof(GameObject, transform_) % 16 == 0, "see the comment on transform_");
#pragma GCC diagnostic pop
}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool active) {
  if (Engine* e = Engine::Current()) {
    e->SetObjectActive(*this, active);
  } else {
    // Without an engine, activeInHierarchy_ keeps its value and no hooks run.
    activeSelf_ = active;
  }
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  c.gameObject_ = this;
  if (c.kinds() & ComponentKind::Renderer) ++renderers_;
  components_.push_back(std::move(component));
  // Must precede the engine call, whose hooks may already ask FirstOfKind for the new component.
  InvalidateKindIndex();
  if (Engine* e = Engine::Current()) e->OnComponentAdded(*this, c);
}

static_assert(ComponentKind::Joystick < (1u << ComponentKind::kCount), "kCount must cover every kind bit");

void GameObject::BuildKindIndex() const {
  if (!kindIndex_) kindIndex_ = std::make_unique<KindIndex>();
  KindIndex& index = *kindIndex_;
  for (Component*& slot : index.first) slot = nullptr;
  for (auto& comp : components_) {
    Component* c = comp.get();
    if (c->IsDead()) continue;
    // Each pass clears the lowest set bit: kinds 0b0110 fills slot 1, then slot 2.
    for (uint32_t k = c->kinds(); k; k &= k - 1) {
      Component*& slot = index.first[std::countr_zero(k)];
      // The earliest attached live component keeps the slot, matching GetComponent's order.
      if (!slot) slot = c;
    }
  }
  kindIndexValid_ = true;
}

Transform& Component::transform() const { return gameObject_->transform(); }

void Component::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  if (Engine* e = Engine::Current()) {
    e->SetComponentEnabled(*this, enabled);
  } else {
    enabled_ = enabled;
  }
}

}  // namespace rb
