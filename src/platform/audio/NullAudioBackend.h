#pragma once
// The silent mixer: plays nothing, but keeps each voice for the length of its clip so sources
// report playing and finished as they would with sound. Tests inspect what would be heard.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace rb {

class NullAudioBackend : public AudioBackend {
 public:
  /// Microseconds now; voices end by this clock.
  using TickSource = std::function<int64_t()>;

  /// By default time is the current engine's real clock (audio does not follow the time
  /// scale); with no engine running, time stands still.
  explicit NullAudioBackend(TickSource now = {});

  VoiceId Play(const VoiceRequest& request) override;
  void Stop(VoiceId voice) override;
  bool IsPlaying(VoiceId voice) const override;
  void SetVolume(VoiceId voice, float volume) override;
  void SetMasterVolume(float volume) override;
  float masterVolume() const override { return master_; }
  int PlayingVoices() const override;

  /// One voice that would be heard now.
  struct Sounding {
    VoiceId id;
    std::string clip;  ///< the buffer's name
    float volume;      ///< the voice's own volume, before the master volume
    bool loop;
  };
  /// The voices sounding now, oldest first.
  std::vector<Sounding> SoundingVoices() const;
  /// The voices started, in order (names of their buffers): what the player would have heard.
  /// Only the latest kHistory are sure to be kept, so a long run without sound stays small.
  const std::vector<std::string>& history() const { return history_; }
  static constexpr size_t kHistory = 1024;

 private:
  struct Voice {
    std::shared_ptr<const AudioBuffer> buffer;
    int64_t end = 0;  // real ticks; unused for loops
    float volume = 1.0f;
    bool loop = false;
  };
  int64_t Now() const;
  bool Sounds(const Voice& v) const { return v.loop || Now() < v.end; }
  void Reclaim();

  TickSource now_;
  std::map<VoiceId, Voice> voices_;  // ids grow, so this is start order
  std::vector<std::string> history_;
  float master_ = 1.0f;
  mutable int64_t lastNow_ = 0;
};

}  // namespace rb
