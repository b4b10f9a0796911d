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
class Renderer;
class Camera;

class RenderSystem {
 public:
  explicit RenderSystem(Engine& engine) : engine_(engine) {}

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
  size_t RendererCount() const { return renderers_.size() - holes_; }

 private:
  Engine& engine_;
  void Compact();
  std::vector<Renderer*> renderers_;  // with holes until the next visibility check
  size_t holes_ = 0;
  std::vector<Camera*> cameras_;
  std::vector<std::function<void()>> lateWork_;
  std::vector<std::function<void(DrawList&)>> overlays_;
};

}  // namespace rb
