#pragma once
// The root of a UI tree. A screen-space canvas maps its reference resolution onto the window
// and is drawn over the world; a world-space canvas (the name tag above a fish) is a renderer
// of the world pass, culled and sorted by `sortingOrder` with the sprites.
#include <cstdint>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/render/Renderer.h"

namespace rb {

class RectTransform;

enum class RenderMode : uint8_t { ScreenSpace, WorldSpace };

class Canvas : public Renderer {
 public:
  Canvas();

  /// Read by every layout pass, so it may change at any time.
  RenderMode renderMode = RenderMode::ScreenSpace;
  // `sortingOrder` (from Renderer): screen-space canvases draw and take pointers in this order
  // (ties: creation order); world-space ones sort with the world's renderers.

  /// ScreenSpace: the canvas size in canvas units for matchWidthOrHeight's blend of the axes.
  Vec2 referenceResolution{1280, 720};
  /// 0: scale by the width ratio, 1: by the height ratio; between, a log-average of both.
  float matchWidthOrHeight = 0.5f;

  /// Window pixels per canvas unit (screen-space; 1 for world-space), as of the last layout.
  float scaleFactor() const { return scaleFactor_; }
  /// The scale factor a screen-space canvas gets in a window of this size.
  float ComputeScaleFactor(int screenWidth, int screenHeight) const;
  /// The RectTransform on the same object (the canvas needs one), or none.
  RectTransform* rectTransform() const;
  /// False when another canvas above draws this one as part of its tree.
  bool isRootCanvas() const { return root_; }

  bool GetWorldBounds(Rect& out) const override;
  void Emit(DrawList& out, const ViewTransform& view) const override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class UiSystem;
  /// One object of the tree in draw order, as of the last layout pass. Handles, not pointers:
  /// the list outlives the frame and objects may die in between.
  struct Node {
    Handle rect;
    Handle graphic;    // none when nothing to draw
    Handle receiver;   // the Selectable a hit goes to, or none
    float alpha = 1;
    bool hittable = false;
  };
  void EmitNodes(DrawList& out, const Affine& rootToScreen) const;
  /// Maps the root's local units to window pixels for `view` (world-space).
  Affine WorldRootToScreen(const ViewTransform& view) const;

  std::vector<Node> nodes_;
  Affine rootToScreen_;
  float scaleFactor_ = 1.0f;
  uint64_t sequence_ = 0;
  bool root_ = true;
  uint32_t rootCanvasEpoch_ = 0, rootHierarchyEpoch_ = 0;  // when root_ was last worked out
  bool warned_ = false;
};
template <>
inline constexpr uint32_t kComponentKind<Canvas> = ComponentKind::Canvas;

}  // namespace rb
