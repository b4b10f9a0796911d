/*
 * Keeps the user's settings in three places at once: the stored preferences, the static flags and
 * the toggles on the panel. StartingSettings loads the preferences into the flags and looks and
 * starts the music; after that each change handler updates flag, look and preference together.
 * Orientation has no flag here: it is stored, sent to the device and passed to OrientationManager
 * for the layout.
 */
#include "match/SettingsPanel.h"

#include "common/Keys.h"
#include "common/Prefs.h"
#include "common/SceneRefs.h"
#include "match/GameManager.h"
#include "match/OrientationManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/device/Device.h"
#include "platform/ui/UiImage.h"
#include "presentation/Cues.h"

namespace rb {
namespace {
void Colour(const Ref<UiImage>& img, bool chosen) {
  if (img) img->color = chosen ? Color::White() : Color::Black();
}
}  // namespace

void SettingsPanel::StartingSettings() {
  KeyValueStore& prefs = Prefs();
  // First run: sound, music and left side are stored as on. The colour-safe palette gets no
  // default here and is on only when a 1 is stored.
  for (const char* key : {Keys::Sound, Keys::Music, Keys::isLeft})
    if (!prefs.HasKey(key)) prefs.SetInt(key, 1);
  isSound = prefs.GetInt(Keys::Sound) == 1;
  isMusic = prefs.GetInt(Keys::Music) == 1;
  isLeft = prefs.GetInt(Keys::isLeft) == 1;
  Show(soundToggleOn, isSound);
  Show(soundToggleOff, !isSound);
  Show(musicToggleOn, isMusic);
  Show(musicToggleOff, !isMusic);
  RefreshSideLooks();
  Cues::colourSafe = prefs.GetInt(Keys::ColourSafe) == 1;
  Show(colourSafeToggleOn, Cues::colourSafe);
  Show(colourSafeToggleOff, !Cues::colourSafe);
  if (isMusic) StartMusic(true);
  RefreshOrientationColours();
}

void SettingsPanel::OnEnable() {
  RefreshOrientationColours();
  KeyValueStore& prefs = Prefs();
  if (prefs.GetInt(Keys::Sound) == 1) Show(soundToggleOn, isSound);
  if (prefs.GetInt(Keys::Music) == 1) Show(musicToggleOn, isMusic);
}

// Changes only the flag, the toggles and the preference; unlike MusicChange, it touches no audio
// source.
void SettingsPanel::SoundChange() {
  isSound = !isSound;
  Show(soundToggleOn, isSound);
  Show(soundToggleOff, !isSound);
  Prefs().SetInt(Keys::Sound, isSound ? 1 : 0);
}

void SettingsPanel::ColourSafeChange() {
  Cues::colourSafe = !Cues::colourSafe;
  Show(colourSafeToggleOn, Cues::colourSafe);
  Show(colourSafeToggleOff, !Cues::colourSafe);
  Prefs().SetInt(Keys::ColourSafe, Cues::colourSafe ? 1 : 0);
}

void SettingsPanel::MusicChange() {
  isMusic = !isMusic;
  Show(musicToggleOn, isMusic);
  Show(musicToggleOff, !isMusic);
  Prefs().SetInt(Keys::Music, isMusic ? 1 : 0);
  StartMusic(isMusic);
}

void SettingsPanel::StartMusic(bool on) {
  AudioSource* music = loopSource.Get();
  if (!music) return;
  if (on) {
    // Music that is already playing is left alone, so a repeated call does not start the track
    // again.
    if (!music->isPlaying()) music->Play();
  } else {
    music->Stop();
  }
}

static void StartOrientationChange() {
  if (GameManager* gm = GameManager::instance.Get())
    if (OrientationManager* om = gm->orientationManager.Get()) om->ChangeOrientation();
}

// The layout follows about half a game second later, from the orientation the device then reports
// and not from the stored key. Without a GameManager or OrientationManager the choice is still
// stored and the device still told.
void SettingsPanel::ToPortrait() {
  Prefs().SetInt(Keys::isPortrait, 1);
  CurrentDevice().SetOrientation(ScreenOrientation::Portrait);
  StartOrientationChange();
  Colour(landscape, false);
  Colour(portrait, true);
}

void SettingsPanel::ToLandscape() {
  Prefs().SetInt(Keys::isPortrait, 0);
  CurrentDevice().SetOrientation(ScreenOrientation::LandscapeLeft);
  StartOrientationChange();
  Colour(landscape, true);
  Colour(portrait, false);
}

void SettingsPanel::LayoutChange(bool _isLeft) {
  isLeft = _isLeft;
  Prefs().SetInt(Keys::isLeft, isLeft ? 1 : 0);
  RefreshSideLooks();
}

// Four objects show one flag: with isLeft true, the left side's on look and the right side's off
// look are visible.
void SettingsPanel::RefreshSideLooks() {
  Show(leftToggleOn, isLeft);
  Show(rightToggleOn, !isLeft);
  Show(rightToggleOff, isLeft);
  Show(leftToggleOff, !isLeft);
}

// Reads the stored choice, not the device; a value other than 1 marks landscape.
void SettingsPanel::RefreshOrientationColours() {
  bool portraitChosen = Prefs().GetInt(Keys::isPortrait) == 1;
  Colour(landscape, !portraitChosen);
  Colour(portrait, portraitChosen);
}

}  // namespace rb
