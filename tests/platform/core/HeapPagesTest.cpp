#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/core/HeadlessHost.h"
#include "platform/core/HeapPages.h"

namespace rb {
namespace {

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define REEFBITE_OWN_HEAP 1  // the sanitizer's allocator serves memory from its own mappings
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define REEFBITE_OWN_HEAP 1
#endif

// Whether the process's heap mappings carry the kernel's "worth large pages" flag.
bool HeapFlaggedForLargePages() {
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  bool inHeap = false;
  while (std::getline(smaps, line)) {
    if (line.find("[heap]") != std::string::npos) inHeap = true;
    else if (line.rfind("VmFlags:", 0) == 0 && inHeap) {
      if ((line + " ").find(" hg ") != std::string::npos) return true;
      inHeap = false;
    }
  }
  return false;
}

TEST(HeapPages, AWorldMovesItsHeapOntoLargePagesOnlyOnceItIsBig) {
#if !defined(__linux__) || !defined(__GLIBC__) || defined(REEFBITE_OWN_HEAP)
  GTEST_SKIP() << "the heap here is not the glibc heap";
#else
  HeadlessHost host;
  std::vector<GameObject*> made;
  // Each object carries a name long enough to live on the heap, written before the heap
  // changes pages and read after.
  const auto nameOf = [](size_t i) { return "object number " + std::to_string(i) + " of the big world"; };
  const auto build = [&](size_t upTo) {
    while (made.size() < upTo) made.push_back(host.engine().CreateObject(nameOf(made.size())));
    host.Step();
  };
  build(HeapPages::kLargeWorldObjects / 2);
  EXPECT_EQ(HeapPages::advisedBytes(), 0u) << "a world of the usual size keeps small pages";
  EXPECT_FALSE(HeapFlaggedForLargePages());

  build(HeapPages::kLargeWorldObjects + 1000);
  EXPECT_GT(HeapPages::advisedBytes(), 0u);
  EXPECT_TRUE(HeapFlaggedForLargePages());
  for (size_t i = 0; i < made.size(); i += 997) ASSERT_EQ(made[i]->name, nameOf(i));

  // Later growth is advised in its turn.
  const size_t first = HeapPages::advisedBytes();
  build(HeapPages::kLargeWorldObjects * 2);
  EXPECT_GE(HeapPages::advisedBytes(), first + HeapPages::kPageBytes);
  for (size_t i = 0; i < made.size(); i += 997) ASSERT_EQ(made[i]->name, nameOf(i));
#endif
}

}  // namespace
}  // namespace rb
