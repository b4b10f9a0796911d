#pragma once
// Draws one sprite at its object's world position, rotation and scale.
#include <cstddef>
#include <memory>

#include "platform/render/Image.h"
#include "platform/render/Renderer.h"

namespace rb {

struct Affine;

/// Per-renderer material values: a texture offset (scrolling) and tiling, plus a free float
/// (the dissolve cut-off of some scene objects).
struct Material {
  Vec2 textureOffset{0, 0};
  Vec2 tiling{1, 1};
  float cutoff = 0.0f;
};

class SpriteRenderer : public Renderer {
 public:
  /// The sprite drawn: assigned and read like a shared pointer. Every assignment reaches the
  /// render system, which keeps a copy for its visibility check, so the check never has to
  /// read the renderer itself.
  class SpriteField {
   public:
    explicit SpriteField(SpriteRenderer* owner) : owner_(owner) {}
    SpriteField(const SpriteField&) = delete;
    SpriteField& operator=(const SpriteField& o) { return *this = o.value_; }
    SpriteField& operator=(std::shared_ptr<Sprite> s) {
      value_ = std::move(s);
      owner_->ShapeChanged();
      return *this;
    }
    SpriteField& operator=(std::nullptr_t) { return *this = std::shared_ptr<Sprite>(); }
    void reset() { *this = nullptr; }
    operator const std::shared_ptr<Sprite>&() const { return value_; }
    const std::shared_ptr<Sprite>& shared() const { return value_; }
    Sprite* get() const { return value_.get(); }
    Sprite* operator->() const { return value_.get(); }
    Sprite& operator*() const { return *value_; }
    explicit operator bool() const { return value_ != nullptr; }
    friend bool operator==(const SpriteField& a, std::nullptr_t) { return a.value_ == nullptr; }
    friend bool operator==(const SpriteField& a, const std::shared_ptr<Sprite>& b) { return a.value_ == b; }

   private:
    SpriteRenderer* owner_;
    std::shared_ptr<Sprite> value_;
  };
  /// A size assigned and read like a Vec2, whose assignments reach the render system too.
  class SizeField {
   public:
    explicit SizeField(SpriteRenderer* owner) : owner_(owner) {}
    SizeField(const SizeField&) = delete;
    SizeField& operator=(const SizeField& o) { return *this = o.value_; }
    SizeField& operator=(Vec2 v) {
      value_ = v;
      owner_->ShapeChanged();
      return *this;
    }
    operator Vec2() const { return value_; }
    Vec2 get() const { return value_; }
    friend bool operator==(const SizeField& a, Vec2 b) { return a.value_ == b; }

   private:
    SpriteRenderer* owner_;
    Vec2 value_{0, 0};
  };

  SpriteField sprite{this};
  /// When set (> 0), the sprite is drawn at this world size instead of its natural size
  /// (before the object's scale), repeating the texture by `material.tiling`.
  SizeField drawSize{this};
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
  /// `sprite` or `drawSize` was assigned.
  void ShapeChanged();
  /// The drawn rectangle's lower-left and upper-right corners before the transform (needs a sprite).
  void LocalRect(Vec2& lo, Vec2& hi) const;
  static void LocalRectOf(const Sprite& sprite, Vec2 drawSize, Vec2& lo, Vec2& hi);
  /// The world bounds of that rectangle under the object's transform.
  Rect WorldBoundsOf(Vec2 lo, Vec2 hi) const;
  /// ... and under the world matrix `m`.
  static Rect BoundsUnder(const Affine& m, Vec2 lo, Vec2 hi);
};

}  // namespace rb
