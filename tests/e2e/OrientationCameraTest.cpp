// The orientation switch and the following camera in the whole play scene: input blocking on
// game time, the layout swaps of the menu and the collection, the end-of-match content offset,
// and the camera's follow and zoom.
#include <gtest/gtest.h>

#include "e2e/MatchRun.h"
#include "fish/PlayerStat.h"
#include "match/OrientationManager.h"
#include "match/SettingsPanel.h"
#include "platform/render/Camera.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "presentation/CameraFollow.h"

namespace rb {
namespace {

using test::kFrame;
using test::MenuRun;
using test::Shown;

struct Rotation : MenuRun {
  Rotation() { Run(1); }  // the start-up layout run is over
  OrientationManager& om() { return *gm().orientationManager.Get(); }
  CameraFollow& follow() { return *gm().camFollow.Get(); }
  Vec2 Content() { return om().completePanelContent->anchoredPosition; }
  static bool InputOn() { return EventSystem::current() != nullptr; }
};

// A run with nothing to change still blocks all UI input for half a game second and moves
// nothing.
TEST(OrientationSwitch, SameOrientationBlocksInputOnly) {
  Rotation run;
  const Vec2 content = run.Content();
  const float base = run.follow().baseSize;
  run.om().ChangeOrientation();
  run.host.Step(kFrame);
  const double from = run.Now();
  EXPECT_FALSE(Rotation::InputOn());
  run.Run(0.5 - 3 * kFrame);
  EXPECT_FALSE(Rotation::InputOn());
  run.Run(3 * kFrame);
  EXPECT_TRUE(Rotation::InputOn()) << run.Now() - from;
  EXPECT_EQ(run.Content(), content);
  EXPECT_FLOAT_EQ(run.follow().baseSize, base);
  EXPECT_TRUE(Shown(run.om().landScapeMenu));
}

// The wait counts game time: with the clock stopped UI input stays blocked.
TEST(OrientationSwitch, InputStaysBlockedWhileTheClockIsStopped) {
  Rotation run;
  run.om().ChangeOrientation();
  Time::SetTimeScale(0);
  run.Run(3);
  EXPECT_FALSE(Rotation::InputOn());
  Time::SetTimeScale(1);
  run.Run(0.55);
  EXPECT_TRUE(Rotation::InputOn());
}

// With the landscape collection open, portrait swaps in the portrait collection; the menus
// stay hidden, so the camera takes the portrait play size.
TEST(OrientationSwitch, OpenCollectionIsSwappedForTheOtherLayout) {
  Rotation run;
  run.gm().OpenFishMenu();
  run.host.Step(kFrame);
  ASSERT_TRUE(Shown(run.om().landscapeShop));
  run.gm().settings->ToPortrait();
  run.Run(0.6);
  EXPECT_TRUE(Shown(run.om().portraitShop));
  EXPECT_FALSE(Shown(run.om().landscapeShop));
  EXPECT_FALSE(Shown(run.om().portraitMenu) || Shown(run.om().landScapeMenu));
  EXPECT_FLOAT_EQ(run.follow().baseSize, run.follow().portraitSize);
  // Back from the collection now opens the portrait menu.
  run.gm().Back();
  run.host.Step(kFrame);
  EXPECT_TRUE(Shown(run.om().portraitMenu));
  EXPECT_FALSE(Shown(run.om().landScapeMenu));
}

// During a match: the camera takes the play size of each orientation, the end-of-match
// content sits 100 units left in portrait (once, however often portrait is asked for) and back
// at (0, 0) in landscape, and the input-blocking strip shows in portrait only.
TEST(OrientationSwitch, DuringAMatchCameraContentAndStrip) {
  Rotation run;
  run.gm().Play();
  ASSERT_TRUE(run.RunUntil([&] { return Shown(run.gm().hudPanel); }, 15));
  ASSERT_TRUE(AdsManager::instance);
  const Vec2 content = run.Content();
  SettingsPanel& s = *run.gm().settings.Get();
  s.ToPortrait();
  run.Run(0.6);
  EXPECT_FLOAT_EQ(run.follow().baseSize, run.follow().portraitSize);
  EXPECT_EQ(run.Content(), (content - Vec2{100, 0}));
  EXPECT_TRUE(Shown(run.om().nonClickableArea));
  EXPECT_FALSE(Shown(run.om().portraitMenu) || Shown(run.om().landScapeMenu));
  s.ToPortrait();
  run.Run(0.6);
  EXPECT_EQ(run.Content(), (content - Vec2{100, 0}));
  s.ToLandscape();
  run.Run(0.6);
  EXPECT_FLOAT_EQ(run.follow().baseSize, run.follow().landScapeSize);
  EXPECT_EQ(run.Content(), (Vec2{0, 0}));
  EXPECT_FALSE(Shown(run.om().nonClickableArea));
}

// ---------------------------------------------------------------- camera

struct Cam : MenuRun {
  CameraFollow& follow() { return *gm().camFollow.Get(); }
  Camera& camera() { return *follow().gameObject()->GetComponent<Camera>(); }
  PlayerStat& player() { return *GameManager::playerStats.Get(); }
  float Target() { return follow().baseSize + player().transform().localScale().x * follow().playerSizeFactor; }
};

// For the first 0.1 game seconds the camera stays as placed; then it centres on the player and
// zooms toward its target.
TEST(CameraFollowZoom, StillForTheFirstTenthThenFollows) {
  Cam run;
  const double start = run.Now() - kFrame;  // the scene's first frame has run
  const float size = run.camera().orthographicSize;
  const Vec2 placed = run.follow().transform().position();
  run.player().transform().SetPosition({3, -2});
  while (run.Now() < start + 0.1 - kFrame) {
    EXPECT_FLOAT_EQ(run.camera().orthographicSize, size) << run.Now() - start;
    EXPECT_EQ(run.follow().transform().position(), placed);
    run.host.Step(kFrame);
  }
  run.Run(3 * kFrame);
  EXPECT_EQ(run.follow().transform().position(), run.player().transform().position());
  EXPECT_NE(run.camera().orthographicSize, size);
}

// Disabled before its first tenth is over, the camera never takes the player as its target,
// not even once it is enabled again.
TEST(CameraFollowZoom, DisabledDuringTheFirstTenthNeverFollows) {
  Cam run;
  const float size = run.camera().orthographicSize;
  const Vec2 placed = run.follow().transform().position();
  run.player().transform().SetPosition({3, -2});
  run.follow().SetEnabled(false);
  run.Run(0.3);
  run.follow().SetEnabled(true);
  run.Run(0.5);
  EXPECT_FALSE(run.follow().target);
  EXPECT_EQ(run.follow().transform().position(), placed);
  EXPECT_FLOAT_EQ(run.camera().orthographicSize, size);
}

// With speed × delta ≥ 1 the size is the target every frame; past the scale cap more level
// no longer zooms out.
TEST(CameraFollowZoom, FastZoomHitsTheTargetAndStopsAtTheScaleCap) {
  Cam run;
  run.Run(0.3);
  run.follow().camSizeSpeed = 60;  // × 1/60 s = 1
  struct Case {
    float level;
    float scale;  // what the target uses; 0: below the cap, read from the fish
  };
  const Case cases[] = {{0.1f, 0}, {0.3f, 0}, {1e4f, 3}, {1e7f, 3}};
  for (const Case& c : cases) {
    run.player().SetLevel(c.level);
    run.host.Step(kFrame);
    const float target = c.scale > 0 ? run.follow().baseSize + c.scale * run.follow().playerSizeFactor : run.Target();
    EXPECT_FLOAT_EQ(run.camera().orthographicSize, target) << c.level;
    EXPECT_FLOAT_EQ(run.camera().orthographicSize, run.Target()) << c.level;
  }
}

// With the clock stopped the camera still follows the fish but does not zoom.
TEST(CameraFollowZoom, StoppedClockFollowsWithoutZoom) {
  Cam run;
  run.Run(0.3);
  Time::SetTimeScale(0);
  const float size = run.camera().orthographicSize;
  run.follow().baseSize = 40;
  run.player().transform().SetPosition({-7, 5});
  run.Run(1);
  EXPECT_FLOAT_EQ(run.camera().orthographicSize, size);
  EXPECT_EQ(run.follow().transform().position(), (Vec2{-7, 5}));
  Time::SetTimeScale(1);
}

// Landscape play to portrait play: the view widens over several frames, not at once.
TEST(CameraFollowZoom, BaseSizeChangeZoomsSmoothly) {
  Cam run;
  run.follow().baseSize = run.follow().landScapeSize;
  run.Run(6);
  const float settled = run.camera().orthographicSize;
  EXPECT_NEAR(settled, run.Target(), 0.05f);
  run.follow().baseSize = run.follow().portraitSize;
  run.host.Step(kFrame);
  const float next = run.camera().orthographicSize;
  EXPECT_GT(next, settled);
  EXPECT_LT(next, run.Target() - 1);
  run.Run(6);
  EXPECT_NEAR(run.camera().orthographicSize, run.Target(), 0.05f);
}

}  // namespace
}  // namespace rb
