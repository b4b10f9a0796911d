// The visibility check keeps each sprite renderer's sprite and draw size in its own list, fed
// by the fields' assignments. These cases change both in every way an assignment can (while
// shown, while hidden, to nothing, from another renderer) and check what the camera then sees;
// plus canvases shown again keep their creation order on screen.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/HeadlessHost.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTestSupport.h"

namespace rb {
namespace {

std::shared_ptr<Sprite> Square(int pixels) {
  auto s = std::make_shared<Sprite>();
  s->image = Image(pixels, pixels, 0xFFFFFFFF);
  return s;  // 100 pixels per unit
}

// A camera at the origin (x within ±8.89, y within ±5) and a dot at x = 10 with a 1-unit sprite:
// out of view until something makes it wider than 2 units.
struct Dot {
  HeadlessHost host;
  Engine& e = host.engine();
  GameObject* cam = e.CreateObject("camera");
  GameObject* dot = e.CreateObject("dot");
  SpriteRenderer* r = dot->AddComponent<SpriteRenderer>();
  Dot() {
    cam->AddComponent<Camera>();
    r->sprite = Square(100);
    dot->transform().SetPosition({10, 0});
    host.Step();
    host.Step();
  }
};

TEST(SpriteShapeCache, AssignmentsWhileShownOrHiddenAreAllSeen) {
  {
    SCOPED_TRACE("a larger sprite from another renderer's field, then none at all");
    Dot d;
    auto* other = d.e.CreateObject("other")->AddComponent<SpriteRenderer>();
    other->sprite = Square(400);
    d.r->sprite = other->sprite;
    EXPECT_EQ(d.r->sprite.get(), other->sprite.get());
    d.host.Step();
    EXPECT_TRUE(d.r->isVisible());
    d.r->sprite = nullptr;
    d.host.Step();
    EXPECT_FALSE(d.r->isVisible());
    EXPECT_FALSE(d.r->sprite);
    Rect b;
    EXPECT_FALSE(d.r->GetWorldBounds(b));
  }
  {
    SCOPED_TRACE("a draw size set while hidden, then shown");
    Dot d;
    d.dot->SetActive(false);
    d.host.Step();
    d.r->drawSize = {4, 4};
    d.dot->SetActive(true);
    d.host.Step();
    EXPECT_TRUE(d.r->isVisible());
    EXPECT_EQ(d.r->LocalSize(), (Vec2{4, 4}));
    // Back to the sprite's own size: out of view again.
    d.r->drawSize = {0, 0};
    d.host.Step();
    EXPECT_FALSE(d.r->isVisible());
  }
  {
    SCOPED_TRACE("a sprite swapped while the renderer is disabled, then enabled");
    Dot d;
    d.r->SetEnabled(false);
    d.r->sprite = Square(400);
    d.host.Step();
    EXPECT_FALSE(d.r->isVisible());
    d.r->SetEnabled(true);
    d.host.Step();
    EXPECT_TRUE(d.r->isVisible());
  }
  {
    SCOPED_TRACE("the old sprite dies with its last owner, the renderer keeps the new one");
    Dot d;
    d.r->sprite = Square(400);  // the first square is freed here
    d.host.Step();
    EXPECT_TRUE(d.r->isVisible());
    d.r->sprite->pixelsPerUnit = 400;  // edited in place: 1 unit wide again
    d.host.Step();
    EXPECT_FALSE(d.r->isVisible());
  }
}

// Two overlapping screen canvases with the same sorting order: the later-made one is on top,
// however often the other is hidden and shown again.
TEST(CanvasOrder, ACanvasShownAgainKeepsItsCreationOrder) {
  test::UiWorld w;
  RectTransform* topRoot = RectTransform::CreateObject("Top");
  topRoot->gameObject()->AddComponent<Canvas>();
  auto* bottomImage = w.ImageBox("bottom", nullptr, {640, 360}, {200, 200});
  auto* topImage = RectTransform::CreateObject("topImage", &topRoot->transform())->gameObject()->AddComponent<UiImage>();
  w.Step();
  UiSystem& ui = UiSystem::Of(w.host.engine());
  ASSERT_EQ(ui.RaycastGraphic({640, 360}), topImage);
  w.canvas->SetEnabled(false);
  w.Step();
  EXPECT_EQ(ui.RaycastGraphic({640, 360}), topImage);
  w.canvas->SetEnabled(true);
  w.Step();
  EXPECT_EQ(ui.RaycastGraphic({640, 360}), topImage) << "shown again, the first canvas stays below";
  w.canvas->sortingOrder = 1;
  w.Step();
  EXPECT_EQ(ui.RaycastGraphic({640, 360}), bottomImage) << "a higher sorting order still wins";
}

}  // namespace
}  // namespace rb
