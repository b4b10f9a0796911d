// The SDL mixer on SDL's own test drivers: "disk" writes what the device would play to a file,
// "dummy" plays into nothing at the device's pace, and an unknown driver is a machine with no sound.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/services/LogCapture.h"
#include "AudioTestSupport.h"
#include "support/TempDir.h"

namespace rb {
namespace {
using testsupport::SquareWave;
using testsupport::Tone;

// Sets environment variables for one test and puts the old values back.
class EnvGuard {
 public:
  // The old value is copied into a string before setenv runs, because setenv may invalidate the
  // pointer getenv returned. An unset variable is kept as nullopt, apart from an empty one, so the
  // destructor can unset it again.
  void Set(const char* name, const std::string& value) {
    const char* old = std::getenv(name);
    saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    setenv(name, value.c_str(), 1);
  }
  // Values go back newest first. If a test sets one name twice, the value saved first is written
  // last, so the variable ends as it was before the test.
  ~EnvGuard() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) setenv(it->first.c_str(), it->second->c_str(), 1);
      else unsetenv(it->first.c_str());
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Polls `done` every 5 ms against the steady clock, for sounds that end in real time on the audio
// device. The condition is tested before the deadline, so one that comes true during the last
// sleep still counts. Returns false on timeout, so callers must check the result.
template <class F>
bool WaitReal(F done, double seconds) {
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

TEST(AudioSdl, DiskDriverReceivesTheClipAtTheDeviceFormat) {
  test::TempDir tmp;
  const std::string path = tmp.File("device.raw");
  EnvGuard env;
  // SDL reads these variables when it opens its audio, so they have to be set before the backend
  // is created.
  env.Set("SDL_AUDIODRIVER", "disk");
  env.Set("SDL_DISKAUDIOFILE", path);

  const double seconds = 0.2;
  // Kept outside the block, since the buffer is out of reach by the time the file is checked.
  size_t clipFrames = 0;
  {
    // The mixer lives in its own block so that it is destroyed before the shutdown below. The file
    // is read only after both.
    auto mixer = CreateSdlAudioBackend();
    ASSERT_EQ(dynamic_cast<NullAudioBackend*>(mixer.get()), nullptr) << "the disk device opened";
    VoiceId v;
    {
      // Only the mixer keeps the samples from here on.
      auto buffer = std::make_shared<const AudioBuffer>(SquareWave("bite", seconds));
      clipFrames = buffer->Frames();
      v = mixer->Play({buffer});
    }
    // Play answers 0 when it starts no voice, so a valid id is never 0.
    ASSERT_NE(v, 0u);
    EXPECT_TRUE(mixer->IsPlaying(v));
    ASSERT_TRUE(WaitReal([&] { return !mixer->IsPlaying(v); }, 3.0));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // let the device flush its buffer
  }
  ShutdownSdlAudio();

  std::ifstream in(path, std::ios::binary);
  std::vector<int16_t> out;
  int16_t s;
  while (in.read(reinterpret_cast<char*>(&s), sizeof s)) out.push_back(s);
  // A frame is two samples, left and right, so the file must hold at least twice as many samples
  // as the clip has frames.
  ASSERT_GE(out.size(), clipFrames * 2) << "the device wrote at least the clip";
  size_t loudFrames = 0;
  // Walks whole frames. Testing f + 1 against the size covers an empty file and an odd last sample
  // without wrapping below zero. Silence around the clip is not counted, and a sample that was
  // rescaled or resampled would miss exactly 16000.
  for (size_t f = 0; f + 1 < out.size(); f += 2)
    if ((out[f] == 16000 || out[f] == -16000) && out[f + 1] == out[f]) ++loudFrames;
  // Unconverted, unscaled samples, each once: the clip reached the device as it is, and did not loop.
  EXPECT_EQ(loudFrames, clipFrames);
}

TEST(AudioSdl, DummyDriverRunsSourcesSilentlyAndDropsSoundsBeyondItsVoices) {
  EnvGuard env;
  env.Set("SDL_AUDIODRIVER", "dummy");
  auto mixer = CreateSdlAudioBackend();
  ASSERT_EQ(dynamic_cast<NullAudioBackend*>(mixer.get()), nullptr);
  // Sources find the mixer through this global. The inner block ends first, so the host and its
  // sources are torn down while the mixer is still installed, and the global is cleared before the
  // mixer goes.
  SetAudioBackend(mixer.get());
  {
    HeadlessHost host;
    GameObject* o = host.engine().CreateObject("player");
    AudioSource* music = o->AddComponent<AudioSource>();
    AudioSource* effects = o->AddComponent<AudioSource>();
    music->clip = Tone("music", 0.1);
    music->loop = true;
    music->fadeInSeconds = 0.05f;
    music->Play();
    AudioClip bite = Tone("bite", 0.15);
    // Asks for more voices than there are. The music holds one, so kVoices - 1 one-shots get a
    // voice and the last nine are dropped.
    for (int i = 0; i < AudioBackend::kVoices + 8; ++i) effects->PlayOneShot(bite);
    EXPECT_EQ(mixer->PlayingVoices(), AudioBackend::kVoices);
    EXPECT_EQ(effects->playingOneShots(), AudioBackend::kVoices - 1) << "the music holds one voice";

    mixer->SetMasterVolume(0.5f);
    music->volume = 0.3f;
    host.Step();
    // The device runs in real time, so the 0.15 s bites are waited for by the clock. They must be
    // gone before the voice counts below, which expect only the two sources' own voices.
    ASSERT_TRUE(WaitReal([&] { return effects->playingOneShots() == 0; }, 3.0)) << "one-shots end on their own";
    EXPECT_TRUE(music->isPlaying()) << "the loop outlasts its clip";

    effects->clip = Tone("transform", 0.1);
    effects->PlayDelayed(0.05f);
    // The run outlasts the 0.05 s delay, so the count of two is the looping music and the delayed
    // clip.
    host.Run(0.1);
    EXPECT_EQ(mixer->PlayingVoices(), 2);
    o->SetActive(false);
    EXPECT_EQ(mixer->PlayingVoices(), 0);
    o->SetActive(true);
    // Starts a one-shot and the loop again, so destroying the object has both kinds of voice to
    // end. Hiding alone would leave the one-shot sounding.
    effects->PlayOneShot(bite);
    music->Play();
    host.engine().Destroy(o);
    host.Step();
    EXPECT_EQ(mixer->PlayingVoices(), 0);
    music = nullptr;
  }
  SetAudioBackend(nullptr);
  mixer.reset();
  ShutdownSdlAudio();
}

TEST(AudioSdl, NoSoundDeviceMeansOneNormalLineAndASilentGame) {
  testsupport::LogCapture log;
  EnvGuard env;
  env.Set("SDL_AUDIODRIVER", "no-such-sound-card");
  auto mixer = CreateSdlAudioBackend();
  EXPECT_NE(dynamic_cast<NullAudioBackend*>(mixer.get()), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Normal), 1);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  EXPECT_TRUE(log.Contains(LogLevel::Normal, "silently"));
  EXPECT_NE(mixer->Play({std::make_shared<const AudioBuffer>(SquareWave("bite", 0.1))}), 0u)
      << "the silent mixer still takes voices, so sources keep time";
  mixer.reset();
  // Shutdown has to bear being called when no device was opened, and twice in a row.
  ShutdownSdlAudio();
  ShutdownSdlAudio();
}

TEST(AudioSdl, ShutdownBeforeTheMixerIsDestroyedLeavesItSilentAndSafe) {
  EnvGuard env;
  env.Set("SDL_AUDIODRIVER", "dummy");
  auto mixer = CreateSdlAudioBackend();
  // A looping voice does not end by itself, so when IsPlaying turns false below, the shutdown is
  // the cause.
  VoiceRequest loop{std::make_shared<const AudioBuffer>(SquareWave("music", 0.1)), 1.0f, true};
  VoiceId v = mixer->Play(loop);
  EXPECT_TRUE(mixer->IsPlaying(v));
  ShutdownSdlAudio();
  EXPECT_FALSE(mixer->IsPlaying(v));
  // The mixer object outlives its device here. New requests get 0, and stopping an id from before
  // the shutdown must do no harm.
  EXPECT_EQ(mixer->Play(loop), 0u);
  mixer->Stop(v);
  mixer.reset();

  auto again = CreateSdlAudioBackend();  // a restart after shutdown opens the device anew
  EXPECT_EQ(dynamic_cast<NullAudioBackend*>(again.get()), nullptr);
  EXPECT_NE(again->Play(loop), 0u);
  again.reset();
  ShutdownSdlAudio();
}

}  // namespace
}  // namespace rb
