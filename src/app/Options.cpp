#include "app/Options.h"

#include <charconv>
#include <functional>
#include <map>

namespace rb {

namespace {

template <class T>
bool ParseNumber(const std::string& text, T& out) {
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

// "1280x720": both sides 200..8192 pixels, so a typo cannot ask for an absurd window.
bool ParseSize(const std::string& text, int& w, int& h) {
  size_t x = text.find_first_of("xX");
  if (x == std::string::npos) return false;
  int pw = 0, ph = 0;
  if (!ParseNumber(text.substr(0, x), pw) || !ParseNumber(text.substr(x + 1), ph)) return false;
  if (pw < 200 || ph < 200 || pw > 8192 || ph > 8192) return false;
  w = pw;
  h = ph;
  return true;
}

}  // namespace

std::string UsageText() {
  return "usage: reefbite [options]\n"
         "  --help                 show this text and exit\n"
         "  --screenshot FILE.png  run with no window, write the frame after --frames frames, exit\n"
         "  --frames N             frames before the screenshot (1..100000, default 30)\n"
         "  --touch                behave as a touch-first device (on-screen joystick)\n"
         "  --data-dir DIR         keep the store and the log in DIR\n"
         "  --memory-mb N          pose as a device with N MB of memory (small devices get\n"
         "                         fewer effects and bots)\n"
         "  --offline              pose as a device with no network (no videos, no matchmaking)\n"
         "  --seed N               seed of the game's random source\n"
         "  --portrait             start in portrait orientation (kept as the setting)\n"
         "  --windowed WxH         landscape window size (default 1280x720)\n"
         "  --simulate N           play N matches headless with an autoplayer, print the figures\n"
         "  --autoplayer NAME      forage, hunt, cautious or idle (default forage)\n"
         "  --endless              simulate endless matches\n"
         "  --minutes M            stop endless simulated matches after M minutes (default 10)\n"
         "  --report FILE.json     write the simulation's report to FILE.json\n"
         "  --soak-minutes M       simulate for M minutes with every autoplayer in turn\n"
         "  --draw-every N         draw every Nth simulated frame offscreen\n";
}

ParsedOptions ParseOptions(const std::vector<std::string>& args) {
  ParsedOptions result;
  Options& o = result.options;
  using Flag = std::function<void()>;
  using Valued = std::function<bool(const std::string&)>;  // false: the value is not valid
  const std::map<std::string, Flag> flags = {
      {"--help", [&] { o.help = true; }},       {"-h", [&] { o.help = true; }},
      {"--touch", [&] { o.touch = true; }},     {"--offline", [&] { o.offline = true; }},
      {"--portrait", [&] { o.portrait = true; }},
      {"--endless", [&] { o.endless = true; }},
  };
  const std::map<std::string, std::pair<Valued, const char*>> valued = {
      {"--screenshot", {[&](const std::string& v) { o.screenshot = v; return !v.empty(); }, "a file path"}},
      {"--frames",
       {[&](const std::string& v) { return ParseNumber(v, o.frames) && o.frames >= 1 && o.frames <= 100000; },
        "a whole number from 1 to 100000"}},
      {"--data-dir", {[&](const std::string& v) { o.dataDir = v; return !v.empty(); }, "a directory"}},
      {"--memory-mb",
       {[&](const std::string& v) { return ParseNumber(v, o.memoryMB) && o.memoryMB >= 1; }, "a whole number of MB"}},
      {"--seed",
       {[&](const std::string& v) {
          uint64_t s = 0;
          if (!ParseNumber(v, s)) return false;
          o.seed = s;
          return true;
        },
        "a whole number"}},
      {"--windowed", {[&](const std::string& v) { return ParseSize(v, o.windowWidth, o.windowHeight); },
                      "WIDTHxHEIGHT, each 200..8192"}},
      {"--simulate",
       {[&](const std::string& v) { return ParseNumber(v, o.simulate) && o.simulate >= 1 && o.simulate <= 100000; },
        "a whole number from 1 to 100000"}},
      {"--autoplayer",
       {[&](const std::string& v) {
          o.autoplayer = v;
          return v == "forage" || v == "hunt" || v == "cautious" || v == "idle";
        },
        "forage, hunt, cautious or idle"}},
      {"--minutes",
       {[&](const std::string& v) { return ParseNumber(v, o.minutes) && o.minutes > 0 && o.minutes <= 1440; },
        "a number of minutes from 0 to 1440"}},
      {"--report", {[&](const std::string& v) { o.report = v; return !v.empty(); }, "a file path"}},
      {"--soak-minutes",
       {[&](const std::string& v) { return ParseNumber(v, o.soakMinutes) && o.soakMinutes > 0 && o.soakMinutes <= 1440; },
        "a number of minutes from 0 to 1440"}},
      {"--draw-every",
       {[&](const std::string& v) { return ParseNumber(v, o.drawEvery) && o.drawEvery >= 1; }, "a whole number of frames"}},
  };

  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i], value;
    bool inlineValue = false;
    if (size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
      inlineValue = true;
    }
    if (auto f = flags.find(name); f != flags.end()) {
      if (inlineValue) {
        result.error = name + " takes no value";
        return result;
      }
      f->second();
      continue;
    }
    auto v = valued.find(name);
    if (v == valued.end()) {
      result.error = "unknown option '" + args[i] + "' (see --help)";
      return result;
    }
    if (!inlineValue) {
      if (i + 1 >= args.size()) {
        result.error = name + " needs " + v->second.second;
        return result;
      }
      value = args[++i];
    }
    if (!v->second.first(value)) {
      result.error = name + " needs " + v->second.second + ", not '" + value + "'";
      return result;
    }
  }
  return result;
}

}  // namespace rb
