/*
 * Checks how an AudioSource starts, delays, mutes and ends its voices, using a mixer that makes no
 * sound but records what it was asked to play. The fixture installs that mixer and a headless
 * host; a test creates sources, calls them, steps the host and compares the clip names heard. The
 * source's own voice and its one-shots are told apart throughout, since stopping, hiding and
 * destroying treat them differently. The last test drives the mixer alone, on a clock of its own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"
#include "platform/services/LogCapture.h"
#include "AudioTestSupport.h"

namespace rb {
namespace {
using testsupport::AudioWorld;
using testsupport::Tone;

// Names of the clips sounding now, sorted so that a comparison does not depend on the mixer's
// voice order. Duplicates stay: a clip playing twice is listed twice.
std::vector<std::string> Heard(const NullAudioBackend& mixer) {
  std::vector<std::string> out;
  for (auto& v : mixer.SoundingVoices()) out.push_back(v.clip);
  std::sort(out.begin(), out.end());
  return out;
}

class AudioSourceTest : public ::testing::Test {
 protected:
  // The object is active, so the source goes live inside AddComponent, before its clip is set.
  // Playing on awake therefore finds no clip, and the test begins in silence. A test of
  // playOnAwake must build its object hidden instead.
  AudioSource* MakeSource(const char* name = "speaker", AudioClip clip = {}) {
    GameObject* o = world.host.engine().CreateObject(name);
    AudioSource* s = o->AddComponent<AudioSource>();
    s->clip = std::move(clip);
    return s;
  }
  // Real time, which the time scale does not touch.
  double Now() const { return Time::realtimeSinceStartup(); }

  // Declared first, so it is built before the references below bind to its members.
  AudioWorld world;
  NullAudioBackend& mixer = world.mixer;
  HeadlessHost& host = world.host;
};

TEST_F(AudioSourceTest, PlayLastsExactlyTheClipsLength) {
  AudioSource* s = MakeSource("speaker", Tone("bite", 0.5));
  host.Step();
  double started = Now();
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  ASSERT_TRUE(host.RunUntil([&] { return !s->isPlaying(); }, 2.0));
  // The end is noticed only on a frame, so it may be seen up to one frame of 1/60 s late.
  EXPECT_NEAR(Now() - started, 0.5, 1.0 / 60 + 1e-6);
  EXPECT_EQ(mixer.PlayingVoices(), 0);
}

TEST_F(AudioSourceTest, LoopingSourceKeepsPlayingUntilStopped) {
  AudioSource* s = MakeSource("music", Tone("music", 0.25));
  s->loop = true;
  s->Play();
  // Two seconds is eight lengths of the 0.25 s clip, so only a loop can still be playing.
  host.Run(2.0);
  EXPECT_TRUE(s->isPlaying());
  ASSERT_EQ(mixer.SoundingVoices().size(), 1u);
  EXPECT_TRUE(mixer.SoundingVoices()[0].loop);
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(mixer.PlayingVoices(), 0);
}

TEST_F(AudioSourceTest, OneShotsOverlapEachOtherAndTheOwnVoice) {
  AudioSource* s = MakeSource("player", Tone("transform", 1.0));
  AudioClip bite1 = Tone("bite1", 0.5), bite2 = Tone("bite2", 0.5);
  s->Play();
  s->PlayOneShot(bite1);
  s->PlayOneShot(bite2);
  s->PlayOneShot(bite1);
  // The repeated bite1 shows that the same clip overlaps itself instead of restarting.
  EXPECT_EQ(Heard(mixer), (std::vector<std::string>{"bite1", "bite1", "bite2", "transform"}));
  EXPECT_EQ(s->playingOneShots(), 3);

  s->Play();  // restarts the own voice only
  // Still a single transform: the restart cut the old own voice, or the name would be listed
  // twice.
  EXPECT_EQ(Heard(mixer), (std::vector<std::string>{"bite1", "bite1", "bite2", "transform"}));
  s->Stop();  // one-shots finish
  EXPECT_EQ(Heard(mixer), (std::vector<std::string>{"bite1", "bite1", "bite2"}));
  EXPECT_FALSE(s->isPlaying()) << "one-shots are not the source's own voice";
  host.Run(0.55);
  EXPECT_EQ(s->playingOneShots(), 0);
  EXPECT_EQ(mixer.PlayingVoices(), 0);
}

TEST_F(AudioSourceTest, PlayDelayedStartsAfterTheDelayInRealTimeWhateverTheTimeScale) {
  // Scale 0 is a paused game and 2 a game at double speed; delay and clip must last equally long
  // in all three.
  for (float scale : {1.0f, 0.0f, 2.0f}) {
    SCOPED_TRACE(scale);
    Time::SetTimeScale(scale);
    AudioSource* s = MakeSource("boss", Tone("boss", 0.3));
    // Gives the delayed call a sounding voice to replace.
    s->Play();
    host.Step();
    double asked = Now();
    s->PlayDelayed(0.1f);
    EXPECT_TRUE(s->isPlaying()) << "pending counts as playing";
    EXPECT_TRUE(Heard(mixer).empty()) << "the delayed play replaces the voice at once";
    ASSERT_TRUE(host.RunUntil([&] { return !Heard(mixer).empty(); }, 1.0));
    EXPECT_NEAR(Now() - asked, 0.1, 1.0 / 60 + 1e-6);
    ASSERT_TRUE(host.RunUntil([&] { return !s->isPlaying(); }, 1.0));
    // Delay and clip add up to 0.1 + 0.3 = 0.4 s. Start and end can each fall a frame late, so two
    // frames are allowed.
    EXPECT_NEAR(Now() - asked, 0.4, 2.0 / 60 + 1e-6);
    // Clears this round's source away, so that the next scale begins with a silent mixer.
    Destroy(s->gameObject());
    host.Step();
  }
  Time::SetTimeScale(1.0f);
}

TEST_F(AudioSourceTest, PlayDelayedPlaysTheClipSetWhenAsked) {
  AudioSource* s = MakeSource("boss", Tone("transform", 0.3));
  host.Step();
  s->PlayDelayed(0.1f);
  s->clip = Tone("other", 0.3);
  // At 0.2 s the delay of 0.1 s has passed and the 0.3 s clip is still sounding. The name heard is
  // the clip set at the time of the call, not the one assigned afterwards.
  host.Run(0.2);
  EXPECT_EQ(Heard(mixer), (std::vector<std::string>{"transform"}));
}

TEST_F(AudioSourceTest, HidingOrDisablingStopsTheOwnVoiceAndPendingPlaysButNotOneShots) {
  // One way to silence a source. Each must have the same effect, whether it acts on the component,
  // its object or the object's parent.
  struct Case {
    const char* how;
    void (*hide)(AudioSource&, GameObject& parent);
  };
  const Case cases[] = {
      {"object hidden", [](AudioSource& s, GameObject&) { s.gameObject()->SetActive(false); }},
      {"parent hidden", [](AudioSource&, GameObject& p) { p.SetActive(false); }},
      {"source disabled", [](AudioSource& s, GameObject&) { s.SetEnabled(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    GameObject* parent = host.engine().CreateObject("fish");
    GameObject* body = host.engine().CreateObject("body", &parent->transform());
    AudioSource* own = body->AddComponent<AudioSource>();
    // A second source is needed, because a delayed play replaces the own voice of the source it is
    // called on.
    AudioSource* pending = body->AddComponent<AudioSource>();
    own->clip = Tone("music", 1.0);
    own->loop = true;
    own->Play();
    own->PlayOneShot(Tone("bite1", 0.3));
    pending->clip = Tone("transform", 0.3);
    pending->PlayDelayed(0.1f);
    host.Step();

    c.hide(*own, *parent);
    // Hiding an object reaches both sources on it, but disabling reaches one component only, so
    // the second is disabled by hand.
    if (std::string(c.how) == "source disabled") pending->SetEnabled(false);
    EXPECT_FALSE(own->isPlaying());
    EXPECT_FALSE(pending->isPlaying());
    EXPECT_EQ(Heard(mixer), (std::vector<std::string>{"bite1"})) << "the bite finishes";
    host.Run(0.5);
    EXPECT_EQ(mixer.PlayingVoices(), 0) << "the delayed play was cancelled";
    host.engine().DestroyImmediate(parent);
    host.Step();
  }
}

TEST_F(AudioSourceTest, DestroyingTheSourceStopsEverythingOfIt) {
  AudioSource* s = MakeSource("player", Tone("music", 1.0));
  AudioSource* other = MakeSource("other", Tone("boss", 1.0));
  s->loop = true;
  s->Play();
  s->PlayOneShot(Tone("bite1", 1.0));
  other->Play();
  // Destroys the component, not its object, and takes effect in the step that follows. Unlike
  // hiding, this also ends the source's one-shots; the other source's voice goes on.
  host.engine().Destroy(s);
  host.Step();
  EXPECT_EQ(Heard(mixer), (std::vector<std::string>{"boss"}));
}

TEST_F(AudioSourceTest, PlayOnAwakePlaysOnceWhenTheSourceIsFirstEnabled) {
  GameObject* o = host.engine().CreateObject("jingle");
  // Hidden while it is built, so the clip is in place when the source is first enabled.
  o->SetActive(false);
  AudioSource* s = o->AddComponent<AudioSource>();
  s->clip = Tone("boss", 0.2);
  host.Step();
  EXPECT_TRUE(mixer.history().empty()) << "nothing while built hidden";
  o->SetActive(true);
  // No step is needed, as SetActive enables the source, and so starts the clip, before it returns.
  EXPECT_TRUE(s->isPlaying());
  o->SetActive(false);
  o->SetActive(true);
  host.Run(0.5);
  // The history also keeps voices that have ended, so a replay on the second showing would appear
  // as a second entry.
  EXPECT_EQ(mixer.history(), (std::vector<std::string>{"boss"})) << "showing again does not replay";

  GameObject* quiet = host.engine().CreateObject("quiet");
  quiet->SetActive(false);
  AudioSource* q = quiet->AddComponent<AudioSource>();
  q->clip = Tone("music", 0.2);
  q->playOnAwake = false;
  quiet->SetActive(true);
  EXPECT_FALSE(q->isPlaying());
}

TEST_F(AudioSourceTest, VolumeAndMuteReachVoicesAlreadyPlaying) {
  AudioSource* s = MakeSource("player", Tone("music", 2.0));
  // Volume of the first sounding voice with this clip, or -1 if there is none, which no expected
  // volume equals.
  auto volumeOf = [&](const std::string& clip) {
    for (auto& v : mixer.SoundingVoices())
      if (v.clip == clip) return v.volume;
    return -1.0f;
  };
  host.Step();
  s->volume = 0.5f;
  s->Play();
  s->PlayOneShot(Tone("bite1", 2.0), 0.5f);
  EXPECT_FLOAT_EQ(volumeOf("music"), 0.5f);
  // A one-shot's own scale multiplies the source's volume: 0.5 * 0.5 = 0.25.
  EXPECT_FLOAT_EQ(volumeOf("bite1"), 0.25f);

  struct Step {
    float volume;
    bool mute;
    float own, oneShot;
  };
  // The limit to 0..1 applies to the finished product. At volume 1.5 the own voice is cut to 1.0,
  // but the one-shot gets 1.5 * 0.5 = 0.75, not 0.5. Negative and NaN volumes give silence, and
  // unmuting brings the old volumes back.
  const Step steps[] = {
      {0.8f, false, 0.8f, 0.4f}, {0.8f, true, 0.0f, 0.0f}, {0.8f, false, 0.8f, 0.4f},
      {1.5f, false, 1.0f, 0.75f}, {-1.0f, false, 0.0f, 0.0f}, {NAN, false, 0.0f, 0.0f},
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(testing::Message() << "volume " << st.volume << " mute " << st.mute);
    s->volume = st.volume;
    s->mute = st.mute;
    // Changed fields reach the playing voices during a step, not on assignment.
    host.Step();
    EXPECT_FLOAT_EQ(volumeOf("music"), st.own);
    EXPECT_FLOAT_EQ(volumeOf("bite1"), st.oneShot);
  }
  EXPECT_TRUE(s->isPlaying()) << "muted voices keep time";
}

TEST_F(AudioSourceTest, RequestsThatCannotPlaySayWhyAndPlayNothing) {
  testsupport::LogCapture log;
  AudioSource* noClip = MakeSource("noClip");
  AudioSource* disabled = MakeSource("disabled", Tone("boss", 1.0));
  disabled->SetEnabled(false);
  AudioSource* hidden = MakeSource("hidden", Tone("boss", 1.0));
  hidden->gameObject()->SetActive(false);
  host.Step();
  log.Lines();

  struct Case {
    AudioSource* source;
    void (*call)(AudioSource&);
    const char* expected;
  };
  const Case cases[] = {
      {noClip, [](AudioSource& s) { s.Play(); }, "has no clip"},
      {noClip, [](AudioSource& s) { s.PlayDelayed(0.1f); }, "has no clip"},
      {noClip, [](AudioSource& s) { s.PlayOneShot(AudioClip{}); }, "no clip"},
      {disabled, [](AudioSource& s) { s.Play(); }, "disabled or hidden"},
      {hidden, [](AudioSource& s) { s.PlayOneShot(Tone("bite1", 1.0)); }, "disabled or hidden"},
      {hidden, [](AudioSource& s) { s.PlayDelayed(0.0f); }, "disabled or hidden"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source->gameObject()->name + " / " + c.expected);
    int before = log.Count(LogLevel::Error);
    c.call(*c.source);
    // Each refused call logs exactly one error, so the count is compared with the one taken just
    // before it.
    EXPECT_EQ(log.Count(LogLevel::Error), before + 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.expected));
    EXPECT_FALSE(c.source->isPlaying());
  }
  // Runs past the 0.1 s of the refused delayed play; had it been left pending, its voice would be
  // in the history.
  host.Run(0.2);
  EXPECT_TRUE(mixer.history().empty());
}

TEST_F(AudioSourceTest, DelaysThatAreNotPositiveOrFinitePlayAtOnceOrNever) {
  AudioSource* s = MakeSource("boss", Tone("boss", 0.2));
  host.Step();
  // Each call replaces the voice of the one before, so a single boss is heard every time, not
  // three.
  for (float delay : {0.0f, -1.0f, NAN}) {
    SCOPED_TRACE(delay);
    s->PlayDelayed(delay);
    EXPECT_EQ(Heard(mixer), (std::vector<std::string>{"boss"})) << "starts at once";
  }
  // Infinity also replaces the sounding voice, but its own start never comes. The source counts as
  // playing until Stop drops the pending play.
  s->PlayDelayed(INFINITY);
  EXPECT_TRUE(s->isPlaying());
  host.Run(1.0);
  EXPECT_EQ(mixer.PlayingVoices(), 0) << "an endless delay never fires and never overflows the clock";
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
}

// A run with no sound device plays every bite through the silent mixer: what it keeps of the
// past stays bounded however long the run, and the latest voices are always there.
TEST(NullAudio, KeepsABoundedHistoryWithTheLatestVoices) {
  int64_t now = 0;
  // The mixer reads the test's own clock by reference, so time moves only when the loop moves it.
  NullAudioBackend mixer([&now] { return now; });
  auto bite = std::make_shared<const AudioBuffer>(testsupport::SquareWave("bite", 0.01));
  auto last = std::make_shared<const AudioBuffer>(testsupport::SquareWave("last", 0.01));
  for (int i = 0; i < 20'000; ++i) {
    now += 1'000'000;  // each voice has ended before the next starts
    // Only the final voice has the name last, so finding it at the back proves that trimming drops
    // the oldest entries.
    EXPECT_NE(mixer.Play({i == 19'999 ? last : bite}), 0u) << i;
    // The history may grow to twice kHistory, but must still hold at least kHistory entries at the
    // end.
    ASSERT_LE(mixer.history().size(), 2 * NullAudioBackend::kHistory) << i;
  }
  EXPECT_GE(mixer.history().size(), NullAudioBackend::kHistory);
  EXPECT_EQ(mixer.history().back(), "last");
}

}  // namespace
}  // namespace rb
