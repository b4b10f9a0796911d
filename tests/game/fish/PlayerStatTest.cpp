// The player's kill tally: the count on the match screen and the multi-kill streak with its
// notices, which ends 3 s of game time after the latest kill.
#include <gtest/gtest.h>

#include "game/fish/FishWorld.h"
#include "platform/ui/Text.h"

namespace rb {
namespace {
using fishtest::FishWorld;

// Which notice shows (-1: none).
int ShownNotice(GameObject* notices) {
  int shown = -1, count = 0;
  for (int i = 0; i < notices->transform().childCount(); ++i)
    if (notices->transform().GetChild(i)->gameObject()->activeSelf()) shown = i, ++count;
  return count > 1 ? -2 : shown;
}

// Kills made through real contacts, `gapFrames` frames of 0.02 s apart.
struct KillRun {
  FishWorld w;
  PlayerStat* p = nullptr;
  explicit KillRun() {
    p = w.Player(5000, {0, 0});
    p->immune = false;
    p->enemyAteText = RectTransform::CreateObject("Kills")->gameObject()->AddComponent<Text>();
  }
  void Kill() {
    Stats* bot = w.Bot(100, {30, 30});
    bot->immune = false;
    w.Touch(*p, *bot);
  }
};

TEST(KillTally, StreakNeedsTheNextKillWithinThreeSecondsOfGameTime) {
  struct Case {
    int gapFrames;
    int notice;  // after the second kill
  };
  // 2.9 s still counts as a streak; 3 s ends it first.
  for (const Case& c : {Case{145, 0}, Case{149, 0}, Case{150, -1}, Case{200, -1}}) {
    SCOPED_TRACE(testing::Message() << "second kill " << c.gapFrames * 0.02 << " s after the first");
    KillRun run;
    run.Kill();
    EXPECT_EQ(run.p->enemyAteCounter, 1);
    EXPECT_EQ(ShownNotice(run.w.notices), -1);
    // The next bot is built (one frame) and touched (one frame) inside the gap.
    run.w.Step(c.gapFrames - 2);
    run.Kill();
    EXPECT_EQ(run.p->enemyAteNum, 2);
    EXPECT_EQ(run.p->enemyAteText->text, "2");
    EXPECT_EQ(ShownNotice(run.w.notices), c.notice);
    EXPECT_EQ(run.p->enemyAteCounter, c.notice == 0 ? 2 : 1);
  }
}

TEST(KillTally, EachStreakLengthShowsItsNoticeUntilTheStreakEnds) {
  FishWorld w;
  PlayerStat* p = w.Player(5000, {0, 0});
  // Three notices: for 2, 3 and 4 kills.
  const int expected[] = {-1, 0, 1, 2, -1, -1};
  for (int kill = 0; kill < 6; ++kill) {
    p->EnemyAteCounter();
    EXPECT_EQ(ShownNotice(w.notices), expected[kill]) << "kill " << kill + 1;
    w.Seconds(1);
  }
  EXPECT_EQ(p->enemyAteCounter, 6) << "the streak runs on past the last notice";
  p->EnemyAteCounter();
  w.Seconds(2.9);
  EXPECT_EQ(p->enemyAteCounter, 7);
  w.Seconds(0.2);
  EXPECT_EQ(p->enemyAteCounter, 0);

  // The streak's end waits on game time: a stopped clock holds it.
  p->EnemyAteCounter();
  p->EnemyAteCounter();
  Time::SetTimeScale(0);
  w.Seconds(5);
  EXPECT_EQ(ShownNotice(w.notices), 0);
  Time::SetTimeScale(1);
  w.Seconds(3.1);
  EXPECT_EQ(ShownNotice(w.notices), -1);
  EXPECT_EQ(p->enemyAteCounter, 0);
}

TEST(KillTally, HidingThePlayerFreezesTheStreak) {
  FishWorld w;
  PlayerStat* p = w.Player(5000, {0, 0});
  p->EnemyAteCounter();
  p->EnemyAteCounter();
  p->gameObject()->SetActive(false);  // eaten
  w.Seconds(5);
  EXPECT_EQ(p->enemyAteCounter, 2);
  EXPECT_EQ(ShownNotice(w.notices), 0);
  p->gameObject()->SetActive(true);  // revived: the next kill goes on with the streak
  p->EnemyAteCounter();
  EXPECT_EQ(ShownNotice(w.notices), 1);
}

}  // namespace
}  // namespace rb
