#pragma once
// The game's log: two levels, normal and error, to the console and to a file.
#include <functional>
#include <string>
#include <string_view>

#include <spdlog/fmt/fmt.h>

namespace rb {

enum class LogLevel { Normal, Error };

class Log {
 public:
  /// Adds a file sink at `filePath` (created or appended). Safe to call once per run;
  /// without it the log goes to the console only.
  static void OpenFile(const std::string& filePath);
  /// Writes one normal line.
  static void Info(std::string_view line);
  /// Writes one error line.
  static void Error(std::string_view line);

  template <class... A>
  static void Info(fmt::format_string<A...> f, A&&... a) { Info(std::string_view(fmt::format(f, std::forward<A>(a)...))); }
  template <class... A>
  static void Error(fmt::format_string<A...> f, A&&... a) { Error(std::string_view(fmt::format(f, std::forward<A>(a)...))); }

  /// Tests observe every line through this; pass an empty function to remove it.
  using Listener = std::function<void(LogLevel, std::string_view)>;
  static void SetListener(Listener listener);
  /// Silences the console (tests keep their output readable); the listener still hears everything.
  static void SetConsoleQuiet(bool quiet);
};

}  // namespace rb
