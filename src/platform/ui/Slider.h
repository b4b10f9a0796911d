#pragma once
// A horizontal value bar (the boost meter): a fill rectangle that follows the value and, when
// interactable, a drag that sets it.
#include "platform/core/Object.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace rb {

class Slider : public Selectable {
 public:
  float minValue = 0.0f;
  float maxValue = 1.0f;
  /// Rounds every value to a whole number.
  bool wholeNumbers = false;
  /// Its anchorMax.x follows the normalized value each frame (left to right).
  Ref<RectTransform> fillRect;
  /// Optional: its anchors' x follow the normalized value.
  Ref<RectTransform> handleRect;
  /// Fired with the new value when it changes through SetValue or a drag.
  UiEventOf<float> onValueChanged;

  /// The value, always within [minValue, maxValue] as they are now.
  float value() const;
  /// Clamps, stores, and fires onValueChanged when the stored value changed.
  void SetValue(float value);
  void SetValueWithoutNotify(float value);
  /// 0..1 between minValue and maxValue (0 when they are equal).
  float normalizedValue() const;
  void SetNormalizedValue(float normalized);

 protected:
  void OnPress(const PointerEvent& e) override { SetFromPointer(e.position); }
  void OnDrag(const PointerEvent& e) override { SetFromPointer(e.position); }
  void OnUiUpdate(double realTime, float realDelta) override;

 private:
  float Clamped(float v) const;
  void SetFromPointer(Vec2 screen);
  float value_ = 0.0f;
};

}  // namespace rb
