/*
 * Turns the command line into an Options value and prints the texts that describe it. One table
 * holds each option's name, value name, help, expected form and apply function; the parser, the
 * usage text and the manual page all read it, so a new row reaches all three. Parsing goes left to
 * right and stops at the first error. The exit codes sit in a second table shared by the usage
 * text and the manual.
 */
#include "app/Options.h"

#include <charconv>

#include "app/BuildInfo.h"

namespace rb {

namespace {

// The whole text must be one number: "12px", " 12" and "+12" are refused, and so is a value too
// large for T. On a refusal such as "12px", out may already hold 12, so callers must go by the
// return value.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

// "1280x720": both sides 200..8192 pixels, so a typo cannot ask for an absurd window.
bool ParseSize(const std::string& text, int& w, int& h) {
  // Splits at the first x only; "1280x720x2" fails because "720x2" is not a number.
  size_t x = text.find_first_of("xX");
  if (x == std::string::npos) return false;
  // Parsed into locals so that w and h change only when both sides are valid.
  int pw = 0, ph = 0;
  if (!ParseNumber(text.substr(0, x), pw) || !ParseNumber(text.substr(x + 1), ph)) return false;
  if (pw < 200 || ph < 200 || pw > 8192 || ph > 8192) return false;
  w = pw;
  h = ph;
  return true;
}

// Zero is a valid seed; a minus sign is refused because the type is unsigned.
bool SetSeed(Options& o, const std::string& v) {
  uint64_t s = 0;
  if (!ParseNumber(v, s)) return false;
  o.seed = s;
  return true;
}

// The rows appear in the help in this order. An empty value name marks a flag, and a flag's
// function returns the true it has just assigned, so it cannot fail. The other functions may store
// a bad value before they return false, which does no harm as long as the caller drops the options
// on an error. When an option is repeated, the last one wins.
constexpr OptionSpec kOptions[] = {
    {"--help", "", "show the options and exit", "", [](Options& o, const std::string&) { return o.help = true; }},
    {"--version", "", "show the game's name and version and exit", "",
     [](Options& o, const std::string&) { return o.version = true; }},
    {"--screenshot", "FILE.png", "run with no window, write the frame after --frames frames, exit", "a file path",
     [](Options& o, const std::string& v) {
       o.screenshot = v;
       return !v.empty();
     }},
    {"--frames", "N", "frames before the screenshot (1..100000, default 30)", "a whole number from 1 to 100000",
     [](Options& o, const std::string& v) { return ParseNumber(v, o.frames) && o.frames >= 1 && o.frames <= 100000; }},
    {"--touch", "", "behave as a touch-first device (on-screen joystick)", "",
     [](Options& o, const std::string&) { return o.touch = true; }},
    {"--data-dir", "DIR", "keep the store and the log in DIR", "a directory",
     [](Options& o, const std::string& v) {
       o.dataDir = v;
       return !v.empty();
     }},
    {"--memory-mb", "N", "pose as a device with N MB of memory (small devices get fewer effects and bots)",
     "a whole number of MB",
     [](Options& o, const std::string& v) { return ParseNumber(v, o.memoryMB) && o.memoryMB >= 1; }},
    {"--offline", "", "pose as a device with no network (no videos, no matchmaking)", "",
     [](Options& o, const std::string&) { return o.offline = true; }},
    {"--seed", "N", "seed of the game's random source", "a whole number", SetSeed},
    {"--portrait", "", "start in portrait orientation (kept as the setting)", "",
     [](Options& o, const std::string&) { return o.portrait = true; }},
    {"--windowed", "WxH", "landscape window size (default 1280x720)", "WIDTHxHEIGHT, each 200..8192",
     [](Options& o, const std::string& v) { return ParseSize(v, o.windowWidth, o.windowHeight); }},
    {"--record", "FILE", "record the run (its seed and every frame's input) to FILE, for --replay", "a file path",
     [](Options& o, const std::string& v) {
       o.record = v;
       return !v.empty();
     }},
    {"--replay", "FILE",
     "play a recorded run back (in a window, or headless with no display) and check that it ends as recorded",
     "a file path",
     [](Options& o, const std::string& v) {
       o.replay = v;
       return !v.empty();
     }},
    {"--simulate", "N", "play N matches headless with an autoplayer and print their figures (seed S + i for match i; with --record: one, recorded)",
     "a whole number from 1 to 100000",
     [](Options& o, const std::string& v) { return ParseNumber(v, o.simulate) && o.simulate >= 1 && o.simulate <= 100000; }},
    {"--autoplayer", "NAME", "the simulated player: forage, hunt, cautious or idle (default forage)",
     "forage, hunt, cautious or idle",
     [](Options& o, const std::string& v) {
       o.autoplayer = v;
       // These are the names Autoplayer::Name gives; a style added there is refused here until it
       // is added to this line, the help and the expected form.
       return v == "forage" || v == "hunt" || v == "cautious" || v == "idle";
     }},
    {"--endless", "", "simulate endless matches", "", [](Options& o, const std::string&) { return o.endless = true; }},
    {"--minutes", "M", "stop endless simulated matches after M minutes (default 10)",
     "a number of minutes from 0 to 1440",
     [](Options& o, const std::string& v) { return ParseNumber(v, o.minutes) && o.minutes > 0 && o.minutes <= 1440; }},
    {"--report", "FILE.json", "write the simulation's report to FILE.json", "a file path",
     [](Options& o, const std::string& v) {
       o.report = v;
       return !v.empty();
     }},
    {"--soak-minutes", "M", "simulate for M minutes with every autoplayer in turn, then report memory",
     "a number of minutes from 0 to 1440",
     [](Options& o, const std::string& v) {
       return ParseNumber(v, o.soakMinutes) && o.soakMinutes > 0 && o.soakMinutes <= 1440;
     }},
    {"--draw-every", "N", "draw every Nth simulated frame offscreen", "a whole number of frames",
     [](Options& o, const std::string& v) { return ParseNumber(v, o.drawEvery) && o.drawEvery >= 1; }},
    {"--renderer", "software|gpu", "how the window draws (default: whichever costs less CPU here)", "software or gpu",
     [](Options& o, const std::string& v) {
       o.renderer = v;
       return v == "software" || v == "gpu";
     }},
};

// Only the descriptions live here; changing a row changes the help and the manual, not the code
// the program exits with.
constexpr ExitCodeInfo kExitCodes[] = {
    {0, "done"},
    {1, "the window or the screenshot failed, or a replay did not end as recorded"},
    {2, "a bad option"},
    {3, "the data directory or the save file cannot be used"},
    {4, "the recording cannot be read: another version, damaged or cut short"},
};

// Names must match in full, with no shortened forms. The result points into the static table, so
// it stays valid for the whole run; null means unknown.
const OptionSpec* Find(std::string_view name) {
  if (name == "-h") name = "--help";
  for (const OptionSpec& s : kOptions)
    if (s.name == name) return &s;
  return nullptr;
}

std::string Synopsis(const OptionSpec& s) {
  std::string text(s.name);
  if (!s.value.empty()) text += " " + std::string(s.value);
  return text;
}

// Greedy word wrap of `text` into lines of at most `width` characters.
std::vector<std::string> Wrap(std::string_view text, size_t width) {
  // Starts with one empty line, so empty text still gives one line and UsageText still prints the
  // option's name.
  std::vector<std::string> lines(1);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view word = text.substr(start, end - start);
    // The 1 is the joining space: at width 10, "eat food" plus "dots" would be 8 + 1 + 4 = 13, so
    // "dots" starts a new line. A word longer than the width gets a line of its own and is not
    // split.
    if (!lines.back().empty() && lines.back().size() + 1 + word.size() > width) lines.emplace_back();
    if (!lines.back().empty()) lines.back() += ' ';
    lines.back() += word;
    start = end + 1;
  }
  return lines;
}

// Roff treats a leading '.' or '\'' as a request and '\' as an escape; '-' should be a real minus.
std::string Roff(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') out += "\\e";
    else if (c == '-') out += "\\-";
    else out += c;
  }
  // Done after the loop, or the added backslash would itself be escaped. The \& prints nothing but
  // keeps the dot or quote from being first on the line.
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
  return out;
}

}  // namespace

// Both spans view static arrays, so callers may keep them.
std::span<const OptionSpec> OptionTable() { return kOptions; }
std::span<const ExitCodeInfo> ExitCodes() { return kExitCodes; }

std::string UsageText() {
  constexpr size_t kColumn = 25, kWidth = 95;
  std::string text = "usage: reefbite [options]\n";
  for (const OptionSpec& s : kOptions) {
    std::string head = "  " + Synopsis(s);
    // Leaves 70 characters for the help beside the 25 of the left column.
    std::vector<std::string> lines = Wrap(s.help, kWidth - kColumn);
    for (size_t i = 0; i < lines.size(); ++i) {
      std::string left = i == 0 ? head : "";
      // A head that leaves no space before the help column gets its own line: "  --renderer
      // software|gpu" is 25 characters, and 25 + 1 is over 25. Clearing it then leaves plain
      // indent for the help.
      if (left.size() + 1 > kColumn) {
        text += left + "\n";
        left.clear();
      }
      left.resize(kColumn, ' ');
      text += left + lines[i] + "\n";
    }
  }
  text += "exit codes:\n";
  for (const ExitCodeInfo& e : kExitCodes) {
    std::string left = "  " + std::to_string(e.code);
    left.resize(kColumn, ' ');
    text += left + std::string(e.meaning) + "\n";
  }
  return text;
}

std::string VersionText() {
  std::string text = std::string("reefbite ") + kBuildVersion;
  // The commit part is left out when the string is empty.
  if (*kBuildCommit) text += std::string(" (commit ") + kBuildCommit + ")";
  return text + "\n";
}

std::string ManualPage() {
  std::string m;
  // Text written directly into this function is roff source and carries its own escapes; only text
  // from the tables goes through Roff.
  m += std::string(".TH REEFBITE 6 \"\" \"reefbite ") + kBuildVersion + "\" \"Games\"\n";
  m += ".SH NAME\nreefbite \\- a fish arena game: eat, grow and outlast the bots\n";
  m += ".SH SYNOPSIS\n.B reefbite\n.RI [ options ]\n";
  m += ".SH DESCRIPTION\n"
       "You steer a fish that never stops swimming: eat food dots, gems and smaller fish to grow, "
       "dodge the bigger ones, outgrow the named bots on the live ranking board and survive the "
       "boss until the match clock runs out.\n"
       ".PP\nTurn with the arrow keys or WASD, the left stick or the D\\-pad; hold Space or the "
       "gamepad's south button to boost; Escape pauses; F11 or Alt+Enter toggles fullscreen.\n";
  m += ".SH OPTIONS\n";
  for (const OptionSpec& s : kOptions) {
    // .BI sets its arguments in bold and italic by turns and joins them without a space, so the
    // quoted name carries a trailing one: --frames in bold, then N in italic.
    if (s.value.empty()) m += ".TP\n.B " + Roff(s.name) + "\n";
    else m += ".TP\n.BI \"" + Roff(s.name) + " \" " + Roff(s.value) + "\n";
    m += Roff(s.help) + "\n";
  }
  m += ".SH EXIT STATUS\n";
  for (const ExitCodeInfo& e : kExitCodes) m += ".TP\n.B " + std::to_string(e.code) + "\n" + Roff(e.meaning) + "\n";
  m += ".SH FILES\n.TP\n.I $XDG_DATA_HOME/reefbite/store.sqlite3\n"
       "The saved progress (coins, gems, fish, settings, name); without XDG_DATA_HOME, under "
       ".IR ~/.local/share/reefbite/ .\n"
       "A damaged save is moved aside and a fresh one is started.\n"
       ".TP\n.I $XDG_DATA_HOME/reefbite/reefbite.log\nThe log of the last runs.\n";
  return m;
}

// On an error the options applied so far stay in the result, so a caller must check error before
// using them.
ParsedOptions ParseOptions(const std::vector<std::string>& args) {
  ParsedOptions result;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i], value;
    bool inlineValue = false;
    // Only the first = splits, so "--data-dir=a=b" gives the value "a=b". An argument without
    // leading dashes is not split.
    if (size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
      inlineValue = true;
    }
    const OptionSpec* option = Find(name);
    if (!option) {
      result.error = "unknown option '" + args[i] + "' (see --help)";
      return result;
    }
    std::string expects(option->expects);
    if (option->value.empty()) {
      // Without this check "--touch=1" would pass and its value would be silently dropped.
      if (inlineValue) {
        result.error = name + " takes no value";
        return result;
      }
    } else if (!inlineValue) {
      if (i + 1 >= args.size()) {
        result.error = name + " needs " + expects;
        return result;
      }
      // Takes the next argument as it stands, even one that starts with dashes; moving i on keeps
      // the loop from reading it again as an option.
      value = args[++i];
    }
    // The apply function does the range check, and the row's expected form fills the message:
    // "--frames needs a whole number from 1 to 100000, not '0'".
    if (!option->apply(result.options, value)) {
      result.error = name + " needs " + expects + ", not '" + value + "'";
      return result;
    }
  }
  return result;
}

}  // namespace rb
