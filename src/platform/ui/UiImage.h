#pragma once
// A UI picture: a sprite (or, without one, a solid colour) stretched, nine-sliced, partly
// filled or tiled over its RectTransform. Named UiImage because rb::Image is the pixel buffer.
#include <memory>

#include "platform/render/Image.h"
#include "platform/ui/Graphic.h"

namespace rb {

enum class ImageType : uint8_t { Simple, Sliced, Filled, Tiled };
enum class FillMethod : uint8_t { Horizontal, Vertical, Radial360 };

class UiImage : public Graphic {
 public:
  /// Shared with the sprite library; none draws a solid quad of `color`.
  std::shared_ptr<Sprite> sprite;
  ImageType type = ImageType::Simple;
  /// Filled: how the visible part grows with `fillAmount`.
  FillMethod fillMethod = FillMethod::Horizontal;
  /// Filled, where the fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
  /// Radial360: 0 bottom, 1 right, 2 top, 3 left.
  int fillOrigin = 0;
  /// Filled: the visible share, 0..1 (clamped when drawn).
  float fillAmount = 1.0f;
  /// Radial360: sweeps clockwise on screen when true.
  bool fillClockwise = true;
  /// Simple and Filled: fit the sprite's aspect inside the rectangle, centred.
  bool preserveAspect = false;
  /// Sliced and Tiled: canvas units per sprite pixel are multiplied by this (2: corners and
  /// tiles twice as big).
  float pixelsPerUnitMultiplier = 1.0f;

  /// Sets the RectTransform size to the sprite's size in pixels (one canvas unit per pixel).
  void SetNativeSize();

  void EmitGraphic(DrawList& out, const UiDrawContext& ctx) const override;

 private:
  void EmitSimple(DrawList& out, const UiDrawContext& ctx, Rect r, Color c) const;
  void EmitSliced(DrawList& out, const UiDrawContext& ctx, Rect r, Color c) const;
  void EmitFilled(DrawList& out, const UiDrawContext& ctx, Rect r, Color c) const;
  void EmitRadial(DrawList& out, const UiDrawContext& ctx, Rect r, Color c, float amount) const;
  void EmitTiled(DrawList& out, const UiDrawContext& ctx, Rect r, Color c) const;
  Rect AspectFitted(Rect r) const;
  float UnitsPerSpritePixel(const UiDrawContext& ctx) const;
};

}  // namespace rb
