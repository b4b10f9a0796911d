#pragma once
// Base of everything drawn in the world: a sort key, world bounds for visibility, and the
// visible flag the engine keeps against the camera.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace rb {

class Renderer : public Component {
 public:
  /// Drawn back to front by this value (ties: the order renderers were enabled).
  int sortingOrder = 0;

  /// World-space axis-aligned bounds; false when there is nothing to draw.
  virtual bool GetWorldBounds(Rect& out) const = 0;
  /// Whether the camera saw it at the last visibility check.
  bool isVisible() const { return visible_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderSystem;
  bool visible_ = false;
  int32_t slot_ = -1;
};

}  // namespace rb
