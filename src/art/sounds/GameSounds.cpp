#include "art/sounds/GameSounds.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "art/sounds/Synth.h"
#include "platform/core/Log.h"

namespace rb {

namespace {

using namespace synth;

constexpr float kEffectPeakDb = -3.0f;

// Fills `frames` samples from `sample(t)`, t in seconds from the start. The last 8 ms fade
// out, so a part cut to length while it still rings does not click when it stops.
std::vector<float> Render(size_t frames, const std::function<float(float)>& sample) {
  std::vector<float> out(frames);
  for (size_t i = 0; i < frames; ++i) out[i] = sample(float(i) / kRate);
  FadeEdges(out, 0, 0.008f);
  return out;
}

// A quick raised-cosine rise over `rise` seconds, then 1; keeps transients click-free.
float Rise(float t, float rise) {
  if (t <= 0) return 0;
  return t >= rise ? 1.0f : 0.5f - 0.5f * std::cos(kTwoPi * 0.5f * t / rise);
}

// A kick-like pitch drop: the body of every chomp.
std::vector<float> Thump(size_t frames, float fromHz, float toHz, float sweepTau, float decayTau) {
  Oscillator osc(Wave::Sine);
  return Render(frames, [&](float t) {
    float hz = toHz + (fromHz - toHz) * std::exp(-t / sweepTau);
    return osc.Next(hz) * Rise(t, 0.002f) * std::exp(-t / decayTau);
  });
}

// Noise through a low-pass whose cutoff falls from `fromHz` to `toHz`: the tearing, crunching
// part of a bite. A second, softer burst at `secondAt` is the jaw closing again.
std::vector<float> Crunch(size_t frames, uint32_t seed, float fromHz, float toHz, float sweepTau, float q,
                          float decayTau, float secondAt) {
  Noise noise(seed);
  Biquad filter(Biquad::Type::LowPass, fromHz, q);
  return Render(frames, [&](float t) {
    filter.Set(toHz + (fromHz - toHz) * std::exp(-t / sweepTau), q);
    float env = Rise(t, 0.0015f) * std::exp(-t / decayTau);
    if (t > secondAt) env += 0.6f * Rise(t - secondAt, 0.002f) * std::exp(-(t - secondAt) / (decayTau * 0.8f));
    return filter.Process(noise.Next()) * env;
  });
}

// A struck bell: a sine with one quieter inharmonic partial, decaying.
std::vector<float> Bell(float hz, float length, float decayTau) {
  Oscillator a(Wave::Sine), b(Wave::Sine);
  return Render(Frames(length), [&](float t) {
    float env = Rise(t, 0.003f) * std::exp(-t / decayTau);
    return (a.Next(hz) + 0.3f * b.Next(hz * 2.76f) * std::exp(-t / (decayTau * 0.4f))) * env;
  });
}

AudioBuffer Bite1() {
  // A crisp snap: bright noise over a short drop from 240 Hz.
  StereoBuffer out(Frames(0.16));
  auto thump = Thump(out.Frames(), 240, 70, 0.03f, 0.045f);
  out.Add(thump, 0, 0.8f, 0);
  out.AddChannel(Crunch(out.Frames(), 11, 7500, 1500, 0.03f, 0.9f, 0.022f, 0.055f), 0, 0.7f, false);
  out.AddChannel(Crunch(out.Frames(), 12, 7500, 1500, 0.03f, 0.9f, 0.022f, 0.055f), 0, 0.7f, true);
  return Finish(out, "bite1", kEffectPeakDb, Ends::Faded);
}

AudioBuffer Bite2() {
  // Lower and wetter: a deeper thump, a resonant sweep that squelches, and a gulp rising after it.
  StereoBuffer out(Frames(0.19));
  out.Add(Thump(out.Frames(), 160, 45, 0.04f, 0.07f), 0, 0.9f, 0);
  out.AddChannel(Crunch(out.Frames(), 21, 2600, 350, 0.05f, 5.0f, 0.04f, 0.07f), 0, 0.5f, false);
  out.AddChannel(Crunch(out.Frames(), 22, 2600, 350, 0.05f, 5.0f, 0.04f, 0.07f), 0, 0.5f, true);
  Oscillator gulp(Wave::Sine);
  auto bubble = Render(Frames(0.1), [&](float t) {
    float env = std::sin(kTwoPi * 0.5f * t / 0.1f);
    return gulp.Next(280.0f + 320.0f * t / 0.1f) * env * env;
  });
  out.Add(bubble, Frames(0.075), 0.3f, 0);
  return Finish(out, "bite2", kEffectPeakDb, Ends::Faded);
}

AudioBuffer Dot() {
  // A sine that flicks up a little; the 5 ms attack keeps fast repeats soft.
  StereoBuffer out(Frames(0.075));
  Oscillator a(Wave::Sine), b(Wave::Sine), c(Wave::Sine);
  auto blip = Render(out.Frames(), [&](float t) {
    float hz = 1250.0f + 400.0f * (1.0f - std::exp(-t / 0.008f));
    float env = Rise(t, 0.005f) * std::exp(-t / 0.022f);
    return (a.Next(hz) + 0.25f * b.Next(2 * hz) + 0.08f * c.Next(3 * hz)) * env;
  });
  out.Add(blip, 0, 1, 0);
  return Finish(out, "dot", kEffectPeakDb, Ends::Faded);
}

AudioBuffer Transform() {
  // A noise whoosh whose band climbs five octaves, a rising glide, and a shimmer of bells
  // climbing a major arpeggio, alternating sides.
  constexpr float kLength = 0.8f;
  StereoBuffer out(Frames(kLength));
  auto swell = [](float t) {
    float up = Rise(t, 0.6f), down = t > 0.62f ? 1.0f - Rise(t - 0.62f, kLength - 0.62f) : 1.0f;
    return up * down;
  };
  for (bool right : {false, true}) {
    Noise noise(right ? 32 : 31);
    Biquad band(Biquad::Type::BandPass, 300, 2.5f);
    auto whoosh = Render(out.Frames(), [&](float t) {
      band.Set(300.0f * std::pow(20.0f, t / kLength), 2.5f);
      return band.Process(noise.Next()) * swell(t);
    });
    out.AddChannel(whoosh, 0, 0.9f, right);
  }
  Oscillator glide(Wave::Triangle);
  auto rising = Render(out.Frames(), [&](float t) {
    float hz = 220.0f * std::pow(4.0f, t / kLength) * (1.0f + 0.01f * std::sin(kTwoPi * 6.0f * t));
    return glide.Next(hz) * swell(t);
  });
  out.Add(rising, 0, 0.18f, 0);
  const float arpeggio[] = {74, 78, 81, 86, 90, 93, 98, 102, 105, 110, 98, 105, 110};
  for (int i = 0; i < 13; ++i) {
    float at = 0.05f + 0.05f * float(i);
    out.Add(Bell(NoteHz(arpeggio[i]), 0.3f, 0.1f), Frames(at), 0.22f, i % 2 ? 0.5f : -0.5f);
  }
  // Late bells would otherwise be cut mid-ring by the end.
  for (size_t i = Frames(0.68); i < out.Frames(); ++i) {
    float k = 1.0f - Rise(float(i) / kRate - 0.68f, kLength - 0.68f);
    out.left[i] *= k;
    out.right[i] *= k;
  }
  return Finish(out, "transform", kEffectPeakDb, Ends::Faded);
}

AudioBuffer Boss() {
  // A low minor horn with a tritone in it, swelling through a resonant low-pass, growling
  // (30 Hz tremolo) in the middle and sagging in pitch at the end, over a noise rumble.
  constexpr float kLength = 1.5f;
  StereoBuffer out(Frames(kLength));
  const Adsr env{0.25f, 0.4f, 0.8f, 0.35f};
  const float gate = kLength - env.release;
  const float notes[] = {33, 40, 45, 48, 51};
  const float gains[] = {1.0f, 0.7f, 0.6f, 0.45f, 0.2f};
  for (bool right : {false, true}) {
    std::vector<float> horn(out.Frames(), 0.0f);
    for (int v = 0; v < 5; ++v) {
      Oscillator a(Wave::Saw, 0.1 * v), b(Wave::Saw, 0.37 + 0.1 * v);
      float detune = right ? 0.08f : -0.08f;
      for (size_t i = 0; i < horn.size(); ++i) {
        float t = float(i) / kRate;
        float sag = t > 1.0f ? -1.5f * Rise(t - 1.0f, 0.5f) : 0.0f;
        float vib = 0.1f * std::sin(kTwoPi * 4.5f * t);
        horn[i] += gains[v] * (a.Next(NoteHz(notes[v] + sag + vib + detune)) +
                               b.Next(NoteHz(notes[v] + sag + vib - detune)));
      }
    }
    Biquad tone(Biquad::Type::LowPass, 150, 2.0f);
    Noise noise(right ? 42 : 41);
    Biquad rumbleFilter(Biquad::Type::LowPass, 120, 0.7f);
    for (size_t i = 0; i < horn.size(); ++i) {
      float t = float(i) / kRate;
      float open = t < 0.45f ? Rise(t, 0.45f) : 1.0f - 0.7f * Rise(t - 0.45f, 1.05f);
      tone.Set(150.0f + 1000.0f * open, 2.0f);
      float growl = 1.0f - 0.4f * Rise(t - 0.3f, 0.3f) * (0.5f + 0.5f * std::sin(kTwoPi * 30.0f * t));
      float rumble = rumbleFilter.Process(noise.Next()) * 3.0f;
      horn[i] = (tone.Process(horn[i]) * growl + rumble) * env.At(t, gate);
    }
    out.AddChannel(horn, 0, 1, right);
  }
  return Finish(out, "boss", kEffectPeakDb, Ends::Faded);
}

// A brass-like note: detuned saws and a quiet square through a low-pass that opens with the
// envelope, the way a horn gets brighter as it gets louder.
std::vector<float> Brass(float midi, float gate, bool right) {
  const Adsr env{0.025f, 0.15f, 0.75f, 0.12f};
  Oscillator a(Wave::Saw), b(Wave::Saw, 0.5), c(Wave::Square, 0.25);
  Biquad tone(Biquad::Type::LowPass, 600, 1.0f);
  float detune = right ? 0.06f : -0.06f;
  return Render(Frames(env.Length(gate)), [&](float t) {
    float e = env.At(t, gate);
    float vib = t > 0.15f ? 0.08f * std::sin(kTwoPi * 5.5f * t) : 0.0f;
    float x = a.Next(NoteHz(midi + detune + vib)) + b.Next(NoteHz(midi - detune + vib)) +
              0.3f * c.Next(NoteHz(midi - 12 + vib));
    tone.Set(500.0f + 4000.0f * e, 1.0f);
    return tone.Process(x) * e;
  });
}

AudioBuffer BossEat() {
  // A big chomp, then a rising three-step fanfare ending on a bright major chord with sparkles.
  StereoBuffer out(Frames(1.0));
  out.Add(Thump(Frames(0.15), 200, 50, 0.035f, 0.06f), 0, 0.9f, 0);
  for (bool right : {false, true}) {
    out.AddChannel(Crunch(Frames(0.12), right ? 52 : 51, 5000, 900, 0.03f, 1.5f, 0.03f, 1.0f), 0, 0.5f, right);
    out.AddChannel(Brass(67, 0.09f, right), Frames(0.10), 0.22f, right);
    out.AddChannel(Brass(72, 0.09f, right), Frames(0.21), 0.22f, right);
    for (float note : {72.0f, 76.0f, 79.0f, 84.0f})
      out.AddChannel(Brass(note, 0.42f, right), Frames(0.32), 0.16f, right);
  }
  const float sparkle[] = {96, 100, 103, 108};
  for (int i = 0; i < 4; ++i)
    out.Add(Bell(NoteHz(sparkle[i]), 0.35f, 0.12f), Frames(0.34 + 0.06 * i), 0.12f, i % 2 ? 0.6f : -0.6f);
  return Finish(out, "bosseat", kEffectPeakDb, Ends::Faded);
}

}  // namespace

AudioBuffer BuildGameSound(std::string_view name) {
  if (name == "bite1") return Bite1();
  if (name == "bite2") return Bite2();
  if (name == "dot") return Dot();
  if (name == "transform") return Transform();
  if (name == "boss") return Boss();
  if (name == "bosseat") return BossEat();
  if (name == "music") return BuildGameMusic();
  Log::Error("No game sound is named '{}'; known names are listed in kGameSoundNames", name);
  AudioBuffer empty;
  empty.name = std::string(name);
  return empty;
}

std::vector<AudioBuffer> BuildGameSounds() {
  std::vector<AudioBuffer> sounds;
  sounds.reserve(kGameSoundNames.size());
  for (std::string_view name : kGameSoundNames) sounds.push_back(BuildGameSound(name));
  return sounds;
}

std::future<std::vector<AudioBuffer>> BuildGameSoundsInBackground() {
  return std::async(std::launch::async, [] { return BuildGameSounds(); });
}

}  // namespace rb
