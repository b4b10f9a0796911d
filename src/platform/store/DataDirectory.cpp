#include "platform/store/DataDirectory.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace rb {
namespace {

std::string WithoutTrailingSlashes(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

std::string HomeDirectory() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
  return {};
}

bool Fail(std::string* error, const std::string& message) {
  if (error) *error = message;
  return false;
}

}  // namespace

std::string ResolveDataDirectory(const std::string& overrideDir) {
  if (!overrideDir.empty()) return WithoutTrailingSlashes(overrideDir);
  // The XDG rules say a relative XDG_DATA_HOME is invalid and must be ignored.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return WithoutTrailingSlashes(xdg) + "/reefbite";
  std::string home = HomeDirectory();
  if (home.empty()) return {};
  return WithoutTrailingSlashes(home) + "/.local/share/reefbite";
}

bool EnsureDirectory(const std::string& dir, std::string* error) {
  if (dir.empty()) {
    return Fail(error, "no data directory: neither XDG_DATA_HOME nor HOME is set; choose one on the "
                       "command line");
  }
  // Create each missing level in turn, so a failure names the level that could not be made.
  for (size_t end = dir.find('/', 1);; end = dir.find('/', end + 1)) {
    const std::string level = dir.substr(0, end);
    if (!level.empty() && level.back() != '/' && ::mkdir(level.c_str(), 0700) != 0 && errno != EEXIST) {
      return Fail(error, "cannot create data directory " + dir + " (at " + level +
                             "): " + std::strerror(errno));
    }
    if (end == std::string::npos) break;
  }
  struct stat st;
  if (::stat(dir.c_str(), &st) != 0) {
    return Fail(error, "cannot use data directory " + dir + ": " + std::strerror(errno));
  }
  if (!S_ISDIR(st.st_mode)) {
    return Fail(error, "cannot use data directory " + dir + ": " + std::strerror(ENOTDIR));
  }
  // Creating a file is the only check that also covers read-only mounts and ACLs.
  std::string probe = dir + "/.write-test-XXXXXX";
  int fd = ::mkstemp(probe.data());
  if (fd < 0) {
    return Fail(error, "data directory " + dir + " is not writable: " + std::strerror(errno));
  }
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

std::string StoreFilePath(const std::string& dir) { return dir + "/store.sqlite3"; }

}  // namespace rb
