/*
 * Holds a number within a range that may move at any time, and turns pointer positions into it. A
 * press or drag goes through SetFromPointer and SetNormalizedValue to SetValue; OnUiUpdate then
 * writes the fraction into the anchors for the final layout pass.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"

namespace rb {

float Slider::Clamped(float v) const {
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  // NaN and infinities of either sign become the low end.
  if (!std::isfinite(v)) v = lo;
  v = math::Clamp(v, lo, hi);
  return wholeNumbers ? std::round(v) : v;
}

float Slider::value() const { return Clamped(value_); }

void Slider::SetValueWithoutNotify(float v) { value_ = Clamped(v); }

void Slider::SetValue(float v) {
  // Read through value(), so a stored 8 under a maximum now 5 counts as 5, and SetValue(5) fires
  // nothing.
  const float before = value();
  value_ = Clamped(v);
  if (value_ != before) onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  return hi > lo ? (value() - lo) / (hi - lo) : 0.0f;
}

void Slider::SetNormalizedValue(float normalized) {
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  SetValue(math::Lerp(lo, hi, math::Clamp01(normalized)));
}

void Slider::SetFromPointer(Vec2 screen) {
  // The fill's parent is the track the value spans; without a fill, the slider's own rectangle.
  RectTransform* area = nullptr;
  if (RectTransform* fill = fillRect.Get())
    if (Transform* p = fill->transform().parent()) area = p->gameObject()->GetComponent<RectTransform>();
  if (!area) area = rectTransform();
  Vec2 local;
  if (!area || area->rect().w <= 0 || !area->ScreenToLocalPoint(screen, local)) return;
  // With rect x -100 and width 200, local x 50 gives 0.75; a drag past either end is clamped in
  // SetNormalizedValue.
  SetNormalizedValue((local.x - area->rect().x) / area->rect().w);
}

void Slider::OnUiUpdate(double, float) {
  // The range may have moved since the value was set (the scene sets the maximum).
  value_ = Clamped(value_);
  const float n = normalizedValue();
  if (RectTransform* fill = fillRect.Get()) fill->anchorMax.x = n;
  if (RectTransform* handle = handleRect.Get()) handle->anchorMin.x = handle->anchorMax.x = n;
}

}  // namespace rb
