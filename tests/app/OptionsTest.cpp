/*
 * Checks the command-line parser by feeding it argument lists without a program name and looking
 * at the two halves of its result, the options and the error text. An empty error means the line
 * was accepted. The tests cover the defaults, accepted values and refused lines in turn.
 */
#include "app/Options.h"

#include <gtest/gtest.h>

namespace rb {
namespace {

TEST(AppOptions, DefaultsWithNoArguments) {
  ParsedOptions p = ParseOptions({});
  ASSERT_EQ(p.error, "");
  EXPECT_TRUE(p.options.screenshot.empty());
  EXPECT_EQ(p.options.frames, 30);
  EXPECT_EQ(p.options.windowWidth, 1280);
  EXPECT_EQ(p.options.windowHeight, 720);
  // The seed is optional, so "none given" stays distinct from a seed of 0.
  EXPECT_FALSE(p.options.seed.has_value());
  EXPECT_EQ(p.options.renderer, "");
}

TEST(AppOptions, ReadsEveryOptionInBothForms) {
  // Mixes "--name value" with "--name=value" and puts flags without a value between them, so a
  // flag that swallowed its neighbour would show up in the checks below.
  ParsedOptions p = ParseOptions({"--screenshot", "/tmp/a.png", "--frames=5", "--touch", "--data-dir", "/tmp/d",
                                  "--memory-mb", "512", "--offline", "--seed=18446744073709551615", "--portrait",
                                  "--windowed", "800x600", "--record=/tmp/r.rec", "--replay", "/tmp/q.rec",
                                  "--simulate", "1", "--renderer", "software"});
  // Stops the test here if the line was refused, as the field checks would then only add noise.
  ASSERT_EQ(p.error, "");
  const Options& o = p.options;
  EXPECT_EQ(o.screenshot, "/tmp/a.png");
  EXPECT_EQ(o.frames, 5);
  EXPECT_TRUE(o.touch);
  EXPECT_EQ(o.dataDir, "/tmp/d");
  EXPECT_EQ(o.memoryMB, 512);
  EXPECT_TRUE(o.offline);
  // The largest 64-bit unsigned value, 2^64 - 1; parsing through a signed or floating-point type
  // would not keep it.
  EXPECT_EQ(o.seed, 18446744073709551615ull);
  EXPECT_TRUE(o.portrait);
  EXPECT_EQ(o.windowWidth, 800);
  EXPECT_EQ(o.windowHeight, 600);
  EXPECT_EQ(o.renderer, "software");
  EXPECT_EQ(ParseOptions({"--renderer=gpu"}).options.renderer, "gpu");
  EXPECT_EQ(o.record, "/tmp/r.rec");
  EXPECT_EQ(o.replay, "/tmp/q.rec");
  EXPECT_EQ(o.simulate, 1);
  EXPECT_TRUE(ParseOptions({"--help"}).options.help);
  EXPECT_TRUE(ParseOptions({"--version"}).options.version);
  // rfind with position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(VersionText().rfind("reefbite ", 0), 0u) << VersionText();

  // The simulation options get a line of their own; minutes takes a fraction, while simulate and
  // draw-every are compared as whole numbers.
  ParsedOptions sim = ParseOptions({"--simulate", "20", "--autoplayer=hunt", "--endless", "--minutes", "2.5",
                                    "--report", "/tmp/r.json", "--soak-minutes=1", "--draw-every", "300"});
  ASSERT_EQ(sim.error, "");
  EXPECT_EQ(sim.options.simulate, 20);
  EXPECT_EQ(sim.options.autoplayer, "hunt");
  EXPECT_TRUE(sim.options.endless);
  EXPECT_DOUBLE_EQ(sim.options.minutes, 2.5);
  EXPECT_EQ(sim.options.report, "/tmp/r.json");
  EXPECT_DOUBLE_EQ(sim.options.soakMinutes, 1);
  EXPECT_EQ(sim.options.drawEvery, 300);
}

TEST(AppOptions, RejectsBadCommandLinesWithAReason) {
  // Each case pairs a command line with a piece of text its error must contain: the option's name,
  // the offending value or the choices allowed. Window sizes fail for a missing height, for being
  // too small and for being too large.
  const struct { std::vector<std::string> args; const char* mentions; } cases[] = {
      {{"--bogus"}, "--bogus"},
      {{"extra"}, "extra"},
      {{"--frames"}, "--frames needs"},
      {{"--frames", "0"}, "--frames"},
      {{"--frames", "12abc"}, "12abc"},
      {{"--frames", "-3"}, "--frames"},
      {{"--seed", "-1"}, "--seed"},
      {{"--memory-mb", "0"}, "--memory-mb"},
      {{"--windowed", "800"}, "--windowed"},
      {{"--windowed", "10x10"}, "--windowed"},
      {{"--windowed", "99999x600"}, "--windowed"},
      {{"--screenshot", ""}, "--screenshot"},
      {{"--renderer", "vulkan"}, "software or gpu"},
      {{"--record", ""}, "--record"},
      {{"--replay"}, "--replay needs"},
      {{"--simulate", "0"}, "--simulate"},
      {{"--touch=1"}, "takes no value"},
      {{"--autoplayer", "lazy"}, "forage, hunt, cautious or idle"},
      {{"--minutes", "-1"}, "--minutes"},
      {{"--draw-every", "0"}, "--draw-every"},
  };
  for (const auto& c : cases) {
    ParsedOptions p = ParseOptions(c.args);
    // An empty error contains none of these texts, so a bad line that is accepted fails here as
    // well.
    EXPECT_NE(p.error.find(c.mentions), std::string::npos) << c.args[0] << ": " << p.error;
  }
}

}  // namespace
}  // namespace rb
