#pragma once
// Small reads and writes through scene references that may be none (never set, or destroyed).
#include <string>

#include "platform/core/Engine.h"
#include "platform/ui/Text.h"

namespace rb {

inline void Show(GameObject* o, bool on) {
  if (o) o->SetActive(on);
}
inline void Show(const Ref<GameObject>& o, bool on) { Show(o.Get(), on); }
inline bool Shown(const Ref<GameObject>& o) { return o && o->activeSelf(); }
inline void SetText(const Ref<Text>& label, const std::string& s) {
  if (Text* t = label.Get()) t->text = s;
}
/// Shows `o` afresh, so a TurnOff on it counts its time again from now.
inline void ShowAfresh(const Ref<GameObject>& o) {
  if (GameObject* g = o.Get()) {
    g->SetActive(false);
    g->SetActive(true);
  }
}

}  // namespace rb
