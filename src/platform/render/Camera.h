#pragma once
// The orthographic camera: a view `orthographicSize` world units tall from centre to top edge,
// as wide as the screen's aspect makes it.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace rb {

class Camera : public Component {
 public:
  Camera() { AddKind(ComponentKind::Camera); }
  float orthographicSize = 5.0f;  ///< half the view height, world units
  Color backgroundColor = Color::Hex(0x0B2A4A);

  /// Width over height of the screen.
  float aspect() const;
  /// The world rectangle in view (x, y: lower-left corner).
  Rect ViewRect() const;
  /// Viewport: (0, 0) lower-left to (1, 1) upper-right of the view.
  Vec2 WorldToViewportPoint(Vec2 world) const;
  Vec2 ViewportToWorldPoint(Vec2 viewport) const;
  /// Screen: window pixels, origin top-left.
  Vec2 WorldToScreenPoint(Vec2 world) const;
  Vec2 ScreenToWorldPoint(Vec2 screen) const;
  /// World units per screen pixel.
  float UnitsPerPixel() const;

  /// The first enabled camera on an object tagged "MainCamera", else the first enabled camera.
  static Camera* main();

  void OnEnable() override;
  void OnDisable() override;
};
template <>
inline constexpr uint32_t kComponentKind<Camera> = ComponentKind::Camera;

}  // namespace rb
