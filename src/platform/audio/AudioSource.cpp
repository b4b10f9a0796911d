/*
 * Turns play requests into voices of the current backend and keeps only their ids, so the backend
 * decides when a sound has ended. The own voice passes through StartOwnVoice and StopOwnVoice,
 * while one-shots collect in a list beside their scale. OnUpdate does the timed part: it starts a
 * delayed play that is due, passes on volume and mute changes, then forgets finished voices.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"

namespace rb {
namespace {

int64_t RealNow() {
  Engine* e = Engine::Current();
  return e ? e->clock().realTicks : 0;
}

// A delay longer than this is a bug in the caller; it must not overflow the tick clock.
constexpr float kMaxDelaySeconds = 1.0e6f;

}  // namespace

AudioSource::~AudioSource() {
  // Normally OnDestroy already stopped everything; this covers a source dropped without it.
  if (voice_ || !oneShots_.empty()) StopEverything();
}

bool AudioSource::CanPlay(const char* what) const {
  GameObject* o = gameObject();
  if (IsDead() || !o || !enabled() || !o->activeInHierarchy()) {
    Log::Error("AudioSource on \"{}\" is disabled or hidden, so {} plays nothing; enable and show it first",
               o ? o->name : std::string("?"), what);
    return false;
  }
  return true;
}

float AudioSource::Heard(float scale) const {
  if (mute) return 0.0f;
  // The product may exceed 1: volume 0.5 at scale 3 gives 1.5, which is clamped to 1.
  float v = volume * scale;
  return v > 0.0f ? math::Clamp01(v) : 0.0f;  // NaN is silence
}

void AudioSource::StartOwnVoice(const AudioClip& what, bool looping) {
  // Also clears a pending delayed play, so a direct Play during the wait cancels it.
  StopOwnVoice();
  VoiceRequest r;
  r.buffer = what.buffer();
  r.volume = Heard(1.0f);
  r.loop = looping;
  r.fadeInSeconds = fadeInSeconds > 0.0f ? fadeInSeconds : 0.0f;
  // Stays 0 when the backend refuses the request, and the source then reports that it is not
  // playing.
  voice_ = CurrentAudioBackend().Play(r);
  appliedVolume_ = volume;
  appliedMute_ = mute;
}

void AudioSource::StopOwnVoice() {
  delayedDue_ = -1;
  delayedClip_ = {};
  if (voice_) CurrentAudioBackend().Stop(voice_);
  voice_ = 0;
}

void AudioSource::StopEverything() {
  StopOwnVoice();
  AudioBackend& backend = CurrentAudioBackend();
  for (const OneShot& s : oneShots_) backend.Stop(s.voice);
  oneShots_.clear();
}

void AudioSource::PruneOneShots() {
  AudioBackend& backend = CurrentAudioBackend();
  std::erase_if(oneShots_, [&](const OneShot& s) { return !backend.IsPlaying(s.voice); });
}

void AudioSource::Play() {
  if (!CanPlay("Play")) return;
  if (!clip) {
    // A missing clip still ends the current voice and any pending play before the error is logged.
    StopOwnVoice();
    Log::Error("AudioSource on \"{}\" has no clip to play; set its clip first", gameObject()->name);
    return;
  }
  StartOwnVoice(clip, loop);
}

void AudioSource::PlayOneShot(const AudioClip& oneShot, float volumeScale) {
  if (!CanPlay("PlayOneShot")) return;
  if (!oneShot) {
    Log::Error("AudioSource on \"{}\" was asked to play no clip once", gameObject()->name);
    return;
  }
  PruneOneShots();
  float scale = volumeScale > 0.0f ? volumeScale : 0.0f;
  VoiceRequest r;
  r.buffer = oneShot.buffer();
  r.volume = Heard(scale);
  // The scale is kept so OnUpdate can recompute the level: at scale 0.5, raising volume from 0.4
  // to 0.8 moves the voice from 0.2 to 0.4. A refused voice is not recorded.
  if (VoiceId v = CurrentAudioBackend().Play(r)) oneShots_.push_back({v, scale});
}

void AudioSource::PlayDelayed(float delaySeconds) {
  if (!CanPlay("PlayDelayed")) return;
  if (!clip) {
    StopOwnVoice();
    Log::Error("AudioSource on \"{}\" has no clip to play; set its clip first", gameObject()->name);
    return;
  }
  // Negative and NaN delays fail the comparison and become 0, which starts the clip at once.
  float delay = delaySeconds > 0.0f ? std::min(delaySeconds, kMaxDelaySeconds) : 0.0f;
  if (delay == 0.0f) {
    StartOwnVoice(clip, loop);
    return;
  }
  StopOwnVoice();
  delayedDue_ = RealNow() + SecondsToTicks(delay);
  // Clip and loop are captured now, so changing the public fields during the wait does not affect
  // this play.
  delayedClip_ = clip;
  delayedLoop_ = loop;
}

void AudioSource::Stop() { StopOwnVoice(); }

bool AudioSource::isPlaying() const {
  return delayedDue_ >= 0 || (voice_ && CurrentAudioBackend().IsPlaying(voice_));
}

int AudioSource::playingOneShots() const {
  AudioBackend& backend = CurrentAudioBackend();
  return int(std::count_if(oneShots_.begin(), oneShots_.end(),
                           [&](const OneShot& s) { return backend.IsPlaying(s.voice); }));
}

void AudioSource::OnEnable() {
  if (awoken_) return;
  // Set before the clip is checked, so a source first enabled without one does not start by itself
  // when shown again later.
  awoken_ = true;
  if (playOnAwake && clip) StartOwnVoice(clip, loop);
}

void AudioSource::OnDisable() { StopOwnVoice(); }

void AudioSource::OnDestroy() { StopEverything(); }

void AudioSource::OnUpdate() {
  if (delayedDue_ >= 0 && RealNow() >= delayedDue_) {
    // Moved out first, because StartOwnVoice calls StopOwnVoice, which empties delayedClip_ before
    // the new request is built.
    AudioClip what = std::move(delayedClip_);
    StartOwnVoice(what, delayedLoop_);
  }
  if (volume != appliedVolume_ || mute != appliedMute_) {
    AudioBackend& backend = CurrentAudioBackend();
    if (voice_) backend.SetVolume(voice_, Heard(1.0f));
    for (const OneShot& s : oneShots_) backend.SetVolume(s.voice, Heard(s.scale));
    appliedVolume_ = volume;
    appliedMute_ = mute;
  }
  if (voice_ && !CurrentAudioBackend().IsPlaying(voice_)) voice_ = 0;
  if (!oneShots_.empty()) PruneOneShots();
}

}  // namespace rb
