/*
 * Writes a clip in one forward pass: sizes are worked out from the sample count first, so no
 * header field needs patching afterwards.
 */
#include "support/WavWriter.h"

#include <cstdint>
#include <fstream>

namespace rb::test {

namespace {

// WAV is little-endian whatever the host is.
void Put(std::ofstream& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(char((value >> (8 * i)) & 0xFF));
}

}  // namespace

bool WriteWav(const std::string& path, const AudioBuffer& clip) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  const uint32_t dataBytes = uint32_t(clip.samples.size() * 2);
  const uint32_t channels = AudioBuffer::kChannels, rate = AudioBuffer::kSampleRate;
  out.write("RIFF", 4);
  // Counts what follows this field: 4 for "WAVE", 24 for the format chunk, 8 for the data header,
  // then the samples.
  Put(out, 36 + dataBytes, 4);
  out.write("WAVEfmt ", 8);
  Put(out, 16, 4);  // PCM format chunk size
  Put(out, 1, 2);   // PCM
  Put(out, channels, 2);
  Put(out, rate, 4);
  Put(out, rate * channels * 2, 4);
  Put(out, channels * 2, 2);
  Put(out, 16, 2);
  out.write("data", 4);
  Put(out, dataBytes, 4);
  // Negative samples keep their two's complement bits: -2 is stored as FE FF.
  for (int16_t s : clip.samples) Put(out, uint16_t(s), 2);
  return bool(out);
}

}  // namespace rb::test
