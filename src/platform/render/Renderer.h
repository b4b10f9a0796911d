#pragma once
// Base of everything drawn in the world: a sort key, world bounds for visibility, and the
// visible flag the engine keeps against the camera.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace rb {

struct DrawList;

/// Maps world units to screen pixels for one frame (camera view, window size).
struct ViewTransform {
  Rect view;  // world rectangle in view, x, y lower-left
  int screenWidth = 1280, screenHeight = 720;
  float PixelsPerUnit() const { return float(screenHeight) / view.h; }
  Vec2 WorldToScreen(Vec2 p) const {
    return {(p.x - view.x) / view.w * float(screenWidth), (1.0f - (p.y - view.y) / view.h) * float(screenHeight)};
  }
};

class Renderer : public Component {
 public:
  Renderer() { AddKind(ComponentKind::Renderer); }
  /// Drawn back to front by this value (ties: the order renderers were enabled).
  int sortingOrder = 0;

  /// World-space axis-aligned bounds; false when there is nothing to draw.
  virtual bool GetWorldBounds(Rect& out) const = 0;
  /// Appends what it draws this frame, in screen pixels. Called only while enabled and active,
  /// back to front in sorting order.
  virtual void Emit(DrawList& out, const ViewTransform& view) const = 0;
  /// Whether the camera saw it at the last visibility check.
  bool isVisible() const { return visible_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderSystem;
  int32_t slot_ = -1;  // index in the render system's list while enabled
  // Last, so a subclass's first small fields fill the bytes after it, in the first 80 bytes of
  // the object: the lines the engine's walks ask for ahead always hold those.
  bool visible_ = false;
};
template <>
inline constexpr uint32_t kComponentKind<Renderer> = ComponentKind::Renderer;

}  // namespace rb
