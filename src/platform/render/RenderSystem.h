#pragma once
// Keeps the enabled renderers and cameras, runs late layout work and the per-frame visibility
// check, and hands the draw list to the backend.
#include <functional>
#include <vector>

#include "platform/core/Object.h"
#include "platform/render/DrawList.h"
#include "platform/render/Renderer.h"

namespace rb {

class Engine;
class GameObject;
class Renderer;
class Camera;
class SpriteRenderer;

class RenderSystem {
 public:
  explicit RenderSystem(Engine& engine) : engine_(engine) {}

  /// The world pose of `object` changed (it or an ancestor): its renderers' cached bounds go.
  void OnWorldMoved(GameObject& object);
  /// A sprite renderer's sprite or draw size was assigned.
  void OnSpriteChanged(SpriteRenderer& r);
  void AddRenderer(Renderer& r);
  void RemoveRenderer(Renderer& r);
  void AddCamera(Camera& c);
  void RemoveCamera(Camera& c);
  Camera* mainCamera() const;

  /// Work that must follow every behaviour's frame (UI layout); each entry runs in phase 7.
  void AddLateWork(std::function<void()> work) { lateWork_.push_back(std::move(work)); }
  void LateWork();
  /// Phase 8: renderers entering or leaving the main camera's view tell their object.
  void UpdateVisibility();

  /// Screen overlays (the UI) drawn after the world, in the order they were added.
  void AddOverlay(std::function<void(DrawList&)> emit) { overlays_.push_back(std::move(emit)); }
  /// The whole frame for the backend: clear colour from the main camera, world renderers back
  /// to front, then overlays.
  void BuildDrawList(DrawList& out);
  ViewTransform CurrentView() const;

  /// Live renderers sorted back to front (stable by enable order), for the backend.
  std::vector<Renderer*> SortedRenderers() const;
  size_t RendererCount() const { return entries_.size() - holes_; }

 private:
  /// One enabled renderer, with what the visibility check keeps of it. Kept in a dense list so
  /// the check over a whole arena of dots reads little more than this.
  struct Entry {
    Renderer* renderer = nullptr;
    const Sprite* sprite = nullptr;  // plain sprite renderers: the renderer's sprite and
    Vec2 drawSize{0, 0};             // draw size, kept in step by their setters
    Rect bounds{0, 0, 0, 0};         // sprites: cached world bounds, while boundsValid
    Vec2 lo{0, 0}, hi{0, 0};         // the local rectangle they were made from
    bool plainSprite = false;        // a SpriteRenderer itself: its bounds may be cached
    bool boundsValid = false;
    bool visible = false;  // mirrors renderer->visible_ (only this system writes either)
  };

  Engine& engine_;
  void Compact();
  std::vector<Entry> entries_;  // enabled renderers in enable order, with holes (no renderer)
  size_t holes_ = 0;
  std::vector<Renderer*> changedScratch_;  // the visibility check's, kept to avoid allocating
  std::vector<Handle> changedHandles_;
  std::vector<Camera*> cameras_;
  std::vector<std::function<void()>> lateWork_;
  std::vector<std::function<void(DrawList&)>> overlays_;
};

}  // namespace rb
