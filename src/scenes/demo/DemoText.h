#pragma once
// A text run drawn by the world renderer pass: pinned to the screen (a title) or floating
// above its object (a name tag). Lives and dies with its object, unlike a screen overlay.
#include <string>

#include "platform/render/DrawList.h"
#include "platform/render/Renderer.h"

namespace rb {

class DemoText : public Renderer {
 public:
  /// Text, size, colours and outline as the backend draws them; `style.rect` is ignored.
  DrawText style;
  /// Pinned to the screen: the centre of the run as a fraction of the screen (0, 0 top-left).
  bool screenSpace = false;
  Vec2 screenAnchor{0.5f, 0.1f};
  /// Floating: world offset of the run's centre from the object.
  Vec2 worldOffset{0, 1.0f};

  bool GetWorldBounds(Rect& out) const override;
  void Emit(DrawList& out, const ViewTransform& view) const override;
};

}  // namespace rb
