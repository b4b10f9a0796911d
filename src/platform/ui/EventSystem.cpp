#include "platform/ui/EventSystem.h"

#include <algorithm>
#include <vector>

namespace rb {

namespace {
// Every EventSystem that exists, shown or not: a hidden one never ran a hook, so it must be
// known from construction on.
std::vector<EventSystem*>& All() {
  static std::vector<EventSystem*> all;
  return all;
}
}  // namespace

EventSystem::EventSystem() { All().push_back(this); }

EventSystem::~EventSystem() {
  auto& all = All();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

EventSystem* EventSystem::current() {
  for (EventSystem* e : All())
    if (!e->IsDead() && e->isActiveAndEnabled()) return e;
  return nullptr;
}

bool EventSystem::InputAllowed() {
  bool any = false;
  for (EventSystem* e : All()) {
    if (e->IsDead()) continue;
    if (e->isActiveAndEnabled()) return true;
    any = true;
  }
  return !any;
}

}  // namespace rb
