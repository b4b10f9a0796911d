/*
 * Drives buttons with simulated pointers and checks click counts, selection state and the quads
 * drawn. A test builds a fresh UiWorld, adds buttons with optional click counters, changes what it
 * needs and calls Step before pressing. Press, Move, Release and Tap then send the pointer, and
 * clicks are read straight afterwards, while colour and size are read only after enough steps for
 * the transitions to end. Positions are given twice, in canvas units for building and in pixels
 * with y flipped for pointers, so the two must be kept in agreement.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTestSupport.h"

namespace rb {
namespace {
using test::UiWorld;

// Canvas units equal pixels at 1280x720; y flips: canvas (200, 200) is pixel (200, 520).
constexpr Vec2 kCentre{200, 200};
constexpr Vec2 kCentrePx{200, 520};
// Around kCentre this covers pixels x 140..260 and y 490..550, so the nudges of 5 and 10 pixels
// used below stay inside the button.
constexpr Vec2 kSize{120, 60};

TEST(UiButton, PressAndReleaseOverItClicksOnce) {
  UiWorld ui;
  int clicks = 0;
  ui.MakeButton("play", kCentre, kSize, &clicks);
  ui.Step();
  ui.Press(1, kCentrePx);
  ui.Move(1, kCentrePx + Vec2{5, 0});
  EXPECT_EQ(clicks, 0) << "a press alone is not a click";
  ui.Release(1, kCentrePx + Vec2{5, 0});
  EXPECT_EQ(clicks, 1);
  // Idle steps after the release must not repeat the click.
  ui.Step(3);
  EXPECT_EQ(clicks, 1);

  // The mouse (pointer 0) stays in the input list after release; it must not click again.
  ui.Tap(0, kCentrePx);
  // The total of 2 is the earlier touch click plus one from this tap, unchanged by the idle steps.
  ui.Step(3);
  EXPECT_EQ(clicks, 2);
}

// The buttons cover pixels x 140..260 and 540..660, so the pointer is well inside one at the press
// and inside the other at the release. A click needs both on the same button.
TEST(UiButton, PressOnOneAndReleaseOnAnotherClicksNeither) {
  UiWorld ui;
  int a = 0, b = 0;
  ui.MakeButton("a", {200, 200}, kSize, &a);
  ui.MakeButton("b", {600, 200}, kSize, &b);
  ui.Step();
  ui.Press(1, {200, 520});
  ui.Move(1, {600, 520});
  ui.Release(1, {600, 520});
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 0);
}

TEST(UiButton, BlockedInputClicksNothingAndShowsTheDisabledLook) {
  struct Case {
    const char* name;
    std::function<void(UiWorld&, Button&)> setup;
    int expectedClicks;
    bool disabledLook;
  };
  // The two control rows show that the same tap does click when nothing blocks it, which gives the
  // zeros below their meaning. Turning off the button or its CanvasGroup changes the look as well,
  // whereas a hidden EventSystem stops the clicks and leaves the normal colours.
  const Case cases[] = {
      {"interactable (control)", [](UiWorld&, Button&) {}, 1, false},
      {"shown EventSystem (control)",
       [](UiWorld& ui, Button&) { ui.host.engine().CreateObject("EventSystem")->AddComponent<EventSystem>(); }, 1, false},
      {"button not interactable", [](UiWorld&, Button& b) { b.interactable = false; }, 0, true},
      {"CanvasGroup not interactable",
       [](UiWorld& ui, Button&) { ui.root->gameObject()->AddComponent<CanvasGroup>()->interactable = false; }, 0, true},
      {"EventSystem object hidden",
       [](UiWorld& ui, Button&) {
         GameObject* es = ui.host.engine().CreateObject("EventSystem");
         es->AddComponent<EventSystem>();
         es->SetActive(false);
       },
       0, false},
      {"EventSystem built hidden",
       [](UiWorld& ui, Button&) {
         // Here the object is inactive before the component exists, so no later change from active
         // to inactive can announce the block. The row above covers the opposite order.
         GameObject* es = ui.host.engine().CreateObject("EventSystem");
         es->SetActive(false);
         es->AddComponent<EventSystem>();
       },
       0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UiWorld ui;
    int clicks = 0;
    Button* b = ui.MakeButton("b", kCentre, kSize, &clicks);
    c.setup(ui, *b);
    ui.Step();
    ui.Tap(1, kCentrePx);
    ui.Step(10);  // past the colour fade
    EXPECT_EQ(clicks, c.expectedClicks);
    // Comparing two booleans checks both directions: the disabled state must appear where expected
    // and must be absent elsewhere.
    EXPECT_EQ(b->state() == Selectable::State::Disabled, c.disabledLook);
    auto quads = ui.Quads();
    ASSERT_EQ(quads.size(), 1u);
    // The expected colour comes from the button's own colour set, so changing the default palette
    // does not break this test.
    const Color expected = c.disabledLook ? b->colors.disabledColor : b->colors.normalColor;
    EXPECT_NEAR(quads[0].color.r, expected.r, 1e-4f);
    EXPECT_NEAR(quads[0].color.a, expected.a, 1e-4f);
  }
}

TEST(UiButton, HidingTheEventSystemMidPressCancelsTheClick) {
  UiWorld ui;
  GameObject* es = ui.host.engine().CreateObject("EventSystem");
  es->AddComponent<EventSystem>();
  int clicks = 0, ups = 0;
  Button* b = ui.MakeButton("boost", kCentre, kSize, &clicks);
  b->onPointerUp.AddListener([&] { ++ups; });
  ui.Step();
  ui.Press(1, kCentrePx);
  EXPECT_TRUE(b->isPressed());
  es->SetActive(false);
  // The pointer is still down here; this step is where the press must be ended and the pointer-up
  // listener told, once.
  ui.Step();
  EXPECT_FALSE(b->isPressed());
  EXPECT_EQ(ups, 1) << "a held boost must hear that its press ended";
  // Input is switched on again before the release, so the missing click must come from the
  // cancelled press and not from input still being blocked.
  es->SetActive(true);
  ui.Release(1, kCentrePx);
  EXPECT_EQ(clicks, 0);
}

TEST(UiButton, TheTopmostHitTakesThePress) {
  struct Case {
    const char* name;
    std::function<void(UiWorld&, Button& below, Button& above)> setup;
    int expectBelow, expectAbove;
  };
  // The expected counts are for the lower and the upper button. At most one of them gets the
  // click, and neither does when the top one is not interactable, because it still catches the
  // ray.
  const Case cases[] = {
      {"later sibling is on top", [](UiWorld&, Button&, Button&) {}, 0, 1},
      {"raised to last sibling", [](UiWorld&, Button& below, Button&) { below.transform().SetAsLastSibling(); }, 1, 0},
      {"top one lets rays through",
       [](UiWorld&, Button&, Button& above) { above.gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false; }, 1, 0},
      {"top one not a raycast target",
       [](UiWorld&, Button&, Button& above) { above.gameObject()->GetComponent<UiImage>()->raycastTarget = false; }, 1, 0},
      {"non-interactable on top still swallows it",
       [](UiWorld&, Button&, Button& above) { above.interactable = false; }, 0, 0},
      {"a canvas of higher sorting order is on top",
       [](UiWorld& ui, Button&, Button& above) {
         // The upper button moves to a canvas of its own, so sibling order no longer ranks the
         // two; sorting order 5 against 0 does.
         RectTransform* top = RectTransform::CreateObject("top canvas");
         top->gameObject()->AddComponent<Canvas>()->sortingOrder = 5;
         above.transform().SetParent(&top->transform(), false);
         ui.canvas->sortingOrder = 0;
       },
       0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UiWorld ui;
    int below = 0, above = 0;
    Button* b1 = ui.MakeButton("below", kCentre, kSize, &below);
    // Shifted by 20, this one covers x 160..280 against 140..260 for the lower one. The tap at x
    // 210 lies in both, so only the stacking decides who gets it.
    Button* b2 = ui.MakeButton("above", kCentre + Vec2{20, 0}, kSize, &above);
    c.setup(ui, *b1, *b2);
    ui.Step();
    ui.Tap(1, kCentrePx + Vec2{10, 0});
    EXPECT_EQ(below, c.expectBelow);
    EXPECT_EQ(above, c.expectAbove);
  }
}

TEST(UiButton, PressTintsAndShrinksThenRecovers) {
  UiWorld ui;
  Button* b = ui.MakeButton("b", kCentre, kSize, nullptr);
  ui.Step();
  ui.Press(1, kCentrePx);
  // Ten steps let the transition finish; the tight tolerances below would fail on a half-faded
  // colour. The width should then be 120 * 0.95 = 114 pixels.
  ui.Step(10);
  auto quads = ui.Quads();
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_NEAR(quads[0].color.r, 0.78f, 1e-4f);
  EXPECT_NEAR(test::QuadBounds(quads[0]).w, kSize.x * 0.95f, 1e-3f);
  ui.Release(1, kCentrePx);
  ui.Step(10);
  quads = ui.Quads();
  EXPECT_NEAR(quads[0].color.r, 1.0f, 1e-4f);
  EXPECT_NEAR(test::QuadBounds(quads[0]).w, kSize.x, 1e-3f);
  EXPECT_EQ(b->state(), Selectable::State::Normal);
}

TEST(UiButton, TheMouseHighlightsWhatItHovers) {
  UiWorld ui;
  Button* b = ui.MakeButton("b", kCentre, kSize, nullptr);
  ui.host.input().SetPointer(0, kCentrePx, false);
  ui.Step();
  EXPECT_EQ(b->state(), Selectable::State::Highlighted);
  // This point is outside the button's x 140..260 and y 490..550, so the highlight must go at the
  // next step.
  ui.host.input().SetPointer(0, {900, 100}, false);
  ui.Step();
  EXPECT_EQ(b->state(), Selectable::State::Normal);
}

TEST(UiButton, HandlerThatDestroysItsButtonIsSafe) {
  UiWorld ui;
  int clicks = 0;
  Button* b = ui.MakeButton("close", kCentre, kSize, &clicks);
  // The button is destroyed while its own click is still being delivered. From the tap on, b
  // dangles, so the checks below use only the counter and the drawn quads.
  b->onClick.AddListener([&ui, b] { ui.host.engine().DestroyImmediate(b->gameObject()); });
  ui.Step();
  ui.Tap(1, kCentrePx);
  ui.Step(2);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(ui.Quads().empty());
}

TEST(UiSystemLifetime, EachEngineGetsItsOwnUi) {
  // Engines made one after another may reuse an address; the second must not find the first's UI.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    UiWorld ui;
    int clicks = 0;
    ui.MakeButton("b", kCentre, kSize, &clicks);
    ui.Step();
    ui.Tap(1, kCentrePx);
    EXPECT_EQ(clicks, 1);
    // Both lookups must agree on the UI of this round's engine, and the click count of 1 shows
    // that the new button is reachable through it.
    EXPECT_EQ(UiSystem::Find(ui.host.engine()), &UiSystem::Of(ui.host.engine()));
  }
}

}  // namespace
}  // namespace rb
