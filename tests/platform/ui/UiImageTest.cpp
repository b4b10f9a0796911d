/*
 * Checks what images, text and sliders put on the screen, by comparing the quads and texts
 * collected after a Step with hand-computed pixel rectangles, texture coordinates and colours.
 * Property changes are followed by another Step before the output is collected again, since the
 * earlier list describes the earlier state. The slider test also sends pointer input and reads the
 * resulting value directly. Expected numbers assume one canvas unit per pixel at 1280x720, except
 * where a case asks for a larger screen.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTestSupport.h"

namespace rb {
namespace {
using test::ExpectRectNear;
using test::QuadBounds;
using test::UiWorld;

// A 200x100 image centred at canvas (640, 360): pixels x 540..740, y 310..410.
constexpr Rect kImagePx{540, 310, 200, 100};

// At the middle of a 1280x720 screen the y flip maps 360 to 360, so the canvas centre and the
// pixel centre are the same point.
UiImage* CentredImage(UiWorld& ui) { return ui.ImageBox("image", nullptr, {640, 360}, {200, 100}); }

TEST(UiImage, NoSpriteDrawsOneSolidQuadOverItsRect) {
  UiWorld ui;
  UiImage* img = CentredImage(ui);
  img->color = Color::Hex(0x336699);
  ui.Step();
  auto quads = ui.Quads();
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_EQ(quads[0].sprite, nullptr);
  EXPECT_EQ(quads[0].color, Color::Hex(0x336699));
  ExpectRectNear(QuadBounds(quads[0]), kImagePx);
}

TEST(UiImage, LinearFillCoversItsShareFromTheOrigin) {
  struct Case {
    const char* name;
    FillMethod method;
    int origin;
    float amount;
    Rect expectedPx;
    Rect expectedUv;
  };
  // The fill crops the picture instead of squeezing it: rectangle and texture coordinates lose the
  // same share. From the right at 0.25, the width is 200 * 0.25 = 50, starting at pixel 740 - 50 =
  // 690 and at u 0.75. Texture v grows downwards like pixel y, so filling 0.3 from the bottom
  // starts at v 0.7 and pixel 410 - 30 = 380. An amount of 1.7 counts as 1.
  const Case cases[] = {
      {"horizontal from the left", FillMethod::Horizontal, 0, 0.25f, {540, 310, 50, 100}, {0, 0, 0.25f, 1}},
      {"horizontal from the right", FillMethod::Horizontal, 1, 0.25f, {690, 310, 50, 100}, {0.75f, 0, 0.25f, 1}},
      {"vertical from the bottom", FillMethod::Vertical, 0, 0.3f, {540, 380, 200, 30}, {0, 0.7f, 1, 0.3f}},
      {"vertical from the top", FillMethod::Vertical, 1, 0.3f, {540, 310, 200, 30}, {0, 0, 1, 0.3f}},
      {"over-full is clamped", FillMethod::Horizontal, 0, 1.7f, kImagePx, {0, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UiWorld ui;
    UiImage* img = CentredImage(ui);
    img->type = ImageType::Filled;
    img->fillMethod = c.method;
    img->fillOrigin = c.origin;
    img->fillAmount = c.amount;
    ui.Step();
    auto quads = ui.Quads();
    ASSERT_EQ(quads.size(), 1u);
    ExpectRectNear(QuadBounds(quads[0]), c.expectedPx);
    ExpectRectNear(quads[0].uv, c.expectedUv, 1e-4f);
  }
  // An empty fill must emit no quad at all, not one of zero width.
  UiWorld ui;
  UiImage* empty = CentredImage(ui);
  empty->type = ImageType::Filled;
  empty->fillAmount = 0;
  ui.Step();
  EXPECT_TRUE(ui.Quads().empty());
}

TEST(UiImage, RadialFillEmitsOneQuadPerStartedQuarter) {
  struct Case {
    float amount;
    size_t quads;
  };
  // The count is the amount times four, rounded up: 0.6 gives 2.4 and so 3 quads, while 0.25 gives
  // exactly 1 and must not start an empty second one.
  const Case cases[] = {{0, 0}, {0.1f, 1}, {0.25f, 1}, {0.5f, 2}, {0.6f, 3}, {1, 4}};
  for (const Case& c : cases) {
    UiWorld ui;
    UiImage* img = CentredImage(ui);
    img->type = ImageType::Filled;
    img->fillMethod = FillMethod::Radial360;
    img->fillAmount = c.amount;
    ui.Step();
    EXPECT_EQ(ui.Quads().size(), c.quads) << "amount " << c.amount;
  }
}

TEST(UiImage, RadialFillSweepsClockwiseFromTheBottom) {
  UiWorld ui;
  UiImage* img = CentredImage(ui);
  img->type = ImageType::Filled;
  img->fillMethod = FillMethod::Radial360;
  img->fillOrigin = 0;
  img->fillAmount = 0.25f;
  ui.Step();
  auto quads = ui.Quads();
  ASSERT_EQ(quads.size(), 1u);
  // Clockwise on screen from the bottom goes left: the lower-left quarter.
  ExpectRectNear(QuadBounds(quads[0]), {540, 360, 100, 50});
  ExpectRectNear(quads[0].uv, {0, 0.5f, 0.5f, 0.5f}, 1e-4f);

  // The sweep is measured on the rectangle as if it were square. The corner is 100 pixels across
  // and 50 down from the centre, which is not a true 45 degrees on screen, yet half a quarter must
  // end exactly there.
  img->fillAmount = 0.125f;  // 45 degrees: the triangle from the bottom middle to the corner
  ui.Step();
  quads = ui.Quads();
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_NEAR(quads[0].corners[0].x, 640, 1e-3f);  // centre
  EXPECT_NEAR(quads[0].corners[0].y, 360, 1e-3f);
  EXPECT_NEAR(quads[0].corners[1].x, 640, 1e-3f);  // bottom middle
  EXPECT_NEAR(quads[0].corners[1].y, 410, 1e-3f);
  EXPECT_NEAR(quads[0].corners[3].x, 540, 1e-3f);  // bottom-left corner
  EXPECT_NEAR(quads[0].corners[3].y, 410, 1e-3f);
}

// Borders of 10 on a 30x30 image cut it into equal thirds, which is where the 1/3 and 2/3 texture
// coordinates in the sliced test come from.
std::shared_ptr<Sprite> PanelSprite() {
  auto s = std::make_shared<Sprite>();
  s->image = Image(30, 30, Image::Pack(255, 255, 255, 255));
  for (float& b : s->border) b = 10;
  return s;
}

TEST(UiImage, SlicedKeepsItsCornersWhenStretched) {
  struct Case {
    const char* name;
    int screenW, screenH;
    Vec2 size;
    float multiplier;
    float cornerPx;
  };
  // The corner size is the border of 10 times the canvas scale times the multiplier, so either
  // factor of 2 gives 20. A 15-unit box cannot hold two corners of 10, so each shrinks to 15 / 2 =
  // 7.5.
  const Case cases[] = {
      {"1x", 1280, 720, {300, 100}, 1, 10},
      {"canvas scale 2", 2560, 1440, {300, 100}, 1, 20},
      {"multiplier 2", 1280, 720, {300, 100}, 2, 20},
      {"smaller than two corners: they shrink alike", 1280, 720, {15, 15}, 1, 7.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UiWorld ui(c.screenW, c.screenH);
    UiImage* img = ui.ImageBox("panel", nullptr, {640, 360}, c.size);
    img->sprite = PanelSprite();
    img->type = ImageType::Sliced;
    img->pixelsPerUnitMultiplier = c.multiplier;
    ui.Step();
    auto quads = ui.Quads();
    const float scale = float(c.screenW) / 1280.0f;
    // When the corners use up the whole size, the middle row and column vanish and 4 cells remain
    // of 9. Only the width is tested here, so a new row needs a height that leaves room for a
    // middle exactly when its width does.
    const size_t cells = c.size.x * scale > 2 * c.cornerPx ? 9u : 4u;
    ASSERT_EQ(quads.size(), cells);
    // Cells run bottom row first, left to right; the first is the lower-left corner.
    Rect corner = QuadBounds(quads.front());
    EXPECT_NEAR(corner.w, c.cornerPx, 1e-3f);
    EXPECT_NEAR(corner.h, c.cornerPx, 1e-3f);
    Rect top = QuadBounds(quads.back());
    EXPECT_NEAR(top.w, c.cornerPx, 1e-3f);
    // The corner shows the same third of the texture whatever its size on screen, even when shrunk
    // to 7.5 pixels.
    ExpectRectNear(quads.front().uv, {0, 2.0f / 3.0f, 1.0f / 3.0f, 1.0f / 3.0f}, 1e-4f);
    if (cells == 9) {
      // Index 4 is the centre of the 3x3 grid. It takes up the stretch: 300 - 20 = 280 pixels in
      // the first case and 600 - 40 = 560 at canvas scale 2.
      Rect middle = QuadBounds(quads[4]);
      EXPECT_NEAR(middle.w, c.size.x * scale - 2 * c.cornerPx, 1e-3f);
    }
  }
}

TEST(UiCanvasGroup, AlphaMultipliesDownTheTree) {
  UiWorld ui;
  // The panel and the inner box have no image of their own, so the only quad expected is the one
  // from "img".
  RectTransform* panel = ui.Box("panel", nullptr, {640, 360}, {400, 400});
  panel->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
  RectTransform* inner = ui.Box("inner", &panel->transform(), {200, 200}, {100, 100});
  inner->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
  UiImage* img = ui.ImageBox("img", &inner->transform(), {50, 50}, {20, 20});
  img->color = Color{1, 0.5f, 0.25f, 0.8f};
  Text* label = ui.Box("label", &inner->transform(), {50, 50}, {80, 20})->gameObject()->AddComponent<Text>();
  label->text = "x";
  label->color = Color::White();
  ui.Step();
  auto quads = ui.Quads();
  ASSERT_EQ(quads.size(), 1u);
  // The two nested groups give 0.5 * 0.5 = 0.25, which multiplies the image's own alpha of 0.8 to
  // 0.2. Colour channels stay as they were, hence green is still 0.5.
  EXPECT_NEAR(quads[0].color.a, 0.8f * 0.25f, 1e-5f);
  EXPECT_NEAR(quads[0].color.g, 0.5f, 1e-5f);
  auto texts = ui.Texts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_NEAR(texts[0].color.a, 0.25f, 1e-5f);

  // Zero on the outer group must drop the image and the text from the output altogether, not emit
  // them fully transparent.
  panel->gameObject()->GetComponent<CanvasGroup>()->alpha = 0;
  ui.Step();
  EXPECT_TRUE(ui.Quads().empty());
  EXPECT_TRUE(ui.Texts().empty());
}

TEST(UiSlider, FillFollowsTheNormalizedValueAndDragSetsIt) {
  UiWorld ui;
  RectTransform* bar = ui.Box("boost meter", nullptr, {640, 100}, {400, 20});
  bar->gameObject()->AddComponent<UiImage>();
  Slider* slider = bar->gameObject()->AddComponent<Slider>();
  // Both the area and the fill stretch over their parents, so the slider can size the fill through
  // its right anchor alone: 50 of 200 puts the anchor at 0.25, and 0.25 of the 400-pixel bar is
  // 100 pixels.
  RectTransform* area = RectTransform::CreateObject("fill area", &bar->transform());
  area->Stretch();
  RectTransform* fill = RectTransform::CreateObject("fill", &area->transform());
  fill->Stretch();
  fill->gameObject()->AddComponent<UiImage>();
  slider->fillRect = fill;
  slider->maxValue = 200;
  std::vector<float> changes;
  slider->onValueChanged.AddListener([&](float v) { changes.push_back(v); });

  slider->SetValue(50);
  ui.Step();
  EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.25f);
  EXPECT_FLOAT_EQ(fill->anchorMax.x, 0.25f);
  EXPECT_NEAR(fill->screenRect().w, 100, 1e-3f);

  slider->SetValue(1e9f);
  EXPECT_FLOAT_EQ(slider->value(), 200) << "clamped to the maximum";
  slider->maxValue = 100;  // the scene shrinks the meter: the value follows
  // The lower maximum applies as soon as the value is read, with no SetValue or Step in between.
  EXPECT_FLOAT_EQ(slider->value(), 100);

  slider->maxValue = 200;
  ui.Step();
  // Canvas y 100 is pixel y 620, the middle of the bar. (740 - 440) / 400 = 0.75, and 0.75 of 200
  // is 150.
  ui.Press(1, {740, 620});  // three quarters along the 400-px track at pixel x 440..840
  EXPECT_NEAR(slider->value(), 150, 1e-3f);
  // The pointer is now past the end of the track and off the 1280-pixel screen; the drag must go
  // on and stop at the maximum.
  ui.Move(1, {2000, 620});
  EXPECT_NEAR(slider->value(), 200, 1e-3f);
  ui.Release(1, {2000, 620});
  ASSERT_FALSE(changes.empty());
  // Only the last reported value matters here, so the number of notifications during the drag is
  // left open.
  EXPECT_NEAR(changes.back(), 200, 1e-3f);

  slider->interactable = false;
  ui.Step();
  // This is the left end of the track, where an obeyed tap would set the value to 0, so a value
  // still at 200 shows that the input was ignored.
  ui.Tap(1, {440, 620});
  EXPECT_NEAR(slider->value(), 200, 1e-3f) << "a non-interactable slider ignores drags";
}

}  // namespace
}  // namespace rb
