#pragma once
// A small synthesizer toolkit for the game's own sounds: oscillators, noise, envelopes, filters,
// an echo, a soft clipper and stereo mixing. Everything works in float at the device rate and
// is deterministic: the same calls give the same samples on every run.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/AudioBuffer.h"

namespace rb::synth {

constexpr float kRate = float(AudioBuffer::kSampleRate);
constexpr float kTwoPi = 6.28318530717958647692f;

/// Hz of a MIDI note number (69 = A4 = 440 Hz); fractional notes bend in semitones.
float NoteHz(float midi);
/// Linear gain of a level in dB (0 dB = 1).
float DbToGain(float db);
/// Frames in `seconds` at the device rate, rounded to the nearest frame.
size_t Frames(double seconds);

/// Deterministic white noise, uniform in [-1, 1). Each seed gives its own sequence.
class Noise {
 public:
  explicit Noise(uint32_t seed);
  float Next();

 private:
  uint32_t state;
};

enum class Wave { Sine, Triangle, Saw, Square };

/// A phase-accumulating oscillator. Saw and square are band-limited with PolyBLEP corrections
/// at their jumps; the triangle's harmonics already fall off fast enough to need none.
class Oscillator {
 public:
  /// `phase` in cycles, 0..1.
  explicit Oscillator(Wave wave, double phase = 0);
  /// The next sample at `hz` (which may change every sample), in about [-1, 1].
  float Next(float hz);

 private:
  Wave wave;
  double phase;
};

/// Attack-decay-sustain-release levels for a note held `gate` seconds. The attack is a raised
/// cosine and the release a cosine fade to exactly zero, so notes never start or stop with a click.
struct Adsr {
  float attack = 0.005f;   ///< seconds from note-on to full level
  float decay = 0.1f;      ///< seconds for the level to settle on `sustain`
  float sustain = 1.0f;    ///< level while held, 0..1
  float release = 0.05f;   ///< seconds from note-off to silence

  /// Level at `t` seconds after note-on; 0 before note-on and after the release.
  float At(float t, float gate) const;
  /// Seconds from note-on until the level is zero for good.
  float Length(float gate) const { return gate + release; }
};

/// One-pole low-pass; cheap smoothing of tone and of control signals.
class OnePoleLowPass {
 public:
  explicit OnePoleLowPass(float cutoffHz = 1000);
  void SetCutoff(float hz);
  float Process(float x);

 private:
  float coefficient = 0;
  float state = 0;
};

/// Removes DC: a one-pole high-pass at a few tens of Hz.
class DcBlocker {
 public:
  explicit DcBlocker(float cutoffHz = 20);
  float Process(float x);

 private:
  float pole;
  float lastIn = 0, lastOut = 0;
};

/// Second-order filter from the usual bilinear-transform formulas; coefficients can be changed
/// between samples for sweeps.
class Biquad {
 public:
  enum class Type { LowPass, HighPass, BandPass };
  Biquad(Type type, float hz, float q = 0.7071f);
  /// Changes the corner (or centre) frequency and resonance; clamped below Nyquist.
  void Set(float hz, float q);
  float Process(float x);

 private:
  Type type;
  float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  float z1 = 0, z2 = 0;
};

/// A feedback echo with a damped (darker on every repeat) feedback path.
class Echo {
 public:
  /// `feedback` 0..<1: the level of each repeat relative to the one before.
  Echo(size_t delayFrames, float feedback, float dampingHz);
  /// Feeds `x` in and returns the echoes only (no dry signal).
  float Process(float x);

 private:
  std::vector<float> line;
  size_t position = 0;
  float feedback;
  OnePoleLowPass damping;
};

/// A smooth saturating curve: linear near zero, approaching ±1 without a corner.
float SoftClip(float x);

/// Cosine fades over the first `inSeconds` and last `outSeconds` of `signal` (each at most a
/// quarter of it), so a sound cut to length starts and stops at exactly zero.
void FadeEdges(std::span<float> signal, float inSeconds, float outSeconds);

/// The gain of one side of an equal-power `pan` (-1 left, 0 centre, +1 right) at `gain`.
float PanGain(float gain, float pan, bool right);
/// Mixes `mono` into `out` from frame `offset` with `gain`. Samples past the end are dropped, or
/// continue at the start when `wrap` is set (a loop, so note tails of the last bar sound over the first).
void MixInto(std::vector<float>& out, std::span<const float> mono, size_t offset, float gain, bool wrap);

/// Two float channels of equal length, the working form of every sound before it is finished.
struct StereoBuffer {
  std::vector<float> left, right;

  explicit StereoBuffer(size_t frames = 0) : left(frames, 0.0f), right(frames, 0.0f) {}
  size_t Frames() const { return left.size(); }
  /// Mixes `mono` in from frame `offset` with `gain` and an equal-power `pan` (-1 left, 0 centre,
  /// +1 right). Samples past the end are dropped, or continue at the start when `wrap` is set
  /// (a loop, so note tails of the last bar sound over the first).
  void Add(std::span<const float> mono, size_t offset, float gain, float pan, bool wrap = false);
  /// Mixes `mono` into the left or right channel only.
  void AddChannel(std::span<const float> mono, size_t offset, float gain, bool toRight, bool wrap = false);
};

/// Runs `process` (a stateful callable float(float x, size_t frame)) over `signal` in place as if
/// the signal repeated for ever: it first runs over the last `settleFrames` to settle its state,
/// then writes the whole signal, so the effect's tail at the end of the loop carries over into its
/// start. `settleFrames` must cover the effect's memory (an echo's audible repeats).
template <class Process>
void ProcessLooped(std::vector<float>& signal, size_t settleFrames, Process&& process) {
  size_t n = signal.size();
  for (size_t i = n - std::min(settleFrames, n); i < n; ++i) process(signal[i], i);
  for (size_t i = 0; i < n; ++i) signal[i] = process(signal[i], i);
}

/// How a finished sound is shaped at its ends.
enum class Ends { Faded, Loop };

/// Converts `sound` into a device-format clip named `name`: removes DC, for `Ends::Faded` fades
/// the first and last milliseconds to zero, normalises the peak to `peakDb` dBFS and rounds to
/// 16 bits. A loop is neither faded nor high-passed (that would break the seam); its mean is
/// subtracted instead. A silent sound stays silent.
AudioBuffer Finish(StereoBuffer& sound, std::string name, float peakDb, Ends ends);

}  // namespace rb::synth
