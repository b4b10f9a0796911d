/*
 * Plays effects through audio sources after checking the sound setting at the moment of each
 * request. Overlapping effects go through PlayOneShot, while delayed ones replace the source's
 * clip first, because PlayDelayed takes no clip of its own.
 */
#include "presentation/Sound.h"

#include "match/SettingsPanel.h"
#include "platform/audio/AudioSource.h"

namespace rb {

// The first manager created keeps the role; a later one does not replace it while it lives.
void SoundManager::OnCreate() {
  if (!instance) instance = this;
}

void SoundManager::PlayBossSound() {
  if (!SettingsPanel::isSound) return;
  if (AudioSource* s = oneShotSource.Get()) s->PlayOneShot(bossSound);
}

void SoundManager::PlayBossEatSound() {
  if (!SettingsPanel::isSound) return;
  if (AudioSource* s = oneShotSource.Get()) s->PlayOneShot(bossEatSound);
}

void SoundManager::PlayDelay(const AudioClip& clip, float delay) {
  if (!SettingsPanel::isSound) return;
  if (AudioSource* s = oneShotSource.Get()) {
    s->clip = clip;
    s->PlayDelayed(delay);
  }
}

void PlayerSounds::OnStart() { audioSource = gameObject()->GetComponent<AudioSource>(); }

// Reopens the gate that DotEatSound closes. A dot sound at 10.0 s with an interval of 0.2 blocks
// others until the first update after 10.2 s.
void PlayerSounds::OnUpdate() {
  if (!canPlayDotSound && Time::time() > dotSoundTimer + dotSoundInterval) canPlayDotSound = true;
}

void PlayerSounds::DotEatSound() {
  if (!SettingsPanel::isSound || !canPlayDotSound) return;
  if (AudioSource* s = audioSource.Get()) s->PlayOneShot(eatDot);
  canPlayDotSound = false;
  dotSoundTimer = Time::time();
}

void PlayerSounds::EnemyEatSound() {
  if (!SettingsPanel::isSound) return;
  const int which = Engine::Get().random().RangeInt(0, 1);
  if (AudioSource* s = audioSource.Get()) s->PlayOneShot(which == 0 ? eatEnemy : eatEnemy2);
}

void PlayerSounds::TransformSound() {
  if (!SettingsPanel::isSound) return;
  if (AudioSource* s = audioSource.Get()) {
    s->clip = transformSound;
    s->PlayDelayed(0.1f);
  }
}

}  // namespace rb
