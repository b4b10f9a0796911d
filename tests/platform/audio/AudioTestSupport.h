#pragma once
// Clips and a host wired to a silent mixer, for audio tests.
#include <cmath>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/core/HeadlessHost.h"

namespace rb::testsupport {

/// A square wave of `seconds` at about half of full scale, so any sample that reaches an
/// output is plainly not silence.
inline AudioBuffer SquareWave(std::string name, double seconds) {
  AudioBuffer b;
  b.name = std::move(name);
  size_t frames = size_t(std::lround(seconds * AudioBuffer::kSampleRate));
  b.samples.resize(frames * AudioBuffer::kChannels);
  for (size_t f = 0; f < frames; ++f) {
    int16_t s = (f / 50) % 2 ? 16000 : -16000;  // 441 Hz
    b.samples[f * 2] = s;
    b.samples[f * 2 + 1] = s;
  }
  return b;
}

inline AudioClip Tone(std::string name, double seconds) { return AudioClip(SquareWave(std::move(name), seconds)); }

/// Installs a silent mixer on the engine's real clock for the life of the test. The mixer is
/// declared before the host so it outlives the engine's teardown.
class AudioWorld {
 public:
  AudioWorld() { SetAudioBackend(&mixer); }
  ~AudioWorld() { SetAudioBackend(nullptr); }
  NullAudioBackend mixer;
  HeadlessHost host;
};

}  // namespace rb::testsupport
