/*
 * Checks the path from anchors, pivots and sizes in canvas units to rectangles, font sizes and
 * draw order on the screen. Each test sets up a UiWorld, changes layout fields and runs a frame,
 * since the results are read after the layout of that frame. Canvas units have their origin at the
 * lower left with y up, while screen rectangles are in pixels from the top left with y down.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/Text.h"
#include "platform/ui/UiTestSupport.h"

namespace rb {
namespace {
using test::ExpectRectNear;
using test::UiWorld;

TEST(UiLayout, AnchorsPivotAndSizeGiveScreenRects) {
  struct Case {
    const char* name;
    int screenW, screenH;
    Vec2 reference;
    Vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
    Vec2 scale;
    Rect expected;  // window pixels, top-left
  };
  // Worked example, the inset corner: the anchor is (1280, 720) and the pivot is the box's own top
  // right, so that corner sits at (1270, 710). The left edge is 1270 - 100 = 1170 and the top is
  // 720 - 710 = 10 pixels down. Where the anchors are apart, sizeDelta is added to the span
  // between them: 1280 - 20 = 1260 wide. At scale 2 the canvas units are doubled before y is
  // flipped: 1440 - 2 * (20 + 50) = 1300.
  const Case cases[] = {
      {"bottom-left corner", 1280, 720, {1280, 720}, {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {1, 1}, {10, 650, 100, 50}},
      {"centred", 1280, 720, {1280, 720}, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {200, 100}, {1, 1}, {540, 310, 200, 100}},
      {"top-right corner, inset", 1280, 720, {1280, 720}, {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}, {1, 1}, {1170, 10, 100, 50}},
      {"stretched with margins", 1280, 720, {1280, 720}, {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-20, -40}, {1, 1}, {10, 20, 1260, 680}},
      {"scaled about its pivot", 1280, 720, {1280, 720}, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 100}, {2, 2}, {540, 260, 200, 200}},
      {"scale 2: bottom-left corner", 2560, 1440, {1280, 720}, {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {1, 1}, {20, 1300, 200, 100}},
      {"scale 2: top strip", 2560, 1440, {1280, 720}, {0, 1}, {1, 1}, {.5f, 1}, {0, 0}, {0, 80}, {1, 1}, {0, 0, 2560, 160}},
      {"portrait: bottom centre", 720, 1280, {720, 1280}, {.5f, 0}, {.5f, 0}, {.5f, 0}, {0, 100}, {300, 120}, {1, 1}, {210, 1060, 300, 120}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UiWorld ui(c.screenW, c.screenH, c.reference);
    RectTransform* rt = RectTransform::CreateObject("box", &ui.root->transform());
    rt->anchorMin = c.anchorMin;
    rt->anchorMax = c.anchorMax;
    rt->pivot = c.pivot;
    rt->anchoredPosition = c.position;
    rt->sizeDelta = c.sizeDelta;
    rt->transform().SetLocalScale(c.scale);
    ui.Step();
    ExpectRectNear(rt->screenRect(), c.expected);
    EXPECT_TRUE(rt->laidOut());
  }
}

TEST(UiLayout, ScaleFactorBlendsWidthAndHeightLogarithmically) {
  struct Case {
    int w, h;
    Vec2 reference;
    float match;
    float expected;
  };
  // Match 0 takes the width ratio, 1 the height ratio, and values between them blend the
  // logarithms. For 1280x720 against 720x1280 the ratios are 1.778 and 0.5625; their logarithms
  // cancel and give 1, where a plain average would give about 1.17.
  const Case cases[] = {
      {1280, 720, {1280, 720}, 0.5f, 1.0f},
      {2560, 1440, {1280, 720}, 0.5f, 2.0f},
      {1280, 720, {720, 1280}, 0.5f, 1.0f},      // the two ratios cancel out
      {1280, 720, {720, 1280}, 0.0f, 1280.0f / 720.0f},
      {1280, 720, {720, 1280}, 1.0f, 720.0f / 1280.0f},
      {1280, 720, {0, 0}, 0.5f, 1.0f},           // a broken reference falls back to 1
  };
  for (const Case& c : cases) {
    UiWorld ui(c.w, c.h, c.reference);
    ui.canvas->matchWidthOrHeight = c.match;
    ui.Step();
    EXPECT_NEAR(ui.canvas->scaleFactor(), c.expected, 1e-4f) << c.w << "x" << c.h << " match " << c.match;
  }
}

TEST(UiLayout, ChildrenLayOutInsideTheirParentAndFollowItsMoves) {
  UiWorld ui;
  RectTransform* panel = ui.Box("panel", nullptr, {200, 200}, {200, 200});
  RectTransform* inner = RectTransform::CreateObject("inner", &panel->transform());
  inner->Stretch();
  inner->SetOffsetMin({10, 10});
  inner->SetOffsetMax({-10, -10});
  ui.Step();
  // The panel spans 100 to 300 on both axes, and the margins of 10 leave 110 to 290. The top edge
  // in pixels is 720 - 290 = 430.
  ExpectRectNear(inner->screenRect(), {110, 430, 180, 180});

  panel->anchoredPosition = {300, 200};
  ui.Step();
  ExpectRectNear(inner->screenRect(), {210, 430, 180, 180});

  // Hidden subtrees are skipped: a hidden child keeps its last rectangle and is not laid out.
  inner->gameObject()->SetActive(false);
  // If the hidden child were still laid out, its left edge would move to 410; it has to stay at
  // 210.
  panel->anchoredPosition = {500, 200};
  ui.Step();
  EXPECT_FALSE(inner->laidOut());
  ExpectRectNear(inner->screenRect(), {210, 430, 180, 180});
}

TEST(UiLayout, SetSizeWithCurrentAnchorsAccountsForTheAnchorSpan) {
  UiWorld ui;
  RectTransform* strip = RectTransform::CreateObject("strip", &ui.root->transform());
  strip->anchorMin = {0.25f, 0.5f};
  strip->anchorMax = {0.75f, 0.5f};
  ui.Step();
  // The anchors lie half of the 1280-unit parent apart, a span of 640. To be 800 wide the strip
  // needs a sizeDelta of only 160. Vertically the anchors coincide, so there the size is the
  // sizeDelta itself.
  strip->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 800);
  strip->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 40);
  ui.Step();
  EXPECT_FLOAT_EQ(strip->rect().w, 800);
  EXPECT_FLOAT_EQ(strip->rect().h, 40);
  EXPECT_FLOAT_EQ(strip->sizeDelta.x, 800 - 640);
}

TEST(UiLayout, TextDrawsAtPixelSizeInItsScreenRect) {
  UiWorld ui(2560, 1440);
  RectTransform* rt = ui.Box("label", nullptr, {640, 360}, {400, 60});
  Text* t = rt->gameObject()->AddComponent<Text>();
  t->text = "Reef";
  t->fontSize = 30;
  t->alignment = TextAlign::MiddleLeft;
  t->shadowOffset = {2, -2};
  ui.Step();
  auto texts = ui.Texts();
  ASSERT_EQ(texts.size(), 1u);
  // The screen is twice the default reference, so 30 units become 60 pixels. The box's top edge is
  // at canvas y 390, which is 1440 - 780 = 660 pixels from the top.
  EXPECT_FLOAT_EQ(texts[0].fontSize, 60);
  ExpectRectNear(texts[0].rect, {880, 660, 800, 120});
  EXPECT_EQ(texts[0].align, TextAlign::MiddleLeft);
  // Canvas y runs up, pixels run down: a shadow below the text is a positive pixel offset.
  EXPECT_FLOAT_EQ(texts[0].shadowOffset.x, 4);
  EXPECT_FLOAT_EQ(texts[0].shadowOffset.y, 4);
}

TEST(UiLayout, LaterSiblingsDrawOnTopAndSiblingIndexReorders) {
  UiWorld ui;
  UiImage* a = ui.ImageBox("a", nullptr, {100, 100}, {50, 50});
  UiImage* b = ui.ImageBox("b", nullptr, {100, 100}, {50, 50});
  a->color = Color::Red();
  b->color = Color::Green();
  ui.Step();
  // The draw list runs from back to front, so with two boxes in the same place the last quad is
  // the one on top.
  auto quads = ui.Quads();
  ASSERT_EQ(quads.size(), 2u);
  EXPECT_EQ(quads[1].color, Color::Green());
  a->transform().SetAsLastSibling();
  ui.Step();
  quads = ui.Quads();
  ASSERT_EQ(quads.size(), 2u);
  EXPECT_EQ(quads[1].color, Color::Red());
}

}  // namespace
}  // namespace rb
