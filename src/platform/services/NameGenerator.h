#pragma once
// Random names for fish name tags: four kinds, each a fixed list. The caller passes its draw
// function so that a seeded match draws the same names every time.
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace rb {

class NameGenerator {
 public:
  /// Uniform integer in [lo, hiInclusive], e.g. a lambda over Random::RangeInt.
  using RangeDraw = std::function<int(int lo, int hiInclusive)>;

  static constexpr int kFirstType = 1;
  static constexpr int kLastType = 4;
  /// Longest name in any list, in characters (all ASCII), so a name tag can be sized for it.
  static constexpr size_t kMaxNameLength = 10;

  /// A name of kind `nameType`: 1 playful gamer tags, 2 first names, 3 sea-creature puns,
  /// 4 short two-part handles. Any other type logs an error and draws from type 1. A draw
  /// outside the range asked for is clamped; an empty draw function gives the list's first name.
  static std::string RandomName(int nameType, const RangeDraw& draw);

  /// Every name of one kind (type 1 for an out-of-range type); static storage.
  static std::span<const std::string_view> Names(int nameType);
};

}  // namespace rb
