/*
 * Gives the UI tests a small world that runs without a window: a headless host, a canvas, and
 * helpers that build widgets, move pointers and read back what would be drawn. Widgets are placed
 * in canvas units with y up, whereas pointer positions are window pixels with y down. The pointer
 * helpers run a frame themselves, but building or changing a widget does not, so call Step before
 * checking a layout.
 */
#pragma once
// A headless engine with one screen-space canvas, plus helpers to build widgets, script
// pointers and read the draw list.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/core/HeadlessHost.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiImage.h"

namespace rb::test {

// Starts from the first corner and widens over the rest, so it does not depend on the corner order
// and also gives the enclosing box of a turned quad.
inline Rect QuadBounds(const DrawQuad& q) {
  float x0 = q.corners[0].x, x1 = x0, y0 = q.corners[0].y, y1 = y0;
  for (auto& c : q.corners) {
    x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
    y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

inline void ExpectRectNear(Rect actual, Rect expected, float tolerance = 0.01f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.w, expected.w, tolerance);
  EXPECT_NEAR(actual.h, expected.h, tolerance);
}

class UiWorld {
 public:
  explicit UiWorld(int screenW = 1280, int screenH = 720, Vec2 reference = {1280, 720}) {
    host.engine().SetScreenSize(screenW, screenH);
    root = RectTransform::CreateObject("Canvas");
    canvas = root->gameObject()->AddComponent<Canvas>();
    canvas->referenceResolution = reference;
  }

  /// A rectangle centred on `centre` (canvas units from the lower-left), `size` units.
  RectTransform* Box(const char* name, Transform* parent, Vec2 centre, Vec2 size) {
    // Both anchors are at the parent's lower-left corner, so with a parent given, `centre` is
    // measured from that parent's corner and not from the canvas.
    RectTransform* rt = RectTransform::CreateObject(name, parent ? parent : &root->transform());
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->anchoredPosition = centre;
    rt->sizeDelta = size;
    return rt;
  }
  UiImage* ImageBox(const char* name, Transform* parent, Vec2 centre, Vec2 size) {
    return Box(name, parent, centre, size)->gameObject()->AddComponent<UiImage>();
  }
  Button* MakeButton(const char* name, Vec2 centre, Vec2 size, int* clicks, Transform* parent = nullptr) {
    UiImage* image = ImageBox(name, parent, centre, size);
    Button* b = image->gameObject()->AddComponent<Button>();
    // The listener keeps the raw pointer, so the counter must live as long as the button can be
    // clicked.
    if (clicks) b->onClick.AddListener([clicks] { ++*clicks; });
    return b;
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) host.Step();
  }
  void Press(int id, Vec2 screen) {
    host.input().SetPointer(id, screen, true);
    Step();
  }
  // The pointer stays down, so this is a drag, not a hover; for an id that is up it does the same
  // as Press.
  void Move(int id, Vec2 screen) {
    host.input().SetPointer(id, screen, true);
    Step();
  }
  void Release(int id, Vec2 screen) {
    host.input().SetPointer(id, screen, false);
    Step();
  }
  // Down and up fall in separate frames, so the UI sees both states.
  void Tap(int id, Vec2 screen) {
    Press(id, screen);
    Release(id, screen);
  }

  // Returns copies in draw order, so a result stays valid when the next call rebuilds the shared
  // list.
  std::vector<DrawQuad> Quads() {
    host.engine().render().BuildDrawList(list);
    std::vector<DrawQuad> out;
    for (auto& item : list.items)
      if (item.kind == DrawItem::Kind::Quad) out.push_back(item.quad);
    return out;
  }
  std::vector<DrawText> Texts() {
    host.engine().render().BuildDrawList(list);
    std::vector<DrawText> out;
    for (auto& item : list.items)
      if (item.kind == DrawItem::Kind::Text) out.push_back(item.text);
    return out;
  }

  HeadlessHost host;
  // Plain pointers that this class never deletes; use them only while `host` exists.
  RectTransform* root = nullptr;
  Canvas* canvas = nullptr;
  DrawList list;
};

}  // namespace rb::test
