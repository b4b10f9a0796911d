/*
 * Turns the captured pointer's window position into a direction and a handle offset, both zeroed
 * on release or disable.
 */
#include "platform/ui/Joystick.h"

namespace rb {

void Joystick::Track(Vec2 screen) {
  RectTransform* bg = background.Get();
  if (!bg) bg = rectTransform();
  if (!bg) return;
  const float radiusPx = bg->screenRect().w * 0.5f;
  if (radiusPx <= 0) return;
  const Vec2 centre = bg->ScreenCenter();
  // With a 200 pixel background, 50 pixels right of centre reads 0.5; 150 reads 1.5 and is cut to
  // 1.
  Vec2 v{(screen.x - centre.x) / radiusPx, (centre.y - screen.y) / radiusPx};  // screen y runs down
  const float length = v.Length();
  if (length > 1.0f) v = v / length;
  if (length < deadZone) v = {0, 0};
  input_ = v;
  if (RectTransform* h = handle.Get()) h->anchoredPosition = v * (bg->rect().w * 0.5f * handleRange);
}

void Joystick::ResetInteraction() {
  input_ = {0, 0};
  if (RectTransform* h = handle.Get()) h->anchoredPosition = {0, 0};
}

}  // namespace rb
