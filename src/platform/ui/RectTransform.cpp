/*
 * Converts between the stored anchors, position and size and other ways of stating the same
 * rectangle, and answers screen queries. The setters change only the stored inputs; rect_ and
 * toScreen_ stay as the last layout pass left them, so queries made after a setter still see the
 * old rectangle.
 */
#include "platform/ui/RectTransform.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/ui/UiSystem.h"

namespace rb {

Vec2 RectTransform::offsetMin() const {
  return {anchoredPosition.x - sizeDelta.x * pivot.x, anchoredPosition.y - sizeDelta.y * pivot.y};
}

Vec2 RectTransform::offsetMax() const {
  return {anchoredPosition.x + sizeDelta.x * (1 - pivot.x), anchoredPosition.y + sizeDelta.y * (1 - pivot.y)};
}

void RectTransform::SetOffsetMin(Vec2 value) {
  // The opposite corner is read before anything changes. With position 10, size 100 and pivot 0.5
  // the corners are -40 and 60; setting the minimum to 0 gives size 60 and position 30, and the
  // maximum stays 60.
  Vec2 max = offsetMax();
  sizeDelta = max - value;
  anchoredPosition = {value.x + sizeDelta.x * pivot.x, value.y + sizeDelta.y * pivot.y};
}

void RectTransform::SetOffsetMax(Vec2 value) {
  Vec2 min = offsetMin();
  sizeDelta = value - min;
  anchoredPosition = {min.x + sizeDelta.x * pivot.x, min.y + sizeDelta.y * pivot.y};
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  Vec2 parentSize{0, 0};
  if (Transform* p = transform().parent())
    if (auto* prt = p->gameObject()->GetComponent<RectTransform>()) parentSize = {prt->rect_.w, prt->rect_.h};
  // Stretched across a 400 unit parent, a size of 300 is stored as -100.
  if (axis == Axis::Horizontal) sizeDelta.x = size - parentSize.x * (anchorMax.x - anchorMin.x);
  else sizeDelta.y = size - parentSize.y * (anchorMax.y - anchorMin.y);
}

void RectTransform::Stretch() {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  anchoredPosition = {0, 0};
  sizeDelta = {0, 0};
}

bool RectTransform::laidOut() const {
  Engine* e = Engine::Current();
  UiSystem* ui = e ? UiSystem::Find(*e) : nullptr;
  // Pass 0 marks an object that no layout has reached yet.
  return ui && layoutPass_ != 0 && layoutPass_ == ui->layoutPass();
}

bool RectTransform::ScreenToLocalPoint(Vec2 screen, Vec2& local) const {
  // A near-zero determinant, as from a zero scale, has no inverse; `local` is then left untouched.
  if (std::fabs(toScreen_.a * toScreen_.d - toScreen_.b * toScreen_.c) < 1e-12f) return false;
  local = toScreen_.Inverse().Apply(screen);
  return true;
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
  Vec2 p;
  if (!ScreenToLocalPoint(screen, p)) return false;
  return p.x >= rect_.x && p.x <= rect_.x + rect_.w && p.y >= rect_.y && p.y <= rect_.y + rect_.h;
}

Vec2 RectTransform::ScreenCenter() const {
  return toScreen_.Apply({rect_.x + rect_.w * 0.5f, rect_.y + rect_.h * 0.5f});
}

RectTransform* RectTransform::CreateObject(std::string name, Transform* parent) {
  GameObject* o = Engine::Get().CreateObject(std::move(name), parent);
  return o->AddComponent<RectTransform>();
}

}  // namespace rb
