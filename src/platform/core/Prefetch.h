#pragma once
// Memory hints for the per-frame walks over thousands of objects. A hint changes nothing, and
// a hint at a stale or null address is harmless: prefetches never fault. Always inlined: g++
// drops an out-of-line function whose only effect is a prefetch.
#include <cstddef>
#include <cstdint>

namespace rb {

/// Asks for the `lines` cache lines from `p` on.
[[gnu::always_inline]] inline void PrefetchLines(const void* p, int lines = 1) {
  // Integer arithmetic: an offset from a null pointer is undefined even when never read.
  const uintptr_t at = reinterpret_cast<uintptr_t>(p);
  for (int i = 0; i < lines; ++i) __builtin_prefetch(reinterpret_cast<const void*>(at + 64 * uintptr_t(i)));
}

}  // namespace rb
