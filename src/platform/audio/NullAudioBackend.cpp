/*
 * Simulates a mixer by giving each voice an end tick and comparing it with the clock. An ended
 * voice stays in the map until a later Play reclaims it, so the queries filter with Sounds instead
 * of relying on the map's size.
 */
#include "platform/audio/NullAudioBackend.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"

namespace rb {
namespace {

// NaN fails both comparisons of Clamp, so it is turned into silence first.
float SafeVolume(float v) { return v > 0.0f ? math::Clamp01(v) : 0.0f; }

}  // namespace

NullAudioBackend::NullAudioBackend(TickSource now) : now_(std::move(now)) {}

int64_t NullAudioBackend::Now() const {
  if (now_) return now_();
  // Without an engine (teardown, or before the host starts) time stands still.
  if (Engine* e = Engine::Current()) lastNow_ = e->clock().realTicks;
  // The last tick seen from an engine, or 0 if there has been none.
  return lastNow_;
}

void NullAudioBackend::Reclaim() {
  std::erase_if(voices_, [&](const auto& kv) { return !Sounds(kv.second); });
}

VoiceId NullAudioBackend::Play(const VoiceRequest& request) {
  if (!request.buffer || request.buffer->Frames() == 0) return 0;
  Reclaim();
  // Ended voices were just reclaimed, so only those still sounding count towards the limit.
  if (int(voices_.size()) >= kVoices) return 0;
  VoiceId id = NewVoiceId();
  Voice v;
  v.buffer = request.buffer;
  // A buffer of 22050 frames lasts 0.5 s, so its voice ends 500000 microseconds from now.
  v.end = Now() + SecondsToTicks(request.buffer->Seconds());
  v.volume = SafeVolume(request.volume);
  v.loop = request.loop;
  voices_.emplace(id, std::move(v));
  // Dropped a block at a time, so recording stays cheap.
  if (history_.size() >= 2 * kHistory) history_.erase(history_.begin(), history_.end() - kHistory);
  // The trim above acts at 2048 names and leaves the latest 1024, so the list never grows past
  // 2048.
  history_.push_back(request.buffer->name);
  return id;
}

void NullAudioBackend::Stop(VoiceId voice) { voices_.erase(voice); }

bool NullAudioBackend::IsPlaying(VoiceId voice) const {
  auto it = voices_.find(voice);
  return it != voices_.end() && Sounds(it->second);
}

void NullAudioBackend::SetVolume(VoiceId voice, float volume) {
  auto it = voices_.find(voice);
  if (it != voices_.end()) it->second.volume = SafeVolume(volume);
}

void NullAudioBackend::SetMasterVolume(float volume) { master_ = SafeVolume(volume); }

int NullAudioBackend::PlayingVoices() const {
  return int(std::count_if(voices_.begin(), voices_.end(), [&](const auto& kv) { return Sounds(kv.second); }));
}

std::vector<NullAudioBackend::Sounding> NullAudioBackend::SoundingVoices() const {
  std::vector<Sounding> out;
  for (auto& [id, v] : voices_)
    if (Sounds(v)) out.push_back({id, v.buffer->name, v.volume, v.loop});
  return out;
}

}  // namespace rb
