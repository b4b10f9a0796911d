/*
 * Puts a buffer under shared ownership; the fallback name is static so the returned reference
 * outlives the call.
 */
#include "platform/audio/AudioClip.h"

namespace rb {

AudioClip::AudioClip(AudioBuffer buffer) : buffer_(std::make_shared<const AudioBuffer>(std::move(buffer))) {}

const std::string& AudioClip::name() const {
  static const std::string kNone;
  return buffer_ ? buffer_->name : kNone;
}

}  // namespace rb
