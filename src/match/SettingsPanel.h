#pragma once
// The four user settings: sound, music, portrait or landscape, and the joystick's side.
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
  /// The looping music (the sound manager's loop source).
  Ref<AudioSource> loopSource;

  void StartingSettings();
  void SoundChange();
  void MusicChange();
  void ToPortrait();
  void ToLandscape();
  void LayoutChange(bool _isLeft);

  void OnEnable() override;

 private:
  void RefreshSideLooks();
  void RefreshOrientationColours();
  void StartMusic(bool on);
};

}  // namespace rb
