#pragma once
// A CPU-side RGBA picture: what the art generators produce and the renderer uploads.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace rb {

/// Pixels are straight (not premultiplied) RGBA8, row-major, top row first.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0xAABBGGRR in memory order R,G,B,A (little-endian)

  Image() = default;
  Image(int w, int h, uint32_t fill = 0) : width(w), height(h), pixels(size_t(w) * size_t(h), fill) {}
  bool Empty() const { return width <= 0 || height <= 0; }
  uint32_t& At(int x, int y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
  uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }

  static constexpr uint32_t Pack(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16) | (uint32_t(a) << 24);
  }
  static constexpr uint8_t R(uint32_t p) { return uint8_t(p); }
  static constexpr uint8_t G(uint32_t p) { return uint8_t(p >> 8); }
  static constexpr uint8_t B(uint32_t p) { return uint8_t(p >> 16); }
  static constexpr uint8_t A(uint32_t p) { return uint8_t(p >> 24); }
};

/// A picture plus how it maps to the world: pixels per world unit and the pivot (0..1, from
/// the lower-left corner). Sprites are shared: renderers hold them by shared pointer.
struct Sprite {
  std::string name;
  Image image;
  float pixelsPerUnit = 100.0f;
  Vec2 pivot{0.5f, 0.5f};
  /// Nine-slice borders in pixels (left, bottom, right, top); zero means stretch whole.
  float border[4] = {0, 0, 0, 0};
  /// Bumped whenever `image` changes so the backend re-uploads its texture.
  uint32_t version = 1;

  Vec2 WorldSize() const { return {image.width / pixelsPerUnit, image.height / pixelsPerUnit}; }
};

}  // namespace rb
