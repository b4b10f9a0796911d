// The looping background music: a chord-a-bar pad, a plucked arpeggio with echo, a bass line,
// soft drums and, the second time round, a tune; rendered straight into one seamless loop.
#include "art/sounds/GameSounds.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <set>
#include <span>
#include <utility>
#include <vector>

#include "art/sounds/Synth.h"

namespace rb {

namespace {

using namespace synth;

// 100 bpm makes a beat exactly 26,460 frames, so every bar and the whole loop are whole frames.
constexpr int kBeatFrames = AudioBuffer::kSampleRate * 60 / 100;
constexpr int kBarFrames = 4 * kBeatFrames;
constexpr int kBars = 16;
constexpr int kLoopFrames = kBars * kBarFrames;
constexpr float kBeat = float(kBeatFrames) / kRate;

struct Chord {
  float notes[4];
  float bass;
};

// One chord a bar, in D major, played twice; the last chord leans back into the first.
constexpr Chord kChords[8] = {
    {{50, 54, 57, 61}, 38},  // Dmaj7
    {{47, 50, 54, 57}, 35},  // Bm7
    {{47, 50, 54, 55}, 43},  // Gmaj7
    {{49, 52, 54, 57}, 45},  // A6
    {{52, 55, 59, 62}, 40},  // Em7
    {{52, 54, 57, 61}, 42},  // F#m7
    {{47, 50, 54, 55}, 43},  // Gmaj7
    {{50, 52, 55, 57}, 45},  // A7sus4
};

struct MelodyNote {
  int bar;
  float beat, beats, midi;
};

// The second time round, a slow pentatonic tune floats over the arpeggio.
constexpr MelodyNote kMelody[] = {
    {8, 0, 1.5f, 78},  {8, 1.5f, 0.5f, 76},  {8, 2, 1, 74},     {8, 3, 1, 69},
    {9, 0, 1.5f, 71},  {9, 1.5f, 0.5f, 74},  {9, 2, 2, 78},
    {10, 0, 1, 78},    {10, 1, 1, 76},       {10, 2, 1, 74},    {10, 3, 1, 71},
    {11, 0, 2, 76},    {11, 2, 2, 69},
    {12, 0, 1.5f, 79}, {12, 1.5f, 0.5f, 78}, {12, 2, 2, 76},
    {13, 0, 1.5f, 81}, {13, 1.5f, 0.5f, 78}, {13, 2, 1, 76},    {13, 3, 1, 73},
    {14, 0, 1.5f, 74}, {14, 1.5f, 0.5f, 71}, {14, 2, 1, 74},    {14, 3, 1, 78},
    {15, 0, 2.5f, 76},
};

size_t At(int bar, float beat) { return size_t(bar) * kBarFrames + size_t(std::lround(beat * kBeatFrames)); }

template <class F>
std::vector<float> Render(float seconds, F&& sample) {
  std::vector<float> out(Frames(seconds));
  for (size_t i = 0; i < out.size(); ++i) out[i] = sample(float(i) / kRate);
  FadeEdges(out, 0, 0.008f);  // notes cut to length while still ringing must not click
  return out;
}

// The same note is played dozens of times a loop; each distinct one is synthesized once.
template <class Key, class F>
const std::vector<float>& Once(std::map<Key, std::vector<float>>& cache, const Key& key, F&& render) {
  auto found = cache.find(key);
  if (found == cache.end()) found = cache.emplace(key, render()).first;
  return found->second;
}

// Detuned saws per side, slow to swell and slow to fade, so the chords blur into each other.
void AddPad(StereoBuffer& pad) {
  const Adsr env{0.6f, 1.2f, 0.7f, 1.0f};
  const float gate = 4 * kBeat + 0.15f;
  // Each distinct voice is synthesized once and laid into every bar that plays it, then freed:
  // one 3.5 s voice in memory at a time rather than all twenty.
  std::set<float> notes;
  for (const Chord& chord : kChords) notes.insert(std::begin(chord.notes), std::end(chord.notes));
  for (float note : notes) {
    for (bool right : {false, true}) {
      float spread = right ? 0.07f : -0.07f;
      Oscillator a(Wave::Saw, right ? 0.3 : 0.0), b(Wave::Saw, right ? 0.8 : 0.55);
      const float hzA = NoteHz(note + spread), hzB = NoteHz(note - 0.5f * spread);
      const auto voice =
          Render(env.Length(gate), [&](float t) { return (a.Next(hzA) + b.Next(hzB)) * env.At(t, gate); });
      for (int bar = 0; bar < kBars; ++bar)
        for (float played : kChords[bar % 8].notes)
          if (played == note) pad.AddChannel(voice, At(bar, 0), 0.05f, right, true);
    }
  }
  // A slow sweep of the pad's brightness, four times per loop so it too comes round exactly.
  for (bool right : {false, true}) {
    std::vector<float>& channel = right ? pad.right : pad.left;
    Biquad tone(Biquad::Type::LowPass, 900, 0.8f);
    ProcessLooped(channel, Frames(0.5), [&](float x, size_t i) {
      if (i % 32 == 0) {
        float phase = float(i) / float(kLoopFrames);
        tone.Set(900.0f * (1.0f + 0.4f * std::sin(kTwoPi * 4.0f * phase + (right ? 0.6f : 0.0f))), 0.8f);
      }
      return tone.Process(x);
    });
  }
}

// Where the echoed parts go: into the dry mix (both sides) and into one side of the echo send.
// The send is built one side at a time, so only one loop-long send channel is ever in memory;
// either may be left out (the second side's pass only rebuilds the send).
struct Buses {
  StereoBuffer* dry = nullptr;
  std::vector<float>* send = nullptr;
  bool sendRight = false;

  void Dry(std::span<const float> mono, size_t at, float gain, float pan) const {
    if (dry) dry->Add(mono, at, gain, pan, true);
  }
  void Send(std::span<const float> mono, size_t at, float gain, float pan) const {
    if (send) MixInto(*send, mono, at, PanGain(gain, pan, sendRight), true);
  }
};

// A soft FM pluck: the modulation dies away faster than the note, so it starts bright and mellows.
std::vector<float> Pluck(float hz, float length) {
  Oscillator carrier(Wave::Sine), modulator(Wave::Sine);
  return Render(length, [&](float t) {
    float index = 1.8f * std::exp(-t / 0.05f);
    float m = modulator.Next(hz * 2.0f) * index;
    return carrier.Next(hz * (1.0f + 0.5f * m)) * (t < 0.003f ? t / 0.003f : 1.0f) * std::exp(-t / 0.16f);
  });
}

void AddArpeggio(const Buses& out) {
  const int firstPattern[8] = {0, 1, 2, 3, 4, 3, 2, 1};
  const int secondPattern[8] = {0, 2, 1, 3, 2, 4, 3, 1};
  std::map<float, std::vector<float>> plucks;
  for (int bar = 0; bar < kBars; ++bar) {
    const Chord& chord = kChords[bar % 8];
    float tones[5] = {chord.notes[0] + 12, chord.notes[1] + 12, chord.notes[2] + 12, chord.notes[3] + 12,
                      chord.notes[0] + 24};
    const int* pattern = bar < 8 ? firstPattern : secondPattern;
    for (int step = 0; step < 8; ++step) {
      float midi = tones[pattern[step]];
      const auto& note = Once(plucks, midi, [&] { return Pluck(NoteHz(midi), 0.7f); });
      float pan = step % 2 ? 0.35f : -0.35f;
      float accent = step % 4 == 0 ? 1.0f : 0.75f;
      out.Dry(note, At(bar, 0.5f * float(step)), 0.2f * accent, pan);
      out.Send(note, At(bar, 0.5f * float(step)), 0.12f * accent, pan);
    }
  }
}

void AddMelody(const Buses& out) {
  const Adsr env{0.04f, 0.3f, 0.7f, 0.25f};
  for (const MelodyNote& n : kMelody) {
    float gate = n.beats * kBeat - 0.05f;
    Oscillator sine(Wave::Sine), triangle(Wave::Triangle);
    auto note = Render(env.Length(gate), [&](float t) {
      float vibrato = t > 0.25f ? 0.12f * std::sin(kTwoPi * 5.0f * t) * std::min(1.0f, (t - 0.25f) * 3) : 0.0f;
      float hz = NoteHz(n.midi + vibrato);
      return (sine.Next(hz) + 0.35f * triangle.Next(hz)) * env.At(t, gate);
    });
    out.Dry(note, At(n.bar, n.beat), 0.14f, 0.1f);
    out.Send(note, At(n.bar, n.beat), 0.08f, 0.1f);
  }
}

void AddBass(StereoBuffer& mix) {
  const Adsr env{0.006f, 0.35f, 0.55f, 0.06f};
  struct Step { float beat, beats, offset; };
  const Step steps[] = {{0, 1.4f, 0}, {1.5f, 0.45f, 0}, {2, 1.4f, 7}, {3.5f, 0.45f, 12}};
  std::map<std::pair<float, float>, std::vector<float>> notes;
  for (int bar = 0; bar < kBars; ++bar) {
    for (const Step& s : steps) {
      float midi = kChords[bar % 8].bass + s.offset;
      const auto& note = Once(notes, std::pair(midi, s.beats), [&] {
        float hz = NoteHz(midi), gate = s.beats * kBeat;
        Oscillator body(Wave::Triangle), sub(Wave::Sine);
        OnePoleLowPass tone(700);
        return Render(env.Length(gate), [&](float t) {
          return tone.Process(body.Next(hz) + 0.6f * sub.Next(hz)) * env.At(t, gate);
        });
      });
      mix.Add(note, At(bar, s.beat), 0.22f, 0, true);
    }
  }
}

void AddDrums(StereoBuffer& mix) {
  Oscillator kickOsc(Wave::Sine);
  auto kick = Render(0.35f, [&](float t) {
    float hz = 45.0f + 70.0f * std::exp(-t / 0.04f);
    float env = std::min(1.0f, t / 0.003f) * std::exp(-t / 0.11f) * (t > 0.3f ? (0.35f - t) / 0.05f : 1.0f);
    return kickOsc.Next(hz) * env;
  });
  Noise noise(77);
  Biquad hatFilter(Biquad::Type::HighPass, 7000, 0.7f);
  auto hat = Render(0.12f, [&](float t) {
    float env = std::min(1.0f, t / 0.001f) * std::exp(-t / 0.022f);
    return hatFilter.Process(noise.Next()) * env;
  });
  Biquad shakerFilter(Biquad::Type::BandPass, 2800, 1.0f);
  Oscillator knock(Wave::Sine);
  auto shaker = Render(0.25f, [&](float t) {
    float env = std::min(1.0f, t / 0.004f) * std::exp(-t / 0.05f);
    return shakerFilter.Process(noise.Next()) * env + 0.3f * knock.Next(190) * env;
  });
  for (int bar = 0; bar < kBars; ++bar) {
    for (float beat : {0.0f, 2.0f}) mix.Add(kick, At(bar, beat), 0.36f, 0, true);
    for (float beat : {1.0f, 3.0f}) mix.Add(shaker, At(bar, beat), 0.16f, 0.15f, true);
    for (int i = 0; i < 4; ++i) {
      float accent = bar % 2 == 1 && i == 3 ? 1.3f : 1.0f;
      mix.Add(hat, At(bar, 0.5f + float(i)), 0.07f * accent, i % 2 ? 0.3f : -0.3f, true);
    }
  }
}

// A few bubbles rising here and there, for the underwater feel; the same places every time.
void AddBubbles(const Buses& out) {
  Noise place(5);
  for (int i = 0; i < 14; ++i) {
    float start = (0.5f + 0.5f * place.Next()) * float(kLoopFrames) / kRate;
    float length = 0.06f + 0.02f * (0.5f + 0.5f * place.Next());
    float from = 380.0f + 200.0f * (0.5f + 0.5f * place.Next());
    float pan = 0.8f * place.Next();
    Oscillator osc(Wave::Sine);
    auto bubble = Render(length, [&](float t) {
      float u = t / length, env = std::sin(kTwoPi * 0.5f * u);
      return osc.Next(from * (1.0f + 2.0f * u * u)) * env * env;
    });
    size_t at = Frames(start);
    out.Dry(bubble, at, 0.05f, pan);
    out.Send(bubble, at, 0.05f, pan);
  }
}

// Echoes a dotted eighth on the left and a quarter on the right, each repeat darker; run round
// the loop so the echoes of the last bar land in the first.
void Echoed(std::vector<float>& send, bool right) {
  Echo echo(size_t(right ? kBeatFrames : kBeatFrames * 3 / 4), 0.38f, 2800);
  // After 8 s the repeats are below -100 dB, so that much of the end settles the echo.
  ProcessLooped(send, Frames(8.0), [&](float x, size_t) { return echo.Process(x); });
}

}  // namespace

AudioBuffer BuildGameMusic() {
  // The pad, once its sweep has run, takes every dry part on top and becomes the mix. The echo
  // send is built, echoed and added one side at a time (the echoed parts are synthesized again
  // for the right side), so the mix and one loop-long channel are all that is held: 20 MB
  // rather than 27 MB.
  StereoBuffer mix(kLoopFrames);
  AddPad(mix);
  for (bool right : {false, true}) {
    std::vector<float> send(kLoopFrames, 0.0f);
    const Buses out{right ? nullptr : &mix, &send, right};
    AddArpeggio(out);
    AddMelody(out);
    if (!right) {
      AddBass(mix);
      AddDrums(mix);
    }
    AddBubbles(out);
    Echoed(send, right);
    std::vector<float>& side = right ? mix.right : mix.left;
    for (size_t i = 0; i < size_t(kLoopFrames); ++i) side[i] += send[i];
  }
  // Rounds off the few kick-and-pluck peaks so the normalised mix sits a little louder.
  float peak = 0;
  for (size_t i = 0; i < mix.Frames(); ++i) peak = std::max({peak, std::abs(mix.left[i]), std::abs(mix.right[i])});
  if (peak > 0) {
    float drive = 1.6f / peak;
    for (size_t i = 0; i < mix.Frames(); ++i) {
      mix.left[i] = SoftClip(mix.left[i] * drive);
      mix.right[i] = SoftClip(mix.right[i] * drive);
    }
  }
  return Finish(mix, "music", -6.0f, Ends::Loop);
}

}  // namespace rb
