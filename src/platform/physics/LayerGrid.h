#pragma once
// The broadphase of one collision layer: an unbounded uniform grid folded onto a fixed table of
// buckets (neighbouring cells stay neighbours in memory), with a collider listed once in every
// cell its bounds cover. Entries live in one pool and are recycled, so moving, hiding and
// showing colliders allocates nothing once the pool and the table have grown to the population.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/HeapPages.h"
#include "platform/core/Prefetch.h"
#include "platform/physics/ShapeOverlap.h"

namespace rb::physics {

/// Inclusive range of grid cells.
struct CellRange {
  int32_t x0 = 0, y0 = 0, x1 = -1, y1 = -1;
  bool operator==(const CellRange&) const = default;
};

class LayerGrid {
 public:
  static constexpr uint32_t kNone = 0xFFFFFFFFu;
  /// Collider indices must stay below this.
  static constexpr uint32_t kMaxCollider = 0x3FFFFFFFu;

  /// Empties the grid and sets its cell size (world units, > 0). `expectedEntries` sizes the
  /// bucket table up front.
  void Reset(float cellSize, size_t expectedEntries);
  float CellSize() const { return cellSize_; }
  /// The cells `box` covers (clamped so that far-off or huge bounds stay safe).
  CellRange RangeOf(const Aabb& box) const {
    return {CellCoord(box.minX), CellCoord(box.minY), CellCoord(box.maxX), CellCoord(box.maxY)};
  }

  /// Lists `collider` in every cell of `range` and returns a handle to its entries.
  uint32_t Insert(uint32_t collider, const Aabb& box, CellRange range);
  /// Unlists the entries behind `handle`.
  void Remove(uint32_t handle);
  /// New bounds for a collider that still covers the same cells.
  void UpdateBox(uint32_t handle, const Aabb& box);

  /// Calls `visit(collider)` once for every collider whose bounds touch `box`, in a fixed order;
  /// `visit` returns false to stop early.
  template <class Visit>
  void Query(const Aabb& box, Visit&& visit) const;

  bool Empty() const { return liveEntries_ == 0; }

  /// Entries listed since the grid was last reset or compacted.
  size_t Churn() const { return churn_; }
  size_t LiveEntries() const { return liveEntries_; }
  /// Lays the entries out again in bucket order, so the entries of neighbouring cells sit
  /// together in memory; queries visit exactly what and in the order they did before. Handles
  /// change: `moved(collider, handle)` is called with each listed collider's new one.
  template <class Moved>
  void Compact(Moved&& moved);

  /// Hints the memory a later `Query(box)` of a small box will read; changes nothing. Call it
  /// with `entries` false (bucket heads) well before the query, then with `entries` true
  /// (the first entry of each bucket, read through the heads) nearer to it.
  // Always inlined: g++ takes a function whose only effects are prefetches for one without
  // effects, and drops the calls.
  [[gnu::always_inline]] void Prefetch(const Aabb& box, bool entries) const {
    if (tableEntries_ == 0) return;
    CellRange q = RangeOf(box);
    if (q.y1 - q.y0 > 3 || q.x1 - q.x0 > 3) return;
    for (int32_t y = q.y0; y <= q.y1; ++y) {
      if (!entries) {
        PrefetchLines(&heads_[BucketOf(q.x0, y)]);
        continue;
      }
      for (int32_t x = q.x0; x <= q.x1; ++x) {
        uint32_t e = heads_[BucketOf(x, y)];
        if (e != kNone) PrefetchLines(&links_[e]);
      }
    }
  }

  /// Hints the entry behind `handle` that a later `UpdateBox` or `Remove` starts from.
  [[gnu::always_inline]] void PrefetchEntry(uint32_t handle) const {
    if (handle >= links_.size()) return;
    PrefetchLines(&links_[handle]);
    PrefetchLines(&infos_[handle]);
  }

  // What a query walks: one half cache line per entry. The top bits of `tagged` say whether
  // the entry's cell is its collider's lowest column / row: a collider listed in several cells
  // is reported only at the lowest cell it shares with the query.
  struct Link {
    Aabb box;
    int32_t cx = 0, cy = 0;
    uint32_t next = kNone;
    uint32_t tagged = kNone;  // collider | kLowestColumn | kLowestRow; kNone when free
  };
  struct Info {
    uint32_t prev = kNone;     // bucket chain (or the oversize chain)
    uint32_t nextOwn = kNone;  // the same collider's other entries
    bool oversize = false;
  };
  static constexpr uint32_t kLowestColumn = 0x80000000u;
  static constexpr uint32_t kLowestRow = 0x40000000u;
  // A collider covering more cells than this is kept on a short list that every query checks,
  // instead of flooding the table.
  static constexpr int64_t kMaxCellsPerCollider = 256;
  // Buckets per table entry: with few foreign cells sharing a bucket, an empty cell costs one
  // read of the head array.
  static constexpr size_t kBucketsPerEntry = 2;

  int32_t CellCoord(float v) const {
    constexpr float kMaxCell = 1073741824.0f;  // 2^30: range arithmetic never overflows
    float c = v * invCell_;
    if (!(c > -kMaxCell)) return -static_cast<int32_t>(kMaxCell);  // also catches NaN
    if (c > kMaxCell) return static_cast<int32_t>(kMaxCell);
    // floor without a library call (the baseline x86-64 target has no rounding instruction)
    int32_t i = static_cast<int32_t>(c);
    return static_cast<float>(i) > c ? i - 1 : i;
  }
  uint32_t BucketOf(int32_t cx, int32_t cy) const {
    uint32_t ux = static_cast<uint32_t>(cx), uy = static_cast<uint32_t>(cy);
    // Each fold of the plane onto the table is shifted, so long rows or columns of populated
    // cells still spread over the whole table.
    uint32_t col = (ux + (uy >> hBits_) * 0x9E3779B1u) & wMask_;
    uint32_t row = (uy + (ux >> wBits_) * 0x85EBCA77u) & hMask_;
    return (row << wBits_) | col;
  }
  void Resize(uint32_t wBits, uint32_t hBits);
  uint32_t NewEntry();
  void LinkEntry(uint32_t e);
  void UnlinkEntry(uint32_t e);

  float cellSize_ = 1.0f, invCell_ = 1.0f;
  uint32_t wBits_ = 0, hBits_ = 0, wMask_ = 0, hMask_ = 0;
  LargeTable<uint32_t> heads_;
  LargeTable<Link> links_;
  LargeTable<Info> infos_;
  uint32_t freeEntry_ = kNone;
  uint32_t oversizeHead_ = kNone;
  size_t liveEntries_ = 0;   // every entry, oversize ones included
  size_t tableEntries_ = 0;  // entries in the bucket table
  size_t churn_ = 0;         // entries made since the last Reset or Compact
  // Compact's scratch (old entry -> new entry) and the spare pool it fills, kept so that a
  // compaction allocates nothing once they have grown.
  std::vector<uint32_t> remap_;
  LargeTable<Link> linksScratch_;
  LargeTable<Info> infosScratch_;
};

template <class Moved>
void LayerGrid::Compact(Moved&& moved) {
  // New places in the order a walk of the table meets the entries: bucket by bucket, each
  // chain front to back, then the oversize list. Chains keep their order.
  remap_.assign(links_.size(), kNone);
  uint32_t n = 0;
  for (uint32_t head : heads_)
    for (uint32_t e = head; e != kNone; e = links_[e].next) remap_[e] = n++;
  for (uint32_t e = oversizeHead_; e != kNone; e = links_[e].next) remap_[e] = n++;
  auto map = [this](uint32_t e) { return e == kNone ? kNone : remap_[e]; };
  LargeTable<Link>& links = linksScratch_;
  LargeTable<Info>& infos = infosScratch_;
  links.resize(n);
  infos.resize(n);
  for (uint32_t e = 0; e < links_.size(); ++e) {
    const uint32_t to = remap_[e];
    if (to == kNone) continue;
    links[to] = links_[e];
    links[to].next = map(links_[e].next);
    infos[to] = {map(infos_[e].prev), map(infos_[e].nextOwn), infos_[e].oversize};
  }
  for (uint32_t& head : heads_) head = map(head);
  oversizeHead_ = map(oversizeHead_);
  links_.swap(links);
  infos_.swap(infos);
  freeEntry_ = kNone;
  churn_ = 0;
  // A collider's handle is its entry in its lowest cell (Insert lists that one last), or its
  // one oversize entry.
  constexpr uint32_t kLowest = kLowestColumn | kLowestRow;
  for (uint32_t e = 0; e < n; ++e)
    if (infos_[e].oversize || (links_[e].tagged & kLowest) == kLowest) moved(links_[e].tagged & ~kLowest, e);
}

template <class Visit>
void LayerGrid::Query(const Aabb& box, Visit&& visit) const {
  constexpr uint32_t kColliderBits = ~(kLowestColumn | kLowestRow);
  for (uint32_t e = oversizeHead_; e != kNone; e = links_[e].next) {
    if (AabbsTouch(links_[e].box, box) && !visit(links_[e].tagged & kColliderBits)) return;
  }
  if (tableEntries_ == 0) return;
  CellRange q = RangeOf(box);
  auto reported = [&](const Link& l) {
    return ((l.tagged & kLowestColumn) || l.cx == q.x0) && ((l.tagged & kLowestRow) || l.cy == q.y0);
  };
  int64_t cells = (int64_t(q.x1) - q.x0 + 1) * (int64_t(q.y1) - q.y0 + 1);
  if (cells > static_cast<int64_t>(heads_.size())) {
    // Cheaper to walk the whole table than the cells of a huge query.
    for (uint32_t head : heads_) {
      for (uint32_t e = head; e != kNone; e = links_[e].next) {
        const Link& l = links_[e];
        if (l.cx < q.x0 || l.cx > q.x1 || l.cy < q.y0 || l.cy > q.y1) continue;
        if (!reported(l) || !AabbsTouch(links_[e].box, box)) continue;
        if (!visit(l.tagged & kColliderBits)) return;
      }
    }
    return;
  }
  for (int32_t y = q.y0;; ++y) {
    for (int32_t x = q.x0;; ++x) {
      for (uint32_t e = heads_[BucketOf(x, y)]; e != kNone; e = links_[e].next) {
        const Link& l = links_[e];
        if (l.cx != x || l.cy != y || !reported(l) || !AabbsTouch(links_[e].box, box)) continue;
        if (!visit(l.tagged & kColliderBits)) return;
      }
      if (x == q.x1) break;
    }
    if (y == q.y1) break;
  }
}

}  // namespace rb::physics
