/*
 * Checks how the data directory is chosen, how it is created and what is reported when it cannot
 * be used. The choice is tested by swapping environment variables for the length of one table row
 * and restoring them afterwards. The creation tests work on real directories below a temporary one
 * and look at mode bits and error texts. A failure has to name the path and, where the system's
 * reason is predictable, that reason too.
 */
#include "platform/store/DataDirectory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "StoreTestSupport.h"

namespace rb {
namespace {

using storetest::TempDir;
using storetest::WriteBytes;

// Sets or clears an environment variable for one scope.
class ScopedEnv {
 public:
  // A null `value` unsets the variable, which differs from setting it to an empty string. The old
  // value is copied first because the pointer from getenv may stop being valid once the
  // environment changes.
  ScopedEnv(const char* name, const char* value) : name(name) {
    if (const char* old = std::getenv(name)) saved = old;
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  // An empty `saved` means the variable did not exist before, so it is removed again and not left
  // as an empty string.
  ~ScopedEnv() {
    if (saved) {
      ::setenv(name, saved->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }

 private:
  // The pointer is kept, not a copy, so the name must outlive this object. The callers pass
  // literals.
  const char* name;
  std::optional<std::string> saved;
};

TEST(StoreDataDirectory, ResolvesOverrideThenXdgThenHome) {
  struct Case {
    const char* overrideDir;
    const char* xdg;
    const char* home;
    const char* expected;
  };
  // The override wins even when relative, and loses its trailing slash. An XDG value counts just
  // when it is absolute: "xdg-relative", an empty value and an unset one lead to the default below
  // HOME. The application's own folder is added to the XDG and HOME paths but not to the override.
  const Case cases[] = {
      {"/opt/game-data", "/xdg", "/home/u", "/opt/game-data"},
      {"relative/dir/", "/xdg", "/home/u", "relative/dir"},
      {"", "/xdg", "/home/u", "/xdg/reefbite"},
      {"", "/xdg/", "/home/u", "/xdg/reefbite"},
      {"", "xdg-relative", "/home/u", "/home/u/.local/share/reefbite"},
      {"", "", "/home/u", "/home/u/.local/share/reefbite"},
      {"", nullptr, "/home/u/", "/home/u/.local/share/reefbite"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("override '") + c.overrideDir + "' xdg '" + (c.xdg ? c.xdg : "(unset)") +
                 "' home '" + c.home + "'");
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(ResolveDataDirectory(c.overrideDir), c.expected);
  }
}

TEST(StoreDataDirectory, StoreFileLivesInTheDataDirectory) {
  EXPECT_EQ(StoreFilePath("/data/reefbite"), "/data/reefbite/store.sqlite3");
}

TEST(StoreDataDirectory, CreatesMissingParentsPrivatelyAndAcceptsAnExistingDirectory) {
  TempDir tmp;
  const std::string dir = tmp.File("a/b/reefbite");
  std::string error;
  ASSERT_TRUE(EnsureDirectory(dir, &error)) << error;
  for (const std::string& level : {tmp.File("a"), tmp.File("a/b"), dir}) {
    struct stat st{};
    ASSERT_EQ(::stat(level.c_str(), &st), 0) << level;
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // 0077 selects the group and other bits. Mode 0700 leaves 0, while 0755 would leave 0055 and
    // fail. The created parents are held to this as well as the last level.
    EXPECT_EQ(st.st_mode & 0077, 0u) << level << " is readable by others";
  }
  EXPECT_TRUE(EnsureDirectory(dir, &error)) << error;
  EXPECT_TRUE(EnsureDirectory(dir + "/", &error)) << error;
  EXPECT_TRUE(tmp.NamesStartingWith(".write-test").empty());
}

TEST(StoreDataDirectory, UnusableDirectoryNamesItselfAndTheReason) {
  TempDir tmp;
  WriteBytes(tmp.File("file"), "x");
  struct Case {
    std::string dir;
    const char* reason;
  };
  // The second row fails on a parent that is a plain file. The /proc row leaves the reason open:
  // searching for an empty string succeeds in any text, so there just the path is checked.
  const Case cases[] = {
      {tmp.File("file"), "Not a directory"},
      {tmp.File("file/reefbite"), "Not a directory"},
      {"/proc/reefbite-cannot-exist", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dir);
    std::string error;
    EXPECT_FALSE(EnsureDirectory(c.dir, &error));
    EXPECT_NE(error.find(c.dir), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    // The error pointer is optional, so a failure without one must still return false.
    EXPECT_FALSE(EnsureDirectory(c.dir, nullptr));
  }
  std::string error;
  EXPECT_FALSE(EnsureDirectory("", &error));
  // An empty path is what is left when no location could be worked out, so the message points to
  // the variable to set.
  EXPECT_NE(error.find("HOME"), std::string::npos) << error;
}

TEST(StoreDataDirectory, ReadOnlyDirectoryIsReportedNotWritable) {
  TempDir tmp;
  const std::string dir = tmp.File("locked");
  ASSERT_EQ(::mkdir(dir.c_str(), 0500), 0);
  ::chmod(dir.c_str(), 0500);
  // Tries a real write instead of asking for the user id, because root ignores these mode bits and
  // the expected refusal would not happen.
  const std::string probe = dir + "/probe";
  if (FILE* f = std::fopen(probe.c_str(), "w")) {
    std::fclose(f);
    std::remove(probe.c_str());
    GTEST_SKIP() << "this user can write to a 0500 directory (root), so permissions cannot be tested";
  }
  std::string error;
  EXPECT_FALSE(EnsureDirectory(dir, &error));
  EXPECT_NE(error.find(dir), std::string::npos) << error;
  EXPECT_NE(error.find("Permission denied"), std::string::npos) << error;
  // A missing directory below a read-only one cannot be created either.
  EXPECT_FALSE(EnsureDirectory(dir + "/reefbite", &error));
  EXPECT_NE(error.find("Permission denied"), std::string::npos) << error;
}

}  // namespace
}  // namespace rb
