// The clock in a whole match: a timed match that runs out ends once at 90 s; an endless match
// counts up and raises the difficulty on schedule.
#include <gtest/gtest.h>

#include "common/Keys.h"
#include "match/GameManager.h"
#include "match/TimerIO.h"
#include "platform/ui/Text.h"
#include "support/GameRun.h"

namespace rb {
namespace {

constexpr double kFrame = 1.0 / 60;

double Now(test::GameRun& run) { return TicksToSeconds(run.engine().clock().gameTicks); }

// Plays until the match clock takes its first step; the player never steers, so it stays
// protected and the match can only end by the clock.
TimerIO* StartMatch(test::GameRun& run, bool endless) {
  if (!run.RunUntil([&] { return run.SceneName() == "GamePlay"; }, 10)) return nullptr;
  run.Run(0.5);
  run.store.SetInt(Keys::EndlessLevel, endless ? 1 : 0);
  GameManager::instance->Play();
  TimerIO* timer = nullptr;
  run.RunUntil(
      [&] {
        timer = GameManager::instance->IOTimer.Get();
        return timer && timer->isActiveAndEnabled() && timer->timerTxt;
      },
      10);
  return timer;
}

TEST(ClockMatch, ATimedMatchEndsOnceAtNinetySeconds) {
  test::GameRun run;
  TimerIO* timer = StartMatch(run, false);
  ASSERT_TRUE(timer);
  const double start = Now(run) - kFrame;  // the clock took its first step in the last frame
  EXPECT_EQ(timer->timerTxt->text, "01:29");
  ASSERT_TRUE(run.RunUntil([&] { return !timer->enabled(); }, 95));
  EXPECT_NEAR(Now(run) - start, 90, 2 * kFrame);
  EXPECT_EQ(timer->timerTxt->text, "00:00");
  run.Run(3);
  EXPECT_TRUE(GameManager::instance->levelCompletePanel->activeSelf());
  EXPECT_EQ(GameManager::gameLevel, 1);
  run.Run(10);
  EXPECT_EQ(GameManager::gameLevel, 1) << "the match ended once";
}

TEST(ClockMatch, AnEndlessMatchCountsUpAndGetsHarderEveryFortyFiveSeconds) {
  test::GameRun run;
  TimerIO* timer = StartMatch(run, true);
  ASSERT_TRUE(timer);
  ASSERT_TRUE(timer->isEndless);
  auto* raiser = run.engine().FindObjectOfType<DifficultyIncreaseWithTime>();
  ASSERT_TRUE(raiser);
  EXPECT_EQ(timer->timerTxt->text, "00:00");
  run.Run(44.5);
  EXPECT_EQ(GameManager::difficulltyLevel, DifficulltyLevel::Medium);
  run.Run(1);
  EXPECT_EQ(GameManager::difficulltyLevel, DifficulltyLevel::Hard);
  run.Run(44);
  EXPECT_EQ(GameManager::difficulltyLevel, DifficulltyLevel::Hard);
  run.Run(1);
  EXPECT_EQ(GameManager::difficulltyLevel, DifficulltyLevel::VeryHard);
  EXPECT_FALSE(raiser->enabled());
  EXPECT_EQ(timer->timerTxt->text, "01:30");
  EXPECT_TRUE(timer->enabled());
  EXPECT_FALSE(GameManager::instance->levelCompletePanel->activeSelf());
}

TEST(ClockMatch, ATimedMatchHasNoRaiser) {
  test::GameRun run;
  ASSERT_TRUE(StartMatch(run, false));
  run.Run(50);
  EXPECT_FALSE(run.engine().FindObjectOfType<DifficultyIncreaseWithTime>(true));
  EXPECT_EQ(GameManager::difficulltyLevel, DifficulltyLevel::Medium);
}

}  // namespace
}  // namespace rb
