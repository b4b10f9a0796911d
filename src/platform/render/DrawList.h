#pragma once
// What the backend draws each frame, in screen pixels (origin top-left), back to front. The
// world renderers and the UI fill it; the SDL backend only executes it, so everything above
// the backend runs and can be checked headless.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Image.h"

namespace rb {

enum class BlendMode : uint8_t { Alpha, Additive };

enum class TextAlign : uint8_t {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

/// A textured (or, without a sprite, solid) quad. Corners run top-left, top-right,
/// bottom-right, bottom-left of the texture; uv is the texture rectangle (0..1, may exceed 1
/// to repeat when `repeat` is set).
struct DrawQuad {
  std::shared_ptr<Sprite> sprite;
  Vec2 corners[4];
  Rect uv{0, 0, 1, 1};
  Color color = Color::White();
  BlendMode blend = BlendMode::Alpha;
  bool repeat = false;
};

/// A text run laid out by the backend inside `rect` (screen pixels).
struct DrawText {
  std::string text;  // UTF-8
  Rect rect;         // x, y top-left
  float fontSize = 24;  // pixels
  Color color = Color::White();
  TextAlign align = TextAlign::MiddleCenter;
  bool bold = false;
  bool wrap = true;
  float outline = 0;  // outline width in pixels, 0 for none
  Color outlineColor = Color::Black();
  Vec2 shadowOffset{0, 0};  // none when zero
  Color shadowColor{0, 0, 0, 0.5f};
  /// Clip rectangle (screen pixels); empty means none.
  Rect clip{0, 0, 0, 0};
};

struct DrawItem {
  enum class Kind : uint8_t { Quad, Text } kind = Kind::Quad;
  DrawQuad quad;
  DrawText text;
  /// Clip rectangle for quads (screen pixels); empty means none.
  Rect clip{0, 0, 0, 0};
};

struct DrawList {
  Color clearColor = Color::Hex(0x0B2A4A);
  std::vector<DrawItem> items;

  void Clear() { items.clear(); }
  DrawQuad& AddQuad() {
    items.emplace_back();
    items.back().kind = DrawItem::Kind::Quad;
    return items.back().quad;
  }
  DrawText& AddText() {
    items.emplace_back();
    items.back().kind = DrawItem::Kind::Text;
    return items.back().text;
  }
};

}  // namespace rb
