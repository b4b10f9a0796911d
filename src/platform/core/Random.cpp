/*
 * Generates a repeatable stream of 32-bit values from a seed and shapes it into floats, integers
 * and points. Every shaped draw goes through NextU32, and some reject values and draw again, so
 * the number and order of calls decide what later calls return.
 */
#include "platform/core/Random.h"

#include "platform/core/Engine.h"

namespace rb {
namespace {
uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}
// k must be 1 to 31; at 0 the right shift would be by 32, which is undefined.
uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
}  // namespace

void Random::Seed(uint64_t seed) {
  uint64_t a = SplitMix(seed), b = SplitMix(seed);
  s_[0] = uint32_t(a);
  s_[1] = uint32_t(a >> 32);
  s_[2] = uint32_t(b);
  s_[3] = uint32_t(b >> 32);
  // An all-zero state would only ever produce zeros.
  if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

// xoshiro128**: small, fast, and the same on every compiler (std distributions are not).
uint32_t Random::NextU32() {
  uint32_t result = Rotl(s_[1] * 5, 7) * 9;
  uint32_t t = s_[1] << 9;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 11);
  return result;
}

float Random::Range(float a, float b) {
  // 2^24 + 1 equally likely steps so that both ends are reachable.
  constexpr uint32_t kSteps = 1u << 24;
  uint32_t n;
  do {
    // 25 bits cover 0 to 2^25 - 1, so about half the draws are rejected.
    n = NextU32() >> 7;  // 25 bits
  } while (n > kSteps);
  return a + (b - a) * (float(n) / float(kSteps));
}

int Random::RangeInt(int lo, int hiInclusive) {
  if (hiInclusive <= lo) return lo;
  // Widened first, since the difference of two ints can overflow an int.
  uint64_t span = uint64_t(int64_t(hiInclusive) - int64_t(lo)) + 1;
  if (span > 0xFFFFFFFFull) return lo + int(NextU32());
  uint32_t s = uint32_t(span);
  // Keeps a whole multiple of s values: for s = 10, 2^32 % 10 is 6, so the top 6 values are
  // redrawn.
  uint32_t limit = uint32_t(0xFFFFFFFFull - (0x100000000ull % s));  // reject the biased tail
  uint32_t r;
  do {
    r = NextU32();
  } while (r > limit);
  return int(int64_t(lo) + int64_t(r % s));
}

Vec2 Random::InsideUnitCircle() {
  for (;;) {
    Vec2 p{Range(-1, 1), Range(-1, 1)};
    // Points in the square's corners are redrawn, which keeps the density even across the disc.
    if (p.SqrLength() <= 1.0f) return p;
  }
}

Random& Random::Shared() {
  if (Engine* e = Engine::Current()) return e->random();
  static Random fallback;
  return fallback;
}

}  // namespace rb
