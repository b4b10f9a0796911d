/*
 * Checks how a Joystick turns pointer drags into a direction of length at most one, and which
 * pointer it listens to. MakeStick builds a background with a handle inside it; the tests then
 * press, move and release numbered pointers in window pixels and read the stick's values and the
 * handle's offset. Pixel y runs down and stick y runs up, so a drag down the screen gives a
 * negative vertical value.
 */
#include <gtest/gtest.h>

#include "platform/ui/Joystick.h"
#include "platform/ui/UiTestSupport.h"

namespace rb {
namespace {
using test::UiWorld;

// A 200-unit background (radius 100 px at 1280x720) centred at canvas (200, 200) = pixel (200, 520).
constexpr Vec2 kCentrePx{200, 520};
constexpr float kRadius = 100;

struct Stick {
  Joystick* joystick;
  RectTransform* handle;
};

// The handle is anchored to the middle of the background, so its anchoredPosition is the offset
// from the centre and (0, 0) means at rest. `centre` is in canvas units, while the pointer
// positions in the tests are pixels.
Stick MakeStick(UiWorld& ui, Vec2 centre) {
  UiImage* bg = ui.ImageBox("joystick", nullptr, centre, {2 * kRadius, 2 * kRadius});
  UiImage* handle = ui.ImageBox("handle", &bg->transform(), {0, 0}, {60, 60});
  handle->rectTransform()->anchorMin = handle->rectTransform()->anchorMax = {0.5f, 0.5f};
  Joystick* j = bg->gameObject()->AddComponent<Joystick>();
  j->background = bg->rectTransform();
  j->handle = handle->rectTransform();
  return {j, handle->rectTransform()};
}

TEST(UiJoystick, DragGivesValuesOfLengthAtMostOne) {
  struct Case {
    const char* name;
    Vec2 dragPx;  // from the centre, window pixels (y down)
    float deadZone;
    Vec2 expected;
  };
  const float d = 0.70710678f;
  // Values are the drag divided by the radius, cut to length 1. The far diagonal is (3, -3) before
  // the cut and (0.707, -0.707) after it, so its direction is kept. The dead zone does not rescale
  // what lies beyond it: 0.3 with a zone of 0.2 stays 0.3.
  const Case cases[] = {
      {"right by two radii", {2 * kRadius, 0}, 0, {1, 0}},
      {"half way left", {-0.5f * kRadius, 0}, 0, {-0.5f, 0}},
      {"up (pixels run down)", {0, -2 * kRadius}, 0, {0, 1}},
      {"far diagonal", {3 * kRadius, 3 * kRadius}, 0, {d, -d}},
      {"inside the dead zone", {0.1f * kRadius, 0}, 0.2f, {0, 0}},
      {"beyond the dead zone", {0.3f * kRadius, 0}, 0.2f, {0.3f, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UiWorld ui;
    Stick s = MakeStick(ui, {200, 200});
    s.joystick->deadZone = c.deadZone;
    ui.Step();
    ui.Press(1, kCentrePx);
    ui.Move(1, kCentrePx + c.dragPx);
    EXPECT_NEAR(s.joystick->Horizontal(), c.expected.x, 1e-4f);
    EXPECT_NEAR(s.joystick->Vertical(), c.expected.y, 1e-4f);
    EXPECT_LE(s.joystick->Direction().Length(), 1.0f + 1e-5f);
    // The handle follows, within one background radius.
    EXPECT_NEAR(s.handle->anchoredPosition.x, c.expected.x * kRadius, 1e-3f);
    // Both the value and the handle have y up, so no sign changes between them: a value of 1 is an
    // offset of 100 units.
    EXPECT_NEAR(s.handle->anchoredPosition.y, c.expected.y * kRadius, 1e-3f);
    ui.Release(1, kCentrePx + c.dragPx);
    EXPECT_EQ(s.joystick->Direction(), Vec2(0, 0));
    EXPECT_EQ(s.handle->anchoredPosition, Vec2(0, 0));
  }
}

TEST(UiJoystick, EachStickFollowsOnlyItsOwnPointer) {
  UiWorld ui;
  Stick left = MakeStick(ui, {200, 200});
  int boosts = 0, boostUps = 0;
  // Canvas (1100, 200) is pixel (1100, 520), where the second pointer presses below.
  Button* boost = ui.MakeButton("boost", {1100, 200}, {120, 120}, nullptr);
  boost->onPointerDown.AddListener([&] { ++boosts; });
  boost->onPointerUp.AddListener([&] { ++boostUps; });
  ui.Step();

  ui.Press(1, kCentrePx);
  ui.Move(1, kCentrePx + Vec2{kRadius, 0});
  ui.Press(2, {1100, 520});  // a second finger on the boost button
  EXPECT_EQ(boosts, 1);
  EXPECT_NEAR(left.joystick->Horizontal(), 1, 1e-4f);
  ui.Move(2, {1000, 100});  // dragging the second finger moves nothing on the stick
  EXPECT_NEAR(left.joystick->Horizontal(), 1, 1e-4f);
  EXPECT_NEAR(left.joystick->Vertical(), 0, 1e-4f);
  ui.Release(2, {1000, 100});
  EXPECT_EQ(boostUps, 1);
  EXPECT_NEAR(left.joystick->Horizontal(), 1, 1e-4f) << "the stick keeps its finger";
  // A move straight down by one radius, so vertical becomes -1. It also proves that pointer 1
  // still steers after pointer 2 was released.
  ui.Move(1, kCentrePx + Vec2{0, kRadius});
  EXPECT_NEAR(left.joystick->Vertical(), -1, 1e-4f);
  ui.Release(1, kCentrePx);
  EXPECT_EQ(left.joystick->Direction(), Vec2(0, 0));
}

TEST(UiJoystick, TwoSticksTrackTwoFingers) {
  UiWorld ui;
  Stick a = MakeStick(ui, {200, 200});
  Stick b = MakeStick(ui, {1000, 200});
  ui.Step();
  ui.Press(1, kCentrePx);
  ui.Press(2, {1000, 520});
  // Both pointers are set before one shared frame, unlike two calls to Move, so both sticks have
  // to pick out their own pointer in the same frame.
  ui.host.input().SetPointer(1, kCentrePx + Vec2{-kRadius, 0}, true);
  ui.host.input().SetPointer(2, Vec2{1000, 520} + Vec2{0, -kRadius}, true);
  ui.Step();
  EXPECT_NEAR(a.joystick->Horizontal(), -1, 1e-4f);
  EXPECT_NEAR(a.joystick->Vertical(), 0, 1e-4f);
  EXPECT_NEAR(b.joystick->Horizontal(), 0, 1e-4f);
  EXPECT_NEAR(b.joystick->Vertical(), 1, 1e-4f);
}

TEST(UiJoystick, TouchAreaCapturesPressesOutsideTheBackground) {
  UiWorld ui;
  // The area covers canvas x from 0 to 640 over the full height. It goes first among its siblings
  // so that it lies beneath the stick, and it has no image of its own.
  RectTransform* area = ui.Box("left half", nullptr, {320, 360}, {640, 720});
  area->transform().SetAsFirstSibling();
  Stick s = MakeStick(ui, {200, 200});
  s.joystick->touchArea = area;
  ui.Step();
  // The press alone already deflects the stick, without a move: 300 px is three radii, cut to 1.
  ui.Press(1, {500, 520});  // 300 px right of the centre, well outside the background
  EXPECT_EQ(s.joystick->pressingPointer(), 1);
  EXPECT_NEAR(s.joystick->Horizontal(), 1, 1e-4f);
  ui.Release(1, {500, 520});
  ui.Press(1, {900, 520});  // outside the area: nothing
  EXPECT_FALSE(s.joystick->isPressed());
}

TEST(UiJoystick, HidingTheStickMidDragReturnsItToRest) {
  UiWorld ui;
  Stick s = MakeStick(ui, {200, 200});
  ui.Step();
  ui.Press(1, kCentrePx);
  ui.Move(1, kCentrePx + Vec2{kRadius, 0});
  // The direction is read with no frame in between, so the reset has to happen while the object is
  // being deactivated.
  s.joystick->gameObject()->SetActive(false);
  EXPECT_EQ(s.joystick->Direction(), Vec2(0, 0));
  ui.Move(1, kCentrePx + Vec2{kRadius, kRadius});
  s.joystick->gameObject()->SetActive(true);
  // Pointer 1 has been down the whole time. With no new press, the stick that was shown again must
  // ignore its moves.
  ui.Move(1, kCentrePx + Vec2{kRadius, 0});
  EXPECT_EQ(s.joystick->Direction(), Vec2(0, 0)) << "the old finger does not come back to it";
}

}  // namespace
}  // namespace rb
