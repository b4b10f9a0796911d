/*
 * Installs itself as the log listener on construction and collects lines into a vector that tests
 * query by level and text. One mutex guards the vector, because lines may arrive on worker threads
 * while the test thread reads. The destructor detaches the listener, so a capture has to outlive
 * the code whose lines it should record.
 */
#pragma once
// Records every log line while alive (from any thread) and keeps the console quiet.
#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/Log.h"

namespace rb::testsupport {

class LogCapture {
 public:
  struct Line {
    LogLevel level;
    std::string text;
  };

  LogCapture() {
    Log::SetConsoleQuiet(true);
    Log::SetListener([this](LogLevel level, std::string_view text) {
      std::lock_guard lock(mutex_);
      lines_.push_back({level, std::string(text)});
    });
  }
  ~LogCapture() {
    Log::SetListener({});
    Log::SetConsoleQuiet(false);
  }
  // The listener holds `this`, so a copy would not be the object that receives lines.
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<Line> Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  int Count(LogLevel level) const {
    std::lock_guard lock(mutex_);
    return int(std::count_if(lines_.begin(), lines_.end(), [&](const Line& l) { return l.level == level; }));
  }
  bool Contains(LogLevel level, const std::string& part) const {
    std::lock_guard lock(mutex_);
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const Line& l) { return l.level == level && l.text.find(part) != std::string::npos; });
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Line> lines_;
};

}  // namespace rb::testsupport
