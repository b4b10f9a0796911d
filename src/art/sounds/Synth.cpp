/*
 * Turns oscillator and noise samples into 16-bit stereo clips. The generators and filters work one
 * sample per call and carry their state between calls, so each voice or channel needs its own
 * instance, fed in time order. Finished mono parts are summed into a `StereoBuffer` by `MixInto`,
 * with no limiting on the way. `Finish` then cleans the ends, sets the level and interleaves the
 * result, so gains used while mixing matter only relative to each other.
 */
#include "art/sounds/Synth.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rb::synth {

float NoteHz(float midi) { return 440.0f * std::exp2((midi - 69.0f) / 12.0f); }

float DbToGain(float db) { return std::pow(10.0f, db / 20.0f); }

size_t Frames(double seconds) { return size_t(std::llround(std::max(0.0, seconds) * kRate)); }

Noise::Noise(uint32_t seed) : state(seed * 2654435761u + 0x9E3779B9u) {
  if (state == 0) state = 1;  // xorshift never leaves zero
}

float Noise::Next() {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  // Reading the state as signed centres the noise on zero; dividing by 2^31 scales it to about ±1.
  return float(int32_t(state)) / 2147483648.0f;
}

namespace {

// PolyBLEP: subtracts the aliasing part of a unit step that falls inside this or the last sample.
double PolyBlep(double t, double dt) {
  // Just after the jump. At t = 0 this gives -1, so a saw there becomes -1 + 1 = 0, the midpoint
  // of its jump.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

}  // namespace

// Keeps only the fraction, so a phase of 1.25 starts at 0.25 and -0.25 at 0.75.
Oscillator::Oscillator(Wave wave_, double phase_) : wave(wave_), phase(phase_ - std::floor(phase_)) {}

float Oscillator::Next(float hz) {
  // The step stops at half a cycle, the Nyquist limit, so the single subtraction below is enough
  // to wrap the phase.
  double dt = std::clamp(double(hz) / kRate, 0.0, 0.5);
  double out = 0;
  switch (wave) {
    case Wave::Sine:
      out = std::sin(kTwoPi * phase);
      break;
    case Wave::Triangle:
      out = phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
      break;
    case Wave::Saw:
      out = 2.0 * phase - 1.0 - PolyBlep(phase, dt);
      break;
    case Wave::Square: {
      out = phase < 0.5 ? 1.0 : -1.0;
      out += PolyBlep(phase, dt);
      // The falling edge sits at phase 0.5; shifting by half a cycle moves it to 0, where the same
      // correction applies with the opposite sign.
      double half = phase + 0.5;
      out -= PolyBlep(half - std::floor(half), dt);
      break;
    }
  }
  phase += dt;
  if (phase >= 1.0) phase -= 1.0;
  return float(out);
}

float Adsr::At(float t, float gate) const {
  auto held = [this](float u) {
    if (u <= 0) return 0.0f;
    if (u < attack) return 0.5f - 0.5f * std::cos(kTwoPi * 0.5f * u / attack);
    // e^-5 leaves under 1% of the way to go once `decay` has passed.
    float d = decay > 0 ? std::exp(-5.0f * (u - attack) / decay) : 0.0f;
    return sustain + (1.0f - sustain) * d;
  };
  if (t < gate) return held(t);
  if (release <= 0 || t >= gate + release) return 0.0f;
  float r = (t - gate) / release;
  // Starts from the level reached at the gate, not from `sustain`, so a note let go halfway
  // through its attack fades from 0.5 without a jump.
  return held(gate) * (0.5f + 0.5f * std::cos(kTwoPi * 0.5f * r));
}

OnePoleLowPass::OnePoleLowPass(float cutoffHz) { SetCutoff(cutoffHz); }

void OnePoleLowPass::SetCutoff(float hz) {
  coefficient = 1.0f - std::exp(-kTwoPi * std::clamp(hz, 1.0f, kRate * 0.49f) / kRate);
}

float OnePoleLowPass::Process(float x) {
  state += coefficient * (x - state);
  return state;
}

DcBlocker::DcBlocker(float cutoffHz) : pole(std::exp(-kTwoPi * cutoffHz / kRate)) {}

float DcBlocker::Process(float x) {
  lastOut = x - lastIn + pole * lastOut;
  lastIn = x;
  return lastOut;
}

Biquad::Biquad(Type type_, float hz, float q) : type(type_) { Set(hz, q); }

// Leaves `z1` and `z2` alone, so a sweep carries on from the running signal. The lower bound on
// `q` keeps the division for `alpha` finite.
void Biquad::Set(float hz, float q) {
  float w = kTwoPi * std::clamp(hz, 10.0f, kRate * 0.45f) / kRate;
  float cw = std::cos(w), alpha = std::sin(w) / (2.0f * std::max(q, 0.05f));
  float a0 = 1.0f + alpha;
  switch (type) {
    case Type::LowPass:
      b0 = (1.0f - cw) * 0.5f;
      b1 = 1.0f - cw;
      b2 = b0;
      break;
    case Type::HighPass:
      b0 = (1.0f + cw) * 0.5f;
      b1 = -(1.0f + cw);
      b2 = b0;
      break;
    case Type::BandPass:  // unity gain at the centre
      b0 = alpha;
      b1 = 0;
      b2 = -alpha;
      break;
  }
  b0 /= a0;
  b1 /= a0;
  b2 /= a0;
  a1 = -2.0f * cw / a0;
  a2 = (1.0f - alpha) / a0;
}

float Biquad::Process(float x) {
  // Transposed direct form II: two state values, well behaved while coefficients sweep.
  float y = b0 * x + z1;
  // Needs the previous `z2`, so it must run before the next line overwrites it.
  z1 = b1 * x - a1 * y + z2;
  z2 = b2 * x - a2 * y;
  return y;
}

Echo::Echo(size_t delayFrames, float feedback_, float dampingHz)
    : line(std::max<size_t>(delayFrames, 1), 0.0f),
      feedback(std::clamp(feedback_, 0.0f, 0.95f)),
      damping(dampingHz) {}

float Echo::Process(float x) {
  float delayed = line[position];
  // The slot is read before it is overwritten, which makes the delay exactly `line.size()` calls.
  // Only the feedback is damped, so the first repeat keeps its full brightness.
  line[position] = x + feedback * damping.Process(delayed);
  position = position + 1 == line.size() ? 0 : position + 1;
  return delayed;
}

float SoftClip(float x) {
  // Rational tanh approximation; exact ±1 from |x| = 3 on, with zero slope there.
  x = std::clamp(x, -3.0f, 3.0f);
  return x * (27.0f + x * x) / (27.0f + 9.0f * x * x);
}

void FadeEdges(std::span<float> signal, float inSeconds, float outSeconds) {
  size_t n = signal.size();
  // The quarter limit keeps the two fades from overlapping: 20 samples get at most 5 at each end,
  // and fewer than 4 get none.
  size_t in = std::min(n / 4, Frames(inSeconds)), out = std::min(n / 4, Frames(outSeconds));
  for (size_t i = 0; i < in; ++i) signal[i] *= 0.5f - 0.5f * std::cos(kTwoPi * 0.5f * float(i) / float(in));
  for (size_t i = 0; i < out; ++i)
    signal[n - 1 - i] *= 0.5f - 0.5f * std::cos(kTwoPi * 0.5f * float(i) / float(out));
}

float PanGain(float gain, float pan, bool right) {
  // Maps pan to 0..π/2. The √2 makes the centre cos(π/4)·√2 = 1, so a centred part keeps its gain
  // and a hard-panned one reaches about 1.41 on its side.
  float angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * kTwoPi / 8.0f;
  return gain * (right ? std::sin(angle) : std::cos(angle)) * std::sqrt(2.0f);
}

void MixInto(std::vector<float>& out, std::span<const float> mono, size_t offset, float gain, bool wrap) {
  size_t n = out.size();
  if (n == 0) return;
  for (size_t i = 0; i < mono.size(); ++i) {
    size_t at = offset + i;
    if (at >= n) {
      if (!wrap) break;
      // Modulo also covers parts longer than the whole loop. With n = 4 and offset 3, three
      // samples land on 3, 0 and 1.
      at %= n;
    }
    out[at] += gain * mono[i];
  }
}

void StereoBuffer::Add(std::span<const float> mono, size_t offset, float gain, float pan, bool wrap) {
  AddChannel(mono, offset, PanGain(gain, pan, false), false, wrap);
  AddChannel(mono, offset, PanGain(gain, pan, true), true, wrap);
}

void StereoBuffer::AddChannel(std::span<const float> mono, size_t offset, float gain, bool toRight, bool wrap) {
  MixInto(toRight ? right : left, mono, offset, gain, wrap);
}

// Filters and fades `sound` in place; the peak scaling goes only into the returned clip.
AudioBuffer Finish(StereoBuffer& sound, std::string name, float peakDb, Ends ends) {
  size_t n = sound.Frames();
  for (std::vector<float>* channel : {&sound.left, &sound.right}) {
    std::vector<float>& c = *channel;
    if (ends == Ends::Faded) {
      DcBlocker dc(15.0f);
      for (float& x : c) x = dc.Process(x);
      // 1 ms in keeps the attack sharp; 6 ms out hides any tail that is still ringing.
      FadeEdges(c, 0.001f, 0.006f);
    } else {
      double sum = 0;
      for (float x : c) sum += x;
      float mean = n ? float(sum / double(n)) : 0.0f;
      for (float& x : c) x -= mean;
    }
  }
  float peak = 0;
  // Measured after DC removal and fades, which change the level, and shared by both channels so
  // the stereo balance survives.
  for (size_t i = 0; i < n; ++i) peak = std::max({peak, std::abs(sound.left[i]), std::abs(sound.right[i])});
  float scale = peak > 1e-9f ? DbToGain(peakDb) / peak : 0.0f;

  AudioBuffer buffer;
  buffer.name = std::move(name);
  buffer.samples.resize(n * AudioBuffer::kChannels);
  for (size_t i = 0; i < n; ++i) {
    for (int ch = 0; ch < 2; ++ch) {
      float x = (ch == 0 ? sound.left[i] : sound.right[i]) * scale * 32767.0f;
      buffer.samples[i * 2 + ch] = int16_t(std::clamp(std::lround(x), -32767L, 32767L));
    }
  }
  return buffer;
}

}  // namespace rb::synth
