#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/TextMetrics.h"
#include "platform/ui/Utf8.h"

namespace rb {

namespace {
constexpr std::string_view kEllipsis = "\u2026";
// No glyph of a usable font is narrower than this share of its size, so a line of width w
// holds at most w / (kNarrowestEm × size) code points: only that start of a long text is ever
// measured.
constexpr float kNarrowestEm = 0.2f;

// Byte length of the first `count` code points of `s` (all of it when shorter); a stray byte
// counts as one.
size_t PrefixBytes(std::string_view s, size_t count) {
  size_t i = 0;
  char32_t cp;
  for (size_t n = 0; n < count && i < s.size(); ++n) utf8::Next(s, i, cp);
  return std::min(i, s.size());
}

size_t CodePoints(std::string_view s) {
  size_t n = 0;
  char32_t cp;
  for (size_t i = 0; i < s.size(); ++n) utf8::Next(s, i, cp);
  return n;
}
}  // namespace

const std::string& Text::Fitted(float widthPx, float pixelSize) const {
  if (!ellipsis) return text;
  if (fit_.width == widthPx && fit_.pixelSize == pixelSize && fit_.bold == bold && fit_.source == text)
    return fit_.shown;
  fit_.source = text;
  fit_.width = widthPx;
  fit_.pixelSize = pixelSize;
  fit_.bold = bold;
  // One line: a line break ends what can be shown.
  std::string_view line(text);
  const bool broken = line.find('\n') != std::string_view::npos;
  line = line.substr(0, line.find('\n'));
  const size_t most = size_t(std::max(0.0f, widthPx) / std::max(1e-3f, kNarrowestEm * pixelSize)) + 1;
  const size_t headBytes = PrefixBytes(line, most);
  const std::string_view head = line.substr(0, headBytes);
  if (!broken && headBytes == text.size() && TextMetrics::Width(head, pixelSize, bold) <= widthPx) {
    fit_.shown = text;
    return fit_.shown;
  }
  // The longest start of `head` that fits with the ellipsis after it: a binary search over
  // code point counts, a handful of measures of at most `most` code points each.
  std::string candidate;
  auto fits = [&](size_t count) {
    candidate.assign(head.substr(0, PrefixBytes(head, count)));
    while (!candidate.empty() && candidate.back() == ' ') candidate.pop_back();
    candidate += kEllipsis;
    return TextMetrics::Width(candidate, pixelSize, bold) <= widthPx;
  };
  size_t lo = 0, hi = CodePoints(head);
  if (!fits(0)) {
    fit_.shown.clear();
    return fit_.shown;
  }
  while (lo < hi) {
    const size_t mid = (lo + hi + 1) / 2;
    if (fits(mid)) lo = mid;
    else hi = mid - 1;
  }
  fits(lo);
  fit_.shown = candidate;
  return fit_.shown;
}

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
  const float outlinePx = outlineWidth * pixelsPerUnit;
  const std::string& shown = text.empty() || px <= 0 ? text : Fitted(box.w - 2 * outlinePx, px);
  if (!shown.empty() && px > 0) {
    DrawText& t = out.AddText();
    t.text = shown;
    t.rect = box;
    t.fontSize = px;
    t.color = c;
    t.align = alignment;
    t.bold = bold;
    t.wrap = wrap && !ellipsis;
    t.outline = outlinePx;
    t.outlineColor = outlineColor.WithAlpha(outlineColor.a * c.a);
    t.shadowOffset = {shadowOffset.x * pixelsPerUnit, -shadowOffset.y * pixelsPerUnit};
    t.shadowColor = shadowColor.WithAlpha(shadowColor.a * c.a);
  }
  if (!caret_.visible || !marks) return;
  const float x = std::min(left + width, box.x + box.w);
  bar(x, x + std::max(1.0f, caret_.width * pixelsPerUnit), caret_.color);
}

}  // namespace rb
