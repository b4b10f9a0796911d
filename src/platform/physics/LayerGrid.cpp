/*
 * Keeps the entry pool and the chains that queries walk. links_ and infos_ are parallel arrays
 * under one entry index, and an entry sits in a bucket chain, the oversize chain or the free list.
 * Insert makes a collider's entries and joins them through nextOwn; the handle it returns is the
 * head of that list, from which Remove and UpdateBox reach the rest.
 */
#include "platform/physics/LayerGrid.h"

namespace rb::physics {

namespace {
constexpr uint32_t kMinBits = 4;  // 16 x 16 buckets at least
}  // namespace

void LayerGrid::Reset(float cellSize, size_t expectedEntries) {
  cellSize_ = cellSize;
  invCell_ = 1.0f / cellSize;
  links_.clear();
  infos_.clear();
  heads_.clear();  // nothing for Resize to relink
  freeEntry_ = kNone;
  oversizeHead_ = kNone;
  liveEntries_ = 0;
  tableEntries_ = 0;
  churn_ = 0;
  // Starts at 256 buckets. 1000 expected entries need 2000 buckets, so 11 bits, split into 64
  // columns by 32 rows.
  uint32_t bits = 2 * kMinBits;
  while ((size_t{1} << bits) < expectedEntries * kBucketsPerEntry && bits < 30) ++bits;
  Resize(bits - bits / 2, bits / 2);
}

void LayerGrid::Resize(uint32_t wBits, uint32_t hBits) {
  wBits_ = wBits;
  hBits_ = hBits;
  wMask_ = (1u << wBits) - 1;
  hMask_ = (1u << hBits) - 1;
  // Relink every table entry, walking the old chains in table order and appending each entry
  // to its new chain: the order a query meets entries follows from the order they had, never
  // from where they sit in the pool (which Compact changes). Handles stay valid.
  LargeTable<uint32_t> old(size_t{1} << (wBits + hBits), kNone);
  // heads_ is now the new, empty table and `old` the former one. BucketOf already uses the new
  // masks, so they must be set before this loop.
  old.swap(heads_);
  std::vector<uint32_t>& tails = remap_;  // Compact's scratch is free here
  tails.assign(heads_.size(), kNone);
  for (uint32_t head : old) {
    for (uint32_t e = head; e != kNone;) {
      const uint32_t next = links_[e].next;
      const uint32_t b = BucketOf(links_[e].cx, links_[e].cy);
      links_[e].next = kNone;
      infos_[e].prev = tails[b];
      if (tails[b] != kNone) links_[tails[b]].next = e;
      else heads_[b] = e;
      tails[b] = e;
      e = next;
    }
  }
}

uint32_t LayerGrid::NewEntry() {
  uint32_t e;
  if (freeEntry_ != kNone) {
    e = freeEntry_;
    freeEntry_ = links_[e].next;
    // Clears what the last owner left; a stale nextOwn would tie this entry to another collider's
    // list.
    links_[e] = Link{};
    infos_[e] = Info{};
  } else {
    e = static_cast<uint32_t>(links_.size());
    links_.emplace_back();
    infos_.emplace_back();
  }
  ++liveEntries_;
  ++churn_;
  return e;
}

// Pushes at the front of the chain. The oversize flag and cell must be set beforehand, since they
// choose the chain, and must stay unchanged until UnlinkEntry picks it again.
void LayerGrid::LinkEntry(uint32_t e) {
  uint32_t& head = infos_[e].oversize ? oversizeHead_ : heads_[BucketOf(links_[e].cx, links_[e].cy)];
  infos_[e].prev = kNone;
  links_[e].next = head;
  if (head != kNone) infos_[head].prev = e;
  head = e;
}

void LayerGrid::UnlinkEntry(uint32_t e) {
  uint32_t next = links_[e].next, prev = infos_[e].prev;
  if (prev != kNone) {
    links_[prev].next = next;
  } else {
    (infos_[e].oversize ? oversizeHead_ : heads_[BucketOf(links_[e].cx, links_[e].cy)]) = next;
  }
  if (next != kNone) infos_[next].prev = prev;
}

uint32_t LayerGrid::Insert(uint32_t collider, const Aabb& box, CellRange range) {
  // Cells are clamped to 2^30 either way, so a side can exceed int32_t, while the product still
  // fits int64_t.
  int64_t cells = (int64_t(range.x1) - range.x0 + 1) * (int64_t(range.y1) - range.y0 + 1);
  if (cells > kMaxCellsPerCollider) {
    uint32_t e = NewEntry();
    links_[e].box = box;
    infos_[e].oversize = true;
    links_[e].tagged = collider;
    LinkEntry(e);
    return e;
  }
  // With 256 buckets, the 129th entry needs 258, so the table grows to 512 before any new entry is
  // linked.
  size_t needed = (tableEntries_ + size_t(cells)) * kBucketsPerEntry;
  if (needed > heads_.size()) {
    // Grow the shorter side until the load is back in bounds.
    uint32_t w = wBits_, h = hBits_;
    while ((size_t{1} << (w + h)) < needed) (w <= h ? w : h)++;
    Resize(w, h);
  }
  uint32_t first = kNone;
  // Runs from the highest cell down so the lowest comes last and becomes the handle, which Compact
  // relies on. The range must hold at least one cell, because the exits test for equality after
  // inserting.
  for (int32_t y = range.y1;; --y) {
    for (int32_t x = range.x1;; --x) {
      uint32_t e = NewEntry();
      Link& l = links_[e];
      l.cx = x;
      l.cy = y;
      // For x 2 to 3 on row 5, cell 3 gets only the row bit and cell 2 gets both.
      l.tagged = collider | (x == range.x0 ? kLowestColumn : 0) | (y == range.y0 ? kLowestRow : 0);
      links_[e].box = box;
      infos_[e].nextOwn = first;
      first = e;
      LinkEntry(e);
      ++tableEntries_;
      if (x == range.x0) break;
    }
    if (y == range.y0) break;
  }
  return first;
}

void LayerGrid::Remove(uint32_t handle) {
  for (uint32_t e = handle; e != kNone;) {
    uint32_t nextOwn = infos_[e].nextOwn;
    UnlinkEntry(e);
    if (!infos_[e].oversize) --tableEntries_;
    --liveEntries_;
    links_[e].tagged = kNone;
    // The free list reuses `next`, so the entry must be unlinked from its chain first.
    links_[e].next = freeEntry_;
    freeEntry_ = e;
    e = nextOwn;
  }
}

void LayerGrid::UpdateBox(uint32_t handle, const Aabb& box) {
  // Each entry holds its own copy of the box, which queries test without looking at the collider's
  // other entries.
  for (uint32_t e = handle; e != kNone; e = infos_[e].nextOwn) links_[e].box = box;
}

}  // namespace rb::physics
