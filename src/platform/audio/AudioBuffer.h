#pragma once
// PCM sound produced by our synthesizer and played by the audio backend.
#include <cstdint>
#include <string>
#include <vector>

namespace rb {

/// Interleaved signed 16-bit samples. Clips are synthesized at `kSampleRate`, stereo, so the
/// backend can hand them to the device without conversion.
struct AudioBuffer {
  static constexpr int kSampleRate = 44100;
  static constexpr int kChannels = 2;
  std::string name;
  std::vector<int16_t> samples;  // frames × kChannels

  size_t Frames() const { return samples.size() / kChannels; }
  double Seconds() const { return double(Frames()) / kSampleRate; }
};

}  // namespace rb
