#include "platform/core/HeapPages.h"

#if defined(__linux__) && defined(__GLIBC__)
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>
#endif

#include <new>

#include "platform/core/Log.h"

namespace rb {

namespace {

void* NewBlock(size_t bytes, size_t align) {
  return align > __STDCPP_DEFAULT_NEW_ALIGNMENT__ ? ::operator new(bytes, std::align_val_t(align))
                                                  : ::operator new(bytes);
}

void DeleteBlock(void* block, size_t align) noexcept {
  if (align > __STDCPP_DEFAULT_NEW_ALIGNMENT__) {
    ::operator delete(block, std::align_val_t(align));
  } else {
    ::operator delete(block);
  }
}

}  // namespace

#if defined(__linux__) && defined(__GLIBC__)

namespace {

constexpr uintptr_t kLargePage = HeapPages::kPageBytes;

// `v` rounded up to a whole large page.
constexpr uintptr_t WholePages(uintptr_t v) { return (v + kLargePage - 1) & ~(kLargePage - 1); }
#ifndef MADV_COLLAPSE
constexpr int MADV_COLLAPSE = 25;  // Linux 6.1; older kernels refuse it and gather pages later
#endif

// Where the heap begins: the first "[heap]" line of the process's map (0 with none, as when
// the allocator serves everything from its own mappings).
uintptr_t HeapStart() {
  FILE* maps = std::fopen("/proc/self/maps", "r");
  if (!maps) return 0;
  char line[512];
  uintptr_t start = 0;
  while (std::fgets(line, sizeof line, maps)) {
    if (!std::strstr(line, "[heap]")) continue;
    unsigned long from = 0;
    if (std::sscanf(line, "%lx-", &from) == 1) start = from;
    break;
  }
  std::fclose(maps);
  return start;
}

}  // namespace

void HeapPages::Keep(size_t objects) {
  if (objects <= kLargeWorldObjects || unsupported_) {
    large_ = false;
    return;
  }
  const uintptr_t top = reinterpret_cast<uintptr_t>(sbrk(0)) & ~(kLargePage - 1);
  if (start_ == 0) {
    const uintptr_t heap = HeapStart();
    if (heap == 0) {
      unsupported_ = true;
      return;
    }
    start_ = end_ = WholePages(heap);
  }
  // A world that grows large again advises the whole heap again: while it was small, the heap
  // may have been trimmed and grown back with new memory. Pages already large are passed over.
  if (!std::exchange(large_, true) || top < end_) end_ = start_;
  if (top < end_ + kLargePage) return;
  void* from = reinterpret_cast<void*>(end_);
  const size_t bytes = top - end_;
  if (madvise(from, bytes, MADV_HUGEPAGE) != 0) {
    // A kernel without large pages refuses the advice: keep 4 KB pages for good. Anything else
    // (another thread's free trimmed the heap meanwhile) is tried again at the next frame.
    if (errno != EINVAL) return;
    Log::Info("large pages unavailable here ({}): the heap keeps 4 KB pages", std::strerror(errno));
    unsupported_ = true;
    return;
  }
  // What the range already holds moves onto large pages now, the rest as it is first touched.
  // A refusal leaves the gathering to the kernel's background pass.
  madvise(from, bytes, MADV_COLLAPSE);
  end_ = top;
}

void* HeapPages::Allocate(size_t bytes, size_t align) {
  if (bytes < kLargePage) return NewBlock(bytes, align);
  // Map a page more than needed and trim both ends, so the block starts on a large page.
  const size_t size = WholePages(bytes);
  void* mapped = mmap(nullptr, size + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  const uintptr_t from = reinterpret_cast<uintptr_t>(mapped);
  const uintptr_t at = WholePages(from);
  if (at > from) munmap(mapped, at - from);
  if (from + kLargePage > at) munmap(reinterpret_cast<void*>(at + size), from + kLargePage - at);
  // Pages are large as they are first touched; a kernel without them keeps 4 KB pages.
  madvise(reinterpret_cast<void*>(at), size, MADV_HUGEPAGE);
  return reinterpret_cast<void*>(at);
}

void HeapPages::Free(void* block, size_t bytes, size_t align) noexcept {
  if (!block) return;
  if (bytes < kLargePage) return DeleteBlock(block, align);
  munmap(block, WholePages(bytes));
}

#else

void HeapPages::Keep(size_t) {}

void* HeapPages::Allocate(size_t bytes, size_t align) { return NewBlock(bytes, align); }

void HeapPages::Free(void* block, size_t, size_t align) noexcept { DeleteBlock(block, align); }

#endif

}  // namespace rb
