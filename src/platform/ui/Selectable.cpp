/*
 * Derives a widget's state from its input flags and fades its tint and scale towards the look of
 * that state. UpdateLook hands the results to the target graphic and the RectTransform, where
 * drawing and layout pick them up. OnEnable and OnDisable keep the UiSystem's list in step and
 * drop an unfinished press.
 */
#include "platform/ui/Selectable.h"

#include "platform/core/Engine.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace rb {

namespace {
Color LerpColor(Color a, Color b, float t) {
  return {math::Lerp(a.r, b.r, t), math::Lerp(a.g, b.g, t), math::Lerp(a.b, b.b, t), math::Lerp(a.a, b.a, t)};
}
}  // namespace

Selectable::State Selectable::state() const {
  // Tested first, so a widget switched off in mid-press shows its disabled look.
  if (!IsInteractable()) return State::Disabled;
  if (pointerId_ >= 0) return State::Pressed;
  if (hovered_) return State::Highlighted;
  return State::Normal;
}

RectTransform* Selectable::rectTransform() const { return gameObject()->GetComponent<RectTransform>(); }

void Selectable::OnCreate() {
  // A graphic assigned beforehand is kept.
  if (!targetGraphic) targetGraphic = gameObject()->GetComponent<Graphic>();
}

void Selectable::OnEnable() { UiSystem::Of(Engine::Get()).AddSelectable(*this); }

void Selectable::OnDisable() {
  pointerId_ = -1;
  hovered_ = false;
  // Virtual: a Joystick zeroes its direction here, so hiding it cannot leave a tilt behind.
  ResetInteraction();
  if (Engine* e = Engine::Current())
    if (UiSystem* ui = UiSystem::Find(*e)) ui->RemoveSelectable(*this);
  // Shown again, it starts from its resting look rather than mid-press.
  lookStarted_ = false;
  if (RectTransform* rt = rectTransform()) rt->visualScale_ = 1.0f;
  if (Graphic* g = targetGraphic.Get()) g->tint_ = Color::White();
}

void Selectable::UpdateLook(float realDelta) {
  const State s = state();
  Color target = colors.normalColor;
  switch (s) {
    case State::Normal: target = colors.normalColor; break;
    case State::Highlighted: target = colors.highlightedColor; break;
    case State::Pressed: target = colors.pressedColor; break;
    case State::Disabled: target = colors.disabledColor; break;
  }
  const float targetScale = s == State::Pressed ? pressedScale : 1.0f;
  if (!lookStarted_) {
    lookStarted_ = true;
    lookState_ = s;
    tint_ = fadeFrom_ = fadeTo_ = target;
    scale_ = scaleFrom_ = scaleTo_ = targetScale;
    // Counts the fade as finished, so the first look appears at once.
    fadeElapsed_ = colors.fadeDuration;
  } else if (s != lookState_ || !(target == fadeTo_) || targetScale != scaleTo_) {
    lookState_ = s;
    // A new fade starts from what is on screen, so a change halfway does not jump. With
    // pressedScale 0.95, a release halfway through the press fade starts from 0.975.
    fadeFrom_ = tint_;
    fadeTo_ = target;
    scaleFrom_ = scale_;
    scaleTo_ = targetScale;
    fadeElapsed_ = 0;
  }
  fadeElapsed_ += realDelta;
  // A duration of zero or less jumps straight to the target and avoids the division.
  const float t = colors.fadeDuration > 0 ? math::Clamp01(fadeElapsed_ / colors.fadeDuration) : 1.0f;
  tint_ = LerpColor(fadeFrom_, fadeTo_, t);
  scale_ = math::Lerp(scaleFrom_, scaleTo_, t);
  if (Graphic* g = targetGraphic.Get()) g->tint_ = tint_;
  if (RectTransform* rt = rectTransform()) rt->visualScale_ = scale_;
}

}  // namespace rb
