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
  freeEntry_ = kNone;
  oversizeHead_ = kNone;
  liveEntries_ = 0;
  tableEntries_ = 0;
  uint32_t bits = 2 * kMinBits;
  while ((size_t{1} << bits) < expectedEntries * kBucketsPerEntry && bits < 30) ++bits;
  Resize(bits - bits / 2, bits / 2);
}

void LayerGrid::Resize(uint32_t wBits, uint32_t hBits) {
  wBits_ = wBits;
  hBits_ = hBits;
  wMask_ = (1u << wBits) - 1;
  hMask_ = (1u << hBits) - 1;
  heads_.assign(size_t{1} << (wBits + hBits), kNone);
  // Relink every table entry; handles (entry indices) stay valid.
  for (uint32_t i = 0; i < links_.size(); ++i) {
    if (links_[i].tagged == kNone || infos_[i].oversize) continue;
    LinkEntry(i);
  }
}

uint32_t LayerGrid::NewEntry() {
  uint32_t e;
  if (freeEntry_ != kNone) {
    e = freeEntry_;
    freeEntry_ = links_[e].next;
    links_[e] = Link{};
    infos_[e] = Info{};
  } else {
    e = static_cast<uint32_t>(links_.size());
    links_.emplace_back();
    infos_.emplace_back();
  }
  ++liveEntries_;
  return e;
}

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
  int64_t cells = (int64_t(range.x1) - range.x0 + 1) * (int64_t(range.y1) - range.y0 + 1);
  if (cells > kMaxCellsPerCollider) {
    uint32_t e = NewEntry();
    links_[e].box = box;
    infos_[e].oversize = true;
    links_[e].tagged = collider;
    LinkEntry(e);
    return e;
  }
  size_t needed = (tableEntries_ + size_t(cells)) * kBucketsPerEntry;
  if (needed > heads_.size()) {
    // Grow the shorter side until the load is back in bounds.
    uint32_t w = wBits_, h = hBits_;
    while ((size_t{1} << (w + h)) < needed) (w <= h ? w : h)++;
    Resize(w, h);
  }
  uint32_t first = kNone;
  for (int32_t y = range.y1;; --y) {
    for (int32_t x = range.x1;; --x) {
      uint32_t e = NewEntry();
      Link& l = links_[e];
      l.cx = x;
      l.cy = y;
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
    links_[e].next = freeEntry_;
    freeEntry_ = e;
    e = nextOwn;
  }
}

void LayerGrid::UpdateBox(uint32_t handle, const Aabb& box) {
  for (uint32_t e = handle; e != kNone; e = infos_[e].nextOwn) links_[e].box = box;
}

}  // namespace rb::physics
