#include "platform/core/GameObject.h"

#include "platform/core/Engine.h"

namespace rb {

GameObject::GameObject(std::string n) : name(std::move(n)), transform_(this) {}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool active) {
  if (Engine* e = Engine::Current()) {
    e->SetObjectActive(*this, active);
  } else {
    activeSelf_ = active;
  }
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  c.gameObject_ = this;
  if (c.kinds() & ComponentKind::Renderer) ++renderers_;
  components_.push_back(std::move(component));
  if (Engine* e = Engine::Current()) e->OnComponentAdded(*this, c);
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
