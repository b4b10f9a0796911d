// The settings panel in the whole play scene: first-start defaults, the sound and music
// toggles and their persistence, the joystick side, and the orientation buttons.
#include <gtest/gtest.h>

#include <string>

#include "common/Keys.h"
#include "e2e/MatchRun.h"
#include "match/OrientationManager.h"
#include "match/SettingsPanel.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/RectTransform.h"
#include "presentation/CameraFollow.h"
#include "presentation/Cues.h"

namespace rb {
namespace {

using test::MenuRun;
using test::Shown;

SettingsPanel& Panel(MenuRun& run) { return *run.gm().settings.Get(); }
AudioSource* Music(MenuRun& run) { return Panel(run).loopSource.Get(); }
bool White(const Ref<UiImage>& img) { return img && img->color == Color::White(); }
bool Black(const Ref<UiImage>& img) { return img && img->color == Color::Black(); }

int Stored(MenuRun& run, const char* key) { return run.store.HasKey(key) ? run.store.GetInt(key) : -1; }

void Reload(MenuRun& run) {
  Ref<GameManager> old = GameManager::instance;
  run.gm().Home();
  ASSERT_TRUE(run.RunUntil([&] { return !old && GameManager::instance; }, 5));
  run.host.Step(test::kFrame);
}

// A fresh install: sound, music and left joystick stored on, the music playing, the "on" looks
// shown and the landscape button marked.
TEST(SettingsStart, FreshInstallDefaults) {
  MenuRun run;
  for (const char* key : {Keys::Sound, Keys::Music, Keys::isLeft}) EXPECT_EQ(Stored(run, key), 1) << key;
  EXPECT_TRUE(SettingsPanel::isSound && SettingsPanel::isMusic && SettingsPanel::isLeft);
  SettingsPanel& s = Panel(run);
  ASSERT_TRUE(Music(run));
  EXPECT_TRUE(Music(run)->isPlaying());
  EXPECT_TRUE(Shown(s.soundToggleOn) && !Shown(s.soundToggleOff));
  EXPECT_TRUE(Shown(s.musicToggleOn) && !Shown(s.musicToggleOff));
  EXPECT_TRUE(Shown(s.leftToggleOn) && !Shown(s.leftToggleOff));
  EXPECT_TRUE(!Shown(s.rightToggleOn) && Shown(s.rightToggleOff));
  EXPECT_TRUE(White(s.landscape));
  EXPECT_TRUE(Black(s.portrait));
}

// Stored settings are read back at start; a zero is kept, not replaced by the default.
TEST(SettingsStart, StoredOffValuesAreKept) {
  MenuRun run([](test::GameRun& r) {
    r.store.SetInt(Keys::Sound, 0);
    r.store.SetInt(Keys::Music, 0);
    r.store.SetInt(Keys::isLeft, 0);
    r.store.SetInt(Keys::isPortrait, 1);
  });
  EXPECT_FALSE(SettingsPanel::isSound || SettingsPanel::isMusic || SettingsPanel::isLeft);
  SettingsPanel& s = Panel(run);
  EXPECT_FALSE(Music(run)->isPlaying());
  EXPECT_TRUE(!Shown(s.soundToggleOn) && Shown(s.soundToggleOff));
  EXPECT_TRUE(!Shown(s.musicToggleOn) && Shown(s.musicToggleOff));
  EXPECT_TRUE(!Shown(s.leftToggleOn) && Shown(s.leftToggleOff));
  EXPECT_TRUE(Shown(s.rightToggleOn) && !Shown(s.rightToggleOff));
  EXPECT_TRUE(Black(s.landscape));
  EXPECT_TRUE(White(s.portrait));
  for (const char* key : {Keys::Sound, Keys::Music, Keys::isLeft}) EXPECT_EQ(Stored(run, key), 0) << key;
}

// Music off stops the music at once and stays off in the next play scene; on again starts it.
// Sound off leaves the music playing.
TEST(SettingsToggles, MusicAndSoundAreIndependentAndPersist) {
  MenuRun run;
  SettingsPanel& s = Panel(run);
  s.SoundChange();
  EXPECT_FALSE(SettingsPanel::isSound);
  EXPECT_EQ(run.store.GetInt(Keys::Sound), 0);
  EXPECT_TRUE(!Shown(s.soundToggleOn) && Shown(s.soundToggleOff));
  EXPECT_TRUE(Music(run)->isPlaying());

  s.MusicChange();
  EXPECT_FALSE(SettingsPanel::isMusic);
  EXPECT_EQ(run.store.GetInt(Keys::Music), 0);
  EXPECT_FALSE(Music(run)->isPlaying());
  EXPECT_TRUE(!Shown(s.musicToggleOn) && Shown(s.musicToggleOff));

  Reload(run);
  EXPECT_FALSE(SettingsPanel::isMusic || SettingsPanel::isSound);
  EXPECT_FALSE(Music(run)->isPlaying());
  run.Run(1);
  EXPECT_FALSE(Music(run)->isPlaying());

  Panel(run).MusicChange();
  EXPECT_TRUE(Music(run)->isPlaying());
  EXPECT_EQ(run.store.GetInt(Keys::Music), 1);
  Panel(run).SoundChange();
  EXPECT_TRUE(SettingsPanel::isSound);
  EXPECT_EQ(run.store.GetInt(Keys::Sound), 1);
}

// Each side choice shows the matching looks and is stored; choosing the same side twice is
// harmless.
TEST(SettingsToggles, JoystickSideLooksAndStore) {
  MenuRun run;
  SettingsPanel& s = Panel(run);
  for (bool left : {false, false, true, false}) {
    s.LayoutChange(left);
    EXPECT_EQ(SettingsPanel::isLeft, left);
    EXPECT_EQ(run.store.GetInt(Keys::isLeft), left ? 1 : 0);
    EXPECT_EQ(Shown(s.leftToggleOn), left);
    EXPECT_EQ(Shown(s.rightToggleOff), left);
    EXPECT_EQ(Shown(s.rightToggleOn), !left);
    EXPECT_EQ(Shown(s.leftToggleOff), !left);
  }
}

// The colour-safe palette: off on a fresh install (nothing stored), switched by a press on its
// toggle in the open panel, stored, and still on after the scene reloads.
TEST(SettingsToggles, ColourSafeIsOffAtFirstAndAPressTurnsItOnForGood) {
  MenuRun run;
  SettingsPanel& s = Panel(run);
  EXPECT_FALSE(Cues::colourSafe);
  EXPECT_FALSE(run.store.HasKey(Keys::ColourSafe));
  EXPECT_TRUE(!Shown(s.colourSafeToggleOn) && Shown(s.colourSafeToggleOff));
  run.Run(1);  // the menu settles: its blocker goes
  s.gameObject()->SetActive(true);
  run.host.Step(test::kFrame);  // laid out
  const Vec2 at = s.colourSafeToggleOff->GetComponent<RectTransform>()->ScreenCenter();
  run.engine().input().SetPointer(0, at, true);
  run.host.Step(test::kFrame);
  run.engine().input().SetPointer(0, at, false);
  run.host.Step(test::kFrame);
  EXPECT_TRUE(Cues::colourSafe);
  EXPECT_EQ(run.store.GetInt(Keys::ColourSafe), 1);
  EXPECT_TRUE(Shown(s.colourSafeToggleOn) && !Shown(s.colourSafeToggleOff));
  Reload(run);
  EXPECT_TRUE(Cues::colourSafe);
  EXPECT_TRUE(Shown(Panel(run).colourSafeToggleOn));
  Panel(run).ColourSafeChange();
  EXPECT_FALSE(Cues::colourSafe);
  EXPECT_EQ(run.store.GetInt(Keys::ColourSafe), 0);
}

// Opening the panel colours the orientation buttons by the stored choice.
TEST(SettingsToggles, ShowingThePanelRefreshesTheOrientationMarks) {
  MenuRun run;
  SettingsPanel& s = Panel(run);
  run.store.SetInt(Keys::isPortrait, 1);
  s.gameObject()->SetActive(true);
  EXPECT_TRUE(Black(s.landscape) && White(s.portrait));
  s.gameObject()->SetActive(false);
  run.store.SetInt(Keys::isPortrait, 0);
  s.gameObject()->SetActive(true);
  EXPECT_TRUE(White(s.landscape) && Black(s.portrait));
}

// Portrait from the menu: the screen turns at once and the choice is stored; UI input is off
// for half a game second, then the portrait menu replaces the landscape one and the camera takes
// the portrait menu size. Landscape again undoes it.
TEST(SettingsOrientation, PortraitAndBackFromTheMenu) {
  MenuRun run;
  run.Run(1);  // the start-up layout run is over
  SettingsPanel& s = Panel(run);
  OrientationManager* om = run.gm().orientationManager.Get();
  CameraFollow* cam = run.gm().camFollow.Get();
  ASSERT_TRUE(om && cam);
  ASSERT_TRUE(EventSystem::current());

  s.ToPortrait();
  EXPECT_EQ(run.device.GetOrientation(), ScreenOrientation::Portrait);
  EXPECT_EQ(run.store.GetInt(Keys::isPortrait), 1);
  EXPECT_TRUE(Black(s.landscape) && White(s.portrait));
  EXPECT_FALSE(EventSystem::current());
  const double from = run.Now();
  while (run.Now() < from + 0.5 - test::kFrame) {
    EXPECT_FALSE(EventSystem::current()) << run.Now() - from;
    EXPECT_TRUE(Shown(om->landScapeMenu));
    run.host.Step(test::kFrame);
  }
  run.Run(2 * test::kFrame);
  EXPECT_TRUE(EventSystem::current());
  EXPECT_TRUE(Shown(om->portraitMenu));
  EXPECT_FALSE(Shown(om->landScapeMenu));
  EXPECT_EQ(run.gm().mainMenuPanel.Get(), om->portraitMenu.Get());
  EXPECT_FLOAT_EQ(cam->baseSize, cam->menuPortraitSize);

  s.ToLandscape();
  EXPECT_EQ(run.device.GetOrientation(), ScreenOrientation::LandscapeLeft);
  EXPECT_EQ(run.store.GetInt(Keys::isPortrait), 0);
  EXPECT_TRUE(White(s.landscape) && Black(s.portrait));
  run.Run(0.6);
  EXPECT_TRUE(Shown(om->landScapeMenu));
  EXPECT_FALSE(Shown(om->portraitMenu));
  EXPECT_EQ(run.gm().mainMenuPanel.Get(), om->landScapeMenu.Get());
  EXPECT_FLOAT_EQ(cam->baseSize, cam->menuLandScapeSize);
}

}  // namespace
}  // namespace rb
