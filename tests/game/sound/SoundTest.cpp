// The player's eating sounds and the shared boss sounds, heard through a silent mixer that
// records every voice started.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "match/SettingsPanel.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioTestSupport.h"
#include "presentation/Sound.h"

namespace rb {
namespace {

using testsupport::AudioWorld;
using testsupport::Tone;

struct SoundWorld : AudioWorld {
  PlayerSounds* player = nullptr;
  SoundManager* manager = nullptr;

  SoundWorld() {
    SettingsPanel::isSound = true;
    host.engine().random().Seed(5);
    GameObject* fish = host.engine().CreateObject("Player");
    fish->AddComponent<AudioSource>()->playOnAwake = false;
    player = fish->AddComponent<PlayerSounds>();
    player->eatEnemy = Tone("bite1", 0.05);
    player->eatEnemy2 = Tone("bite2", 0.05);
    player->eatDot = Tone("dot", 0.05);
    player->transformSound = Tone("transform", 0.05);
    player->dotSoundInterval = 0.2f;
    GameObject* shared = host.engine().CreateObject("SoundManager");
    manager = shared->AddComponent<SoundManager>();
    auto* oneShots = shared->AddComponent<AudioSource>();
    oneShots->playOnAwake = false;
    manager->oneShotSource = oneShots;
    manager->bossSound = Tone("boss", 0.05);
    manager->bossEatSound = Tone("bosseat", 0.05);
    host.Step();  // start hooks: the player takes its source
  }
  ~SoundWorld() { SettingsPanel::isSound = true; }

  long Heard(const std::string& clip) const {
    const auto& h = mixer.history();
    return std::count(h.begin(), h.end(), clip);
  }
};

TEST(PlayerSounds, DotSoundPlaysOncePerIntervalOfGameTime) {
  SoundWorld w;
  for (int i = 0; i < 10; ++i) {  // ten dots within 0.1 s
    w.player->DotEatSound();
    w.host.Step(0.01);
  }
  EXPECT_EQ(w.Heard("dot"), 1);
  w.host.Run(0.15);  // past the 0.2 s interval
  w.player->DotEatSound();
  EXPECT_EQ(w.Heard("dot"), 2);

  // With the game clock stopped the gate stays shut: game time does not pass.
  w.host.Run(0.3);
  w.player->DotEatSound();
  EXPECT_EQ(w.Heard("dot"), 3);
  Time::SetTimeScale(0);
  w.host.Run(1.0);
  w.player->DotEatSound();
  Time::SetTimeScale(1);
  EXPECT_EQ(w.Heard("dot"), 3);
}

TEST(PlayerSounds, SoundOffPlaysNothingAndTurningItOnReplaysNothing) {
  SoundWorld w;
  SettingsPanel::isSound = false;
  w.player->DotEatSound();
  w.player->EnemyEatSound();
  w.player->TransformSound();
  w.manager->PlayBossSound();
  w.manager->PlayBossEatSound();
  w.manager->PlayDelay(Tone("late", 0.05), 0.1f);
  w.host.Run(0.5);
  SettingsPanel::isSound = true;
  w.host.Run(0.5);
  EXPECT_TRUE(w.mixer.history().empty());
  // The dot gate was not touched while sound was off.
  w.player->DotEatSound();
  EXPECT_EQ(w.Heard("dot"), 1);
}

TEST(PlayerSounds, BothBitesPlayAboutEquallyOften) {
  SoundWorld w;
  for (int i = 0; i < 1000; ++i) {
    w.player->EnemyEatSound();
    w.host.Step(0.1);  // each bite ends before the next: the mixer's voices are few
  }
  const long first = w.Heard("bite1"), second = w.Heard("bite2");
  EXPECT_EQ(first + second, 1000);
  EXPECT_NEAR(double(first) / 1000, 0.5, 0.06);
}

TEST(SoundManager, BossSoundsOneShotsAndDelayedPlays) {
  SoundWorld w;
  w.manager->PlayBossSound();
  w.manager->PlayBossEatSound();
  EXPECT_EQ(w.Heard("boss"), 1);
  EXPECT_EQ(w.Heard("bosseat"), 1);
  w.manager->PlayDelay(Tone("late", 0.05), 0.2f);
  w.host.Run(0.1);
  EXPECT_EQ(w.Heard("late"), 0);
  w.host.Run(0.2);
  EXPECT_EQ(w.Heard("late"), 1);
  // The transform sound starts 0.1 s after the call.
  w.player->TransformSound();
  EXPECT_EQ(w.Heard("transform"), 0);
  w.host.Run(0.15);
  EXPECT_EQ(w.Heard("transform"), 1);
}

TEST(SoundManager, FirstRegistrationStays) {
  SoundWorld w;
  auto* second = w.host.engine().CreateObject("Another")->AddComponent<SoundManager>();
  EXPECT_EQ(SoundManager::instance.Get(), w.manager);
  EXPECT_NE(SoundManager::instance.Get(), second);
}

}  // namespace
}  // namespace rb
