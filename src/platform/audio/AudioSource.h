#pragma once
// A component that plays clips through the installed audio backend.
//
// A source has one voice of its own (Play, PlayDelayed: each replaces it; Stop ends it) and any
// number of one-shots (PlayOneShot), which overlap freely and always play to their end unless the
// source is destroyed. Disabling or hiding the source stops its own voice and a pending delayed
// play, but lets one-shots finish, so a bite heard as a fish is eaten is not cut off when the
// fish is hidden. Destroying the source stops everything it started.
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace rb {

class AudioSource : public Component {
 public:
  /// The clip of the source's own voice.
  AudioClip clip;
  /// 0..1. Changes reach voices that already play, the source's own and its one-shots, within a frame.
  float volume = 1.0f;
  /// Whether the own voice repeats until stopped; read when it starts.
  bool loop = false;
  /// Silences every voice of the source while set; they keep playing and keep time.
  bool mute = false;
  /// Plays `clip` the first time the source is enabled on an active object (once per source:
  /// hiding and showing it again does not replay).
  bool playOnAwake = true;
  /// Ramp of the own voice from silence, in seconds; for looping music whose first sample is not 0.
  float fadeInSeconds = 0.0f;

  ~AudioSource() override;

  /// Restarts the own voice with `clip` (looping when `loop`). Needs an enabled source on an
  /// active object and a clip; otherwise plays nothing and logs why.
  void Play();
  /// Plays `oneShot` once at `volume` × `volumeScale`, over whatever else the source plays.
  void PlayOneShot(const AudioClip& oneShot, float volumeScale = 1.0f);
  /// Replaces the own voice: stops it, then starts `clip` (as set now) after `delaySeconds` of
  /// real time. Audio runs on the wall clock, so a paused game (time scale 0) still hears it.
  /// `isPlaying` is true during the wait, so polling callers do not schedule it twice.
  void PlayDelayed(float delaySeconds);
  /// Stops the own voice and a pending delayed play; one-shots finish.
  void Stop();
  /// The own voice sounds, or a delayed play is pending. One-shots do not count.
  bool isPlaying() const;
  /// One-shots of this source still sounding.
  int playingOneShots() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  struct OneShot {
    VoiceId voice;
    float scale;
  };
  bool CanPlay(const char* what) const;
  float Heard(float scale) const;
  void StartOwnVoice(const AudioClip& what, bool looping);
  void StopOwnVoice();
  void StopEverything();
  void PruneOneShots();

  VoiceId voice_ = 0;
  int64_t delayedDue_ = -1;  // real ticks; -1: nothing pending
  AudioClip delayedClip_;
  bool delayedLoop_ = false;
  std::vector<OneShot> oneShots_;
  float appliedVolume_ = 1.0f;
  bool appliedMute_ = false;
  bool awoken_ = false;
};

}  // namespace rb
