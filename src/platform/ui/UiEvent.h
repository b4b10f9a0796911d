#pragma once
// The callback list a widget fires (a click, a new value, the end of an edit).
#include <functional>
#include <vector>

namespace rb {

/// Listeners run in the order they were added. A listener may add or remove listeners while
/// the event fires: the change applies from the next Invoke.
template <class... Args>
class UiEventOf {
 public:
  using Listener = std::function<void(Args...)>;

  void AddListener(Listener listener) {
    if (listener) listeners_.push_back(std::move(listener));
  }
  void RemoveAllListeners() { listeners_.clear(); }
  size_t listenerCount() const { return listeners_.size(); }

  void Invoke(Args... args) const {
    if (listeners_.empty()) return;
    // A copy, so a listener that clears the list (a panel rebinding its buttons) is safe.
    std::vector<Listener> snapshot = listeners_;
    for (auto& l : snapshot) l(args...);
  }

 private:
  std::vector<Listener> listeners_;
};

/// The event of a button click.
using UiEvent = UiEventOf<>;

}  // namespace rb
