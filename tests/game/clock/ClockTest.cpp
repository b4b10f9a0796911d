// The match clock and the endless difficulty raiser, on a bare engine with a memory store.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/Keys.h"
#include "match/GameManager.h"
#include "match/TimerIO.h"
#include "platform/core/HeadlessHost.h"
#include "platform/store/MemoryStore.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/GameRun.h"

namespace rb {
namespace {

// The fixture gives a test a fresh engine on its own store, stepped in frames of 1/60 s, so
// expected values follow from the seconds run. Its constructor resets the game's statics and
// writes the bonus and the mode; Show comes after it, so the timer is created with those keys in
// place. The timer counts down from 90 s plus the bonus, or up from zero in endless mode, and its
// text appears in the label. The difficulty raiser is added by the tests that need it and works
// without a timer.
struct Clock {
  MemoryStore store;
  HeadlessHost host;
  Text* label = nullptr;
  TimerIO* timer = nullptr;

  explicit Clock(int ioTime = 0, bool endless = false) {
    test::ResetGameStatics();
    host.engine().SetStore(&store);
    store.SetInt(Keys::IOTime, ioTime);
    store.SetInt(Keys::EndlessLevel, endless ? 1 : 0);
  }
  void Show() {
    RectTransform* rt = RectTransform::CreateObject("Clock");
    label = rt->gameObject()->AddComponent<Text>();
    label->text = "--:--";
    timer = rt->gameObject()->AddComponent<TimerIO>();
  }
};

TEST(MatchClock, ReturnTimeFormatsMinutesAndSeconds) {
  struct Case {
    float seconds;
    const char* text;
  };
  // Part seconds are cut off, not rounded (59.999 gives 00:59), and minutes run past 99 instead of
  // wrapping into hours. Negative, NaN and infinite values give 00:00.
  const Case cases[] = {
      {0, "00:00"},       {0.99f, "00:00"},    {59.9f, "00:59"},     {59.999f, "00:59"},
      {60, "01:00"},      {89.99f, "01:29"},   {90, "01:30"},        {5999, "99:59"},
      {5999.9f, "99:59"}, {6000, "100:00"},    {6059.5f, "100:59"},  {-0.01f, "00:00"},
      {-75, "00:00"},     {std::numeric_limits<float>::quiet_NaN(), "00:00"},
      {std::numeric_limits<float>::infinity(), "00:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(TimerIO::ReturnTime(c.seconds), c.text) << c.seconds;
}

TEST(MatchClock, TimedMatchCountsDownFromNinetyPlusStoredBonusAndStopsOnce) {
  struct Case {
    int ioTime;
    const char* firstFrame;
    double length;
  };
  for (Case c : {Case{0, "01:29", 90}, Case{30, "01:59", 120}}) {
    SCOPED_TRACE(c.ioTime);
    Clock k(c.ioTime);
    k.Show();
    k.host.Step();
    EXPECT_EQ(k.label->text, c.firstFrame);
    // One frame has already taken 1/60 s, so about 0.48 s is left after this. The next second
    // crosses zero, where the value is held at 0 and the time spent is the full length.
    k.host.Run(c.length - 0.5);
    EXPECT_TRUE(k.timer->enabled());
    EXPECT_GT(k.timer->timerValue, 0);
    EXPECT_NEAR(k.timer->GetTimeSpent(), c.length - 0.5, 0.05);
    k.host.Run(1);
    EXPECT_FALSE(k.timer->enabled());
    EXPECT_EQ(k.timer->timerValue, 0);
    EXPECT_EQ(k.label->text, "00:00");
    EXPECT_FLOAT_EQ(k.timer->GetTimeSpent(), float(c.length));
  }
}

TEST(MatchClock, NeverShowsANegativeTimeOnTheWayToZero) {
  Clock k;
  k.Show();
  // This is 95 s of frames, 5 s past the end of a 90 s match, so the frames around and after zero
  // are checked too.
  for (int i = 0; i < 95 * 60; ++i) {
    k.host.Step();
    ASSERT_EQ(k.label->text.find('-'), std::string::npos) << k.label->text << " at frame " << i;
  }
}

TEST(MatchClock, EndlessCountsUp) {
  Clock k(30, true);
  k.Show();
  k.host.Step();
  // The stored bonus of 30 s plays no part in endless mode: the count starts from zero.
  EXPECT_EQ(k.label->text, "00:00");
  k.host.Run(125);
  EXPECT_EQ(k.label->text, "02:05");
  EXPECT_TRUE(k.timer->enabled());
  EXPECT_NEAR(k.timer->GetTimeSpent(), 125 + 1.0 / 60, 0.05);  // a float summed 7500 times
}

TEST(MatchClock, AnEatenBossAddsTwentySecondsOnce) {
  for (bool endless : {false, true}) {
    SCOPED_TRACE(endless);
    Clock k(0, endless);
    k.Show();
    k.host.Run(85);
    float before = k.timer->timerValue;
    k.store.SetInt(Keys::Killedboss, 1);
    k.host.Step();
    const float dt = 1.0f / 60;
    EXPECT_NEAR(k.timer->timerValue, before + 20 + (endless ? dt : -dt), 1e-3);
    // Clearing the key makes the bonus count once: in a timed match about 5 s becomes 25 less one
    // frame, and the next frame only takes its own 1/60 s.
    EXPECT_EQ(k.store.GetInt(Keys::Killedboss), 0);
    k.host.Step();
    EXPECT_NEAR(k.timer->timerValue, before + 20 + (endless ? 2 * dt : -2 * dt), 1e-3);
  }
  // With 5 s left the match runs 25 more.
  Clock k;
  k.Show();
  k.host.Run(85);
  k.store.SetInt(Keys::Killedboss, 1);
  k.host.Run(24.5);
  EXPECT_TRUE(k.timer->enabled());
  k.host.Run(1);
  EXPECT_FALSE(k.timer->enabled());
}

TEST(MatchClock, ClockAndRaiserHoldStillAtTimeScaleZero) {
  Clock k;
  k.Show();
  auto* raiser = k.host.engine().CreateObject("Raiser")->AddComponent<DifficultyIncreaseWithTime>();
  k.host.Run(10);
  float clock = k.timer->timerValue, left = raiser->timerValue;
  Time::SetTimeScale(0);
  // The raiser has about 35 of its 45 s left, so 60 s at normal speed would have raised the level.
  k.host.Run(60);
  EXPECT_EQ(k.timer->timerValue, clock);
  EXPECT_EQ(raiser->timerValue, left);
  EXPECT_EQ(GameManager::difficulltyLevel, DifficulltyLevel::Medium);
  Time::SetTimeScale(1);
}

TEST(Difficulty, RaisesOneStepPerIntervalUpToVeryHard) {
  struct Case {
    DifficulltyLevel start;
    std::vector<DifficulltyLevel> after;  // after each 45 s interval
  };
  using D = DifficulltyLevel;
  const Case cases[] = {
      {D::Medium, {D::Hard, D::VeryHard, D::VeryHard}},
      {D::Easy, {D::Medium, D::Hard, D::VeryHard}},
      {D::VeryHard, {D::VeryHard}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.start));
    Clock k;
    GameManager::difficulltyLevel = c.start;
    auto* raiser = k.host.engine().CreateObject("Raiser")->AddComponent<DifficultyIncreaseWithTime>();
    k.host.Run(44.9);
    EXPECT_EQ(GameManager::difficulltyLevel, c.start);
    for (size_t i = 0; i < c.after.size(); ++i) {
      // The first 0.2 s brings the total to 45.1 s, and later checks fall at 90.1 and 135.1 s,
      // just past each interval so that frame rounding does not decide the result.
      k.host.Run(i == 0 ? 0.2 : 45);
      EXPECT_EQ(GameManager::difficulltyLevel, c.after[i]) << "after interval " << i + 1;
    }
    if (GameManager::difficulltyLevel == D::VeryHard) {
      EXPECT_FALSE(raiser->enabled());
    }
  }
}

}  // namespace
}  // namespace rb
