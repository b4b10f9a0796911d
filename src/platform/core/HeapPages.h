#pragma once
// The heap of a big world on 2 MB pages. A frame that walks a few hundred thousand objects
// reads far more memory than the TLB maps with 4 KB pages, so nearly every cache miss first
// walks the page tables, and while other programs fill the shared cache those walks go to
// memory too. Backing the heap with 2 MB pages, where the kernel allows it, leaves each miss a
// single trip. A world of the usual size keeps 4 KB pages: its heap fits the TLB anyway, and a
// 2 MB page is resident whole, which would cost it memory for nothing.
#include <cstddef>
#include <cstdint>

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

 private:
  static inline uintptr_t start_ = 0, end_ = 0;  // the advised range, 2 MB aligned
  static inline bool unsupported_ = false;
  static inline bool large_ = false;  // the last frame's world was large
};

}  // namespace rb
