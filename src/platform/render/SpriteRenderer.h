#pragma once
// Draws one sprite at its object's world position, rotation and scale.
#include <memory>

#include "platform/render/Image.h"
#include "platform/render/Renderer.h"

namespace rb {

/// Per-renderer material values: a texture offset (scrolling) and tiling, plus a free float
/// (the dissolve cut-off of some scene objects).
struct Material {
  Vec2 textureOffset{0, 0};
  Vec2 tiling{1, 1};
  float cutoff = 0.0f;
};

class SpriteRenderer : public Renderer {
 public:
  // `sprite` and `drawSize` side by side: the visibility check reads both every frame.
  std::shared_ptr<Sprite> sprite;
  /// When set (> 0), the sprite is drawn at this world size instead of its natural size
  /// (before the object's scale), repeating the texture by `material.tiling`.
  Vec2 drawSize{0, 0};
  Color color = Color::White();
  bool flipX = false, flipY = false;
  Material material;
  /// Additive blending (glows, light rays).
  bool additive = false;

  /// The size drawn before the object's scale.
  Vec2 LocalSize() const;
  bool GetWorldBounds(Rect& out) const override;
  void Emit(DrawList& out, const ViewTransform& view) const override;

 private:
  friend class RenderSystem;
  /// The drawn rectangle's lower-left and upper-right corners before the transform (needs a sprite).
  void LocalRect(Vec2& lo, Vec2& hi) const;
  /// The world bounds of that rectangle under the object's transform.
  Rect WorldBoundsOf(Vec2 lo, Vec2 hi) const;
};

}  // namespace rb
