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
  /// "software", "gpu", or empty: the host picks the cheaper one for this machine.
  std::string renderer;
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
