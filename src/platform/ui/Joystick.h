#pragma once
// The on-screen stick: a press in its background (or its larger touch area) captures that
// pointer; dragging moves the handle and gives a direction of length at most 1. Each stick
// follows only its own pointer, so another finger can press other buttons meanwhile.
#include "platform/core/Object.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace rb {

class Joystick : public Selectable {
 public:
  Joystick() { AddKind(ComponentKind::Joystick); }
  /// Its centre is the stick's rest point and half its width the full-tilt distance.
  Ref<RectTransform> background;
  /// Moved by anchoredPosition within the background (anchor it at the background's centre).
  Ref<RectTransform> handle;
  /// Optional: a press anywhere in this rectangle also captures the stick (needs no graphic).
  Ref<RectTransform> touchArea;
  /// How far the handle travels, in background radii.
  float handleRange = 1.0f;
  /// Tilts shorter than this (0..1) read as none.
  float deadZone = 0.0f;

  /// −1..1; the vector (Horizontal, Vertical) is never longer than 1.
  float Horizontal() const { return input_.x; }
  float Vertical() const { return input_.y; }
  Vec2 Direction() const { return input_; }

 protected:
  void OnPress(const PointerEvent& e) override { Track(e.position); }
  void OnDrag(const PointerEvent& e) override { Track(e.position); }
  void OnRelease(const PointerEvent&) override { ResetInteraction(); }
  void ResetInteraction() override;

 private:
  void Track(Vec2 screen);
  Vec2 input_{0, 0};
};
template <>
inline constexpr uint32_t kComponentKind<Joystick> = ComponentKind::Joystick;

}  // namespace rb
