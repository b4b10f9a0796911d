#pragma once
// The game binary's command line.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rb {

struct Options {
  bool help = false;
  /// Non-empty: run offscreen and write the frame after `frames` frames to this PNG.
  std::string screenshot;
  int frames = 30;
  bool touch = false;
  /// Empty: the default data directory.
  std::string dataDir;
  /// Poses as a device with this much memory, MB; 0: the machine's own.
  int64_t memoryMB = 0;
  bool offline = false;
  std::optional<uint64_t> seed;
  bool portrait = false;
  /// The landscape window size (portrait turns it).
  int windowWidth = 1280, windowHeight = 720;
  /// Above 0: run this many headless matches with an autoplayer and print their figures.
  int simulate = 0;
  std::string autoplayer = "forage";
  bool endless = false;
  /// Endless simulated matches stop after this many minutes.
  double minutes = 10;
  /// Non-empty: write the simulation's report (JSON) here.
  std::string report;
  /// Above 0: a soak of this many minutes, every autoplayer in turn.
  double soakMinutes = 0;
  /// Simulated frames between two offscreen drawings (0: none).
  int drawEvery = 0;
};

struct ParsedOptions {
  Options options;
  /// Empty when the command line was understood; else one line saying what was wrong.
  std::string error;
};

/// Parses `args` (without the program name). Values follow their option as the next argument
/// or after '=' (`--frames 5`, `--frames=5`).
ParsedOptions ParseOptions(const std::vector<std::string>& args);
/// The --help text.
std::string UsageText();

}  // namespace rb
