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
  // One line: the caret and the selection follow the text's extent on the line the alignment
  // puts it. Measured only for a field's label being edited.
  const bool marks = px > 0 && (caret_.visible || caret_.selected);
  const float width = !marks || text.empty() ? 0.0f : TextMetrics::Width(text, px, bold);
  const int column = int(alignment) % 3, row = int(alignment) / 3;
  const float left = column == 0 ? box.x : column == 1 ? box.x + (box.w - width) / 2 : box.x + box.w - width;
  const float lineH = px * 1.15f;
  const float top = row == 0 ? box.y : row == 1 ? box.y + (box.h - lineH) / 2 : box.y + box.h - lineH;
  const auto bar = [&](float x0, float x1, Color color) {
    DrawQuad& q = out.AddQuad();
    q.color = color.WithAlpha(color.a * ctx.alpha);
    q.corners[0] = {x0, top};
    q.corners[1] = {x1, top};
    q.corners[2] = {x1, top + lineH};
    q.corners[3] = {x0, top + lineH};
  };
  if (marks && caret_.selected && width > 0)
    bar(std::max(left, box.x), std::min(left + width, box.x + box.w), caret_.selectionColor);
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
  if (!caret_.visible || !marks) return;
  const float x = std::min(left + width, box.x + box.w);
  bar(x, x + std::max(1.0f, caret_.width * pixelsPerUnit), caret_.color);
}

}  // namespace rb
