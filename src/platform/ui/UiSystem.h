#pragma once
// The UI of one engine: lays out every canvas, routes pointers and typing to the widgets, and
// draws the screen-space canvases over the world.
//
// Phase: all of it runs as late work (frame phase 7), after every behaviour's OnUpdate and
// OnLateUpdate: layout, then input (clicks, drags, typing call their handlers here), then the
// widgets' looks, then layout again so the frame draws what input just changed (world-space
// canvases are laid out in the first pass only if a hit test reaches them). Game code sees
// a click or a joystick value in its next OnUpdate, one frame later at worst.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Input.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/render/DrawList.h"
#include "platform/render/Renderer.h"

namespace rb {

class Canvas;
class CanvasGroup;
class GameObject;
class Engine;
class Graphic;
class InputField;
class Joystick;
class RectTransform;
class Selectable;

class UiSystem {
 public:
  /// The UI of `engine`, made on first use (it registers its late work and overlay then). It
  /// lives as long as the engine's render system.
  static UiSystem& Of(Engine& engine);
  /// The UI of `engine` if it was made, else none (for teardown paths).
  static UiSystem* Find(const Engine& engine);

  explicit UiSystem(Engine& engine) : engine_(engine) {}
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  /// Counts layout passes; RectTransform::laidOut compares against it.
  uint64_t layoutPass() const { return pass_; }
  /// Lays every canvas out now (late work does it every frame; tests and tools may call it).
  void Layout();
  /// Whether pointers and typing reach widgets (see EventSystem::InputAllowed).
  bool InputAllowed() const;

  /// The widget pressed last (or focused from code); none after a press on nothing.
  Selectable* selected() const;
  /// Makes `s` the selected widget; the previous one is told (an input field ends its edit).
  void Select(Selectable* s);
  /// The focused input field, or none.
  InputField* focusedField() const;

  /// The topmost graphic that takes pointers at `screen` (window pixels), as of the last
  /// layout, among screen-space canvases (top first) then visible world-space ones; none when
  /// nothing is hit.
  Graphic* RaycastGraphic(Vec2 screen) const;

  // Registration by the components themselves (OnEnable / OnDisable).
  void AddCanvas(Canvas& c);
  void RemoveCanvas(Canvas& c);
  void AddSelectable(Selectable& s);
  void RemoveSelectable(Selectable& s);

 private:
  struct Hit {
    Handle graphic;
    Handle receiver;
  };
  struct PointerState {
    int id = 0;
    Ref<Selectable> pressed;
    Ref<Selectable> hovered;
    Vec2 pressPosition;
    bool seen = false;
  };
  struct GroupState {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    Handle receiver;
  };

  void LateWork();
  void DrawOverlay(DrawList& out) const;
  void LayoutPass(bool withWorld);
  void LayoutWorld();
  void LayoutCanvas(Canvas& c, const ViewTransform& view);
  /// The UI components of one object that the layout walk reads.
  struct UiParts {
    RectTransform* rect = nullptr;
    CanvasGroup* group = nullptr;
    Selectable* selectable = nullptr;
    Graphic* graphic = nullptr;
  };
  static UiParts FindParts(const GameObject& go);
  void Visit(Canvas& c, RectTransform& rt, const UiParts& parts, GroupState group);
  Hit RaycastAt(Vec2 screen) const;
  void ProcessPointers();
  void ProcessPointer(const Pointer& p);
  void Release(PointerState& s, const Pointer& p, Selectable* over, bool cancelled);
  void CancelAll();
  void UpdateWidgets();

  Engine& engine_;
  std::vector<Canvas*> canvases_;     // enabled canvases
  std::vector<Canvas*> screenOrder_;  // root screen-space canvases, back to front
  std::vector<Canvas*> worldOrder_;   // root world-space canvases, back to front
  std::vector<Selectable*> selectables_;
  std::vector<PointerState> pointers_;
  std::vector<Pointer> frameInput_;
  std::vector<std::pair<RectTransform*, Joystick*>> touchAreas_;
  std::vector<Selectable*> updateScratch_;
  Ref<Selectable> selected_;
  uint64_t pass_ = 0;
  uint32_t canvasEpoch_ = 1;  // bumped whenever a canvas is shown or hidden
  bool worldPending_ = false;  // this pass has not laid out the world-space canvases yet
};

}  // namespace rb
