/*
 * Checks world-space canvases for draw order among sprites, culling, layout by distance and
 * pointer hits, and screen canvases for their sorting order. Tests change the scene, step the host
 * a frame, then read draw items, layout flags or clicks, so a step has to come between a change
 * and its check. The camera fits 10 units into 720 pixels, so expected positions follow x pixels =
 * 640 + 72 * units.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiTestSupport.h"

namespace rb {
namespace {
using test::ExpectRectNear;
using test::QuadBounds;

TEST(UiWorldCanvas, DrawsInViewSortedAmongSprites) {
  HeadlessHost host;
  Engine& e = host.engine();
  e.SetScreenSize(1280, 720);
  GameObject* cam = e.CreateObject("Main Camera");
  cam->tag = "MainCamera";
  cam->AddComponent<Camera>()->orthographicSize = 5;  // 10 units tall: 72 px per unit

  auto sprite = std::make_shared<Sprite>();
  sprite->image = Image(100, 100, Image::Pack(255, 255, 255, 255));
  const auto addSprite = [&](const char* name, int order, Color c) {
    auto* r = e.CreateObject(name)->AddComponent<SpriteRenderer>();
    r->sprite = sprite;
    r->sortingOrder = order;
    r->color = c;
  };
  // Orders 0 and 2 leave 1 for the canvas, which is created last: creation order alone would draw
  // it after both sprites.
  addSprite("back", 0, Color::Red());
  addSprite("front", 2, Color::Green());

  // The name tag: a 2x1-unit world canvas with one image.
  RectTransform* tagRoot = RectTransform::CreateObject("name tag");
  tagRoot->sizeDelta = {2, 1};
  Canvas* tag = tagRoot->gameObject()->AddComponent<Canvas>();
  tag->renderMode = RenderMode::WorldSpace;
  tag->sortingOrder = 1;
  RectTransform* plate = RectTransform::CreateObject("plate", &tagRoot->transform());
  plate->Stretch();
  plate->gameObject()->AddComponent<UiImage>()->color = Color{0, 0, 1, 1};
  host.Step();

  DrawList list;
  e.render().BuildDrawList(list);
  ASSERT_EQ(list.items.size(), 3u);
  EXPECT_EQ(list.items[0].quad.color, Color::Red());
  EXPECT_EQ(list.items[1].quad.color, (Color{0, 0, 1, 1}));
  EXPECT_EQ(list.items[2].quad.color, Color::Green());
  // 2x1 units at 72 pixels each make 144x72; centred on the origin, the left edge is 568 and the
  // top 324.
  ExpectRectNear(QuadBounds(list.items[1].quad), {640 - 72, 360 - 36, 144, 72}, 1e-2f);

  // It follows its object (a fish) and is culled with the world.
  tagRoot->transform().SetPosition({1, 0});
  host.Step();
  e.render().BuildDrawList(list);
  ASSERT_EQ(list.items.size(), 3u);
  ExpectRectNear(QuadBounds(list.items[1].quad), {640, 360 - 36, 144, 72}, 1e-2f);
  tagRoot->transform().SetPosition({100, 0});
  host.Step();
  e.render().BuildDrawList(list);
  // The 1280-pixel width shows about 8.9 units either side of the camera, so at x = 100 just the
  // two sprites remain.
  EXPECT_EQ(list.items.size(), 2u);
}

TEST(UiWorldCanvas, ScreenCanvasesDrawOverTheWorldInSortingOrder) {
  test::UiWorld ui;
  ui.canvas->sortingOrder = 3;
  // Both boxes share one spot and the higher order is made first, so red before green has to come
  // from sortingOrder.
  ui.ImageBox("over", nullptr, {640, 360}, {10, 10})->color = Color::Green();
  RectTransform* lowRoot = RectTransform::CreateObject("low canvas");
  lowRoot->gameObject()->AddComponent<Canvas>()->sortingOrder = -1;
  ui.ImageBox("under", &lowRoot->transform(), {640, 360}, {10, 10})->color = Color::Red();
  ui.Step();
  auto quads = ui.Quads();
  ASSERT_EQ(quads.size(), 2u);
  EXPECT_EQ(quads[0].color, Color::Red());
  EXPECT_EQ(quads[1].color, Color::Green());
}

// A world canvas on a fish (72 px per unit, the camera at the origin), with a button filling it.
struct TagWorld {
  test::UiWorld ui;
  // Bound through ui, which must stay declared above it: members initialise in declaration order.
  Engine& e = ui.host.engine();
  RectTransform* tag = RectTransform::CreateObject("tag");
  Button* button = nullptr;
  int clicks = 0;
  TagWorld() {
    GameObject* cam = e.CreateObject("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>()->orthographicSize = 5;
    tag->sizeDelta = {2, 1};
    tag->gameObject()->AddComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
    RectTransform* plate = RectTransform::CreateObject("plate", &tag->transform());
    plate->Stretch();
    plate->gameObject()->AddComponent<UiImage>();
    button = plate->gameObject()->AddComponent<Button>();
    // The listener captures this, so a TagWorld must stay at the address where it was built.
    button->onClick.AddListener([this] { ++clicks; });
  }
};

TEST(UiWorldCanvas, FarFromTheViewItKeepsNoLayoutAndNearItIsLaidOutAgain) {
  TagWorld w;
  RectTransform* plate = w.button->rectTransform();
  // At x = 12 the tag's left edge is at 11, beyond the view edge near 8.9, yet layout is expected:
  // the cut-off lies further out than the view.
  const struct {
    Vec2 at;
    bool laidOut;
  } steps[] = {{{0, 0}, true}, {{200, 0}, false}, {{0, -150}, false}, {{12, 0}, true}, {{0, 0}, true}};
  for (const auto& s : steps) {
    SCOPED_TRACE(testing::Message() << "at " << s.at.x << ", " << s.at.y);
    w.tag->transform().SetPosition(s.at);
    w.ui.Step();
    EXPECT_EQ(plate->laidOut(), s.laidOut);
  }
  ExpectRectNear(plate->screenRect(), {640 - 72, 360 - 36, 144, 72}, 1e-2f);
  EXPECT_EQ(w.ui.Quads().size(), 1u);
}

// A behaviour that puts the tag under the pointer in the same frame as the press.
class MoveOnUpdate : public Behaviour {
 public:
  Vec2 to{0, 0};
  bool armed = false;
  void OnUpdate() override {
    if (armed) transform().SetPosition(to);
    // One shot: later frames leave the tag where this one put it.
    armed = false;
  }
};

TEST(UiWorldCanvas, APressHitsWhereTheTagIsThisFrame) {
  TagWorld w;
  auto* mover = w.tag->gameObject()->AddComponent<MoveOnUpdate>();
  // Here the tag covers x pixels 208 to 352, so a press at 640 hits it only if the position set in
  // that frame's update is used.
  w.tag->transform().SetPosition({-5, 0});
  w.ui.Step();
  // Moved to the centre of the screen in this frame's update, pressed there in its input.
  mover->to = {0, 0};
  mover->armed = true;
  w.ui.Press(1, {640, 360});
  EXPECT_TRUE(w.button->isPressed());
  w.ui.Release(1, {640, 360});
  EXPECT_EQ(w.clicks, 1);
}

}  // namespace
}  // namespace rb
