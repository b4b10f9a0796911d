#pragma once
// The rectangle of a UI object inside its parent's rectangle: anchors, pivot, position and
// size in canvas units (y up, like the world). The layout pass of the UiSystem turns these into
// the rectangle drawn and hit-tested each frame.
#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Transform.h"

namespace rb {

class RectTransform : public Component {
 public:
  RectTransform() { AddKind(ComponentKind::RectTransform); }
  enum class Axis { Horizontal, Vertical };

  /// Anchors, 0..1 of the parent's rectangle; (0, 0) is its lower-left corner.
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  /// The point (0..1 of this rectangle) that `anchoredPosition` places and that the object's
  /// Transform scale and rotation turn about.
  Vec2 pivot{0.5f, 0.5f};
  /// The pivot's offset from the anchor point (interpolated between the anchors by the pivot),
  /// canvas units.
  Vec2 anchoredPosition{0, 0};
  /// Size beyond the span of the anchors, canvas units (with equal anchors: the size).
  Vec2 sizeDelta{100, 100};

  /// Lower-left and upper-right corners relative to the anchors, canvas units.
  Vec2 offsetMin() const;
  Vec2 offsetMax() const;
  /// Moves one corner and keeps the other.
  void SetOffsetMin(Vec2 value);
  void SetOffsetMax(Vec2 value);
  /// Sets the size along `axis` keeping the anchors; uses the parent's size from the last
  /// layout pass (a rectangle with equal anchors needs none).
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  /// Anchors at the parent's corners with zero offsets: fills the parent.
  void Stretch();

  // Results of the last layout pass (late work of each frame). Before the first pass they
  // are empty; a hidden object keeps its last values.
  /// This rectangle relative to its own pivot, canvas units (before the Transform's scale).
  Rect rect() const { return rect_; }
  /// Axis-aligned bounds on screen: window pixels, x, y the top-left corner.
  Rect screenRect() const { return toScreen_.Bounds(rect_); }
  /// Whether the last layout pass reached this object (under an active canvas and shown; a
  /// world-space canvas is laid out only while within a view's width or height of the view).
  bool laidOut() const;
  /// Maps a point of this rectangle (canvas units, relative to the pivot) to window pixels.
  Vec2 LocalToScreenPoint(Vec2 local) const { return toScreen_.Apply(local); }
  /// Maps window pixels to this rectangle's local units; false when the mapping is degenerate.
  bool ScreenToLocalPoint(Vec2 screen, Vec2& local) const;
  /// True when the window pixel lies inside the (scaled, rotated) rectangle.
  bool ContainsScreenPoint(Vec2 screen) const;
  /// The centre of the rectangle in window pixels.
  Vec2 ScreenCenter() const;

  /// Creates an active UI object with a RectTransform under `parent` (none: a root).
  static RectTransform* CreateObject(std::string name, Transform* parent = nullptr);

 private:
  friend class UiSystem;
  friend class Canvas;
  friend class Selectable;
  Rect rect_{0, 0, 0, 0};
  Affine toRoot_;      // local units -> the canvas root's local units
  Affine toScreen_;    // local units -> window pixels, as of the last layout
  uint64_t layoutPass_ = 0;
  float visualScale_ = 1.0f;  // press feedback of a Selectable, on top of the Transform scale
};
template <>
inline constexpr uint32_t kComponentKind<RectTransform> = ComponentKind::RectTransform;

}  // namespace rb
