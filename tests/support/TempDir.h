#pragma once
// A private temporary directory per test, so runs by several users or jobs on one machine never
// meet in the shared temporary folder.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace rb::test {

/// A fresh directory (mkdtemp) under the test temporary folder, removed with everything in it
/// at the end of its scope; directories a test made read-only are made writable first.
class TempDir {
 public:
  TempDir() {
    std::string pattern = ::testing::TempDir() + "reefbite-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed for " << pattern;
    path = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    ::chmod(path.c_str(), 0700);
    for (auto& entry : std::filesystem::recursive_directory_iterator(path, ec)) {
      if (entry.is_directory(ec)) ::chmod(entry.path().c_str(), 0700);
    }
    std::filesystem::remove_all(path, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  /// `name` inside the directory (which may name a subdirectory; nothing is created).
  std::string File(const std::string& name) const { return (path / name).string(); }

  /// Names in the directory that start with `prefix`, sorted.
  std::vector<std::string> NamesStartingWith(const std::string& prefix) const {
    std::vector<std::string> names;
    for (auto& entry : std::filesystem::directory_iterator(path)) {
      std::string name = entry.path().filename().string();
      if (name.rfind(prefix, 0) == 0) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  std::filesystem::path path;
};

}  // namespace rb::test
