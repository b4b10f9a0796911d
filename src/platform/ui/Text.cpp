#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/TextMetrics.h"

namespace rb {

void Text::EmitGraphic(DrawList& out, const UiDrawContext& ctx) const {
  Color c = FinalColor(ctx.alpha);
  if (c.a <= 0) return;
  // Text is laid out upright by the backend: rotation is dropped, scale is kept.
  const float pixelsPerUnit = std::sqrt(std::fabs(ctx.toScreen.a * ctx.toScreen.d - ctx.toScreen.b * ctx.toScreen.c));
  const Rect box = ctx.toScreen.Bounds(ctx.rect);
  const float px = fontSize * pixelsPerUnit;
  if (!text.empty() && px > 0) {
    DrawText& t = out.AddText();
    t.text = text;
    t.rect = box;
    t.fontSize = px;
    t.color = c;
    t.align = alignment;
    t.bold = bold;
    t.wrap = wrap;
    t.outline = outlineWidth * pixelsPerUnit;
    t.outlineColor = outlineColor.WithAlpha(outlineColor.a * c.a);
    t.shadowOffset = {shadowOffset.x * pixelsPerUnit, -shadowOffset.y * pixelsPerUnit};
    t.shadowColor = shadowColor.WithAlpha(shadowColor.a * c.a);
  }
  if (!caret_.visible || px <= 0) return;
  // One line: the caret follows the text's end on the line the alignment puts it.
  const float width = text.empty() ? 0.0f : TextMetrics::Width(text, px, bold);
  const int column = int(alignment) % 3, row = int(alignment) / 3;
  float x = column == 0 ? box.x + width : column == 1 ? box.x + (box.w + width) / 2 : box.x + box.w;
  x = std::min(x, box.x + box.w);
  const float h = px * 1.15f;
  float y = row == 0 ? box.y : row == 1 ? box.y + (box.h - h) / 2 : box.y + box.h - h;
  const float w = std::max(1.0f, caret_.width * pixelsPerUnit);
  DrawQuad& q = out.AddQuad();
  q.color = caret_.color.WithAlpha(caret_.color.a * ctx.alpha);
  q.corners[0] = {x, y};
  q.corners[1] = {x + w, y};
  q.corners[2] = {x + w, y + h};
  q.corners[3] = {x, y + h};
}

}  // namespace rb
