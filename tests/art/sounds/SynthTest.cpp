// The synth toolkit's promises that the game's clips rely on: click-free envelopes, filters that
// pass and stop what they should, band-limited edges, and effects that wrap round a loop.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "art/sounds/Synth.h"

namespace rb::synth {
namespace {

TEST(SoundSynthEnvelope, IsContinuousAndEndsAtZeroForEveryGate) {
  const Adsr env{0.05f, 0.2f, 0.6f, 0.1f};
  // Gates shorter than the attack release from a partial level; that must not jump either.
  for (float gate : {0.01f, 0.05f, 0.12f, 1.0f}) {
    SCOPED_TRACE(gate);
    float last = env.At(0, gate), maxStep = 0;
    EXPECT_EQ(last, 0.0f);
    for (float t = 1 / kRate; t < env.Length(gate) + 0.01f; t += 1 / kRate) {
      float v = env.At(t, gate);
      maxStep = std::max(maxStep, std::abs(v - last));
      last = v;
    }
    EXPECT_LT(maxStep, 0.002f);
    EXPECT_EQ(env.At(env.Length(gate), gate), 0.0f);
  }
}

// Steady-state gain of a filter for a sine at `hz`.
float GainAt(Biquad filter, float hz) {
  Oscillator sine(Wave::Sine);
  float peak = 0;
  for (int i = 0; i < 44100; ++i) {
    float y = filter.Process(sine.Next(hz));
    if (i > 22050) peak = std::max(peak, std::abs(y));
  }
  return peak;
}

TEST(SoundSynthFilter, PassesAndStopsTheRightFrequencies) {
  struct Case { Biquad::Type type; float cutoff, probe, minGain, maxGain; };
  const Case cases[] = {
      {Biquad::Type::LowPass, 500, 50, 0.95f, 1.05f},
      {Biquad::Type::LowPass, 500, 8000, 0.0f, 0.01f},
      {Biquad::Type::HighPass, 5000, 200, 0.0f, 0.01f},
      {Biquad::Type::HighPass, 5000, 15000, 0.9f, 1.1f},
      {Biquad::Type::BandPass, 1000, 1000, 0.95f, 1.05f},
      {Biquad::Type::BandPass, 1000, 10000, 0.0f, 0.15f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.type) << " at " << c.cutoff << " probed at " << c.probe);
    float gain = GainAt(Biquad(c.type, c.cutoff, 0.7071f), c.probe);
    EXPECT_GE(gain, c.minGain);
    EXPECT_LE(gain, c.maxGain);
  }
}

TEST(SoundSynthOscillator, SawAndSquareEdgesAreBandLimited) {
  // A naive saw jumps by 2 at every cycle; the corrected one spreads the jump over two samples.
  for (Wave wave : {Wave::Saw, Wave::Square}) {
    Oscillator osc(wave, 0.1);
    float last = osc.Next(3000), maxStep = 0;
    for (int i = 0; i < 4410; ++i) {
      float v = osc.Next(3000);
      maxStep = std::max(maxStep, std::abs(v - last));
      last = v;
    }
    EXPECT_LT(maxStep, 1.6f) << int(wave);
  }
}

TEST(SoundSynthLoop, EchoesOfTheEndSoundAtTheStart) {
  // An impulse near the end of a loop: its echo must land in the first frames, as it will when
  // the loop plays again.
  std::vector<float> loop(1000, 0.0f);
  loop[990] = 1;
  Echo echo(130, 0.5f, 20000);
  ProcessLooped(loop, loop.size(), [&](float x, size_t) { return echo.Process(x); });
  EXPECT_GT(loop[120], 0.9f);  // first repeat: 990 + 130 - 1000
  EXPECT_GT(loop[250], 0.4f);  // second, at half level
  EXPECT_LT(loop[990], 1e-6f); // wet only: the dry impulse is not in the output
}

TEST(SoundSynthLoop, NotesPastTheEndWrapOnlyWhenAsked) {
  const std::vector<float> note(10, 1.0f);
  StereoBuffer wrapped(20), cut(20);
  wrapped.Add(note, 15, 1, 0, true);
  cut.Add(note, 15, 1, 0, false);
  EXPECT_GT(wrapped.left[4], 0.5f);
  EXPECT_EQ(cut.left[4], 0.0f);
  EXPECT_NEAR(wrapped.left[16], wrapped.right[16], 1e-6);  // centred
  EXPECT_NEAR(wrapped.left[16], 1.0f, 1e-5);               // centre keeps unity gain
}

TEST(SoundSynthFinish, SilenceStaysSilentAndTheEndsAreZero) {
  StereoBuffer silent(500);
  AudioBuffer quiet = Finish(silent, "quiet", -3, Ends::Faded);
  EXPECT_EQ(quiet.Frames(), 500u);
  for (int16_t s : quiet.samples) ASSERT_EQ(s, 0);

  StereoBuffer offset(4410);
  for (size_t i = 0; i < offset.Frames(); ++i) offset.left[i] = offset.right[i] = 0.5f + 0.1f * std::sin(0.05f * i);
  AudioBuffer clip = Finish(offset, "offset", -3, Ends::Faded);
  EXPECT_EQ(clip.samples.front(), 0);
  EXPECT_EQ(clip.samples.back(), 0);
  int peak = 0;
  for (int16_t s : clip.samples) peak = std::max(peak, std::abs(int(s)));
  EXPECT_NEAR(peak, 0.7079 * 32767, 40);
}

}  // namespace
}  // namespace rb::synth
