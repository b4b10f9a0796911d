#pragma once
// Named clips, filled once at start-up by the synthesizer and shared by every scene.
#include <map>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace rb {

class AudioLibrary {
 public:
  /// Adds or replaces the clip under `name` (the buffer is renamed to it); returns the stored clip.
  AudioClip Add(std::string name, AudioBuffer buffer);
  /// Adds every buffer under its own name.
  void AddAll(std::vector<AudioBuffer> buffers);
  /// The clip under `name`, or no clip (with an error line naming it) when it was never added.
  AudioClip Find(const std::string& name) const;
  bool Has(const std::string& name) const { return clips_.count(name) != 0; }
  /// Every name, sorted.
  std::vector<std::string> Names() const;
  size_t Size() const { return clips_.size(); }

 private:
  std::map<std::string, AudioClip> clips_;
};

}  // namespace rb
