// Recordings of whole runs: a simulated match plays back to the same end state, a replay fed
// other input ends elsewhere and says so, and the file keeps every field and refuses damage.
#include <gtest/gtest.h>

#include "app/BuildInfo.h"
#include "app/Recording.h"
#include "support/GameRun.h"

namespace rb {
namespace {

// One short simulated match, shared by the tests below (a match takes a moment to play).
const Recording& ShortMatch() {
  static const Recording rec = [] {
    test::ResetGameStatics();
    SimulatedMatch match;
    match.seed = 21;
    match.maxSeconds = 25;
    return RecordHeadlessMatch(match);
  }();
  return rec;
}

TEST(Recording, ASimulatedMatchReplaysToTheSameEndState) {
  const Recording& rec = ShortMatch();
  ASSERT_GT(rec.frames.size(), 25u * 60);
  EXPECT_EQ(rec.frames.front().event, RecordedFrame::kNone);
  int plays = 0;
  for (const RecordedFrame& f : rec.frames) plays += f.event == RecordedFrame::kPlay;
  EXPECT_EQ(plays, 1);
  test::ResetGameStatics();
  const ReplayResult again = ReplayHeadless(rec);
  EXPECT_TRUE(again.matched) << again.reason;
  EXPECT_EQ(again.actual, rec.endHash);
  EXPECT_NE(ReplayVerdict(again).find("matches"), std::string::npos);

  // A portrait match on a phone-sized screen: the screen and the stored setting come along.
  test::ResetGameStatics();
  SimulatedMatch tall;
  tall.seed = 5;
  tall.maxSeconds = 10;
  tall.screenWidth = 1280;
  tall.screenHeight = 720;
  tall.portrait = true;
  const Recording portrait = RecordHeadlessMatch(tall);
  EXPECT_EQ(portrait.header.screenWidth, 720);
  EXPECT_EQ(portrait.header.screenHeight, 1280);
  test::ResetGameStatics();
  const ReplayResult played = ReplayHeadless(portrait);
  EXPECT_TRUE(played.matched) << played.reason;
}

// The end hash is not blind: one frame steered the other way, or one other seed, ends in
// another state, and the replay reports it rather than claiming success.
TEST(Recording, AReplayThatDivergesIsReportedWithTheReason) {
  Recording steered = ShortMatch();
  for (size_t i = steered.frames.size() / 2; i < steered.frames.size() / 2 + 30; ++i)
    steered.frames[i].input.horizontal = -steered.frames[i].input.horizontal;
  Recording reseeded = ShortMatch();
  reseeded.header.seed += 1;
  for (const Recording* r : {&steered, &reseeded}) {
    test::ResetGameStatics();
    const ReplayResult result = ReplayHeadless(*r);
    EXPECT_FALSE(result.matched);
    EXPECT_NE(result.reason.find("another state"), std::string::npos) << result.reason;
    EXPECT_NE(ReplayVerdict(result).find("does not match"), std::string::npos);
  }
}

TEST(Recording, FileKeepsEveryFieldAndRefusesDamageAndOtherBuilds) {
  Recording rec;
  rec.header.gameVersion = kBuildVersion;
  rec.header.gameCommit = kBuildCommit;
  rec.header.seed = 0xFEEDFACE12345678ULL;
  rec.header.screenWidth = 720;
  rec.header.screenHeight = 1280;
  rec.header.touchFirst = true;
  rec.header.totalMemoryMB = 1536;
  rec.header.availableMemoryBytes = 123456789;
  rec.header.online = true;
  rec.header.store = {{"Name", true, 0, "Zoë"}, {"coins", false, -5, ""}};
  for (int i = 0; i < 3; ++i) {
    RecordedFrame f;
    f.deltaTicks = 16'667 + i;
    f.focused = i != 1;
    f.screenWidth = i == 2 ? 1280 : 720;
    f.screenHeight = i == 2 ? 720 : 1280;
    f.event = i == 1 ? RecordedFrame::kPlayEndless : RecordedFrame::kNone;
    f.input.horizontal = -0.25f * float(i);
    f.input.vertical = 1;
    f.input.keys[size_t(Key::Space)] = i == 0;
    f.input.pointers.push_back({i, {10.5f, 20.25f}, true, i == 0, false});
    f.input.text = i == 2 ? "ab" : "";
    rec.frames.push_back(f);
  }
  rec.endHash = 42;
  const std::string bytes = EncodeRecording(rec);
  Recording back;
  std::string error;
  ASSERT_TRUE(DecodeRecording(bytes, back, error)) << error;
  EXPECT_EQ(EncodeRecording(back), bytes);
  EXPECT_EQ(back.header.seed, rec.header.seed);
  EXPECT_EQ(back.header.store[0].text, "Zoë");
  EXPECT_EQ(back.header.store[1].number, -5);
  EXPECT_TRUE(back.header.online && back.header.touchFirst);
  ASSERT_EQ(back.frames.size(), 3u);
  EXPECT_EQ(back.frames[2].screenWidth, 1280);
  EXPECT_FALSE(back.frames[1].focused);
  EXPECT_EQ(back.frames[1].event, RecordedFrame::kPlayEndless);
  EXPECT_EQ(back.frames[2].input.horizontal, -0.5f);
  EXPECT_EQ(back.frames[2].input.text, "ab");
  EXPECT_TRUE(back.frames[0].input.keys[size_t(Key::Space)]);
  EXPECT_TRUE(back.frames[0].input.pointers[0].pressed);
  EXPECT_EQ(back.endHash, 42u);

  // Every cut and every flipped byte is refused, never half read.
  for (size_t n = 0; n < bytes.size(); ++n) {
    EXPECT_FALSE(DecodeRecording(bytes.substr(0, n), back, error)) << "cut at " << n;
    std::string flipped = bytes;
    flipped[n] = char(flipped[n] ^ 0x10);
    EXPECT_FALSE(DecodeRecording(flipped, back, error)) << "byte " << n;
  }
  Recording other = rec;
  other.header.gameVersion = "0.0.0-elsewhere";
  std::string otherBytes = EncodeRecording(other);
  // Encoding writes this build's version only through the recorder; a hand-made header keeps its own.
  EXPECT_FALSE(DecodeRecording(otherBytes, back, error));
  EXPECT_NE(error.find("0.0.0-elsewhere"), std::string::npos) << error;
}

}  // namespace
}  // namespace rb
