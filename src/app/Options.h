#pragma once
// The game binary's command line: one table of options that the parser, --help and the manual
// page are all made from, so they never disagree.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rb {

struct Options {
  bool help = false;
  bool version = false;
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
  /// Non-empty: write the run (seed, start and every frame's input) to this file.
  std::string record;
  /// Non-empty: play the run recorded in this file back, then check where it ended.
  std::string replay;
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

/// One documented option. `value` names its argument ("N", "DIR"); empty for a flag.
/// `expects` says what a valid value is, for error lines. `apply` stores a value (flags get
/// an empty one) and returns false when the value is not valid.
struct OptionSpec {
  std::string_view name;
  std::string_view value;
  std::string_view help;
  std::string_view expects;
  bool (*apply)(Options&, const std::string&);
};

/// Every option, in the order --help and the manual list them.
std::span<const OptionSpec> OptionTable();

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
/// The --version line: "reefbite <version>", plus the commit when built from a checkout.
std::string VersionText();
/// The manual page (man(7) markup, section 6), made from the same table as --help.
std::string ManualPage();

/// What the exit code of a run means, for --help and the manual.
struct ExitCodeInfo {
  int code;
  std::string_view meaning;
};
std::span<const ExitCodeInfo> ExitCodes();

}  // namespace rb
