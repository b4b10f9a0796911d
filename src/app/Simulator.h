#pragma once
// `reefbite --simulate N`: whole matches with no window and no frame pacing, one autoplayer,
// a table of the matches, a summary of the figures and an optional JSON report.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/Autoplayer.h"
#include "app/MatchRunner.h"

namespace rb {

struct SimulateOptions {
  int matches = 1;
  uint64_t seed = 1;  ///< match i uses seed + i
  Autoplayer::Style style = Autoplayer::Style::forage;
  int64_t memoryMB = 4096;
  bool endless = false;
  double endlessMinutes = 10;
  /// Empty: no report file.
  std::string reportPath;
  /// Above 0: a soak: matches with every autoplayer in turn until this many minutes of wall
  /// time have passed (`matches` and `style` are ignored), then the memory figures.
  double soakMinutes = 0;
  std::function<void(Engine&)> draw;
  int drawEvery = 0;
};

/// The report of a set of matches: its settings, one entry per match and the summary. The same
/// results give the same text byte for byte.
std::string ReportJson(const SimulateOptions& options, const std::vector<MatchResult>& results);

/// Runs the matches, printing the table and the summary to `out` and a progress bar to
/// `progress` when it is a terminal. Returns the process exit code.
int Simulate(const SimulateOptions& options, std::FILE* out, std::FILE* progress);

}  // namespace rb
