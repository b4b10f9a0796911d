#include "platform/ui/Graphic.h"

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace rb {

// Asked every frame for each name tag's pictures: the object's kept answer spares the component walk.
RectTransform* Graphic::rectTransform() const {
  return static_cast<RectTransform*>(gameObject()->FirstOfKind(ComponentKind::RectTransform));
}

Color Graphic::FinalColor(float groupAlpha) const {
  Color c = color * tint_;
  c.a *= groupAlpha;
  return c;
}

DrawQuad& Graphic::EmitQuad(DrawList& out, const UiDrawContext& ctx, Vec2 lo, Vec2 hi, Rect uv,
                            const std::shared_ptr<Sprite>& sprite, Color c) {
  DrawQuad& q = out.AddQuad();
  q.sprite = sprite;
  q.color = c;
  q.uv = uv;
  // Texture corner order: top-left, top-right, bottom-right, bottom-left (local y is up).
  q.corners[0] = ctx.toScreen.Apply({lo.x, hi.y});
  q.corners[1] = ctx.toScreen.Apply({hi.x, hi.y});
  q.corners[2] = ctx.toScreen.Apply({hi.x, lo.y});
  q.corners[3] = ctx.toScreen.Apply({lo.x, lo.y});
  return q;
}

}  // namespace rb
