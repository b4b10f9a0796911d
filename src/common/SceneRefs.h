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
/// Shows a notice label afresh with `s`; a TurnOff on its object hides it again.
inline void Flash(const Ref<Text>& label, const std::string& s) {
  Text* t = label.Get();
  if (!t) return;
  t->text = s;
  t->gameObject()->SetActive(false);  // restarts the TurnOff's count when it already shows
  t->gameObject()->SetActive(true);
}

}  // namespace rb
