#pragma once
// The heap of a big world on 2 MB pages. A frame that walks a few hundred thousand objects
// reads far more memory than the TLB maps with 4 KB pages, so nearly every cache miss first
// walks the page tables, and while other programs fill the shared cache those walks go to
// memory too. Backing the heap with 2 MB pages, where the kernel allows it, leaves each miss a
// single trip. A world of the usual size keeps 4 KB pages: its heap fits the TLB anyway, and a
// 2 MB page is resident whole, which would cost it memory for nothing.
//
// The engine's big tables (handle slots, collider records, render entries, grid entries) are
// read at random by every frame of a big world. The C library hands blocks that size mappings
// of their own, outside the heap, so they get a large-page allocator of their own as well.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace rb {

// One heap per process, however many engines run in it.
class HeapPages {
 public:
  /// Worlds with more objects than this move their heap onto large pages.
  static constexpr size_t kLargeWorldObjects = 65536;
  /// The large page: the heap is advised a whole page at a time, as soon as it holds one.
  static constexpr size_t kPageBytes = size_t(2) << 20;

  /// Called at the end of every frame with the world's object count. Once the world is large,
  /// backs the heap grown since the last call with large pages, gathering what it already holds
  /// into them (each byte is copied once). Cheap when the world is small or the heap did not
  /// grow by a page.
  static void Keep(size_t objects);
  /// Bytes of the heap backed with large pages so far (0 where the system has none).
  static size_t advisedBytes() { return end_ - start_; }

  /// A block of `bytes` aligned to `align`: from operator new below a large page; from a mapping
  /// of its own, aligned to large pages and advised onto them, from there up. Throws
  /// std::bad_alloc when there is no memory.
  static void* Allocate(size_t bytes, size_t align);
  /// Gives back a block from Allocate of the same size and alignment.
  static void Free(void* block, size_t bytes, size_t align) noexcept;

 private:
  static inline uintptr_t start_ = 0, end_ = 0;  // the advised range, 2 MB aligned
  static inline bool unsupported_ = false;
  static inline bool large_ = false;  // the last frame's world was large
};

/// The allocator of the engine's big tables (see above).
template <class T>
struct LargePageAllocator {
  using value_type = T;
  constexpr LargePageAllocator() noexcept = default;
  template <class U>
  constexpr LargePageAllocator(const LargePageAllocator<U>&) noexcept {}
  T* allocate(size_t n) { return static_cast<T*>(HeapPages::Allocate(n * sizeof(T), alignof(T))); }
  void deallocate(T* block, size_t n) noexcept { HeapPages::Free(block, n * sizeof(T), alignof(T)); }
  template <class U>
  bool operator==(const LargePageAllocator<U>&) const noexcept {
    return true;
  }
};

/// A table that may grow to megabytes and is read at random.
template <class T>
using LargeTable = std::vector<T, LargePageAllocator<T>>;

}  // namespace rb
