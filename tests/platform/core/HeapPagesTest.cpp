#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <numeric>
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

// The process's mappings, each with its name and the kernel's flags for it ("VmFlags").
struct Mapping {
  uintptr_t from = 0, to = 0;
  std::string name, flags;
};

std::vector<Mapping> Mappings() {
  std::ifstream smaps("/proc/self/smaps");
  std::vector<Mapping> all;
  std::string line;
  while (std::getline(smaps, line)) {
    unsigned long from = 0, to = 0;
    if (std::sscanf(line.c_str(), "%lx-%lx ", &from, &to) == 2) {
      all.push_back({from, to, line, {}});
    } else if (!all.empty() && line.rfind("VmFlags:", 0) == 0) {
      all.back().flags = line + " ";
    }
  }
  return all;
}

bool MarkedForLargePages(const Mapping& m) { return m.flags.find(" hg ") != std::string::npos; }

// Whether any of the process's heap mappings carries the kernel's "worth large pages" flag.
bool HeapFlaggedForLargePages() {
  for (const Mapping& m : Mappings())
    if (m.name.find("[heap]") != std::string::npos && MarkedForLargePages(m)) return true;
  return false;
}

// Whether the mapping that holds `address` carries that flag.
bool FlaggedForLargePagesAt(const void* address) {
  const auto at = reinterpret_cast<uintptr_t>(address);
  for (const Mapping& m : Mappings())
    if (m.from <= at && at < m.to) return MarkedForLargePages(m);
  return false;
}

TEST(HeapPages, ABigTableLiesOnLargePagesAndKeepsItsRowsAsItGrowsAndShrinks) {
  struct alignas(64) Row {
    uint64_t value = 0;
  };
  LargeTable<Row> rows(1000);
  LargeTable<uint64_t> numbers(1000);
  for (size_t i = 0; i < rows.size(); ++i) rows[i].value = numbers[i] = i * 7;
  const auto intact = [&](size_t n) {
    for (size_t i = 0; i < n; i += 61) {
      if (rows[i].value != i * 7 || numbers[i] != i * 7) return false;
    }
    return true;
  };
  EXPECT_EQ(reinterpret_cast<uintptr_t>(rows.data()) % alignof(Row), 0u);

  // Past a large page each table has a mapping of its own, starting on a large page.
  rows.resize(3 * HeapPages::kPageBytes / sizeof(Row) + 5);
  numbers.resize(3 * HeapPages::kPageBytes / sizeof(uint64_t) + 5);
  ASSERT_TRUE(intact(1000));
#if defined(__linux__) && defined(__GLIBC__)
  EXPECT_EQ(reinterpret_cast<uintptr_t>(rows.data()) % HeapPages::kPageBytes, 0u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(numbers.data()) % HeapPages::kPageBytes, 0u);
  if (std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled")) {
    EXPECT_TRUE(FlaggedForLargePagesAt(rows.data()));
    EXPECT_TRUE(FlaggedForLargePagesAt(&numbers.back()));
  }
#endif
  // Every byte of both mappings is theirs: writing them all disturbs neither the other table nor
  // the heap around them.
  for (size_t i = 0; i < rows.size(); ++i) rows[i].value = i * 7;
  std::iota(numbers.begin(), numbers.end(), uint64_t{0});
  for (size_t i = 0; i < numbers.size(); ++i) numbers[i] *= 7;
  ASSERT_TRUE(intact(rows.size()));

  // And back below a large page, into the heap.
  rows.resize(1000);
  rows.shrink_to_fit();
  numbers.resize(1000);
  numbers.shrink_to_fit();
  EXPECT_TRUE(intact(1000));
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
