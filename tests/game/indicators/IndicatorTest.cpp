// A bot's tag: labels above it while its graphic is in view, an arrow on the edge of the view
// pointing at it while it is away, green while the player can eat it and red while it is bigger.
#include <cmath>

#include "ads/AdsManager.h"
#include "game/indicators/IndicatorWorld.h"

namespace rb {
namespace {
using indtest::Bot;
using indtest::IndicatorWorld;

constexpr float kNear = 1e-3f;

float ArrowAngleToward(Vec2 from, Vec2 to) {
  return std::atan2(to.y - from.y, to.x - from.x) * kRad2Deg;
}

void ExpectOnScreen(const Bot& b) {
  EXPECT_TRUE(b.Shown()) << "labels shown while in view";
  EXPECT_FALSE(b.ArrowShown()) << "no arrow while in view";
  EXPECT_TRUE(b.animator->running()) << "the swim runs while in view";
  EXPECT_TRUE(b.indicator->visible());
}

void ExpectOffScreen(const Bot& b) {
  EXPECT_FALSE(b.Shown()) << "labels hidden while away";
  EXPECT_TRUE(b.ArrowShown()) << "arrow shown while away";
  EXPECT_FALSE(b.animator->running()) << "the swim rests while away";
  EXPECT_FALSE(b.indicator->visible());
}

// The view spans x -8.89..8.89 and y -5..5; the bots are 3 units across.
struct EdgeCase {
  const char* what;
  Vec2 at;
  Vec2 viewport;  // where the arrow is pinned
};

TEST(Indicator, ArrowIsPinnedAtTheEdgeTowardTheBotAndPointsAtIt) {
  const EdgeCase cases[] = {
      {"right, within the height", {30, 2}, {0.98f, 0.7f}},
      {"left, within the height", {-30, -3}, {0.02f, 0.2f}},
      {"above, within the width", {4.4444f, 25}, {0.75f, 0.98f}},
      {"below and to the left", {-30, -20}, {0.02f, 0.02f}},
      {"beyond the upper right corner", {12, 9}, {0.98f, 0.98f}},
  };
  for (const EdgeCase& c : cases) {
    SCOPED_TRACE(c.what);
    IndicatorWorld w;
    Bot b = w.MakeBot(c.at, 50);
    w.Frames(2);
    ExpectOffScreen(b);
    const Vec2 vp = w.Viewport(*b.panel);
    EXPECT_NEAR(vp.x, c.viewport.x, kNear);
    EXPECT_NEAR(vp.y, c.viewport.y, kNear);
    EXPECT_NEAR(b.arrow()->transform().localRotation(), ArrowAngleToward(b.panel->transform().position(), c.at), 0.01f);
    // One size in the world however large the fish is, and the readable-tag scaling rests.
    EXPECT_NEAR(b.arrow()->transform().lossyScale().x, 1.0f, kNear);
    EXPECT_NEAR(b.root->transform().localScale().x, 3.0f, kNear);
  }
}

TEST(Indicator, FollowsTheBotAndTheCameraWhileAway) {
  IndicatorWorld w;
  Bot b = w.MakeBot({30, 0}, 50);
  w.Frames(2);
  EXPECT_NEAR(w.Viewport(*b.panel).y, 0.5f, kNear);
  b.root->transform().SetPosition({30, -3});
  w.cam->transform().SetPosition({0, 1});  // the view now spans y -4..6
  w.Frames(1);
  const Vec2 vp = w.Viewport(*b.panel);
  EXPECT_NEAR(vp.x, 0.98f, kNear);
  EXPECT_NEAR(vp.y, 0.1f, kNear);
  // The bot grows while away: its arrow does not.
  b.stat->levelMultiplier = 1000;
  b.stat->SetLevel(1000);  // scale 2
  w.Frames(1);
  EXPECT_NEAR(b.arrow()->transform().lossyScale().x, 1.0f, kNear);
}

TEST(Indicator, SwitchesAsTheGraphicEntersAndLeavesTheView) {
  IndicatorWorld w;
  Bot b = w.MakeBot({30, 0}, 50);
  w.Frames(2);
  ExpectOffScreen(b);

  // Only the graphic counts: a root just beyond the left edge with its picture reaching in.
  b.root->transform().SetPosition({-9.5f, 0});
  w.Frames(1);
  ExpectOnScreen(b);
  EXPECT_EQ(b.panel->transform().localPosition(), indtest::kTagPose) << "back at its place above the fish";
  EXPECT_NEAR(b.panel->transform().lossyScale().x, 1 + (3 - 1) * 0.35f, kNear) << "the readable tag size";

  // Seen leaving in this frame's visibility check, brought to the edge in the next frame's step.
  b.root->transform().SetPosition({0, -40});
  w.Frames(2);
  ExpectOffScreen(b);
  EXPECT_NEAR(w.Viewport(*b.panel).y, 0.02f, kNear);
  EXPECT_NEAR(w.Viewport(*b.panel).x, 0.5f, kNear);
  EXPECT_NEAR(b.arrow()->transform().localRotation(), -90.0f, 0.01f);
}

struct ColourCase {
  const char* what;
  float player, bot;
  Color expected;
};

TEST(Indicator, LabelsAndArrowAreGreenWhileThePlayerCanEatTheBot) {
  const ColourCase cases[] = {
      {"same level", 100, 100, Indicator::kEdible},
      {"player bigger", 100, 99.5f, Indicator::kEdible},
      {"bot bigger", 100, 100.01f, Indicator::kBigger},
  };
  for (const ColourCase& c : cases) {
    SCOPED_TRACE(c.what);
    IndicatorWorld w;
    w.player->SetLevel(c.player);
    Bot away = w.MakeBot({30, 0}, c.bot);
    Bot near = w.MakeBot({2, 0}, c.bot);
    w.Frames(2);
    for (const Bot* b : {&away, &near}) {
      EXPECT_EQ(b->level()->color, c.expected);
      EXPECT_EQ(b->name()->color, c.expected);
      EXPECT_EQ(b->arrow()->color, c.expected);
    }
  }
}

TEST(Indicator, ColourFollowsTheLevelsEveryFrame) {
  IndicatorWorld w;
  Bot b = w.MakeBot({2, 0}, 150);
  w.Frames(2);
  EXPECT_EQ(b.level()->color, Indicator::kBigger);
  w.player->SetLevel(150);
  w.Frames(1);
  EXPECT_EQ(b.level()->color, Indicator::kEdible);
}

TEST(Indicator, WithNoPlayerTheStepLeavesColoursAndPlace) {
  IndicatorWorld w;
  GameManager::playerStats = nullptr;
  Bot b = w.MakeBot({30, 0}, 50);
  w.Frames(2);
  ExpectOffScreen(b);  // the switch itself does not need the player
  EXPECT_EQ(b.arrow()->color, Color::White());
  EXPECT_EQ(b.panel->transform().localPosition(), indtest::kTagPose);
}

TEST(Indicator, LowDevicesOnlySwitchTheLabels) {
  IndicatorWorld w;
  AdsManager::deviceCaliber = DeviceCaliber::lowDevice;
  Bot b = w.MakeBot({30, 0}, 50);
  w.Frames(2);
  EXPECT_FALSE(b.indicator->enabled());
  ExpectOffScreen(b);
  EXPECT_EQ(b.arrow()->color, Color::White()) << "the scene colours stay";
  EXPECT_EQ(b.panel->transform().localPosition(), indtest::kTagPose) << "not brought to the edge";
  b.root->transform().SetPosition({0, 0});
  w.Frames(1);
  ExpectOnScreen(b);
  EXPECT_EQ(b.level()->color, Color::White());
}

TEST(Indicator, ABotEatenInViewAndBroughtBackAwayGetsItsArrow) {
  IndicatorWorld w;
  Bot b = w.MakeBot({2, 0}, 50);
  w.Frames(2);
  ExpectOnScreen(b);
  // Eaten: hidden where it was seen, moved off screen, shown again.
  b.root->SetActive(false);
  w.Frames(1);
  b.root->transform().SetPosition({-30, 0});
  b.root->SetActive(true);
  w.Frames(1);
  ExpectOffScreen(b);
  EXPECT_NEAR(w.Viewport(*b.panel).x, 0.02f, kNear);
  // Brought back in view instead: labels again.
  b.root->SetActive(false);
  w.Frames(1);
  b.root->transform().SetPosition({1, 1});
  b.root->SetActive(true);
  w.Frames(1);
  ExpectOnScreen(b);
}

TEST(Indicator, ANewBodyReportsToTheSameTag) {
  IndicatorWorld w;
  Bot b = w.MakeBot({2, 0}, 50);
  w.Frames(2);
  ExpectOnScreen(b);
  // A fish changing its form: the old body goes at once, a new one takes its place.
  w.engine().DestroyImmediate(b.body);
  b.body = w.MakeBody(b.root->transform());
  b.animator = b.body->GetComponentInChildren<Animator>(true);
  b.stat->animator = b.animator;
  w.Frames(1);
  ExpectOnScreen(b);
  b.root->transform().SetPosition({2, 30});
  w.Frames(2);
  ExpectOffScreen(b);
  EXPECT_NEAR(w.Viewport(*b.panel).y, 0.98f, kNear);
}

TEST(Indicator, ABotMadeInViewMidFrameShowsItsLabels) {
  // A spawner's routine makes the bot after the start phase: its graphic is seen in the same
  // frame, before the tag has started.
  IndicatorWorld w;
  Bot b;
  w.engine().CreateObject("Spawner")->AddComponent<indtest::DoOnce>()->work = [&] { b = w.MakeBot({1, 0}, 50); };
  w.Frames(1);
  ASSERT_TRUE(b.root);
  w.Frames(2);
  ExpectOnScreen(b);
}

TEST(Indicator, ARemovedBotTakesItsTagAlong) {
  IndicatorWorld w;
  Bot b = w.MakeBot({30, 0}, 50);
  Bot other = w.MakeBot({-30, 0}, 50);
  w.Frames(2);
  Ref<GameObject> panel = b.panel;
  w.engine().Destroy(b.root);
  w.Frames(2);
  EXPECT_FALSE(panel);
  ExpectOffScreen(other);
  EXPECT_NEAR(w.Viewport(*other.panel).x, 0.02f, kNear);
}

TEST(IndicatorOff, WithoutATagItDoesNothing) {
  IndicatorWorld w;
  GameObject* root = w.engine().CreateObject("Loner");
  root->transform().SetPosition({30, 0});
  GameObject* body = w.MakeBody(root->transform());
  auto* off = body->GetComponent<IndicatorOff>();
  EXPECT_EQ(off->indicatorOf(), nullptr);
  w.Frames(1);
  root->transform().SetPosition({0, 0});
  w.Frames(1);
  root->SetActive(false);
  w.Frames(1);
  EXPECT_TRUE(body->GetComponentInChildren<SpriteRenderer>(true)) << "still there, nothing thrown";
}

TEST(VisibilitySwitch, HidesItsIndicatorWhileItsObjectIsInView) {
  IndicatorWorld w;
  GameObject* o = w.engine().CreateObject("Marker");
  o->transform().SetPosition({30, 0});
  o->AddComponent<SpriteRenderer>()->sprite = w.square;
  o->AddComponent<VisibilitySwitch>();
  GameObject* child = w.engine().CreateObject("Pointer", &o->transform());
  child->AddComponent<Indicator>();
  w.Frames(2);
  EXPECT_TRUE(child->activeSelf());
  o->transform().SetPosition({0, 0});
  w.Frames(1);
  EXPECT_FALSE(child->activeSelf());
  o->transform().SetPosition({0, 30});
  w.Frames(1);
  EXPECT_TRUE(child->activeSelf());
}

TEST(VisibilitySwitch, WithNoIndicatorBelowItSwitchesItselfOff) {
  IndicatorWorld w;
  GameObject* o = w.engine().CreateObject("Marker");
  o->AddComponent<SpriteRenderer>()->sprite = w.square;
  o->AddComponent<Indicator>();  // on itself, not among its children
  auto* sw = o->AddComponent<VisibilitySwitch>();
  GameObject* child = w.engine().CreateObject("Plain", &o->transform());
  w.Frames(2);
  EXPECT_FALSE(sw->enabled());
  o->transform().SetPosition({0, 30});
  w.Frames(1);
  EXPECT_TRUE(o->activeSelf());
  EXPECT_TRUE(child->activeSelf());
}

}  // namespace
}  // namespace rb
