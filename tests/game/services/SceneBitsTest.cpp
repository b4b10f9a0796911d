// The play scene's small behaviours: the smooth counter and fill, the level label, rotation
// pinning, the animation-event removals, random sprites, the flag beside a name and the low-end switch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "common/Keys.h"
#include "common/Prefs.h"
#include "fish/PlayerStat.h"
#include "match/GameManager.h"
#include "platform/render/Image.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/UiImage.h"
#include "presentation/SceneBits.h"
#include "support/GameRun.h"

namespace rb {
namespace {

class SceneBitsTest : public ::testing::Test {
 protected:
  GameObject* Object(const char* name = "Bit") { return run.engine().CreateObject(name); }
  void Frames(int n, double dt = 1.0 / 60) {
    for (int i = 0; i < n; ++i) run.host.Step(dt);
  }

  test::GameRun run{false};
};

TEST_F(SceneBitsTest, ChangeTextSmoothlyCountsOverOneGameSecond) {
  GameObject* o = Object();
  Text* label = o->AddComponent<Text>();
  auto* count = o->AddComponent<ChangeTextSmoothly>();
  count->finalValue = 100;
  Frames(1, 1.0 / 30);  // the first step is in the frame it starts
  EXPECT_NEAR(std::stof(label->text), 3.333333f, 1e-3f);
  EXPECT_NE(label->text.find('.'), std::string::npos) << "between whole numbers it shows decimals";
  // A stopped game clock holds the count.
  const std::string held = label->text;
  Time::SetTimeScale(0);
  Frames(10, 1.0 / 30);
  EXPECT_EQ(label->text, held);
  Time::SetTimeScale(1);
  // About a second later it shows exactly the final value, and stays there.
  int frames = 1;
  while (label->text != "100" && frames < 40) Frames(1, 1.0 / 30), ++frames;
  EXPECT_GE(frames, 30);
  EXPECT_LE(frames, 31);  // the engine's clock counts whole microseconds
  Frames(5, 1.0 / 30);
  EXPECT_EQ(label->text, "100");

  // Counting down works the same way.
  GameObject* down = Object("Down");
  Text* downLabel = down->AddComponent<Text>();
  auto* d = down->AddComponent<ChangeTextSmoothly>();
  d->startingValue = 50, d->finalValue = 10;
  Frames(1, 0.125);
  EXPECT_EQ(downLabel->text, "45");
  Frames(10, 0.125);
  EXPECT_EQ(downLabel->text, "10");
}

TEST_F(SceneBitsTest, FillSmoothlyRunsFromTheStoredStageToItsMark) {
  struct Case {
    int stage;
    float start, target;  // the fill after start, and where it ends (at or just above)
  };
  const std::vector<Case> cases = {
      {1, 0.0f, 0.33f}, {2, 0.33f, 0.66f}, {3, 0.66f, 1.0f}, {4, 1.0f, 1.0f}, {5, 1.0f, 1.0f},
      {0, 0.5f, 0.5f},  {-1, 0.5f, 0.5f},  // no stage: the fill stays as placed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("stage " + std::to_string(c.stage));
    Prefs().SetInt(Keys::levelCompletedForIO, c.stage);
    GameObject* o = Object();
    UiImage* img = o->AddComponent<UiImage>();
    img->fillAmount = 0.5f;
    auto* fill = o->AddComponent<FillSmoothly>();
    fill->imgToFill = img;
    fill->speed = 0.06f;  // 0.001 a frame at 60 fps
    run.host.Step();
    EXPECT_NEAR(img->fillAmount, c.start, 0.0011f);
    Frames(600);
    EXPECT_GE(img->fillAmount, c.target - 1e-6f);
    EXPECT_LE(img->fillAmount, std::min(c.target + 0.0011f, 1.0f));
    Engine::Get().DestroyImmediate(o);
  }
}

TEST_F(SceneBitsTest, FillSmoothlyCountsRealTimeAndSkipsTheFrameAfterARegainedFocus) {
  Prefs().SetInt(Keys::levelCompletedForIO, 1);
  GameObject* o = Object();
  UiImage* img = o->AddComponent<UiImage>();
  auto* fill = o->AddComponent<FillSmoothly>();
  fill->imgToFill = img;
  fill->speed = 0.06f;
  Time::SetTimeScale(0);  // the end-of-match panel stops the game clock; the fill goes on
  Frames(10);  // the first fills in the frame it starts
  EXPECT_NEAR(img->fillAmount, 0.010f, 1e-4f);
  run.engine().SetFocus(false);
  run.engine().SetFocus(true);
  Frames(1);
  EXPECT_NEAR(img->fillAmount, 0.010f, 1e-4f);
  Frames(1);
  EXPECT_NEAR(img->fillAmount, 0.011f, 1e-4f);
  Time::SetTimeScale(1);
}

TEST_F(SceneBitsTest, CoinCounterShowsThePlayersWholeLevelOnce) {
  GameObject* fish = Object("Player");
  fish->SetActive(false);  // its own start-up is not under test
  PlayerStat* stat = fish->AddComponent<PlayerStat>();
  stat->SetLevel(257.9f);
  GameManager::playerStats = stat;
  GameObject* o = Object();
  Text* label = o->AddComponent<Text>();
  label->text = "0";
  o->AddComponent<CoinCounter>();
  run.host.Step();
  EXPECT_EQ(label->text, "257");
  stat->SetLevel(400);
  run.host.Step();
  EXPECT_EQ(label->text, "257");
  GameManager::playerStats = nullptr;
}

TEST_F(SceneBitsTest, FollowAndFreezeRotation) {
  GameObject* target = Object("Target");
  target->transform().SetRotation(30);
  GameObject* parent = Object("Parent");
  GameObject* follower = Object("Follower");
  follower->transform().SetParent(&parent->transform());
  follower->AddComponent<FollowRotation>()->target = target;

  GameObject* holder = Object("Holder");
  holder->transform().SetPosition({2, 0});
  holder->transform().SetRotation(10);
  GameObject* frozen = Object("Frozen");
  frozen->transform().SetParent(&holder->transform(), false);
  frozen->transform().SetLocalPosition({1, 0});
  frozen->transform().SetLocalRotation(5);
  frozen->AddComponent<FreezeRotation>();

  run.host.Step();
  parent->transform().SetRotation(45);
  target->transform().SetRotation(-60);
  holder->transform().SetRotation(90);
  run.host.Step();
  EXPECT_NEAR(follower->transform().rotation(), -60, 1e-4);
  // Frozen: its local values are the world values it had when it started.
  EXPECT_NEAR(frozen->transform().localRotation(), 15, 1e-4);
  const Vec2 recorded = frozen->transform().localPosition();
  EXPECT_NEAR(recorded.x, 2 + std::cos(10 * 3.14159265f / 180), 1e-4);
  EXPECT_NEAR(recorded.y, std::sin(10 * 3.14159265f / 180), 1e-4);
}

TEST_F(SceneBitsTest, AnimationEventsRemoveTheirObjects) {
  GameObject* a = Object("A");
  a->AddComponent<DestroyObj>()->Destro();
  Ref<GameObject> gone = a;
  GameObject* b = Object("B");
  b->AddComponent<ObjectDisabler>()->DisableObject();
  EXPECT_FALSE(b->activeSelf());

  GameObject* card = Object("Card");
  SpriteRenderer* r = card->AddComponent<SpriteRenderer>();
  r->sortingOrder = -3;
  GameObject* piece = Object("Piece");
  piece->transform().SetParent(&card->transform());
  GameObject* temp = Object("Temp");
  auto* t = piece->AddComponent<TransitionScript>();
  t->temp = temp;
  Ref<GameObject> pieceRef = piece, tempRef = temp;
  t->TransitionEnd();
  run.host.Step();
  EXPECT_EQ(r->sortingOrder, 1);
  EXPECT_FALSE(gone);
  EXPECT_FALSE(pieceRef);
  EXPECT_FALSE(tempRef);
  EXPECT_TRUE(Ref<GameObject>(card));

  // With no temp and no renderer anywhere up the tree it still removes itself.
  GameObject* lone = Object("Lone");
  Ref<GameObject> loneRef = lone;
  lone->AddComponent<TransitionScript>()->TransitionEnd();
  run.host.Step();
  EXPECT_FALSE(loneRef);
}

TEST_F(SceneBitsTest, RandomColorPicksEverySpriteOfItsList) {
  run.engine().random().Seed(7);
  std::vector<std::shared_ptr<Sprite>> sprites;
  for (int i = 0; i < 3; ++i) sprites.push_back(std::make_shared<Sprite>());
  std::vector<int> seen(3, 0);
  for (int i = 0; i < 60; ++i) {
    GameObject* o = Object();
    SpriteRenderer* r = o->AddComponent<SpriteRenderer>();
    o->AddComponent<RandomColor>()->enemies = sprites;
    run.host.Step();
    for (int k = 0; k < 3; ++k) seen[k] += r->sprite.shared() == sprites[k];
  }
  EXPECT_EQ(seen[0] + seen[1] + seen[2], 60);
  for (int k = 0; k < 3; ++k) EXPECT_GT(seen[k], 0) << k;

  // An empty list leaves the sprite as placed.
  GameObject* o = Object();
  SpriteRenderer* r = o->AddComponent<SpriteRenderer>();
  r->sprite = sprites[1];
  o->AddComponent<RandomColor>();
  run.host.Step();
  EXPECT_EQ(r->sprite.shared(), sprites[1]);
}

// The pair stays centred whatever happens to the name: a new name, a new size, or a real measure
// installed after the tag was first laid out.
TEST_F(SceneBitsTest, FlagBesideNameFollowsTheNamesWidth) {
  RectTransform* tag = RectTransform::CreateObject("Tag");
  RectTransform* nameRect = RectTransform::CreateObject("Name", &tag->transform());
  RectTransform* flagRect = RectTransform::CreateObject("Flag", &tag->transform());
  Text* name = nameRect->gameObject()->AddComponent<Text>();
  UiImage* flag = flagRect->gameObject()->AddComponent<UiImage>();
  flagRect->sizeDelta = {0.5f, 0.34f};
  auto* beside = tag->gameObject()->AddComponent<FlagBesideName>();
  beside->name = name;
  beside->flag = flag;
  name->fontSize = 0.36f;
  const auto expectFor = [&](float nameWidth, const char* what) {
    const float flagWidth = 0.5f + beside->gap;
    EXPECT_FLOAT_EQ(nameRect->anchoredPosition.x, flagWidth / 2) << what;
    EXPECT_FLOAT_EQ(flagRect->anchoredPosition.x, flagWidth / 2 - nameWidth / 2 - beside->gap - 0.25f) << what;
  };
  name->text = "Bob";
  Frames(1);
  expectFor(TextMetrics::EstimateWidth("Bob", 0.36f, false), "first name");
  name->text = "Bartholomew";
  Frames(1);
  expectFor(TextMetrics::EstimateWidth("Bartholomew", 0.36f, false), "longer name");
  name->fontSize = 0.5f;
  name->bold = true;
  Frames(1);
  expectFor(TextMetrics::EstimateWidth("Bartholomew", 0.5f, true), "bigger bold name");
  TextMetrics::SetMeasure([](std::string_view, float, bool) { return 2.0f; });
  Frames(1);
  expectFor(2.0f, "a measure installed later");
  TextMetrics::SetMeasure({});
  Frames(1);
  expectFor(TextMetrics::EstimateWidth("Bartholomew", 0.5f, true), "back to the estimate");
  // Without its flag shown, the name sits centred alone.
  flag->gameObject()->SetActive(false);
  Frames(1);
  EXPECT_FLOAT_EQ(nameRect->anchoredPosition.x, 0);
}

TEST_F(SceneBitsTest, DisableIfLowEndHidesOnlyOnALowDevice) {
  for (auto caliber : {DeviceCaliber::lowDevice, DeviceCaliber::midDevice, DeviceCaliber::highDevice}) {
    SCOPED_TRACE(int(caliber));
    AdsManager::deviceCaliber = caliber;
    GameObject* o = Object();
    o->AddComponent<DisableIfLowEnd>();
    run.host.Step();
    EXPECT_EQ(o->activeSelf(), caliber != DeviceCaliber::lowDevice);
  }
}

}  // namespace
}  // namespace rb
