/*
 * Keeps clips in a map ordered by name. AddAll goes through Add, and a copy handed out earlier
 * keeps its old buffer when its name is added again.
 */
#include "platform/audio/AudioLibrary.h"

#include "platform/core/Log.h"

namespace rb {

AudioClip AudioLibrary::Add(std::string name, AudioBuffer buffer) {
  buffer.name = name;
  AudioClip clip(std::move(buffer));
  clips_[std::move(name)] = clip;
  return clip;
}

void AudioLibrary::AddAll(std::vector<AudioBuffer> buffers) {
  for (auto& b : buffers) {
    // Copied out first, because b is moved from in the next call and Add needs the name as its
    // key.
    std::string name = b.name;
    Add(std::move(name), std::move(b));
  }
}

AudioClip AudioLibrary::Find(const std::string& name) const {
  auto it = clips_.find(name);
  if (it == clips_.end()) {
    Log::Error("sound \"{}\" is not in the library; check the synthesizer's names", name);
    return {};
  }
  return it->second;
}

std::vector<std::string> AudioLibrary::Names() const {
  std::vector<std::string> out;
  out.reserve(clips_.size());
  for (auto& [name, clip] : clips_) out.push_back(name);
  return out;
}

}  // namespace rb
