#pragma once
// Shared by the store tests: a private temporary directory, a capture of the log, file bytes.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "support/TempDir.h"

namespace rb::storetest {

using TempDir = test::TempDir;

/// Records every log line while alive; keeps the console quiet.
class LogCapture {
 public:
  LogCapture() {
    Log::SetConsoleQuiet(true);
    Log::SetListener([this](LogLevel level, std::string_view line) {
      (level == LogLevel::Error ? errors : infos).emplace_back(line);
    });
  }
  ~LogCapture() {
    Log::SetListener({});
    Log::SetConsoleQuiet(false);
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> errors;
  std::vector<std::string> infos;
};

inline std::string ReadBytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

}  // namespace rb::storetest
