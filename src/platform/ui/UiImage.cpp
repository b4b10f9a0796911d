#include "platform/ui/UiImage.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/RectTransform.h"

namespace rb {

namespace {

/// The texture rectangle of the local part [lo, hi] of `whole` (texture v runs top-down).
Rect UvOf(Rect whole, Vec2 lo, Vec2 hi) {
  if (whole.w <= 0 || whole.h <= 0) return {0, 0, 1, 1};
  float u0 = (lo.x - whole.x) / whole.w, u1 = (hi.x - whole.x) / whole.w;
  float vTop = 1 - (hi.y - whole.y) / whole.h, vBottom = 1 - (lo.y - whole.y) / whole.h;
  return {u0, vTop, u1 - u0, vBottom - vTop};
}

/// Where the ray from the centre at `degrees` leaves the square [-1, 1]².
Vec2 SquareEdgePoint(float degrees) {
  float r = degrees * kDeg2Rad;
  Vec2 d{std::cos(r), std::sin(r)};
  float m = std::max(std::fabs(d.x), std::fabs(d.y));
  return d / m;
}

}  // namespace

float UiImage::UnitsPerSpritePixel(const UiDrawContext& ctx) const {
  if (!ctx.worldSpace || !sprite || sprite->pixelsPerUnit <= 0) return 1.0f;
  return 1.0f / sprite->pixelsPerUnit;
}

void UiImage::SetNativeSize() {
  if (!sprite) return;
  if (RectTransform* rt = rectTransform()) {
    rt->anchorMax = rt->anchorMin;
    rt->sizeDelta = {float(sprite->image.width), float(sprite->image.height)};
  }
}

void UiImage::EmitGraphic(DrawList& out, const UiDrawContext& ctx) const {
  Color c = FinalColor(ctx.alpha);
  if (c.a <= 0 || ctx.rect.w <= 0 || ctx.rect.h <= 0) return;
  switch (type) {
    case ImageType::Simple: EmitSimple(out, ctx, preserveAspect ? AspectFitted(ctx.rect) : ctx.rect, c); break;
    case ImageType::Sliced: EmitSliced(out, ctx, ctx.rect, c); break;
    case ImageType::Filled: EmitFilled(out, ctx, preserveAspect ? AspectFitted(ctx.rect) : ctx.rect, c); break;
    case ImageType::Tiled: EmitTiled(out, ctx, ctx.rect, c); break;
  }
}

Rect UiImage::AspectFitted(Rect r) const {
  if (!sprite || sprite->image.Empty()) return r;
  float aspect = float(sprite->image.width) / float(sprite->image.height);
  if (r.w / r.h > aspect) {
    float w = r.h * aspect;
    return {r.x + (r.w - w) / 2, r.y, w, r.h};
  }
  float h = r.w / aspect;
  return {r.x, r.y + (r.h - h) / 2, r.w, h};
}

void UiImage::EmitSimple(DrawList& out, const UiDrawContext& ctx, Rect r, Color c) const {
  EmitQuad(out, ctx, {r.x, r.y}, {r.x + r.w, r.y + r.h}, {0, 0, 1, 1}, sprite, c);
}

void UiImage::EmitSliced(DrawList& out, const UiDrawContext& ctx, Rect r, Color c) const {
  const bool hasBorder = sprite && !sprite->image.Empty() &&
                         (sprite->border[0] > 0 || sprite->border[1] > 0 || sprite->border[2] > 0 || sprite->border[3] > 0);
  if (!hasBorder) return EmitSimple(out, ctx, r, c);
  const float W = float(sprite->image.width), H = float(sprite->image.height);
  const float k = UnitsPerSpritePixel(ctx) * pixelsPerUnitMultiplier;
  float left = sprite->border[0] * k, bottom = sprite->border[1] * k;
  float right = sprite->border[2] * k, top = sprite->border[3] * k;
  // A rectangle smaller than its two corners shrinks them alike rather than overlapping them.
  if (left + right > r.w) {
    float s = r.w / (left + right);
    left *= s, right *= s;
  }
  if (bottom + top > r.h) {
    float s = r.h / (bottom + top);
    bottom *= s, top *= s;
  }
  const float xs[4] = {r.x, r.x + left, r.x + r.w - right, r.x + r.w};
  const float ys[4] = {r.y, r.y + bottom, r.y + r.h - top, r.y + r.h};
  const float us[4] = {0, sprite->border[0] / W, 1 - sprite->border[2] / W, 1};
  const float vs[4] = {1, 1 - sprite->border[1] / H, sprite->border[3] / H, 0};  // bottom to top
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
      Rect uv{us[i], vs[j + 1], us[i + 1] - us[i], vs[j] - vs[j + 1]};
      EmitQuad(out, ctx, {xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, uv, sprite, c);
    }
  }
}

void UiImage::EmitFilled(DrawList& out, const UiDrawContext& ctx, Rect r, Color c) const {
  const float amount = math::Clamp01(fillAmount);
  if (amount <= 0) return;
  Vec2 lo{r.x, r.y}, hi{r.x + r.w, r.y + r.h};
  switch (fillMethod) {
    case FillMethod::Horizontal:
      if (fillOrigin == 1) lo.x = hi.x - r.w * amount;
      else hi.x = lo.x + r.w * amount;
      break;
    case FillMethod::Vertical:
      if (fillOrigin == 1) lo.y = hi.y - r.h * amount;
      else hi.y = lo.y + r.h * amount;
      break;
    case FillMethod::Radial360:
      return EmitRadial(out, ctx, r, c, amount);
  }
  EmitQuad(out, ctx, lo, hi, UvOf(r, lo, hi), sprite, c);
}

void UiImage::EmitRadial(DrawList& out, const UiDrawContext& ctx, Rect r, Color c, float amount) const {
  // The sweep starts at an edge midpoint, so it covers whole quarters of the rectangle and
  // then one part-quarter. Angles are taken in the rectangle's unit square, so a filled half
  // is half the area whatever the aspect.
  static constexpr float kOriginDegrees[4] = {-90, 0, 90, 180};  // bottom, right, top, left
  const float start = kOriginDegrees[std::clamp(fillOrigin, 0, 3)];
  const float dir = fillClockwise ? -1.0f : 1.0f;
  const Vec2 centre{r.x + r.w / 2, r.y + r.h / 2};
  const Vec2 half{r.w / 2, r.h / 2};
  const auto toLocal = [&](Vec2 unit) { return Vec2{centre.x + unit.x * half.x, centre.y + unit.y * half.y}; };
  const float sweep = amount * 360.0f;
  for (int quarter = 0; quarter < 4; ++quarter) {
    const float from = float(quarter) * 90.0f;
    if (sweep <= from) break;
    const float part = std::min(sweep - from, 90.0f);
    const Vec2 corner = toLocal(SquareEdgePoint(start + dir * (from + 45.0f)));
    if (part >= 90.0f) {
      // A whole quarter is the axis-aligned box between the centre and its corner.
      Vec2 lo{std::min(centre.x, corner.x), std::min(centre.y, corner.y)};
      Vec2 hi{std::max(centre.x, corner.x), std::max(centre.y, corner.y)};
      EmitQuad(out, ctx, lo, hi, UvOf(r, lo, hi), sprite, c);
      continue;
    }
    // The part-quarter: centre, the edge point it starts from, the corner once passed, and
    // the end point; a triangle repeats its last point. The texture spans the quarter's box.
    const Vec2 a = toLocal(SquareEdgePoint(start + dir * from));
    const Vec2 e = toLocal(SquareEdgePoint(start + dir * (from + part)));
    const Vec2 third = part > 45.0f ? corner : e;
    Vec2 lo{std::min(centre.x, corner.x), std::min(centre.y, corner.y)};
    Vec2 hi{std::max(centre.x, corner.x), std::max(centre.y, corner.y)};
    DrawQuad& q = out.AddQuad();
    q.sprite = sprite;
    q.color = c;
    q.uv = UvOf(r, lo, hi);
    const Vec2 pts[4] = {centre, a, third, e};
    for (int i = 0; i < 4; ++i) q.corners[i] = ctx.toScreen.Apply(pts[i]);
  }
}

void UiImage::EmitTiled(DrawList& out, const UiDrawContext& ctx, Rect r, Color c) const {
  if (!sprite || sprite->image.Empty()) return EmitSimple(out, ctx, r, c);
  const float k = UnitsPerSpritePixel(ctx) * pixelsPerUnitMultiplier;
  const float tileW = float(sprite->image.width) * k, tileH = float(sprite->image.height) * k;
  if (tileW <= 0 || tileH <= 0) return EmitSimple(out, ctx, r, c);
  DrawQuad& q = EmitQuad(out, ctx, {r.x, r.y}, {r.x + r.w, r.y + r.h}, {0, 0, r.w / tileW, r.h / tileH}, sprite, c);
  q.repeat = true;
}

}  // namespace rb
