/*
 * Maps a canvas onto the window and turns the node list kept from the last layout pass into draw
 * commands. For a root canvas in world space, GetWorldBounds gives the extent and Emit draws the
 * nodes; other canvases are turned away by both. The canvas is registered with the UiSystem while
 * enabled.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace rb {

namespace {
uint64_t gNextSequence = 1;
}

Canvas::Canvas() : sequence_(gNextSequence++) { AddKind(ComponentKind::Canvas); }

float Canvas::ComputeScaleFactor(int screenWidth, int screenHeight) const {
  // A ratio of zero or less has no usable logarithm, so an unset reference or an empty window gets
  // factor 1.
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenWidth <= 0 || screenHeight <= 0) return 1.0f;
  // Blending the logarithms keeps a wide and a tall window symmetric around the reference.
  const float logW = std::log2(float(screenWidth) / referenceResolution.x);
  const float logH = std::log2(float(screenHeight) / referenceResolution.y);
  // With a 1280x720 reference, a 2560x720 window gives logs 1 and 0; a match of 0.5 blends them to
  // 0.5, a factor of about 1.41.
  return std::exp2(math::Lerp(logW, logH, math::Clamp01(matchWidthOrHeight)));
}

RectTransform* Canvas::rectTransform() const {
  return static_cast<RectTransform*>(gameObject()->FirstOfKind(ComponentKind::RectTransform));
}

Affine Canvas::WorldRootToScreen(const ViewTransform& view) const {
  Affine viewMap;
  const float sx = float(view.screenWidth) / view.view.w, sy = float(view.screenHeight) / view.view.h;
  viewMap.a = sx;
  viewMap.d = -sy;
  viewMap.tx = -view.view.x * sx;
  // Window y runs down, hence the negative d. With view y -5, height 10 and 720 pixels, sy is 72:
  // world y -5 lands on 720 and world y 5 on 0.
  viewMap.ty = float(view.screenHeight) + view.view.y * sy;
  return viewMap * transform().WorldMatrix();
}

bool Canvas::GetWorldBounds(Rect& out) const {
  if (renderMode != RenderMode::WorldSpace || !root_) return false;
  RectTransform* rt = rectTransform();
  if (!rt) return false;
  // Taken from sizeDelta rather than rect_, so the bounds do not depend on a layout pass having
  // run. A negative size counts as zero.
  const Vec2 size{std::max(0.0f, rt->sizeDelta.x), std::max(0.0f, rt->sizeDelta.y)};
  const Vec2 lo{-rt->pivot.x * size.x, -rt->pivot.y * size.y};
  const Affine& m = transform().WorldMatrix();
  // All four corners are needed because the transform may rotate the rectangle.
  const Vec2 p[4] = {m.Apply(lo), m.Apply({lo.x + size.x, lo.y}), m.Apply(lo + size), m.Apply({lo.x, lo.y + size.y})};
  float x0 = p[0].x, x1 = x0, y0 = p[0].y, y1 = y0;
  for (auto& q : p) {
    x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
    y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
  }
  out = {x0, y0, x1 - x0, y1 - y0};
  return true;
}

void Canvas::Emit(DrawList& out, const ViewTransform& view) const {
  if (renderMode != RenderMode::WorldSpace || !root_) return;
  EmitNodes(out, WorldRootToScreen(view));
}

void Canvas::EmitNodes(DrawList& out, const Affine& rootToScreen) const {
  const Engine* e = Engine::Current();
  UiDrawContext ctx;
  ctx.worldSpace = renderMode == RenderMode::WorldSpace;
  ctx.realTime = e ? TicksToSeconds(e->clock().realTicks) : 0.0;
  const HandleTable& table = HandleTable::Global();
  for (const Node& n : nodes_) {
    if (!n.graphic) continue;
    auto* g = static_cast<Graphic*>(table.Resolve(n.graphic));
    auto* rt = static_cast<RectTransform*>(table.Resolve(n.rect));
    // The list may be older than the scene: nodes destroyed or switched off since the layout are
    // skipped here.
    if (!g || !rt || !g->isActiveAndEnabled() || n.alpha <= 0) continue;
    ctx.toScreen = rootToScreen * rt->toRoot_;
    ctx.rect = rt->rect_;
    ctx.alpha = n.alpha;
    g->EmitGraphic(out, ctx);
  }
}

void Canvas::OnEnable() {
  Renderer::OnEnable();
  UiSystem::Of(Engine::Get()).AddCanvas(*this);
}

void Canvas::OnDisable() {
  Renderer::OnDisable();
  if (Engine* e = Engine::Current())
    if (UiSystem* ui = UiSystem::Find(*e)) ui->RemoveCanvas(*this);
  // Nodes from before the disable must not be drawn when the canvas comes back; the next layout
  // has to supply new ones.
  nodes_.clear();
}

}  // namespace rb
