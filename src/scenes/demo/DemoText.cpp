/*
 * Draws one text run, centred on a point that is either a fraction of the screen or a world
 * position converted to pixels. The bounds serve for visibility, and Emit then adds the styled
 * text to the draw list.
 */
#include "scenes/demo/DemoText.h"

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"

namespace rb {

bool DemoText::GetWorldBounds(Rect& out) const {
  if (style.text.empty()) return false;
  if (screenSpace) {
    Camera* cam = Camera::main();
    if (!cam) return false;
    out = cam->ViewRect();  // always in view
    return true;
  }
  Vec2 c = transform().position() + worldOffset;
  // A fixed box of 3 by 0.6 units around the centre stands in for the text's measured size.
  out = {c.x - 1.5f, c.y - 0.3f, 3.0f, 0.6f};
  return true;
}

void DemoText::Emit(DrawList& out, const ViewTransform& view) const {
  DrawText& t = out.AddText();
  t = style;
  Vec2 c = screenSpace ? Vec2{screenAnchor.x * float(view.screenWidth), screenAnchor.y * float(view.screenHeight)}
                       : view.WorldToScreen(transform().position() + worldOffset);
  float w = float(view.screenWidth) * 0.9f, h = style.fontSize * 2.0f;
  t.rect = {c.x - w / 2, c.y - h / 2, w, h};
  t.align = TextAlign::MiddleCenter;
}

}  // namespace rb
