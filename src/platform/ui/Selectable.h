#pragma once
// Base of the widgets a pointer can press: the interactable switch, the state colours of its
// target graphic and the press feedback. The UiSystem routes pointers to it.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiEvent.h"

namespace rb {

class RectTransform;

/// Tints of a Selectable's target graphic by state, and the fade between them (real seconds).
struct ColorBlock {
  Color normalColor = Color::White();
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float fadeDuration = 0.1f;
};

/// One pointer's part in a press, in window pixels.
struct PointerEvent {
  int pointerId = 0;
  Vec2 position;
  Vec2 pressPosition;
};

class Selectable : public Component {
 public:
  Selectable() { AddKind(ComponentKind::Selectable); }
  enum class State : uint8_t { Normal, Highlighted, Pressed, Disabled };

  bool interactable = true;
  /// Tinted by the state colours; when left empty it becomes the Graphic on the same object at
  /// creation.
  Ref<Graphic> targetGraphic;
  ColorBlock colors;
  /// Scale of this object's rectangle while pressed (1: none), faded like the colours.
  float pressedScale = 1.0f;
  /// Fired when a pointer goes down on this widget and when that pointer goes up (or the press
  /// is cancelled: the widget hidden, UI input blocked), whether or not it is still over it.
  UiEvent onPointerDown;
  UiEvent onPointerUp;

  /// Own switch and every CanvasGroup above (as of the last layout pass).
  bool IsInteractable() const { return interactable && groupInteractable_; }
  State state() const;
  bool isPressed() const { return pointerId_ >= 0; }
  /// The pointer holding this widget down, or -1.
  int pressingPointer() const { return pointerId_; }
  bool isHovered() const { return hovered_; }
  RectTransform* rectTransform() const;

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 protected:
  // Pointer hooks, called by the UiSystem in the late-work phase. OnPress only while
  // interactable; OnRelease always ends a press; OnClick follows OnRelease when the same pointer
  // came up over this widget and it is still interactable.
  virtual void OnPress(const PointerEvent&) {}
  virtual void OnDrag(const PointerEvent&) {}
  virtual void OnRelease(const PointerEvent&) {}
  virtual void OnClick(const PointerEvent&) {}
  /// Another widget (or nothing) was pressed after this one.
  virtual void OnDeselect() {}
  /// Every frame after input, before the final layout pass (real time).
  virtual void OnUiUpdate(double /*realTime*/, float /*realDelta*/) {}
  /// Drops any press state: the widget was hidden or its press cancelled.
  virtual void ResetInteraction() {}

 private:
  friend class UiSystem;
  void UpdateLook(float realDelta);

  int pointerId_ = -1;
  bool hovered_ = false;
  bool groupInteractable_ = true;
  bool lookStarted_ = false;
  State lookState_ = State::Normal;
  Color fadeFrom_ = Color::White(), fadeTo_ = Color::White(), tint_ = Color::White();
  float scaleFrom_ = 1, scaleTo_ = 1, scale_ = 1;
  float fadeElapsed_ = 0;
};
template <>
inline constexpr uint32_t kComponentKind<Selectable> = ComponentKind::Selectable;

}  // namespace rb
