/*
 * Sends each line to a console sink, to file sinks once opened, and to an optional listener. One
 * mutex guards the shared state, and the logger is built on first use, so lines written before
 * OpenFile reach the console but not the file.
 */
#include "platform/core/Log.h"

#include <memory>
#include <mutex>

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace rb {
namespace {

struct LogState {
  std::mutex mutex;
  std::shared_ptr<spdlog::logger> logger;
  Log::Listener listener;
  bool quiet = false;
};

// Built at the first call, so static initialisers elsewhere can log too.
LogState& State() {
  static LogState state;
  return state;
}

// The caller must hold s.mutex. The console sink goes in first and stays at index 0, which the
// quiet path in Write relies on.
spdlog::logger& Logger(LogState& s) {
  if (!s.logger) {
    auto console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    s.logger = std::make_shared<spdlog::logger>("reefbite", console);
    s.logger->set_pattern("[%H:%M:%S.%e] %^%l%$ %v");
    s.logger->set_level(spdlog::level::info);
    s.logger->flush_on(spdlog::level::err);
  }
  return *s.logger;
}

void Write(LogLevel level, std::string_view line) {
  LogState& s = State();
  Log::Listener listener;
  {
    std::lock_guard lock(s.mutex);
    auto& logger = Logger(s);
    if (!s.quiet || logger.sinks().size() > 1) {
      auto lvl = level == LogLevel::Error ? spdlog::level::err : spdlog::level::info;
      if (s.quiet) {
        // Quiet console: write only to the file sinks.
        for (size_t i = 1; i < logger.sinks().size(); ++i) {
          spdlog::details::log_msg msg(logger.name(), lvl, line);
          logger.sinks()[i]->log(msg);
        }
      } else {
        // Passed as an argument, so braces in the line are not parsed as a format.
        logger.log(lvl, "{}", line);
      }
    }
    // Copied under the lock but called after it, so a listener may log or replace itself without
    // deadlocking.
    listener = s.listener;
  }
  if (listener) listener(level, line);
}

}  // namespace

void Log::OpenFile(const std::string& filePath) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  try {
    // The false keeps an existing file and appends to it.
    auto file = std::make_shared<spdlog::sinks::basic_file_sink_mt>(filePath, false);
    file->set_pattern("[%Y-%m-%d %H:%M:%S.%e] %l %v");
    Logger(s).sinks().push_back(file);
  } catch (const std::exception& e) {
    // Goes straight to the logger, because Write would lock the mutex already held here.
    Logger(s).error("log file {} could not be opened: {}", filePath, e.what());
  }
}

void Log::Info(std::string_view line) { Write(LogLevel::Normal, line); }
void Log::Error(std::string_view line) { Write(LogLevel::Error, line); }

void Log::SetListener(Listener listener) {
  std::lock_guard lock(State().mutex);
  State().listener = std::move(listener);
}

void Log::SetConsoleQuiet(bool quiet) {
  std::lock_guard lock(State().mutex);
  State().quiet = quiet;
}

}  // namespace rb
