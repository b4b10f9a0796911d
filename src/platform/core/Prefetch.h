#pragma once
// Memory hints for the per-frame walks over thousands of objects. A hint changes nothing, and
// a hint at a stale or null address is harmless: prefetches never fault. Always inlined: g++
// drops an out-of-line function whose only effect is a prefetch.
#include <cstddef>

namespace rb {

/// Asks for the `lines` cache lines from `p` on.
[[gnu::always_inline]] inline void PrefetchLines(const void* p, int lines = 1) {
  const char* at = static_cast<const char*>(p);
  for (int i = 0; i < lines; ++i) __builtin_prefetch(at + 64 * i);
}

}  // namespace rb
