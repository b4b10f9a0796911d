#pragma once
// The game's sound effects: the player's eating sounds and the shared boss sounds and music
// source. Every effect plays only while sound is on in the settings; music is started and
// stopped by the settings panel through `loopSource`.
#include "platform/audio/AudioClip.h"
#include "platform/core/Engine.h"

namespace rb {

class AudioSource;

class SoundManager : public Behaviour {
 public:
  static inline Ref<SoundManager> instance;

  AudioClip bossSound;
  AudioClip bossEatSound;
  Ref<AudioSource> loopSource;
  Ref<AudioSource> oneShotSource;

  void OnCreate() override;

  void PlayBossSound();
  void PlayBossEatSound();
  /// Makes `clip` the one-shot source's clip and starts it after `delay` seconds.
  void PlayDelay(const AudioClip& clip, float delay);
};

class PlayerSounds : public Behaviour {
 public:
  AudioClip eatEnemy;
  AudioClip eatEnemy2;
  AudioClip eatDot;
  AudioClip transformSound;
  /// Least game time between two dot sounds.
  float dotSoundInterval = 0.2f;

  void OnStart() override;
  void OnUpdate() override;

  /// The player ate a food dot or a gem: one sound per interval, not one per dot.
  void DotEatSound();
  /// The player met another fish (before the outcome is known): one of the two bites.
  void EnemyEatSound();
  void TransformSound();

 private:
  Ref<AudioSource> audioSource;
  double dotSoundTimer = 0;
  bool canPlayDotSound = true;
};

}  // namespace rb
