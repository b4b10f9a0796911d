#include "platform/sdl/SdlAudio.h"

#include <SDL.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/audio/NullAudioBackend.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/sdl/SdlLibraries.h"

namespace rb {
namespace {

constexpr int kChannels = AudioBackend::kVoices;
constexpr int kDeviceFrames = 1024;  // ~23 ms a device buffer at 44100 Hz

// Set by the mixer when a channel stops: on the audio thread at a sound's natural end, or on the
// main thread inside Mix_HaltChannel. Only the flag is touched there; the main thread frees.
std::array<std::atomic<bool>, kChannels> gFinished;

void SDLCALL OnChannelFinished(int channel) {
  if (channel >= 0 && channel < kChannels) gFinished[size_t(channel)].store(true, std::memory_order_release);
}

float SafeVolume(float v) { return v > 0.0f ? math::Clamp01(v) : 0.0f; }
int MixVolume(float v) { return int(std::lround(SafeVolume(v) * MIX_MAX_VOLUME)); }

class SdlAudioBackend;
bool gMixerOpen = false;
const MixerLibrary* gMix = nullptr;  // set while the mixer is open
SdlAudioBackend* gLive = nullptr;

class SdlAudioBackend final : public AudioBackend {
 public:
  SdlAudioBackend() { gLive = this; }  // the one whose voices ShutdownSdlAudio must stop
  ~SdlAudioBackend() override {
    Close();
    if (gLive == this) gLive = nullptr;
  }

  /// Stops and frees everything; later requests are dropped (the mixer is going away).
  void Close() {
    if (closed_) return;
    if (gMixerOpen) gMix->HaltChannel(-1);
    for (int c = 0; c < kChannels; ++c) Release(c);
    closed_ = true;
  }
  bool closed() const { return closed_; }

  VoiceId Play(const VoiceRequest& request) override {
    if (closed_ || !request.buffer || request.buffer->Frames() == 0) return 0;
    const AudioBuffer& buffer = *request.buffer;
    size_t bytes = buffer.Frames() * AudioBuffer::kChannels * sizeof(int16_t);
    if (bytes > std::numeric_limits<Uint32>::max()) {
      Log::Error("sound \"{}\" is too long for the mixer ({} bytes); it is not played", buffer.name, bytes);
      return 0;
    }
    int c = FreeChannel();
    if (c < 0) return 0;  // every voice busy: drop the newcomer, never cut a playing sound

    // The mixer reads the samples in place: our share of the buffer keeps them alive until the
    // chunk is freed. It never writes through this pointer.
    auto* mem = reinterpret_cast<Uint8*>(const_cast<int16_t*>(buffer.samples.data()));
    Mix_Chunk* chunk = gMix->QuickLoad_RAW(mem, Uint32(bytes));
    if (!chunk) {
      Log::Error("the mixer could not take sound \"{}\": {}", buffer.name, SDL_GetError());
      return 0;
    }
    Channel& ch = channels_[size_t(c)];
    ch.volume = SafeVolume(request.volume);
    gMix->Volume(c, MixVolume(ch.volume * master_));  // before it starts, so no loud first buffer
    gFinished[size_t(c)].store(false, std::memory_order_release);
    int loops = request.loop ? -1 : 0;
    int fadeMs = request.fadeInSeconds > 0.0f ? int(std::lround(request.fadeInSeconds * 1000.0f)) : 0;
    int got = fadeMs > 0 ? gMix->FadeInChannelTimed(c, chunk, loops, fadeMs, -1) : gMix->PlayChannelTimed(c, chunk, loops, -1);
    if (got < 0) {
      Log::Error("the mixer could not play sound \"{}\": {}", buffer.name, SDL_GetError());
      gMix->FreeChunk(chunk);
      gFinished[size_t(c)].store(true, std::memory_order_release);
      return 0;
    }
    ch.chunk = chunk;
    ch.buffer = request.buffer;
    ch.voice = NewVoiceId();
    return ch.voice;
  }

  void Stop(VoiceId voice) override {
    int c = Find(voice);
    if (c < 0) return;
    gMix->HaltChannel(c);
    Release(c);
  }

  bool IsPlaying(VoiceId voice) const override {
    int c = Find(voice);
    return c >= 0 && !gFinished[size_t(c)].load(std::memory_order_acquire);
  }

  void SetVolume(VoiceId voice, float volume) override {
    int c = Find(voice);
    if (c < 0) return;
    channels_[size_t(c)].volume = SafeVolume(volume);
    gMix->Volume(c, MixVolume(channels_[size_t(c)].volume * master_));
  }

  void SetMasterVolume(float volume) override {
    master_ = SafeVolume(volume);
    for (int c = 0; c < kChannels; ++c)
      if (channels_[size_t(c)].voice) gMix->Volume(c, MixVolume(channels_[size_t(c)].volume * master_));
  }
  float masterVolume() const override { return master_; }

  int PlayingVoices() const override {
    int n = 0;
    for (int c = 0; c < kChannels; ++c)
      if (channels_[size_t(c)].voice && !gFinished[size_t(c)].load(std::memory_order_acquire)) ++n;
    return n;
  }

 private:
  struct Channel {
    VoiceId voice = 0;
    Mix_Chunk* chunk = nullptr;
    std::shared_ptr<const AudioBuffer> buffer;
    float volume = 1.0f;
  };

  int Find(VoiceId voice) const {
    if (voice == 0) return -1;
    for (int c = 0; c < kChannels; ++c)
      if (channels_[size_t(c)].voice == voice) return c;
    return -1;
  }

  // A channel with no voice, or whose voice ended (its chunk is freed here, on the main thread).
  int FreeChannel() {
    for (int c = 0; c < kChannels; ++c) {
      Channel& ch = channels_[size_t(c)];
      if (ch.voice && gFinished[size_t(c)].load(std::memory_order_acquire)) Release(c);
      if (!ch.voice) return c;
    }
    return -1;
  }

  void Release(int c) {
    Channel& ch = channels_[size_t(c)];
    if (ch.chunk) gMix->FreeChunk(ch.chunk);  // after the halt or the end: the mixer no longer reads it
    ch.chunk = nullptr;
    ch.buffer.reset();
    ch.voice = 0;
  }

  std::array<Channel, kChannels> channels_{};
  float master_ = 1.0f;
  bool closed_ = false;
};

std::unique_ptr<AudioBackend> Silent(const char* why) {
  Log::Info("no sound device ({}); the game runs silently", why);
  return std::make_unique<NullAudioBackend>();
}

}  // namespace

std::unique_ptr<AudioBackend> CreateSdlAudioBackend() {
  if (gLive && !gLive->closed()) {
    Log::Error("a second SDL mixer was asked for while one runs; the second one is silent");
    return std::make_unique<NullAudioBackend>();
  }
  if (!gMixerOpen) {
    const MixerLibrary* mix = Mixer();
    if (!mix) return Silent("SDL_mixer could not be opened");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return Silent(SDL_GetError());
    // No format changes allowed: raw chunks are played as they are, so SDL must convert to
    // whatever the hardware wants rather than hand us a 48 kHz device.
    if (mix->OpenAudioDevice(AudioBuffer::kSampleRate, AUDIO_S16SYS, AudioBuffer::kChannels, kDeviceFrames, nullptr,
                             0) != 0) {
      std::string why = SDL_GetError();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return Silent(why.c_str());
    }
    int freq = 0, channels = 0;
    Uint16 format = 0;
    if (!mix->QuerySpec(&freq, &format, &channels) || freq != AudioBuffer::kSampleRate ||
        format != AUDIO_S16SYS || channels != AudioBuffer::kChannels) {
      mix->CloseAudio();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return Silent("the device would not take 44100 Hz stereo 16-bit");
    }
    for (auto& f : gFinished) f.store(true, std::memory_order_relaxed);
    mix->AllocateChannels(kChannels);
    mix->ReserveChannels(0);
    mix->ChannelFinished(OnChannelFinished);
    gMix = mix;
    gMixerOpen = true;
    Log::Info("sound on the \"{}\" driver: {} Hz stereo, {} voices", SDL_GetCurrentAudioDriver(),
              AudioBuffer::kSampleRate, kChannels);
  }
  return std::make_unique<SdlAudioBackend>();
}

void ShutdownSdlAudio() {
  if (gLive) gLive->Close();
  if (!gMixerOpen) return;
  gMix->HaltChannel(-1);
  gMix->ChannelFinished(nullptr);
  gMix->CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  gMixerOpen = false;
}

}  // namespace rb
