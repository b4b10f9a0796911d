#pragma once
// Writes clips as WAV files so a person (or sox) can listen to and measure what tests synthesize.
#include <string>

#include "platform/audio/AudioBuffer.h"

namespace rb::test {

/// Writes `clip` to `path` as 16-bit PCM WAV at its own rate and channel count. Returns false
/// (and leaves no promise about the file) when it cannot be written.
bool WriteWav(const std::string& path, const AudioBuffer& clip);

}  // namespace rb::test
