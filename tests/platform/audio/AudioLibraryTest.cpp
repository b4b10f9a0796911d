/*
 * Checks clip storage by name and the voice bookkeeping of a mixer that plays no sound. The mixer
 * tests own a tick counter which the backend reads through a lambda, so a sound advances only when
 * the test adds ticks. Voice id 0 stands for a request that was not played.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/audio/AudioLibrary.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/services/LogCapture.h"
#include "AudioTestSupport.h"

namespace rb {
namespace {
using testsupport::SquareWave;

TEST(AudioLibrary, StoresClipsUnderTheirNamesAndReportsMissingOnes) {
  testsupport::LogCapture log;
  AudioLibrary lib;
  std::vector<AudioBuffer> sounds;
  sounds.push_back(SquareWave("bite1", 0.25));
  sounds.push_back(SquareWave("dot", 0.1));
  lib.AddAll(std::move(sounds));
  // The name given to Add wins over the one inside the buffer. Names come back sorted, not in the
  // order added, so "boss" lands between the other two.
  AudioClip renamed = lib.Add("boss", SquareWave("draft name", 0.5));

  EXPECT_EQ(lib.Names(), (std::vector<std::string>{"bite1", "boss", "dot"}));
  EXPECT_EQ(renamed.name(), "boss");
  EXPECT_EQ(lib.Find("boss"), renamed) << "every lookup shares one buffer";
  EXPECT_DOUBLE_EQ(lib.Find("bite1").length(), 0.25);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);

  AudioClip missing = lib.Find("bosseat");
  EXPECT_FALSE(missing);
  EXPECT_EQ(missing.length(), 0.0);
  EXPECT_EQ(missing.name(), "");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "\"bosseat\""));
}

TEST(AudioNullBackend, AFullMixerDropsNewSoundsWithoutCuttingPlayingOnes) {
  int64_t now = 0;
  NullAudioBackend mixer([&] { return now; });
  VoiceRequest bite{std::make_shared<const AudioBuffer>(SquareWave("bite", 1.0))};
  std::vector<VoiceId> voices;
  for (int i = 0; i < AudioBackend::kVoices; ++i) voices.push_back(mixer.Play(bite));
  EXPECT_EQ(std::count(voices.begin(), voices.end(), VoiceId(0)), 0);
  EXPECT_EQ(mixer.Play(bite), 0u) << "the 33rd sound is dropped";
  EXPECT_EQ(mixer.PlayingVoices(), AudioBackend::kVoices);

  // Nothing is stopped or updated by hand; moving the clock by the clip's full length is enough to
  // free the voices.
  now += SecondsToTicks(1.0);  // every voice reached its end: room again
  EXPECT_EQ(mixer.PlayingVoices(), 0);
  EXPECT_NE(mixer.Play(bite), 0u);
}

TEST(AudioNullBackend, RejectsEmptyRequestsAndIgnoresForeignIds) {
  int64_t now = 0;
  NullAudioBackend a([&] { return now; }), b([&] { return now; });
  EXPECT_EQ(a.Play({}), 0u);
  EXPECT_EQ(a.Play({std::make_shared<const AudioBuffer>()}), 0u) << "a clip with no samples";

  VoiceRequest music{std::make_shared<const AudioBuffer>(SquareWave("music", 0.5)), 1.0f, true};
  VoiceId fromA = a.Play(music);
  VoiceId fromB = b.Play(music);
  EXPECT_NE(fromA, fromB) << "ids are unique across backends";
  // An id from another backend must have no effect here, so the voice of b plays on.
  b.Stop(fromA);
  EXPECT_TRUE(b.IsPlaying(fromB));
  EXPECT_FALSE(b.IsPlaying(fromA));
  // Ten seconds are twenty lengths of the half-second clip, so only looping can keep the voice
  // playing.
  now += SecondsToTicks(10.0);
  EXPECT_TRUE(a.IsPlaying(fromA)) << "a loop outlasts its clip";
}

}  // namespace
}  // namespace rb
