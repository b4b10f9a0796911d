/*
 * Plays a batch of seeded matches one after another through a single runner and turns the results
 * into a text table, a summary and, on request, JSON. Simulate is the entry: it either hands over
 * to Soak, which watches resident memory instead of match figures, or collects one result per
 * match and then prints. The summary on screen and the one in JSON both walk the same metric list
 * and the same spread calculation, so they cannot disagree on a figure. A missing value travels as
 * an empty optional from the result to the output, where it becomes a dash or null and never a
 * zero.
 */
#include "app/Simulator.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/core/Log.h"

namespace rb {
namespace {

using Json = nlohmann::ordered_json;

// Three decimals are plenty for seconds and shares, and keep the report readable.
double Round3(double v) { return std::round(v * 1000.0) / 1000.0; }

Json Maybe(const std::optional<double>& v) { return v ? Json(Round3(*v)) : Json(nullptr); }

// An empty whole gives no value instead of a division by zero, so such a match drops out of the
// medians rather than pulling them towards 0. 3 of 4 gives 0.75.
std::optional<double> Share(int part, int whole) {
  if (whole <= 0) return std::nullopt;
  return double(part) / double(whole);
}

// One figure of the summary: how it reads off a match (none: the match has no value).
struct Metric {
  // Serves both as the row label on screen and as the key in the JSON summary, so renaming one
  // changes the report format.
  const char* name;
  std::function<std::optional<double>(const MatchResult&)> get;
};

// The comparison is exact: the time asked for must equal a stored sample time. The two vectors run
// in parallel, and a time that was not sampled gives no value.
std::optional<double> FoodAt(const MatchResult& r, double second) {
  for (size_t i = 0; i < r.foodAtTimes.size(); ++i)
    if (r.foodAtTimes[i] == second) return double(r.foodAt[i]);
  return std::nullopt;
}

// Built on the first call and shared afterwards. The order here is the order of the summary rows
// and of the JSON keys. Yes/no facts are turned into 1 or 0, which makes their median show what
// the majority of matches did.
const std::vector<Metric>& Metrics() {
  static const std::vector<Metric> metrics = {
      {"finalLevel", [](const MatchResult& r) { return std::optional<double>(r.finalLevel); }},
      {"rank", [](const MatchResult& r) { return std::optional<double>(r.rank); }},
      {"kills", [](const MatchResult& r) { return std::optional<double>(r.kills); }},
      {"died", [](const MatchResult& r) { return std::optional<double>(r.died ? 1 : 0); }},
      {"diedAt", [](const MatchResult& r) { return r.diedAt; }},
      {"playerAtCap", [](const MatchResult& r) { return r.playerAtCap; }},
      {"medianBotAtCap", [](const MatchResult& r) { return r.medianBotAtCap; }},
      {"food0", [](const MatchResult& r) { return FoodAt(r, 0); }},
      {"food30", [](const MatchResult& r) { return FoodAt(r, 30); }},
      {"food60", [](const MatchResult& r) { return FoodAt(r, 60); }},
      {"food90", [](const MatchResult& r) { return FoodAt(r, 90); }},
      {"foodLowestShare", [](const MatchResult& r) { return Share(r.foodLowest, r.foodStart); }},
      {"queueFullAt", [](const MatchResult& r) { return r.queueFullAt; }},
      {"nearestTargetShare", [](const MatchResult& r) { return Share(r.botTargetsNearest, r.botTargets); }},
      {"biggerMeetingsPerMinute",
       [](const MatchResult& r) {
         // A match with no time alive has no rate; PrintRow applies the same guard for its own
         // column.
         return r.aliveMinutes > 0 ? std::optional<double>(r.biggerMeetings / r.aliveMinutes) : std::nullopt;
       }},
      {"bossSeen", [](const MatchResult& r) { return std::optional<double>(r.bossSeen ? 1 : 0); }},
      {"bossEaten", [](const MatchResult& r) { return std::optional<double>(r.bossEaten ? 1 : 0); }},
      {"bossAtePlayer", [](const MatchResult& r) { return std::optional<double>(r.bossAtePlayer ? 1 : 0); }},
      {"leapsNotFromEating", [](const MatchResult& r) { return std::optional<double>(r.leapsOther); }},
  };
  return metrics;
}

// Linear interpolation between the order statistics of the sorted values.
double Percentile(const std::vector<double>& sorted, double p) {
  // The input must be sorted and not empty, since size() - 1 would wrap round at zero. For 10, 20,
  // 30, 40, 50 and p = 0.1 the position is 0.4, so the result lies 40 % of the way from 10 to 20:
  // 14.
  if (sorted.size() == 1) return sorted[0];
  const double at = p * double(sorted.size() - 1);
  const size_t lo = size_t(at);
  // At p = 1 the lower index is already the last one, and the clamp keeps its neighbour inside the
  // vector.
  const size_t hi = std::min(lo + 1, sorted.size() - 1);
  return sorted[lo] + (sorted[hi] - sorted[lo]) * (at - double(lo));
}

struct Spread {
  size_t count = 0;  ///< matches with a value
  // These stay 0 when count is 0, so check count before showing them.
  double median = 0, p10 = 0, p90 = 0;
};

// Matches without a value are skipped, not counted as zero: if 3 of 10 matches end in death,
// diedAt has a count of 3 and its median covers those 3.
Spread SpreadOf(const Metric& m, const std::vector<MatchResult>& results) {
  std::vector<double> values;
  for (const MatchResult& r : results)
    if (auto v = m.get(r)) values.push_back(*v);
  Spread s;
  s.count = values.size();
  if (values.empty()) return s;
  std::sort(values.begin(), values.end());
  s.median = Percentile(values, 0.5);
  s.p10 = Percentile(values, 0.1);
  s.p90 = Percentile(values, 0.9);
  return s;
}

Json MatchJson(const MatchResult& r) {
  Json m;
  m["seed"] = r.seed;
  m["reachedEnd"] = r.reachedEnd;
  m["seconds"] = Round3(r.seconds);
  m["finalLevel"] = Round3(r.finalLevel);
  m["rank"] = r.rank;
  m["fish"] = r.fishCount;
  m["kills"] = r.kills;
  m["died"] = r.died;
  m["diedAt"] = Maybe(r.diedAt);
  // Null covers two cases: the player survived, or died with no name recorded for the eater. The
  // died key tells them apart.
  m["eatenBy"] = r.died && !r.eatenBy.empty() ? Json(r.eatenBy) : Json(nullptr);
  m["playerAtCap"] = Maybe(r.playerAtCap);
  m["medianBotAtCap"] = Maybe(r.medianBotAtCap);
  m["foodStart"] = r.foodStart;
  Json food = Json::array();
  // Each sample becomes one object pairing a time with a count, so foodAtTimes must be at least as
  // long as foodAt.
  for (size_t i = 0; i < r.foodAt.size(); ++i) food.push_back({{"second", Round3(r.foodAtTimes[i])}, {"live", r.foodAt[i]}});
  m["food"] = food;
  m["foodLowest"] = r.foodLowest;
  m["queueFullAt"] = Maybe(r.queueFullAt);
  m["botTargets"] = r.botTargets;
  m["botTargetsNearest"] = r.botTargetsNearest;
  m["biggerMeetings"] = r.biggerMeetings;
  m["aliveMinutes"] = Round3(r.aliveMinutes);
  m["bossSeen"] = r.bossSeen;
  m["bossEaten"] = r.bossEaten;
  m["bossAtePlayer"] = r.bossAtePlayer;
  m["leapsFromEating"] = r.leapsFromEating;
  m["leapsNotFromEating"] = r.leapsOther;
  return m;
}

// The format must take exactly one double. Output beyond 31 characters is cut by snprintf.
std::string Cell(const std::optional<double>& v, const char* format) {
  if (!v) return "-";
  char buf[32];
  std::snprintf(buf, sizeof buf, format, *v);
  return buf;
}

void PrintRow(std::FILE* out, int index, const MatchResult& r) {
  std::string died = r.died ? Cell(r.diedAt, "%.0f") + "s " + (r.eatenBy.empty() ? "?" : r.eatenBy) : "no";
  // The column is 24 wide, and printf pads short text but does not cut long text, so a long name
  // would push the later columns out of line.
  if (died.size() > 24) died.resize(24);
  std::string food;
  // Four samples match the four times in the heading; four counts of four digits and three slashes
  // fill the 19 columns exactly.
  for (size_t i = 0; i < r.foodAt.size() && i < 4; ++i) food += (i ? "/" : "") + std::to_string(r.foodAt[i]);
  std::fprintf(out, "%4d %6llu %9.0f %4d %5d  %-24s %6s %6s  %-19s %6s %5s %6s  %c%c%c %4d\n", index,
               static_cast<unsigned long long>(r.seed), double(r.finalLevel), r.rank, r.kills, died.c_str(),
               Cell(r.playerAtCap, "%.0f").c_str(), Cell(r.medianBotAtCap, "%.0f").c_str(), food.c_str(),
               Cell(r.queueFullAt, "%.0f").c_str(), Cell(Share(r.botTargetsNearest, r.botTargets), "%.2f").c_str(),
               Cell(r.aliveMinutes > 0 ? std::optional<double>(r.biggerMeetings / r.aliveMinutes) : std::nullopt, "%.1f")
                   .c_str(),
               r.bossSeen ? 'S' : '-', r.bossEaten ? 'E' : '-', r.bossAtePlayer ? 'A' : '-', r.leapsOther);
}

// The widths here must stay in step with those in PrintRow. Rows count from 0, so a row's number
// plus the base seed gives its seed.
void PrintTable(std::FILE* out, const std::vector<MatchResult>& results) {
  std::fprintf(out, "%4s %6s %9s %4s %5s  %-24s %6s %6s  %-19s %6s %5s %6s  %3s %4s\n", "#", "seed", "level",
               "rank", "kills", "died (s, by)", "cap", "botcap", "food 0/30/60/90", "qfull", "near", "meet/m",
               "SEA", "leap");
  for (size_t i = 0; i < results.size(); ++i) PrintRow(out, int(i), results[i]);
}

void PrintSummary(std::FILE* out, const std::vector<MatchResult>& results) {
  std::fprintf(out, "\n%-24s %10s %10s %10s %6s\n", "summary", "median", "p10", "p90", "n");
  for (const Metric& m : Metrics()) {
    Spread s = SpreadOf(m, results);
    if (s.count == 0) std::fprintf(out, "%-24s %10s %10s %10s %6zu\n", m.name, "-", "-", "-", s.count);
    else std::fprintf(out, "%-24s %10.2f %10.2f %10.2f %6zu\n", m.name, s.median, s.p10, s.p90, s.count);
  }
  if (!results.empty()) {
    // The speeds are read from the first match alone and stand for the whole batch.
    const MatchResult& r = results.front();
    std::fprintf(out, "speeds: player cruise %.2f, boost %.2f; bots hunting %.2f..%.2f\n", double(r.playerCruise),
                 double(r.playerBoost), double(r.botHuntMin), double(r.botHuntMax));
  }
}

void Progress(std::FILE* progress, int done, int total) {
  if (!progress) return;
  constexpr int kWidth = 40;
  // Integer arithmetic: 3 of 8 gives 15 filled cells and 25 blanks. A total of 0 shows a full bar
  // instead of dividing by zero.
  const int filled = total > 0 ? done * kWidth / total : kWidth;
  std::fprintf(progress, "\r[%.*s%*s] %d/%d", filled, "########################################", kWidth - filled, "",
               done, total);
  if (done == total) std::fputc('\n', progress);
  std::fflush(progress);
}

// Resident memory of this process in MB (Linux); 0 when it cannot be read.
double ResidentMB() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  long pages = 0, resident = 0;
  // The first two numbers in statm are total and resident size, both in pages: 25600 resident
  // pages of 4096 bytes make 100 MB.
  int n = std::fscanf(f, "%ld %ld", &pages, &resident);
  std::fclose(f);
  return n == 2 ? double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

// Within a run the seed is the one setting that changes from match to match; the playing style is
// passed separately, through the Autoplayer.
MatchSetup SetupFor(const SimulateOptions& o, uint64_t seed) {
  MatchSetup s;
  s.seed = seed;
  s.memoryMB = o.memoryMB;
  s.endless = o.endless;
  s.endlessMinutes = o.endlessMinutes;
  s.draw = o.draw;
  s.drawEvery = o.drawEvery;
  return s;
}

// The median of `values[from, to)`.
double MedianOf(std::vector<double> values, size_t from, size_t to) {
  // Clamping lets a caller ask for a window that runs past the end and get the part that exists.
  to = std::min(to, values.size());
  from = std::min(from, to);
  if (from == to) return 0;
  std::vector<double> part(values.begin() + long(from), values.begin() + long(to));
  std::sort(part.begin(), part.end());
  // With an even count this takes the upper of the two middle values, without averaging: of ten
  // values, the sixth.
  return part[part.size() / 2];
}

// Returns 0 when memory stayed flat and 1 when it did not, which Simulate passes on as its own
// result.
int Soak(const SimulateOptions& o, std::FILE* out) {
  using Clock = std::chrono::steady_clock;
  const auto begin = Clock::now();
  const auto minutes = [&] { return std::chrono::duration<double>(Clock::now() - begin).count() / 60.0; };
  constexpr size_t kStyles = std::size(Autoplayer::kStyles);
  // Memory after a match depends on the match just played (and, under the sanitizers, on how
  // much freed memory the quarantine holds), so each figure is the median over two rounds of
  // every autoplayer. The first round is left out: it still grows the allocator's pools.
  constexpr size_t kWindow = 2 * kStyles;
  MatchRunner runner;
  std::vector<double> resident;
  size_t middleAt = 0;
  // Both conditions must be met to stop. The minimum is five rounds of the styles: one to warm up,
  // two for the start window and two for the end window, so those two never overlap however short
  // the requested time.
  while (resident.size() < kStyles + 2 * kWindow || minutes() < o.soakMinutes) {
    // The number of matches finished so far picks both the next style and the next seed.
    const Autoplayer::Style style = Autoplayer::kStyles[resident.size() % kStyles];
    Autoplayer player(style);
    MatchResult r = runner.Run(SetupFor(o, o.seed + uint64_t(resident.size())), player);
    resident.push_back(ResidentMB());
    std::fprintf(out, "soak: match %zu (%s) %.0f s, level %.0f, %.1f min in, %.1f MB resident\n", resident.size(),
                 Autoplayer::Name(style), r.seconds, double(r.finalLevel), minutes(), resident.back());
    std::fflush(out);
    // Records the match count once, at the first match that ends past half the requested time; 0
    // means not reached yet.
    if (middleAt == 0 && minutes() >= o.soakMinutes / 2) middleAt = resident.size();
  }
  const size_t n = resident.size();
  // If half time came too early, the middle would fall in the warm-up or the start window. With 3
  // styles and a halfway mark below 9, it moves to 12 and the window covers matches 9 to 15,
  // counted from 0.
  if (middleAt == 0 || middleAt < kStyles + kWindow) middleAt = std::min(n, kStyles + kWindow + kWindow / 2);
  const double start = MedianOf(resident, kStyles, kStyles + kWindow);
  const double middle = MedianOf(resident, middleAt - kWindow / 2, middleAt + kWindow / 2);
  const double end = MedianOf(resident, n - kWindow, n);
  const double low = std::min({start, middle, end}), high = std::max({start, middle, end});
  // A reading of 0 means memory could not be read, and that must not pass as flat. The test
  // compares lowest with highest in any order, so a fall counts like a rise: 200, 210 and 219
  // pass, 230, 210 and 200 do not.
  const bool flat = low > 0 && high <= low * 1.10;
  std::fprintf(out,
               "soak: %zu matches in %.1f min; resident MB (median of %zu matches) start %.1f, middle %.1f, end "
               "%.1f: %s\n",
               n, minutes(), kWindow, start, middle, end, flat ? "flat within 10 %" : "NOT flat within 10 %");
  return flat ? 0 : 1;
}

}  // namespace

std::string ReportJson(const SimulateOptions& o, const std::vector<MatchResult>& results) {
  Json report;
  report["settings"] = {{"matches", results.size()},
                        {"seed", o.seed},
                        {"autoplayer", Autoplayer::Name(o.style)},
                        {"memoryMB", o.memoryMB},
                        {"endless", o.endless},
                        {"endlessMinutes", o.endlessMinutes},
                        {"meetRadius", MatchRunner::kMeetRadius}};
  if (!results.empty()) {
    const MatchResult& r = results.front();
    report["speeds"] = {{"playerCruise", Round3(r.playerCruise)},
                        {"playerBoost", Round3(r.playerBoost)},
                        {"botHuntingMin", Round3(r.botHuntMin)},
                        {"botHuntingMax", Round3(r.botHuntMax)}};
  }
  Json matches = Json::array();
  for (const MatchResult& r : results) matches.push_back(MatchJson(r));
  report["matches"] = matches;
  Json summary;
  for (const Metric& m : Metrics()) {
    Spread s = SpreadOf(m, results);
    // A figure with no values is written as n = 0 alone, without median, p10 or p90, so a reader
    // of the report must look at n first.
    summary[m.name] = s.count == 0 ? Json{{"n", 0}}
                                   : Json{{"median", Round3(s.median)},
                                          {"p10", Round3(s.p10)},
                                          {"p90", Round3(s.p90)},
                                          {"n", s.count}};
  }
  report["summary"] = summary;
  return report.dump(2) + "\n";
}

int Simulate(const SimulateOptions& o, std::FILE* out, std::FILE* progress) {
  Log::SetConsoleQuiet(true);
  // A soak leaves here, before the progress bar and the report are considered, so reportPath has
  // no effect on it.
  if (o.soakMinutes > 0) return Soak(o, out);
  // The bar redraws itself with carriage returns, which would only clutter a file or pipe; a null
  // stream turns Progress into a no-op.
  if (progress && !isatty(fileno(progress))) progress = nullptr;
  MatchRunner runner;
  std::vector<MatchResult> results;
  Progress(progress, 0, o.matches);
  for (int i = 0; i < o.matches; ++i) {
    // The runner is shared by the batch, but each match gets a new Autoplayer, so no player state
    // carries over.
    Autoplayer player(o.style);
    results.push_back(runner.Run(SetupFor(o, o.seed + uint64_t(i)), player));
    Progress(progress, i + 1, o.matches);
  }
  // The max keeps the printed seed range from ending below its start when there are no matches.
  // Seed 5 with 3 matches prints 5..7.
  std::fprintf(out, "%d %s match%s, autoplayer %s, %lld MB, seeds %llu..%llu\n", o.matches,
               o.endless ? "endless" : "timed", o.matches == 1 ? "" : "es", Autoplayer::Name(o.style),
               static_cast<long long>(o.memoryMB), static_cast<unsigned long long>(o.seed),
               static_cast<unsigned long long>(o.seed + uint64_t(std::max(0, o.matches - 1))));
  PrintTable(out, results);
  PrintSummary(out, results);
  if (!o.reportPath.empty()) {
    std::ofstream file(o.reportPath, std::ios::binary | std::ios::trunc);
    file << ReportJson(o, results);
    // Buffered data may not reach the disk until the close, so closing first lets one check catch
    // a failed open, write or flush. The table is already printed by then and survives a failed
    // report.
    file.close();
    if (!file) {
      std::fprintf(stderr, "reefbite: cannot write the report to %s\n", o.reportPath.c_str());
      return 1;
    }
  }
  return 0;
}

}  // namespace rb
