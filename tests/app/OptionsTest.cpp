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
  EXPECT_FALSE(p.options.seed.has_value());
}

TEST(AppOptions, ReadsEveryOptionInBothForms) {
  ParsedOptions p = ParseOptions({"--screenshot", "/tmp/a.png", "--frames=5", "--touch", "--data-dir", "/tmp/d",
                                  "--memory-mb", "512", "--offline", "--seed=18446744073709551615", "--portrait",
                                  "--windowed", "800x600"});
  ASSERT_EQ(p.error, "");
  const Options& o = p.options;
  EXPECT_EQ(o.screenshot, "/tmp/a.png");
  EXPECT_EQ(o.frames, 5);
  EXPECT_TRUE(o.touch);
  EXPECT_EQ(o.dataDir, "/tmp/d");
  EXPECT_EQ(o.memoryMB, 512);
  EXPECT_TRUE(o.offline);
  EXPECT_EQ(o.seed, 18446744073709551615ull);
  EXPECT_TRUE(o.portrait);
  EXPECT_EQ(o.windowWidth, 800);
  EXPECT_EQ(o.windowHeight, 600);
  EXPECT_TRUE(ParseOptions({"--help"}).options.help);
  EXPECT_TRUE(ParseOptions({"--version"}).options.version);
  EXPECT_EQ(VersionText().rfind("reefbite ", 0), 0u) << VersionText();
}

TEST(AppOptions, RejectsBadCommandLinesWithAReason) {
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
      {{"--touch=1"}, "takes no value"},
  };
  for (const auto& c : cases) {
    ParsedOptions p = ParseOptions(c.args);
    EXPECT_NE(p.error.find(c.mentions), std::string::npos) << c.args[0] << ": " << p.error;
  }
}

}  // namespace
}  // namespace rb
