// What ate you: a staged death in a real match, then the end panel's Replay. Its frames are
// checked against the arena tape: every fish drawn where it was recorded, with its body, the
// eater ringed and its level shown; the panel comes back untouched. Also after a revive (the
// clip is of the last death), in portrait, and with the tape proven to change nothing in play.
#include <gtest/gtest.h>

#include <cmath>

#include "MatchRun.h"
#include "app/Recording.h"
#include "common/Keys.h"
#include "fish/EnemyStat.h"
#include "fish/PlayerStat.h"
#include "platform/physics/Colliders.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "presentation/ArenaTape.h"
#include "presentation/ReplayView.h"

namespace rb {
namespace {

using test::MenuRun;
using test::Shown;

PlayerStat& Player() { return *GameManager::playerStats.Get(); }

void Steer(MenuRun& run, float x, float y) {
  run.engine().input().SetAxis("Horizontal", x);
  run.engine().input().SetAxis("Vertical", y);
}

// Makes the nearest bot that can eat now far bigger than the player and puts it on the player
// until the player is eaten. Returns the eater.
EnemyStat* StageDeath(MenuRun& run, const EnemyStat* notThisOne = nullptr) {
  PlayerStat& p = Player();
  EnemyStat* eater = nullptr;
  float best = 1e9f;
  for (EnemyStat* bot : run.engine().FindObjectsOfType<EnemyStat>()) {
    if (bot == notThisOne || bot->immune || bot->gameObject()->CompareTag("Boss")) continue;
    const float d = (bot->transform().position() - p.transform().position()).Length();
    if (d < best) {
      best = d;
      eater = bot;
    }
  }
  if (!eater) return nullptr;
  eater->SetLevel(p.Level() * 10);
  for (int i = 0; i < 120 && p.gameObject()->activeSelf(); ++i) {
    const Vec2 at = p.transform().position() + Vec2{0.3f, 0};
    eater->transform().SetPosition(at);
    if (auto* rb = eater->gameObject()->GetComponent<Rigidbody2D>()) rb->MovePosition(at);
    run.host.Step(test::kFrame);
  }
  return p.gameObject()->activeSelf() ? nullptr : eater;
}

void Click(MenuRun& run, const Ref<GameObject>& button) {
  const Vec2 at = button->GetComponent<RectTransform>()->ScreenCenter();
  run.engine().input().SetPointer(0, at, true);
  run.host.Step(test::kFrame);
  run.engine().input().SetPointer(0, at, false);
  run.host.Step(test::kFrame);
}

// Plays the replay to its end in frames of one tape step each (real 0.04 s at half speed) and
// checks every frame against the tape. Returns the frames checked.
int PlayAndCheck(MenuRun& run, ReplayView& view, uint64_t eaterId) {
  const ArenaTape& tape = *ArenaTape::instance.Get();
  const double step = double(ArenaTape::kSampleTicks) / double(kTicksPerSecond);
  int checked = 0, eaterSeen = 0;
  while (view.playing()) {
    run.host.Step(step / ReplayView::kSpeed);
    if (!view.playing()) break;
    const int i = int(std::lround(view.clipTime() / step));
    if (i >= tape.size()) continue;
    const ArenaTape::Frame& f = tape.At(i);
    int drawn = 0;
    for (const ReplayView::Ghost& g : view.ghosts()) drawn += g.root->activeSelf();
    EXPECT_EQ(drawn, f.count) << "frame " << i;
    for (int j = 0; j < f.count && j < int(view.ghosts().size()); ++j) {
      const ArenaTape::Fish& fish = f.fish[size_t(j)];
      const ReplayView::Ghost& g = view.ghosts()[size_t(j)];
      const Vec2 want = view.ToScreenWorld(fish.position, f.camera, f.cameraSize);
      const Vec2 got = g.root->transform().position();
      EXPECT_NEAR(got.x, want.x, 1e-4f) << "frame " << i << " fish " << j;
      EXPECT_NEAR(got.y, want.y, 1e-4f) << "frame " << i << " fish " << j;
      EXPECT_EQ(g.look->sprite, tape.BodySprite(fish.body));
      EXPECT_EQ(g.mark->activeSelf(), fish.id == eaterId || fish.player) << "frame " << i << " fish " << j;
      if (fish.id == eaterId) {
        ++eaterSeen;
        if (!view.eaterLevel()) {
          ADD_FAILURE() << "no level label for the eater";
          continue;
        }
        EXPECT_TRUE(view.eaterLevel()->gameObject()->activeInHierarchy());
        EXPECT_EQ(view.eaterLevel()->text, Stats::WholeLevelText(fish.level));
        const Camera* cam = Camera::main();
        EXPECT_GE(view.eaterLevel()->fontSize / cam->UnitsPerPixel(), 12.0f) << "the eater's level is readable";
      }
    }
    ++checked;
  }
  EXPECT_GT(eaterSeen, 0) << "the eater never showed";
  return checked;
}

TEST(DeathReplay, ReplayShowsTheRecordedFramesAndReturnsToThePanel) {
  MenuRun run([](test::GameRun& r) { test::Offline(r); });
  test::StartMatch(run);
  ReplayView* view = run.engine().FindObjectOfType<ReplayView>(true);
  ASSERT_TRUE(view);
  Steer(run, 1, 0.3f);
  run.Run(3.5);
  EnemyStat* eater = StageDeath(run);
  ASSERT_TRUE(eater);
  ASSERT_EQ(Player().lastEnemy.Get(), eater);
  // The first death offers the revive; turned down, the end panel follows.
  ASSERT_TRUE(run.RunUntil([&] { return Shown(run.gm().reviveOfferPanel); }, 3));
  run.gm().reviveOfferPanel->SetActive(false);
  ASSERT_TRUE(run.RunUntil([&] { return Shown(run.gm().levelCompletePanel); }, 3));
  run.host.Step(test::kFrame);

  const ArenaTape& tape = *ArenaTape::instance.Get();
  ASSERT_EQ(tape.size(), ArenaTape::kFrames) << "five seconds of play were kept";
  EXPECT_EQ(tape.At(tape.size() - 1).gameTicks - tape.At(0).gameTicks,
            int64_t(ArenaTape::kFrames - 1) * ArenaTape::kSampleTicks);
  const uint64_t eaterId = eater->gameObject()->GetHandle().Packed();
  EXPECT_TRUE(tape.InLastFrame(eaterId));
  ASSERT_TRUE(Shown(view->replayBtn));
  const int coins = run.store.GetInt(Keys::coins);

  Click(run, view->replayBtn);
  ASSERT_TRUE(view->playing());
  EXPECT_EQ(run.gm().levelCompletePanel->GetComponent<CanvasGroup>()->alpha, 0.0f);
  EXPECT_EQ(run.gm().hudPanel->GetComponent<CanvasGroup>()->alpha, 0.0f) << "the HUD makes way too";
  EXPECT_TRUE(Shown(view->overlay));
  const double began = run.RealNow();
  EXPECT_GT(PlayAndCheck(run, *view, eaterId), ArenaTape::kFrames * 9 / 10);
  EXPECT_NEAR(run.RealNow() - began, view->ClipSeconds() / ReplayView::kSpeed, 0.1) << "half speed";

  // Back to the panel as it was: shown, usable, nothing booked twice.
  EXPECT_FALSE(view->playing());
  EXPECT_TRUE(Shown(run.gm().levelCompletePanel));
  EXPECT_EQ(run.gm().levelCompletePanel->GetComponent<CanvasGroup>()->alpha, 1.0f);
  EXPECT_EQ(run.gm().hudPanel->GetComponent<CanvasGroup>()->alpha, 1.0f);
  EXPECT_FALSE(Shown(view->overlay));
  for (const ReplayView::Ghost& g : view->ghosts()) EXPECT_FALSE(g.root->activeInHierarchy());
  EXPECT_EQ(run.store.GetInt(Keys::coins), coins);
  EXPECT_TRUE(Shown(view->replayBtn)) << "it can be watched again";
}

TEST(DeathReplay, AfterARevivePortraitReplayIsOfTheLastDeath) {
  MenuRun run([](test::GameRun& r) {
    test::Offline(r);
    r.engine().SetScreenSize(720, 1280);
    r.store.SetInt(Keys::isPortrait, 1);
  });
  test::StartMatch(run);
  ReplayView* view = run.engine().FindObjectOfType<ReplayView>(true);
  ASSERT_TRUE(view);
  Steer(run, 1, 0);
  run.Run(3.5);
  EnemyStat* first = StageDeath(run);
  ASSERT_TRUE(first);
  ASSERT_TRUE(run.RunUntil([&] { return Shown(run.gm().reviveOfferPanel); }, 3));
  run.gm().ContinueBtn();
  ASSERT_TRUE(Player().gameObject()->activeSelf());
  const int64_t revivedAt = run.engine().clock().gameTicks;
  Steer(run, -1, 0.5f);
  run.Run(6);
  EnemyStat* second = StageDeath(run, first);
  ASSERT_TRUE(second);
  ASSERT_TRUE(run.RunUntil([&] { return Shown(run.gm().levelCompletePanel); }, 3));
  run.host.Step(test::kFrame);

  const ArenaTape& tape = *ArenaTape::instance.Get();
  ASSERT_GT(tape.size(), 1);
  EXPECT_GE(tape.At(0).gameTicks, revivedAt) << "nothing from before the revive";
  ASSERT_TRUE(Shown(view->replayBtn));
  Click(run, view->replayBtn);
  ASSERT_TRUE(view->playing());
  EXPECT_EQ(view->eaterId(), second->gameObject()->GetHandle().Packed());
  EXPECT_GT(PlayAndCheck(run, *view, view->eaterId()), tape.size() * 9 / 10);
  EXPECT_TRUE(Shown(run.gm().levelCompletePanel));
}

// The scene's tape finds the fish near the view through the physics grid; a second tape that
// reads every fish of the arena records the same frames, fish for fish and in the same order,
// while the player sweeps the arena, the camera zooms and fish are eaten and come back.
TEST(DeathReplay, TheTapeFindsTheFishThatReadingEveryFishFinds) {
  MenuRun run([](test::GameRun& r) { test::Offline(r); });
  ASSERT_NE(ArenaTape::instance->fishLayers, 0u);
  auto* everyFish = run.engine().CreateObject("EveryFishTape")->AddComponent<ArenaTape>();
  ASSERT_NE(ArenaTape::instance.Get(), everyFish);
  test::StartMatch(run);
  const ArenaTape& tape = *ArenaTape::instance.Get();
  int framesCompared = 0, fishCompared = 0;
  for (int i = 0; i < 60 * 30; ++i) {
    Steer(run, std::cos(float(i) * 0.01f), std::sin(float(i) * 0.013f));
    // Zoom out now and then, so the view's surroundings take in more of the arena.
    if (i % 240 == 120) Player().SetLevel(Player().Level() * 3);
    run.host.Step(test::kFrame);
    if (tape.size() == 0 || everyFish->size() == 0) continue;
    const ArenaTape::Frame& a = tape.At(tape.size() - 1);
    const ArenaTape::Frame& b = everyFish->At(everyFish->size() - 1);
    ASSERT_EQ(a.gameTicks, b.gameTicks);
    ASSERT_EQ(a.count, b.count) << "at step " << i;
    for (int f = 0; f < a.count; ++f) {
      const ArenaTape::Fish &x = a.fish[size_t(f)], &y = b.fish[size_t(f)];
      EXPECT_EQ(x.id, y.id);
      EXPECT_EQ(x.position, y.position);
      EXPECT_EQ(x.heading, y.heading);
      EXPECT_EQ(x.scale, y.scale);
      EXPECT_EQ(x.level, y.level);
      EXPECT_EQ(x.player, y.player);
      EXPECT_EQ(tape.BodySprite(x.body), everyFish->BodySprite(y.body));
      ++fishCompared;
    }
    ++framesCompared;
  }
  EXPECT_GT(framesCompared, 1000);
  EXPECT_GT(fishCompared, 3 * framesCompared) << "the view saw too few fish to tell";
}

// The tape only watches: the same seeded match with and without it ends in the same state.
TEST(DeathReplay, TheTapeChangesNothingInPlay) {
  uint64_t hashes[2] = {};
  for (int withTape = 0; withTape < 2; ++withTape) {
    MenuRun run([](test::GameRun& r) { test::Offline(r); });
    if (!withTape) ArenaTape::instance->SetEnabled(false);
    test::StartMatch(run);
    for (int i = 0; i < 40; ++i) {
      Steer(run, std::cos(float(i) * 0.5f), std::sin(float(i) * 0.5f));
      run.Run(0.5);
    }
    EXPECT_EQ(ArenaTape::instance->size(), withTape ? ArenaTape::kFrames : 0);
    hashes[withTape] = ArenaStateHash(run.engine());
  }
  EXPECT_EQ(hashes[0], hashes[1]);
}

}  // namespace
}  // namespace rb
