// The game's synthesized clips: each present, in range, click-free and distinct; the music loops.
// Set REEFBITE_DUMP_SOUNDS=<dir> to also get every clip as a WAV file for listening.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "art/sounds/GameSounds.h"
#include "platform/core/Log.h"
#include "support/WavWriter.h"

namespace rb {
namespace {

// The largest int16_t value. The lowest, -32768, scales to slightly beyond -1.
constexpr double kFullScale = 32767.0;

struct ExpectedClip {
  const char* name;
  double minSeconds, maxSeconds;
  // Relative to full scale: -3 dB is about 0.71 of it and -6 dB about 0.50.
  double peakDb;
};

// Drives the presence, level and click tests below. The clip count is checked against
// kGameSoundNames instead, so a new clip gets none of these checks until it has a row here.
const ExpectedClip kExpectedClips[] = {
    {"bite1", 0.12, 0.20, -3}, {"bite2", 0.12, 0.20, -3},     {"dot", 0.06, 0.09, -3},
    {"transform", 0.7, 0.9, -3}, {"boss", 1.3, 1.7, -3},      {"bosseat", 0.8, 1.2, -3},
    {"music", 30.0, 60.0, -6},
};

// One channel of a clip, from frame `from` for `count` frames, scaled to ±1.
std::vector<double> Channel(const AudioBuffer& clip, int channel, size_t from = 0, size_t count = SIZE_MAX) {
  std::vector<double> out;
  // The default count is handled apart because from + SIZE_MAX would wrap around. A range running
  // past the clip is cut at its last frame, and a start beyond it gives an empty result.
  size_t end = std::min(clip.Frames(), count == SIZE_MAX ? clip.Frames() : from + count);
  // Samples are interleaved, left and right in turn, so frame i of a channel sits at i * 2 +
  // channel.
  for (size_t i = from; i < end; ++i) out.push_back(clip.samples[i * 2 + channel] / kFullScale);
  return out;
}

double Rms(const std::vector<double>& x) {
  double sum = 0;
  for (double v : x) sum += v * v;
  return x.empty() ? 0 : std::sqrt(sum / double(x.size()));
}

double Peak(const AudioBuffer& clip) {
  int peak = 0;
  // Taken over both channels together. The widening to int leaves room for the magnitude of
  // -32768, which int16_t cannot hold.
  for (int16_t s : clip.samples) peak = std::max(peak, std::abs(int(s)));
  return peak / kFullScale;
}

// The RMS frequency of a signal (its second spectral moment), from the energy of its slope:
// a cheap stand-in for the spectral centroid.
double BrightnessHz(const std::vector<double>& x) {
  // For a low sine the RMS step between samples is about 2 pi f / rate times its RMS level, so the
  // ratio scaled by rate / (2 pi) gives f back. A ratio of 0.0628, for example, means a hundredth
  // of the sample rate. The signal must not be silent, since level is the divisor.
  double slope = 0, level = 0;
  for (size_t i = 1; i < x.size(); ++i) {
    slope += (x[i] - x[i - 1]) * (x[i] - x[i - 1]);
    level += x[i] * x[i];
  }
  return std::sqrt(slope / level) * AudioBuffer::kSampleRate / (2 * M_PI);
}

// Synthesizes the clips once for the whole suite and shares them among its tests, which must
// therefore only read them.
class SoundClips : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { sounds = new std::vector<AudioBuffer>(BuildGameSounds()); }
  static void TearDownTestSuite() {
    delete sounds;
    sounds = nullptr;
  }
  static const AudioBuffer& Clip(const std::string& name) {
    for (const AudioBuffer& clip : *sounds)
      if (clip.name == name) return clip;
    // Static, so the returned reference stays valid. ADD_FAILURE marks the test as failed but does
    // not stop it, so the caller carries on with an empty clip.
    static const AudioBuffer none;
    ADD_FAILURE() << "no clip named " << name;
    return none;
  }
  static std::vector<AudioBuffer>* sounds;
};
std::vector<AudioBuffer>* SoundClips::sounds = nullptr;

TEST_F(SoundClips, EveryClipIsPresentOnceInTheDeviceFormat) {
  ASSERT_EQ(sounds->size(), kGameSoundNames.size());
  for (const ExpectedClip& want : kExpectedClips) {
    SCOPED_TRACE(want.name);
    // Counted rather than looked up, because Clip returns the first match and would hide a
    // duplicate.
    EXPECT_EQ(std::count_if(sounds->begin(), sounds->end(), [&](const AudioBuffer& c) { return c.name == want.name; }), 1);
    const AudioBuffer& clip = Clip(want.name);
    EXPECT_EQ(clip.samples.size() % AudioBuffer::kChannels, 0u);
    EXPECT_GE(clip.Seconds(), want.minSeconds);
    EXPECT_LE(clip.Seconds(), want.maxSeconds);
  }
}

TEST_F(SoundClips, LevelsArePeakNormalisedAudibleAndNeverClip) {
  for (const ExpectedClip& want : kExpectedClips) {
    SCOPED_TRACE(want.name);
    const AudioBuffer& clip = Clip(want.name);
    double peakDb = 20 * std::log10(Peak(clip));
    // Half a decibel either way lets a -3 dB clip peak between about 0.67 and 0.75 of full scale.
    EXPECT_NEAR(peakDb, want.peakDb, 0.5);
    EXPECT_EQ(std::count_if(clip.samples.begin(), clip.samples.end(), [](int16_t s) { return s >= 32767 || s <= -32767; }), 0);
    for (int ch = 0; ch < 2; ++ch) {
      std::vector<double> x = Channel(clip, ch);
      // Not silent, not a lone spike: the level stays within ~26 dB of the peak on average.
      EXPECT_GT(Rms(x), Peak(clip) * 0.05) << "channel " << ch;
      // A waveform that is not centred on zero wastes headroom and makes the output jump when the
      // clip starts or stops.
      double mean = 0;
      for (double v : x) mean += v;
      EXPECT_LT(std::abs(mean / double(x.size())), 0.003) << "DC offset on channel " << ch;
    }
  }
}

TEST_F(SoundClips, EffectsStartAndEndAtZeroWithoutAClick) {
  for (const ExpectedClip& want : kExpectedClips) {
    // The music is meant to run on from its end into its start, so it need not reach zero there;
    // its seam has a test of its own.
    if (std::string(want.name) == "music") continue;
    SCOPED_TRACE(want.name);
    const AudioBuffer& clip = Clip(want.name);
    const size_t ms = AudioBuffer::kSampleRate / 1000;
    for (int ch = 0; ch < 2; ++ch) {
      std::vector<double> x = Channel(clip, ch);
      // 0.003 of full scale is about 98 steps of a 16-bit sample.
      EXPECT_LT(std::abs(x.front()), 0.003);
      EXPECT_LT(std::abs(x.back()), 0.003);
      // The last few milliseconds fall away instead of stopping mid-waveform.
      std::vector<double> tail(x.end() - 2 * ms, x.end());
      EXPECT_LT(*std::max_element(tail.begin(), tail.end()), 0.25 * Peak(clip));
    }
  }
}

TEST_F(SoundClips, DotBlipHasASoftAttack) {
  // Played many times a second, a hard onset would turn into a stream of clicks.
  const AudioBuffer& dot = Clip("dot");
  std::vector<double> x = Channel(dot, 0);
  const size_t ms = AudioBuffer::kSampleRate / 1000;
  double early = 0;
  for (size_t i = 0; i < ms; ++i) early = std::max(early, std::abs(x[i]));
  EXPECT_LT(early, 0.2 * Peak(dot));
}

TEST_F(SoundClips, TheTwoBitesSoundDifferent) {
  std::vector<double> a = Channel(Clip("bite1"), 0), b = Channel(Clip("bite2"), 0);
  // The second is the lower, wetter one.
  EXPECT_LT(BrightnessHz(b), 0.8 * BrightnessHz(a)) << BrightnessHz(a) << " vs " << BrightnessHz(b);
  size_t n = std::min(a.size(), b.size());
  // Normalised correlation of the two clips over their shared length: 1 for the same waveform at
  // any volume, near 0 for unrelated ones. The absolute value below makes an inverted copy count
  // as the same too.
  double ab = 0, aa = 0, bb = 0;
  for (size_t i = 0; i < n; ++i) {
    ab += a[i] * b[i];
    aa += a[i] * a[i];
    bb += b[i] * b[i];
  }
  EXPECT_LT(std::abs(ab) / std::sqrt(aa * bb), 0.5);
}

TEST_F(SoundClips, MusicLoopsSeamlesslyInWholeBars) {
  const AudioBuffer& music = Clip("music");
  // The order matters in integer arithmetic: 60 / 100 on its own would be 0. A bar lasts 2.4
  // seconds, so the 30 to 60 seconds allowed for the music hold 13 to 25 whole bars.
  constexpr size_t kBarFrames = AudioBuffer::kSampleRate * 60 / 100 * 4;  // 100 bpm, 4/4
  EXPECT_EQ(music.Frames() % kBarFrames, 0u) << "the loop would drift off the beat";
  const size_t n = music.Frames(), quarterSecond = AudioBuffer::kSampleRate / 4;
  // Keeps the head and tail quarters below from overlapping, and the unsigned n - 64 from
  // wrapping.
  ASSERT_GT(n, 2 * quarterSecond);
  for (int ch = 0; ch < 2; ++ch) {
    SCOPED_TRACE(ch);
    std::vector<double> x = Channel(music, ch);
    // The step across the seam is no bigger than the steps around it.
    double nearby = 0;
    // Stops at n - 2, whose step leads to the last sample, so the seam itself never enters the
    // figure it is measured against.
    for (size_t i = n - 64; i < n - 1; ++i) nearby = std::max(nearby, std::abs(x[i + 1] - x[i]));
    for (size_t i = 0; i < 64; ++i) nearby = std::max(nearby, std::abs(x[i + 1] - x[i]));
    // The small constant, about three 16-bit steps, keeps rounding from failing the test where the
    // music around the seam is almost still.
    EXPECT_LE(std::abs(x.front() - x.back()), 1.5 * nearby + 1e-4);
    // Tails of the last bar sound over the first: the loop does not restart from silence.
    std::vector<double> head(x.begin(), x.begin() + quarterSecond), tail(x.end() - quarterSecond, x.end());
    EXPECT_GT(Rms(head), 0.3 * Rms(tail));
  }
}

TEST_F(SoundClips, MusicHasNoSilentStretch) {
  const AudioBuffer& music = Clip("music");
  const size_t second = AudioBuffer::kSampleRate;
  double whole = Rms(Channel(music, 0));
  // One-second windows that advance by half a second, so a gap split between two of them falls in
  // the middle of a third. Any silence of 1.5 seconds within the stretch they cover fills at least
  // one window completely.
  for (size_t from = 0; from + second <= music.Frames(); from += second / 2) {
    SCOPED_TRACE(double(from) / second);
    EXPECT_GT(Rms(Channel(music, 0, from, second)), 0.3 * whole);
  }
}

TEST_F(SoundClips, BuildingTwiceGivesIdenticalSamples) {
  // A second build in the same process would differ if the synthesis carried random or other state
  // over from the first.
  std::vector<AudioBuffer> again = BuildGameSounds();
  ASSERT_EQ(again.size(), sounds->size());
  for (size_t i = 0; i < again.size(); ++i) {
    EXPECT_EQ(again[i].name, (*sounds)[i].name);
    EXPECT_TRUE(again[i].samples == (*sounds)[i].samples) << again[i].name;
  }
}

TEST_F(SoundClips, DumpsWavFilesWhenAsked) {
  const char* dir = std::getenv("REEFBITE_DUMP_SOUNDS");
  // An empty variable counts as unset, so the test skips instead of writing to a path with no
  // directory.
  if (!dir || !*dir) GTEST_SKIP() << "set REEFBITE_DUMP_SOUNDS=<dir> to write the clips as WAV files";
  std::filesystem::create_directories(dir);
  for (const AudioBuffer& clip : *sounds) {
    std::string path = (std::filesystem::path(dir) / (clip.name + ".wav")).string();
    EXPECT_TRUE(test::WriteWav(path, clip)) << path;
    // A plain PCM WAV file has a 44-byte header, followed here by two bytes per sample.
    EXPECT_EQ(std::filesystem::file_size(path), 44 + clip.samples.size() * 2);
  }
}

TEST(SoundLookup, UnknownNameGivesAnEmptyClipAndAnError) {
  std::vector<std::string> errors;
  // The listener writes into the local errors vector, so it has to be removed before the test
  // returns. Each line is copied into a string because a string_view does not own its text.
  Log::SetListener([&](LogLevel level, std::string_view line) {
    if (level == LogLevel::Error) errors.emplace_back(line);
  });
  Log::SetConsoleQuiet(true);
  AudioBuffer clip = BuildGameSound("bite3");
  // The log settings are shared by the whole process; both are put back so that later tests log as
  // usual.
  Log::SetListener({});
  Log::SetConsoleQuiet(false);
  EXPECT_EQ(clip.name, "bite3");
  EXPECT_TRUE(clip.samples.empty());
  // Exactly one error is expected, and the assertion also guards the errors[0] access that
  // follows.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("bite3"), std::string::npos);
}

}  // namespace
}  // namespace rb
