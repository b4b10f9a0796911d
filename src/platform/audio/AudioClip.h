#pragma once
// A named piece of PCM that sources play. Cheap to copy: every copy shares one buffer, and the
// mixer holds a share of it for as long as a voice plays it.
#include <memory>
#include <string>

#include "platform/audio/AudioBuffer.h"

namespace rb {

class AudioClip {
 public:
  /// No clip: plays nothing, length 0.
  AudioClip() = default;
  /// Takes the buffer; its name becomes the clip's name.
  explicit AudioClip(AudioBuffer buffer);
  explicit AudioClip(std::shared_ptr<const AudioBuffer> buffer) : buffer_(std::move(buffer)) {}

  /// The buffer's name; empty for no clip.
  const std::string& name() const;
  /// Seconds of sound at the device rate; 0 for no clip.
  double length() const { return buffer_ ? buffer_->Seconds() : 0.0; }
  /// The shared samples (none for no clip). The backend keeps a copy of this pointer while it plays.
  const std::shared_ptr<const AudioBuffer>& buffer() const { return buffer_; }

  explicit operator bool() const { return buffer_ != nullptr; }
  /// Two clips are the same when they share one buffer.
  bool operator==(const AudioClip& other) const { return buffer_ == other.buffer_; }

 private:
  std::shared_ptr<const AudioBuffer> buffer_;
};

}  // namespace rb
