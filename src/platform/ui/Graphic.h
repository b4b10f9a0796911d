#pragma once
// Base of everything a canvas draws: a colour and whether pointers can hit it.
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Transform.h"
#include "platform/render/DrawList.h"

namespace rb {

class RectTransform;

/// What the canvas hands a graphic to draw itself this frame.
struct UiDrawContext {
  Affine toScreen;       ///< the graphic's local canvas units -> window pixels
  Rect rect;             ///< the graphic's rectangle, local canvas units (from its RectTransform)
  float alpha = 1.0f;    ///< product of the CanvasGroup alphas above
  /// World-space canvas: units are world units, so one sprite pixel covers 1 / its pixelsPerUnit;
  /// on screen canvases one sprite pixel is one canvas unit.
  bool worldSpace = false;
  double realTime = 0;   ///< real seconds since start (blinking does not follow the time scale)
};

class Graphic : public Component {
 public:
  Graphic() { AddKind(ComponentKind::Graphic); }
  Color color = Color::White();
  /// Whether pointers hit this graphic (the topmost hit decides who gets a press).
  bool raycastTarget = true;

  /// The RectTransform on the same object, or none.
  RectTransform* rectTransform() const;
  /// The colour drawn this frame: colour × the Selectable tint × the CanvasGroup alpha.
  Color FinalColor(float groupAlpha) const;
  /// Appends this graphic's quads and text runs. Called by the canvas, back to front.
  virtual void EmitGraphic(DrawList& out, const UiDrawContext& ctx) const = 0;

 protected:
  /// One quad over the local rectangle [lo, hi] (canvas units), texture rectangle `uv`.
  static DrawQuad& EmitQuad(DrawList& out, const UiDrawContext& ctx, Vec2 lo, Vec2 hi, Rect uv,
                            const std::shared_ptr<Sprite>& sprite, Color c);

 private:
  friend class Selectable;
  Color tint_ = Color::White();  // the state colour a Selectable fades this graphic through
};
template <>
inline constexpr uint32_t kComponentKind<Graphic> = ComponentKind::Graphic;

}  // namespace rb
