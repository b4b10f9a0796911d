#pragma once
// The user settings: sound, music, portrait or landscape, the joystick's side, and the
// colour-safe cue palette.
#include "platform/core/Engine.h"

namespace rb {

class UiImage;
class AudioSource;

class SettingsPanel : public Behaviour {
 public:
  static inline bool isSound = true;
  static inline bool isMusic = true;
  static inline bool isLeft = true;

  Ref<GameObject> soundToggleOn, soundToggleOff, musicToggleOn, musicToggleOff;
  Ref<UiImage> landscape, portrait;
  Ref<GameObject> leftToggleOn, leftToggleOff, rightToggleOn, rightToggleOff;
  Ref<GameObject> colourSafeToggleOn, colourSafeToggleOff;
  /// The looping music (the sound manager's loop source).
  Ref<AudioSource> loopSource;

  void StartingSettings();
  void SoundChange();
  void MusicChange();
  void ToPortrait();
  void ToLandscape();
  void LayoutChange(bool _isLeft);
  /// Flips the colour-safe palette of tags and arrows (Cues::colourSafe) and stores it.
  void ColourSafeChange();

  void OnEnable() override;

 private:
  void RefreshSideLooks();
  void RefreshOrientationColours();
  void StartMusic(bool on);
};

}  // namespace rb
