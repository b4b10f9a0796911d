/*
 * Holds the one installed backend pointer, the silent fallback used while it is null, and the
 * counter from which backends draw voice ids.
 */
#include "platform/audio/AudioBackend.h"

#include <atomic>

#include "platform/audio/NullAudioBackend.h"

namespace rb {
namespace {

AudioBackend* gBackend = nullptr;

NullAudioBackend& BuiltInSilence() {
  static NullAudioBackend silence;
  return silence;
}

}  // namespace

VoiceId AudioBackend::NewVoiceId() {
  // Starts at 1 because 0 means no voice.
  static std::atomic<VoiceId> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

void SetAudioBackend(AudioBackend* backend) { gBackend = backend; }

AudioBackend& CurrentAudioBackend() { return gBackend ? *gBackend : BuiltInSilence(); }

}  // namespace rb
