#pragma once
// What audio sources play through: a mixer of voices. The SDL host installs the real one; tests
// and machines with no sound device get a silent one that still keeps time.
#include <cstdint>
#include <memory>

#include "platform/audio/AudioBuffer.h"

namespace rb {

/// Identifies one playing sound. 0 means none. Ids are unique across every backend of the run,
/// so an id kept from a backend that was replaced never touches a voice of the new one.
using VoiceId = uint64_t;

/// What to play on a fresh voice.
struct VoiceRequest {
  std::shared_ptr<const AudioBuffer> buffer;  ///< kept alive by the backend while the voice plays
  float volume = 1.0f;                        ///< 0..1, before the master volume
  bool loop = false;                          ///< repeat with no gap until stopped
  float fadeInSeconds = 0.0f;                 ///< ramp from silence at the start (looping music)
};

class AudioBackend {
 public:
  /// Every backend has this many voices; a request that finds none free is dropped.
  static constexpr int kVoices = 32;

  virtual ~AudioBackend() = default;

  /// Starts a voice. Returns 0 (and plays nothing) for an empty buffer or when every voice is
  /// busy; a full mixer drops the new sound rather than cutting one that plays. Main thread only.
  virtual VoiceId Play(const VoiceRequest& request) = 0;
  /// Stops a voice at once. Safe on 0, finished and unknown ids.
  virtual void Stop(VoiceId voice) = 0;
  /// Whether the voice still sounds: false once a non-looping voice reached its end.
  virtual bool IsPlaying(VoiceId voice) const = 0;
  /// Changes a playing voice's volume (0..1, before the master volume). Safe on unknown ids.
  virtual void SetVolume(VoiceId voice, float volume) = 0;
  /// Scales every voice, playing and future (0..1).
  virtual void SetMasterVolume(float volume) = 0;
  virtual float masterVolume() const = 0;
  /// Voices sounding right now.
  virtual int PlayingVoices() const = 0;

 protected:
  /// A fresh id for a voice, from the run-wide counter.
  static VoiceId NewVoiceId();
};

/// Installs the backend that sources play through (not owned; it must outlive its use, so
/// hosts clear it before destroying it). None restores the built-in silent backend.
void SetAudioBackend(AudioBackend* backend);
/// The installed backend, or a built-in silent one when the host set none. Main thread only.
AudioBackend& CurrentAudioBackend();

}  // namespace rb
