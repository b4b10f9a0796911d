/*
 * Holds the input state that behaviours read and turns the host's writes into edges. SetKey and
 * SetPointer compare each write with the stored state and latch a press or release, which stays
 * set until EndFrame clears it. EndFrame must therefore run after the frame's readers, or they
 * miss the edges.
 */
#include "platform/core/Input.h"

#include <algorithm>

namespace rb {

float Input::GetAxis(std::string_view axis) const {
  if (axis == "Horizontal") return horizontal_;
  if (axis == "Vertical") return vertical_;
  return 0.0f;
}

void Input::SetAxis(std::string_view axis, float value) {
  value = math::Clamp(value, -1.0f, 1.0f);
  if (axis == "Horizontal") horizontal_ = value;
  else if (axis == "Vertical") vertical_ = value;
}

void Input::SetPointer(int id, Vec2 position, bool held) {
  for (auto& p : pointers_) {
    if (p.id == id) {
      p.position = position;
      // A press and a release within one frame leave both flags set, so a short tap is still seen.
      if (held && !p.held) p.pressed = true;
      if (!held && p.held) p.released = true;
      p.held = held;
      return;
    }
  }
  // An unknown id gets an entry even when not held, so a hovering mouse has a position.
  Pointer p;
  p.id = id;
  p.position = position;
  p.held = held;
  p.pressed = held;
  pointers_.push_back(p);
}

void Input::SetKey(Key key, bool held) {
  // The index is unchecked: Key::Count would land past the arrays.
  const size_t k = size_t(key);
  if (held && !keys_[k]) pressed_[k] = true;
  if (!held && keys_[k]) released_[k] = true;
  keys_[k] = held;
}

void Input::EndFrame() {
  pressed_.fill(false);
  released_.fill(false);
  text_.clear();
  // Fingers that lifted are gone; the mouse stays (it still hovers).
  pointers_.erase(std::remove_if(pointers_.begin(), pointers_.end(),
                                 [](const Pointer& p) { return p.id != 0 && !p.held; }),
                  pointers_.end());
  for (auto& p : pointers_) p.pressed = p.released = false;
}

void Input::ReleaseAll() {
  // Must come before keys_ is cleared, since it reads which keys were still down.
  for (size_t k = 0; k < keys_.size(); ++k) released_[k] = released_[k] || keys_[k];
  keys_.fill(false);
  pressed_.fill(false);  // a press this frame must not read as held after the release
  horizontal_ = vertical_ = 0;
  for (auto& p : pointers_) {
    if (p.held) p.released = true;
    p.held = false;
  }
}

void Input::Save(State& out) const {
  out.horizontal = horizontal_;
  out.vertical = vertical_;
  out.keys = keys_;
  out.pointers = pointers_;
  out.text = text_;
}

void Input::Restore(const State& state) {
  horizontal_ = state.horizontal;
  vertical_ = state.vertical;
  keys_ = state.keys;
  pointers_ = state.pointers;
  text_ = state.text;
}

}  // namespace rb
