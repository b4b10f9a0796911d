// The player's body and control: the boost meter, steering and the flip, always swimming
// forward, the input path per platform, the species choice and the arena walls.
#include <gtest/gtest.h>

#include <cmath>

#include "game/fish/FishWorld.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/UiImage.h"

namespace rb {
namespace {
using fishtest::FishBody;
using fishtest::FishWorld;

// The boost drains 4 units a second, 100 / 25. One step and then 10 s make 501 frames of 0.02 s,
// or 10.02 s, which leaves 100 - 40.08 = 59.92. The 0.05 tolerance is tighter than one frame's
// drain of 0.08, so the first frame must count too.
TEST(PlayerBoost, FullMeterOfOneHundredLastsTwentyFiveSecondsAtOnePointSixTimesTheSpeed) {
  FishWorld w;
  w.Player(200, {0, 0}, 3);
  PlayerController& pc = w.Controller();
  // At 4.8 units a second the fish covers about 120 units in 25 s, so the walls are moved out of
  // its way.
  pc.wallsX = pc.wallsY = {-1000, 1000};
  w.meter->SetValue(100);
  w.host.input().SetKey(Key::Space, true);
  w.Step();
  EXPECT_TRUE(pc.boosting);
  EXPECT_FLOAT_EQ(pc.currentMoveSpeed, 3 * 1.6f);
  EXPECT_FLOAT_EQ(w.boostGroup->alpha, 1);
  EXPECT_TRUE(pc.turboTrail->isPlaying());
  w.Seconds(10);
  EXPECT_NEAR(w.meter->value(), 100 - 4 * 10.02, 0.05);
  // Brings the total to 24.82 s with about 0.72 left on the meter; the 0.3 s after that carries it
  // past 25 s.
  w.Seconds(14.8);
  EXPECT_TRUE(pc.boosting) << "still boosting just before 25 s";
  w.Seconds(0.3);
  EXPECT_FALSE(pc.boosting) << "an empty meter ends the boost though the key is held";
  EXPECT_FLOAT_EQ(pc.currentMoveSpeed, 3);
  EXPECT_FLOAT_EQ(w.boostGroup->alpha, 0.75f);
  EXPECT_FLOAT_EQ(w.meter->value(), 0);

  // Released: the turbo trail goes and the meter refills at the scene's rate.
  w.host.input().SetKey(Key::Space, false);
  // The builder sets the refill to 0, so the drain above is measured on its own. From here 4 a
  // second over 5 s gives 20.
  pc.boostReplenishSpeed = 4;
  w.Seconds(5);
  EXPECT_FALSE(pc.turboTrail->isPlaying());
  EXPECT_NEAR(w.meter->value(), 20, 0.1);
  // Another 30 s would add 120 to the 20 already there, so the value has to be held at 100.
  w.Seconds(30);
  EXPECT_FLOAT_EQ(w.meter->value(), 100) << "never above the maximum";
}

TEST(PlayerBoost, AddToBoostAddsAShareOfTheMaximumWithinItsRange) {
  struct Case {
    float start, fraction, after;
  };
  // The fraction is of the maximum, not of the current value: 50 + 0.11 * 100 = 61. The last three
  // cases reach or pass an end of the range: 90 + 100 stops at 100, 0 + 100 lands on it, and 50 -
  // 200 stops at 0.
  for (const Case& c : {Case{50, 0.25f, 75}, Case{50, 0.11f, 61}, Case{90, 1, 100}, Case{0, 1, 100},
                        Case{50, -2, 0}}) {
    SCOPED_TRACE(testing::Message() << c.start << " + " << c.fraction);
    FishWorld w;
    w.Player(200, {0, 0});
    w.meter->SetValue(c.start);
    w.Controller().AddToBoost(c.fraction);
    EXPECT_FLOAT_EQ(w.meter->value(), c.after);
  }
}

TEST(PlayerMove, AlwaysSwimsForwardAlongTheBodysHeading) {
  FishWorld w;
  PlayerStat* p = w.Player(200, {0, 0}, 2);
  PlayerController& pc = w.Controller();
  pc.wallsX = pc.wallsY = {-1000, 1000};
  w.Seconds(1);
  // One frame moves the fish 0.04, so the tolerance of 0.05 allows for a single frame more or
  // less.
  EXPECT_NEAR(p->transform().position().x, 2, 0.05) << "stick released: straight ahead";
  EXPECT_NEAR(p->transform().position().y, 0, 1e-4);
  // The heading is the rotation of the body child, not of the root, so turning the child alone
  // redirects the swim to +y.
  pc.gfx->transform().SetLocalRotation(90);
  const Vec2 before = p->transform().position();
  w.Seconds(1);
  EXPECT_NEAR(p->transform().position().x, before.x, 1e-3);
  EXPECT_NEAR(p->transform().position().y, before.y + 2, 0.05);
}

TEST(PlayerMove, TurnsAtMostFiveHundredDegreesPerSecondAndFlipsOnceOnTheSignOfX) {
  FishWorld w;
  w.Player(200, {0, 0});
  PlayerController& pc = w.Controller();
  EXPECT_FLOAT_EQ(pc.rotationSpeed, 500);
  Input& in = w.host.input();

  // The stick is read in the frame's update and acted on in the next physics step.
  in.SetAxis("Vertical", 1);  // straight up: no sign of x, no flip
  // The first step only picks up the stick; the second one's physics turns the body by 500 * 0.02
  // = 10 degrees.
  w.Step(2);
  EXPECT_NEAR(pc.gfx->transform().localRotation(), 10, 1e-3) << "500 deg/s over one 0.02 s step";
  EXPECT_TRUE(pc.movingRight);
  // Nine more steps could turn it to 100 degrees, so a reading of 90 shows that the turn does not
  // overshoot.
  w.Step(9);
  EXPECT_NEAR(pc.gfx->transform().localRotation(), 90, 1e-3) << "stops on the stick's direction";

  in.SetAxis("Vertical", 0);
  in.SetAxis("Horizontal", -1);
  // Again one step to read the stick and one to turn, from 90 to 100 on the way to 180. The flip
  // comes with the stick's sign, long before the body points left.
  w.Step(2);
  EXPECT_FALSE(pc.movingRight);
  EXPECT_LT(pc.gfx->transform().localScale().y, 0) << "a left-facing body is mirrored to stay upright";
  EXPECT_NEAR(pc.gfx->transform().localRotation(), 100, 1e-3);
  // Twenty steps allow 200 degrees where 80 are left. The absolute value is compared because 180
  // and -180 are the same heading.
  w.Step(20);
  EXPECT_NEAR(std::fabs(pc.gfx->transform().localRotation()), 180, 1e-3);
  EXPECT_FALSE(pc.movingRight) << "flipped only once";
  EXPECT_LT(pc.gfx->transform().localScale().y, 0);

  in.SetAxis("Horizontal", 0);  // centred: keeps heading and facing
  w.Step(5);
  EXPECT_NEAR(std::fabs(pc.gfx->transform().localRotation()), 180, 1e-3);
  EXPECT_FALSE(pc.movingRight);
  in.SetAxis("Horizontal", 0.3f);
  // Only one turning step of at most 10 degrees has run, so the body still points left; the facing
  // follows the stick, not the heading.
  w.Step(2);
  EXPECT_TRUE(pc.movingRight);
  EXPECT_GT(pc.gfx->transform().localScale().y, 0);
}

TEST(PlayerInput, DesktopReadsTheAxesAndSpaceTouchFirstReadsTheStickOfTheOrientation) {
  FishWorld w;
  w.Player(200, {0, 0});
  PlayerController& pc = w.Controller();
  Input& in = w.host.input();
  // 0.6 and 0.8 are the sides of a right triangle with hypotenuse 1, hence the magnitude of 1
  // below.
  in.SetAxis("Horizontal", 0.6f);
  in.SetAxis("Vertical", 0.8f);
  in.SetKey(Key::Space, true);
  w.Step();
  EXPECT_FLOAT_EQ(pc.moveX, 0.6f);
  EXPECT_FLOAT_EQ(pc.moveY, 0.8f);
  EXPECT_NEAR(pc.inputMagnitude, 1, 1e-5);
  EXPECT_TRUE(pc.boosting);

  // A touch-first device: the keyboard means nothing, the on-screen stick steers.
  RectTransform* canvas = RectTransform::CreateObject("Canvas");
  canvas->gameObject()->AddComponent<Canvas>()->referenceResolution = {1280, 720};
  auto stick = [&](const char* name, Vec2 centre) {
    RectTransform* bg = RectTransform::CreateObject(name, &canvas->transform());
    // Anchored at the lower left corner with y going up, while pointer pixels count down from the
    // top: a centre at height 200 on a 720-high canvas is pixel row 520.
    bg->anchorMin = bg->anchorMax = {0, 0};
    bg->anchoredPosition = centre;
    // A width of 200 gives a reach of 100 from the centre, so a drag of 50 pixels reads as 0.5.
    bg->sizeDelta = {200, 200};
    bg->gameObject()->AddComponent<UiImage>();
    RectTransform* handle = RectTransform::CreateObject("Handle", &bg->transform());
    handle->anchorMin = handle->anchorMax = {0.5f, 0.5f};
    handle->sizeDelta = {60, 60};
    auto* j = bg->gameObject()->AddComponent<Joystick>();
    j->background = bg;
    j->handle = handle;
    return j;
  };
  pc.playerMovementL = stick("StickL", {200, 200});  // pixel (200, 520)
  pc.playerMovementP = stick("StickP", {1000, 200});  // pixel (1000, 520)
  in.SetTouchFirst(true);
  in.SetAxis("Horizontal", 0);
  in.SetAxis("Vertical", 0);
  w.Step();
  // A decoy: if the keyboard axis still counted, moveX would not come out as -0.5.
  in.SetAxis("Horizontal", 1);
  in.SetKey(Key::Space, false);
  // Ends the boost left over from the desktop part; otherwise the later check that Space does not
  // boost could fail for the wrong reason.
  pc.NormalSpeed();
  in.SetPointer(1, {200, 520}, true);
  w.Step();
  in.SetPointer(1, {150, 520}, true);  // half way left on the landscape stick
  w.Step(2);
  EXPECT_NEAR(pc.moveX, -0.5f, 1e-3);
  EXPECT_NEAR(pc.moveY, 0, 1e-3);
  EXPECT_NEAR(pc.inputMagnitude, 0.5f, 1e-3);
  // The meter started at 50 and has drained for only a few frames, so an empty meter cannot be
  // what prevents the boost here.
  in.SetKey(Key::Space, true);
  w.Step();
  EXPECT_FALSE(pc.boosting) << "Space is the desktop's boost only";

  // The pointer is still held on the landscape stick, so a zero reading means that stick is no
  // longer consulted.
  w.device.SetOrientation(ScreenOrientation::Portrait);
  w.Step();
  EXPECT_NEAR(pc.moveX, 0, 1e-3) << "portrait reads the portrait stick";
  in.SetPointer(1, {150, 520}, false);
  w.Step();
}

TEST(PlayerInput, EnablingShowsOnlyTheStickOfTheOrientationAndFindsTheBoostButton) {
  for (auto orientation : {ScreenOrientation::LandscapeLeft, ScreenOrientation::Portrait}) {
    FishWorld w;
    w.device.SetOrientation(orientation);
    w.Player(200, {0, 0});
    PlayerController& pc = w.Controller();
    // Disabled while the sticks are put in and the boost group is cleared, so that enabling again
    // has to do the work being checked. Both sticks start out active, so the hidden one was hidden
    // by that call.
    pc.SetEnabled(false);
    pc.playerMovementL = RectTransform::CreateObject("L")->gameObject()->AddComponent<Joystick>();
    pc.playerMovementP = RectTransform::CreateObject("P")->gameObject()->AddComponent<Joystick>();
    pc.boostBtnGroup = nullptr;
    pc.SetEnabled(true);
    const bool portrait = orientation == ScreenOrientation::Portrait;
    EXPECT_EQ(pc.playerMovementP->gameObject()->activeSelf(), portrait);
    EXPECT_EQ(pc.playerMovementL->gameObject()->activeSelf(), !portrait);
    // The builder uses one button for both orientations, so the same group is expected in either.
    EXPECT_EQ(pc.boostBtnGroup.Get(), w.boostGroup);
  }
}

TEST(PlayerBody, ChangeFishShowsTheSpeciesAndRejectsABadIndex) {
  FishWorld w;
  PlayerStat* p = w.Player(200, {0, 0});
  PlayerController& pc = w.Controller();
  ASSERT_EQ(pc.currentFish, 0);
  // A Ref turns false once its object is destroyed, which is how the check after the change can
  // see that the old body is gone.
  Ref<GameObject> body0 = pc.gfx.Get();
  pc.ChangeFish(0);
  EXPECT_EQ(pc.gfx.Get(), body0.Get()) << "the shown species is not rebuilt";

  pc.ChangeFish(2);
  EXPECT_FALSE(body0) << "the old body is gone at once";
  EXPECT_EQ(pc.currentFish, 2);
  EXPECT_EQ(pc.gfx->sourceTemplate(), &FishBody(2));
  EXPECT_EQ(p->originalBody, &FishBody(2));
  EXPECT_EQ(p->currentBody, &FishBody(2));
  // The crown and the animator belong to the body, so both references must move to the new one
  // along with it.
  EXPECT_EQ(pc.crownImg.Get(), pc.gfx->GetComponent<FishData>()->crown.Get());
  EXPECT_EQ(p->animator.Get(), pc.gfx->GetComponent<Animator>());

  // Makes index 3 valid as a position but without a body to show; 12 is past the end, and -1 and
  // -7 are negative. Each must log one error and leave the shown fish alone.
  pc.playerData.push_back({nullptr});
  for (int bad : {3, 12, -1, -7}) {
    SCOPED_TRACE(bad);
    w.errors.clear();
    GameObject* shown = pc.gfx.Get();
    pc.ChangeFish(bad);
    EXPECT_EQ(pc.gfx.Get(), shown);
    EXPECT_EQ(pc.currentFish, 2);
    EXPECT_EQ(p->originalBody, &FishBody(2));
    EXPECT_EQ(w.errors.size(), 1u);
  }
}

// A corrupt stored species as the first choice: the fish still gets a body, the default
// species when the list has it, else the first one.
TEST(PlayerBody, FirstChoiceOutOfRangeLogsAndShowsTheDefaultSpecies) {
  struct Case {
    int asked;
    int species;  // entries in the list
    int shown;
  };
  // The default species is index 4. A list of 3 does not reach it, so 0 is shown; lists of 6 and
  // 12 do. Asking for 12 of 12 is just one past the end.
  for (const Case& c : {Case{-1, 3, 0}, Case{99, 6, 4}, Case{12, 12, 4}}) {
    SCOPED_TRACE(testing::Message() << c.asked << " of " << c.species);
    FishWorld w;
    // Built without the Player() helper, which already calls ChangeFish(0) and would leave no
    // first choice to test.
    PlayerStat* p = w.Fish<PlayerStat, PlayerController>("Player", {0, 0}, nullptr, Tags::Untagged, true);
    PlayerController* pc = p->gameObject()->GetComponent<PlayerController>();
    for (int i = 0; i < c.species; ++i) pc->playerData.push_back({&FishBody(i % 3)});
    p->gameObject()->SetActive(true);
    pc->ChangeFish(c.asked);
    EXPECT_EQ(w.errors.size(), 1u);
    ASSERT_TRUE(pc->gfx);
    // The templates repeat every three entries, so entry 4 has the same body as entry 1; only the
    // index tells them apart.
    EXPECT_EQ(pc->currentFish, c.shown);
    EXPECT_EQ(pc->gfx->sourceTemplate(), pc->playerData[size_t(c.shown)].body);
    EXPECT_EQ(p->originalBody, pc->playerData[size_t(c.shown)].body);
    EXPECT_TRUE(pc->crownImg);
  }
}

TEST(FishBodyParts, GetBodyDataLogsAMissingBodyAndKeepsTheOldParts) {
  FishWorld w;
  w.Player(200, {0, 0});
  PlayerController& pc = w.Controller();
  Ref<GameObject> crown = pc.crownImg.Get();
  // This template adds no FishData, so the new body has no parts to hand over.
  static const Template bare{"Bare", [](GameObject&) {}};
  pc.ChangeFish(bare);
  ASSERT_EQ(w.errors.size(), 1u);
  EXPECT_EQ(w.errors[0], "Body missing for Player");
  EXPECT_EQ(pc.gfx->sourceTemplate(), &bare);
  // Handles are compared because the crown was a child of the replaced body: they identify the
  // object even when it is no longer alive.
  EXPECT_EQ(pc.crownImg.GetHandle(), crown.GetHandle());
}

TEST(FishBodyParts, EnablingStartsTrailAndSwimAnimationExceptOnLowDevices) {
  for (auto caliber : {DeviceCaliber::highDevice, DeviceCaliber::lowDevice}) {
    SCOPED_TRACE(caliber == DeviceCaliber::lowDevice ? "low" : "high");
    FishWorld w;
    // Set after the world is built, since its constructor resets the game's statics, and before
    // the bot is first enabled. The value is static, so it is put back at the end of the pass.
    AdsManager::deviceCaliber = caliber;
    Stats* bot = w.Bot(100, {0, 0});
    auto* cc = bot->gameObject()->GetComponent<CharacterController>();
    Animator* anim = bot->animator.Get();
    ASSERT_NE(anim, nullptr);
    // Lets the delayed animation start of the first enabling pass, so that it cannot set the flag
    // again after it is cleared below.
    w.Seconds(0.2);
    anim->SetBool("loop", false);
    cc->bubbleTrail->Stop();
    bot->gameObject()->SetActive(false);
    bot->gameObject()->SetActive(true);
    const bool on = caliber != DeviceCaliber::lowDevice;
    EXPECT_EQ(cc->bubbleTrail->isPlaying(), on);
    // Four frames are 0.08 s, still short of the delay; two more make 0.12 s and pass it.
    w.Step(4);
    EXPECT_FALSE(anim->GetBool("loop"));
    w.Step(2);
    EXPECT_EQ(anim->GetBool("loop"), on) << "0.1 s after enabling";
    AdsManager::deviceCaliber = DeviceCaliber::highDevice;
  }
}

// A wall turns the fish away as a mirror would and keeps the step's part along it: a fish that
// swims straight at a wall comes back off it instead of parking there.
TEST(PlayerMove, WallsTurnTheFishAwayAndAnEmptyRangeLeavesTheAxisOpen) {
  struct Case {
    const char* name;
    float heading;  // degrees
    Vec2 start;
    float headingAfter;
  };
  // A side wall mirrors heading h to 180 - h: 30 becomes 150, and -150 becomes 330, which is -30.
  // At 5 units a second the wall is 0.1 away, about one frame, so nearly the whole second is left
  // for swimming back.
  const Case cases[] = {
      {"straight into the right wall", 0, {4.9f, 0}, 180},
      {"up and into the right wall", 30, {4.9f, 0}, 150},
      {"straight into the left wall", 180, {-4.9f, 0}, 0},
      {"down into the left wall", -150, {-4.9f, 0}, -30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FishWorld w;
    PlayerStat* p = w.Player(200, c.start, 5);
    PlayerController& pc = w.Controller();
    pc.wallsX = {-5, 5};
    // The minimum is above the maximum, which makes the range empty and leaves y without walls.
    pc.wallsY = {1, -1};
    pc.gfx->transform().SetLocalRotation(c.heading);
    // Setting the rotation by hand does not change the facing, so the body is flipped where the
    // two disagree before the run starts.
    if ((std::cos(c.heading * kDeg2Rad) > 0) != pc.movingRight) pc.Flip();
    w.Seconds(1);
    const Vec2 at = p->transform().position();
    EXPECT_LE(std::abs(at.x), 5.0f) << "never beyond the wall";
    EXPECT_LT(std::abs(at.x), 3.0f) << "swam on, away from the wall";
    EXPECT_NEAR(math::DeltaAngle(pc.gfx->transform().localRotation(), c.headingAfter), 0, 0.01);
    EXPECT_EQ(pc.movingRight, std::cos(c.headingAfter * kDeg2Rad) > 0) << "faces its new way";
    // The vertical scale is positive when facing right and negative when facing left, so the
    // product is positive for both.
    EXPECT_GT(pc.gfx->transform().localScale().y * (pc.movingRight ? 1 : -1), 0) << "stays upright";
  }
  // The y axis is open: a fish heading down never meets a wall.
  FishWorld w;
  PlayerStat* p = w.Player(200, {4.9f, 0}, 5);
  PlayerController& pc = w.Controller();
  pc.wallsX = {-5, 5};
  pc.wallsY = {1, -1};
  pc.gfx->transform().SetLocalRotation(-90);
  w.Seconds(1);
  EXPECT_NEAR(p->transform().position().y, -5, 0.1);
  // x is clamped from -9 to the wall at -5, while 30 passes through unchanged on the open axis.
  EXPECT_EQ(pc.KeepInside({-9, 30}), Vec2(-5, 30));
}

}  // namespace
}  // namespace rb
