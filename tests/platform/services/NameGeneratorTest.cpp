// Name lists fit a name tag, every type has names, and the draw function picks them.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/services/LogCapture.h"
#include "platform/services/NameGenerator.h"

namespace rb {
namespace {

TEST(NamesLists, EveryTypeHasManyDistinctTagSizedNames) {
  for (int type = NameGenerator::kFirstType; type <= NameGenerator::kLastType; ++type) {
    SCOPED_TRACE("type " + std::to_string(type));
    auto names = NameGenerator::Names(type);
    EXPECT_GE(names.size(), 60u);
    // The set compares the characters, not the addresses, so two equal literals collapse into one
    // entry and the sizes differ.
    std::set<std::string_view> distinct(names.begin(), names.end());
    EXPECT_EQ(distinct.size(), names.size()) << "a repeated name only narrows the draw";
    for (std::string_view n : names) {
      EXPECT_FALSE(n.empty());
      EXPECT_LE(n.size(), NameGenerator::kMaxNameLength) << n;
      // A byte of 0x80 or more fails whether `char` is signed (negative, so not above a blank) or
      // unsigned (not below 0x7f). Names are therefore plain ASCII, and the byte count checked
      // above is also the character count.
      for (char c : n) EXPECT_TRUE(c > ' ' && c < 0x7f) << "printable, no blanks: " << n;
    }
  }
}

TEST(NamesRandom, DrawPicksAcrossTheWholeList) {
  for (int type = NameGenerator::kFirstType; type <= NameGenerator::kLastType; ++type) {
    auto names = NameGenerator::Names(type);
    int askedLo = -1, askedHi = -1;
    // The draw records the bounds it was offered and returns the lowest one. With 60 names it must
    // be asked for 0 to 59, and the result is used directly as an index.
    auto first = NameGenerator::RandomName(type, [&](int lo, int hi) { askedLo = lo; askedHi = hi; return lo; });
    auto last = NameGenerator::RandomName(type, [](int, int hi) { return hi; });
    EXPECT_EQ(askedLo, 0);
    EXPECT_EQ(askedHi, int(names.size()) - 1) << "inclusive upper bound";
    EXPECT_EQ(first, names.front());
    EXPECT_EQ(last, names.back());
  }
}

TEST(NamesRandom, BadInputGetsAnErrorLineAndASafeName) {
  testsupport::LogCapture log;
  auto type1 = NameGenerator::Names(1);
  struct Case {
    const char* name;
    int type;
    NameGenerator::RangeDraw draw;
    std::string_view expected;
    int errors;
  };
  // A type outside the range falls back to the list of type 1 with the draw still applied, so type
  // 5 with the highest draw gives that list's last name. A draw outside its bounds is clamped
  // without an error: -40 gives the first name and 1 << 30 the last.
  const std::vector<Case> cases = {
      {"type 0", 0, [](int lo, int) { return lo; }, type1.front(), 1},
      {"type 5", 5, [](int, int hi) { return hi; }, type1.back(), 1},
      {"draw below range", 2, [](int, int) { return -40; }, NameGenerator::Names(2).front(), 0},
      {"draw above range", 3, [](int, int) { return 1 << 30; }, NameGenerator::Names(3).back(), 0},
      {"no draw function", 4, nullptr, NameGenerator::Names(4).front(), 1},
  };
  // The capture is not cleared between cases, so the count is a running total: 1, 2, 2, 2, 3.
  int errorsSoFar = 0;
  for (const auto& c : cases) {
    EXPECT_EQ(NameGenerator::RandomName(c.type, c.draw), c.expected) << c.name;
    errorsSoFar += c.errors;
    EXPECT_EQ(log.Count(LogLevel::Error), errorsSoFar) << c.name;
  }
}

}  // namespace
}  // namespace rb
