// The match simulator: whole matches through the play scene with an autoplayer, a report
// whose fields are all there and which the same seeds give byte for byte.
#include "app/Simulator.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/TempDir.h"

namespace rb {
namespace {

// Binary mode keeps the bytes as they are on disk, so no newline translation can hide a difference
// between two reports. A file that cannot be opened gives an empty string, not an error, so the
// caller has to check for that.
std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Two short endless matches of a hunting player on a high device (bots hunt only there).
SimulateOptions TwoShortMatches(const std::filesystem::path& report) {
  SimulateOptions o;
  o.matches = 2;
  o.seed = 41;
  o.style = Autoplayer::Style::hunt;
  o.endless = true;
  // 0.55 * 60 = 33 seconds, the cap the test expects below: food is sampled at 0 and 30 but never
  // reaches 60.
  o.endlessMinutes = 0.55;  // past the 30-second food sample
  o.reportPath = report.string();
  return o;
}

TEST(Simulator, ReportsEveryFigureOfEachMatchAndTheSameSeedsGiveTheSameReport) {
  test::TempDir dir;
  std::FILE* sink = std::tmpfile();
  ASSERT_TRUE(sink);
  ASSERT_EQ(Simulate(TwoShortMatches(dir.path / "a.json"), sink, nullptr), 0);
  ASSERT_EQ(Simulate(TwoShortMatches(dir.path / "b.json"), sink, nullptr), 0);
  std::fclose(sink);
  const std::string a = ReadFile(dir.path / "a.json");
  // Checked before the comparison, because two unreadable reports would both come back empty and
  // pass as equal.
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(a, ReadFile(dir.path / "b.json")) << "same seeds, same report, byte for byte";

  const nlohmann::json r = nlohmann::json::parse(a);
  EXPECT_EQ(r["settings"]["autoplayer"], "hunt");
  EXPECT_EQ(r["settings"]["seed"], 41);
  EXPECT_TRUE(r["settings"]["endless"].get<bool>());
  ASSERT_EQ(r["matches"].size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const nlohmann::json& m = r["matches"][i];
    EXPECT_EQ(m["seed"], 41 + int(i)) << "match i plays seed S + i";
    const double seconds = m["seconds"];
    // The seed decides how a match ends, so both endings are accepted. diedAt is a number only
    // after a death, and reading null as a double would throw, so it is read in this branch alone.
    if (m["died"].get<bool>()) {
      EXPECT_TRUE(m["reachedEnd"].get<bool>()) << "a death ends an endless match at the end panel";
      EXPECT_LE(m["diedAt"].get<double>(), seconds);
    } else {
      EXPECT_FALSE(m["reachedEnd"].get<bool>());
      EXPECT_NEAR(seconds, 33, 0.1) << "stopped at the endless cap";
      EXPECT_TRUE(m["diedAt"].is_null());
    }
    EXPECT_GT(m["finalLevel"].get<double>(), 0);
    EXPECT_GE(m["rank"].get<int>(), 1);
    EXPECT_LE(m["rank"].get<int>(), m["fish"].get<int>());
    EXPECT_GE(m["kills"].get<int>(), 0);
    EXPECT_GT(m["foodStart"].get<int>(), 0);
    ASSERT_GE(m["food"].size(), 1u);
    EXPECT_EQ(m["food"][0]["second"], 0);
    EXPECT_EQ(m["food"][0]["live"], m["foodStart"]);
    // A survivor plays the full 33 seconds and so has exactly two samples; a match cut short by
    // death may have ended before second 30.
    if (!m["died"].get<bool>()) {
      ASSERT_EQ(m["food"].size(), 2u);
      EXPECT_EQ(m["food"][1]["second"], 30);
    }
    EXPECT_LE(m["foodLowest"].get<int>(), m["foodStart"].get<int>());
    EXPECT_GT(m["botTargets"].get<int>(), 0) << "bots hunt on a high device";
    EXPECT_LE(m["botTargetsNearest"].get<int>(), m["botTargets"].get<int>());
    // Only presence is asked for here: contains() is also true for a key that holds null.
    for (const char* key : {"playerAtCap", "medianBotAtCap", "queueFullAt", "eatenBy", "biggerMeetings",
                            "aliveMinutes", "bossSeen", "bossEaten", "bossAtePlayer", "leapsFromEating",
                            "leapsNotFromEating"})
      EXPECT_TRUE(m.contains(key)) << key;
  }
  for (const char* metric : {"finalLevel", "rank", "kills", "died", "diedAt", "playerAtCap", "medianBotAtCap",
                             "food0", "food30", "food60", "food90", "foodLowestShare", "queueFullAt",
                             "nearestTargetShare", "biggerMeetingsPerMinute", "bossSeen", "bossEaten",
                             "bossAtePlayer", "leapsNotFromEating"}) {
    SCOPED_TRACE(metric);
    // Must stop the test on a missing metric: r is const, and a const operator[] may not be used
    // with an absent key.
    ASSERT_TRUE(r["summary"].contains(metric));
    const nlohmann::json& s = r["summary"][metric];
    // With n at 0 there is nothing to rank, as for food60 in these 33-second matches, so the
    // percentiles are left unread.
    if (s["n"].get<int>() > 0) {
      EXPECT_LE(s["p10"].get<double>(), s["median"].get<double>());
      EXPECT_LE(s["median"].get<double>(), s["p90"].get<double>());
    }
  }
  EXPECT_EQ(r["summary"]["food0"]["n"], 2);
  EXPECT_EQ(r["summary"]["food60"]["n"], 0) << "no match lasted a minute";
  EXPECT_GT(r["speeds"]["playerCruise"].get<double>(), 0);
}

// A timed match runs from Play to the end panel: the clock's 90 seconds, or a death before.
TEST(Simulator, ATimedMatchEndsAtTheEndPanel) {
  MatchRunner runner;
  Autoplayer player(Autoplayer::Style::cautious);
  MatchSetup setup;
  setup.seed = 3;
  int drawn = 0;
  // The hook counts through a reference, so drawn has to outlive the Run call.
  setup.draw = [&drawn](Engine&) { ++drawn; };
  setup.drawEvery = 600;
  MatchResult r = runner.Run(setup, player);
  EXPECT_TRUE(r.reachedEnd);
  if (r.died) {
    ASSERT_TRUE(r.diedAt.has_value());
    EXPECT_LT(*r.diedAt, 90);
  } else {
    EXPECT_GE(r.seconds, 90) << "the whole clock";
    EXPECT_LT(r.seconds, 92) << "and the end panel a second later";
  }
  if (!r.died) {
    // One sample every 30 seconds with both ends included: 90 / 30 + 1 = 4. A death may cut the
    // list short, hence the condition.
    EXPECT_EQ(r.foodAt.size(), 4u) << "food at 0, 30, 60 and 90 s";
  }
  EXPECT_GT(drawn, 0) << "the drawing hook is called";
}

}  // namespace
}  // namespace rb
