#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>

#include "platform/core/HeapPages.h"
#include "platform/core/Log.h"
#include "platform/core/Prefetch.h"
#include "platform/physics/LayerGrid.h"
#include "platform/physics/PairTable.h"
#include "platform/physics/ShapeOverlap.h"

namespace rb {

using physics::Aabb;
using physics::CellRange;
using physics::ShapePose;

namespace {

constexpr uint32_t kNone = 0xFFFFFFFFu;
constexpr uint32_t kLayerCount = 32;
// Default cells: about the mean spacing of the layer's colliders (so a cell holds about one),
// kept between 4 and 16 times the layer's largest bounding diameter. The floor keeps a collider
// within 2x2 cells; the ceiling bounds how many a cell can hold when colliders cluster. A layer
// is rebuilt once a collider grows past half a cell or its population doubles or quarters.
constexpr float kMinCellsPerDiameter = 4.0f;
constexpr float kMaxCellsPerDiameter = 16.0f;
constexpr float kMinCellSize = 0.5f;
// A layer listing at most this many entries (half a megabyte of them, with their bucket heads)
// stays in the core's own cache from one mover's query to the next.
constexpr size_t kCachedLayerEntries = 16384;

bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

float SafeSize(float v, const char* what) {
  if (std::isfinite(v) && v >= 0) return v;
  Log::Error("PhysicsWorld: {} must be finite and >= 0 (got {}); using 0", what, v);
  return 0;
}

}  // namespace

struct PhysicsWorld::Impl {
  // The first cache line holds what a pair test reads.
  struct alignas(64) Collider {
    ColliderDesc desc;
    Vec2 center;
    float cosR = 1, sinR = 0;  // boxes only
    CellRange range;           // cells listed in (valid while listed)
    uint32_t generation = 0;
    uint32_t gridHandle = kNone;  // kNone while not listed in its layer's grid
    uint32_t pairHead = kNone;    // this collider's live pairs
    uint32_t moverPos = kNone;    // index in `movers`
    uint32_t layerPos = kNone;    // index in its layer's `members`
    uint32_t nextFree = kNone;
    bool alive = false, enabled = false, dirty = false;
  };
  // A live overlap. Each pair sits on both colliders' pair lists so that hiding one forgets
  // only its own pairs.
  struct Pair {
    uint32_t a = 0, b = 0;
    uint32_t nextA = kNone, prevA = kNone, nextB = kNone, prevB = kNone;
    uint32_t stamp = 0;     // last step that saw it overlap
    uint32_t densePos = 0;  // index in `livePairs`
  };
  struct Layer {
    physics::LayerGrid grid;
    std::vector<uint32_t> members;  // every live collider on this layer, enabled or not
    float overrideCell = 0;         // > 0: set by SetLayerCellSize
    float maxDiameter = 0;
    size_t builtMembers = 0;  // population when last rebuilt
    bool built = false, rebuild = false;
  };

  LargeTable<Collider> colliders = LargeTable<Collider>(1);  // slot 0 stands for none
  uint32_t freeCollider = kNone;
  size_t liveColliders = 0;
  // Enabled colliders with a body, with what their queries read: a step's pair search walks
  // this list in order, and most movers find nothing, so it reads no mover's record then.
  struct Mover {
    Aabb box;  // as listed
    uint32_t index = 0;
    uint32_t layer = 0;
  };
  std::vector<Mover> movers;
  std::vector<uint32_t> dirty;   // colliders whose grid listing is out of date
  std::vector<Pair> pairs;
  uint32_t freePair = kNone;
  std::vector<uint32_t> livePairs;
  physics::PairTable pairTable;
  Layer layers[kLayerCount];
  uint32_t collide[kLayerCount];
  bool anyRebuild = false;
  uint32_t listedLayers = 0;  // layers that may have listed colliders (a superset)
  uint32_t stamp = 0;
  std::vector<ContactBegin> began;
  // FindPairs' scratch in a big world: what the grid found for each mover, kept from step to step
  // so that a step allocates nothing once warmed up.
  std::vector<uint32_t> found, foundStart;

  Impl() {
    for (uint32_t& m : collide) m = ~0u;
  }

  Collider* Get(ColliderId id) {
    if (id.index == 0 || id.index >= colliders.size()) return nullptr;
    Collider& c = colliders[id.index];
    return c.alive && c.generation == id.generation ? &c : nullptr;
  }
  const Collider* Get(ColliderId id) const { return const_cast<Impl*>(this)->Get(id); }
  ColliderId IdOf(uint32_t index) const { return {index, colliders[index].generation}; }

  static ShapePose PoseOf(const Collider& c) {
    return {c.desc.shape, c.center, c.cosR, c.sinR, c.desc.radius, c.desc.halfExtents};
  }

  // --- Grid listing ----------------------------------------------------------------------

  void MarkDirty(uint32_t index) {
    Collider& c = colliders[index];
    if (c.dirty) return;
    c.dirty = true;
    dirty.push_back(index);
  }

  void NoteSize(uint32_t index) {
    Collider& c = colliders[index];
    Layer& layer = layers[c.desc.layer];
    float d = physics::BoundingDiameter(PoseOf(c));
    if (d > layer.maxDiameter) layer.maxDiameter = d;
    bool tooSmall = layer.overrideCell <= 0 && layer.grid.CellSize() < 2.0f * layer.maxDiameter;
    if (!layer.built || tooSmall) {
      layer.rebuild = true;
      anyRebuild = true;
    }
  }

  void NoteCount(Layer& layer) {
    size_t n = layer.members.size(), built = layer.builtMembers;
    if (layer.overrideCell <= 0 && (n > 2 * built + 16 || 4 * n + 16 < built)) {
      layer.rebuild = true;
      anyRebuild = true;
    }
  }

  float DefaultCellSize(const Layer& layer) const {
    float lo = std::fmax(kMinCellSize, kMinCellsPerDiameter * layer.maxDiameter);
    float hi = std::fmax(lo, kMaxCellsPerDiameter * layer.maxDiameter);
    Aabb extent{INFINITY, INFINITY, -INFINITY, -INFINITY};
    size_t n = 0;
    for (uint32_t m : layer.members) {
      const Collider& c = colliders[m];
      if (!c.enabled) continue;
      extent = {std::fmin(extent.minX, c.center.x), std::fmin(extent.minY, c.center.y),
                std::fmax(extent.maxX, c.center.x), std::fmax(extent.maxY, c.center.y)};
      ++n;
    }
    if (n < 2) return lo;
    double area = (double(extent.maxX) - extent.minX) * (double(extent.maxY) - extent.minY);
    float spacing = static_cast<float>(std::sqrt(area / double(n)));
    return spacing < lo ? lo : (spacing > hi ? hi : spacing);
  }

  void Unlist(Collider& c) {
    if (c.gridHandle == kNone) return;
    layers[c.desc.layer].grid.Remove(c.gridHandle);
    c.gridHandle = kNone;
  }

  void List(uint32_t index) {
    Collider& c = colliders[index];
    physics::LayerGrid& grid = layers[c.desc.layer].grid;
    Aabb box = physics::BoundsOf(PoseOf(c));
    CellRange range = grid.RangeOf(box);
    if (c.moverPos != kNone) movers[c.moverPos] = {box, index, c.desc.layer};
    if (c.gridHandle != kNone && range == c.range) {
      grid.UpdateBox(c.gridHandle, box);
      return;
    }
    if (c.gridHandle != kNone) grid.Remove(c.gridHandle);
    c.gridHandle = grid.Insert(index, box, range);
    c.range = range;
    listedLayers |= 1u << c.desc.layer;
  }

  void RebuildLayer(Layer& layer) {
    float cell = layer.overrideCell > 0 ? layer.overrideCell : DefaultCellSize(layer);
    layer.grid.Reset(cell, layer.members.size());
    layer.builtMembers = layer.members.size();
    layer.built = true;
    layer.rebuild = false;
    for (uint32_t m : layer.members) {
      colliders[m].gridHandle = kNone;
      if (colliders[m].enabled) MarkDirty(m);
    }
  }

  // Brings every grid up to date: only colliders that moved, changed or were shown pay.
  void Flush() {
    if (anyRebuild) {
      for (Layer& layer : layers) {
        if (layer.rebuild) RebuildLayer(layer);
      }
      anyRebuild = false;
    }
    // In a big world the records and grid entries of the dirty colliders are far apart: ask
    // for a record well ahead, and for its grid entry a few places later, once it is in.
    constexpr size_t kRecordAhead = 8, kEntryAhead = 4;
    const size_t n = dirty.size();
    const bool ahead = OutgrowsCaches();
    for (size_t i = 0; i < n; ++i) {
      if (ahead && i + kRecordAhead < n) PrefetchRecord(dirty[i + kRecordAhead], 2);
      if (ahead && i + kEntryAhead < n) {
        const Collider& next = colliders[dirty[i + kEntryAhead]];
        if (next.gridHandle != kNone) layers[next.desc.layer].grid.PrefetchEntry(next.gridHandle);
      }
      const uint32_t index = dirty[i];
      Collider& c = colliders[index];
      if (!c.dirty) continue;
      c.dirty = false;
      if (c.alive && c.enabled) List(index);
    }
    dirty.clear();
  }

  // Listing and unlisting scatter a grid's entries over its pool, and a query then misses the
  // cache at every entry; once a good share of them were listed since, lay them out again.
  void CompactGrids() {
    constexpr size_t kMinChurn = 256;
    for (uint32_t mask = NonEmptyLayers(); mask != 0; mask &= mask - 1) {
      physics::LayerGrid& grid = layers[std::countr_zero(mask)].grid;
      if (grid.Churn() < kMinChurn || grid.Churn() * 8 < grid.LiveEntries()) continue;
      grid.Compact([this](uint32_t collider, uint32_t handle) { colliders[collider].gridHandle = handle; });
    }
  }

  uint32_t NonEmptyLayers() {
    for (uint32_t mask = listedLayers; mask != 0; mask &= mask - 1) {
      uint32_t l = static_cast<uint32_t>(std::countr_zero(mask));
      if (layers[l].grid.Empty()) listedLayers &= ~(1u << l);
    }
    return listedLayers;
  }

  // --- Membership lists ------------------------------------------------------------------

  static uint32_t IndexOf(uint32_t index) { return index; }
  static uint32_t IndexOf(const Mover& mover) { return mover.index; }
  template <class T>
  static void SwapRemove(std::vector<T>& list, uint32_t pos, LargeTable<Collider>& cs,
                         uint32_t Collider::*posField) {
    list[pos] = list.back();
    cs[IndexOf(list[pos])].*posField = pos;
    list.pop_back();
  }

  void UpdateMover(uint32_t index) {
    Collider& c = colliders[index];
    bool mover = c.alive && c.enabled && c.desc.bodyUserData != 0;
    if (mover && c.moverPos == kNone) {
      // Its bounds as listed: the step's first pass lists a new or shown one before any query.
      c.moverPos = static_cast<uint32_t>(movers.size());
      movers.push_back({physics::BoundsOf(PoseOf(c)), index, c.desc.layer});
    } else if (!mover && c.moverPos != kNone) {
      SwapRemove(movers, c.moverPos, colliders, &Collider::moverPos);
      c.moverPos = kNone;
    }
  }

  void JoinLayer(uint32_t index) {
    Collider& c = colliders[index];
    std::vector<uint32_t>& members = layers[c.desc.layer].members;
    c.layerPos = static_cast<uint32_t>(members.size());
    members.push_back(index);
    NoteSize(index);
    NoteCount(layers[c.desc.layer]);
  }

  void LeaveLayer(uint32_t index) {
    Collider& c = colliders[index];
    Unlist(c);
    SwapRemove(layers[c.desc.layer].members, c.layerPos, colliders, &Collider::layerPos);
    c.layerPos = kNone;
    NoteCount(layers[c.desc.layer]);
  }

  // --- Pairs -----------------------------------------------------------------------------

  static uint32_t& NextOf(Pair& p, uint32_t c) { return p.a == c ? p.nextA : p.nextB; }
  static uint32_t& PrevOf(Pair& p, uint32_t c) { return p.a == c ? p.prevA : p.prevB; }

  void LinkPair(uint32_t p, uint32_t c) {
    uint32_t& head = colliders[c].pairHead;
    NextOf(pairs[p], c) = head;
    PrevOf(pairs[p], c) = kNone;
    if (head != kNone) PrevOf(pairs[head], c) = p;
    head = p;
  }

  void UnlinkPair(uint32_t p, uint32_t c) {
    uint32_t next = NextOf(pairs[p], c), prev = PrevOf(pairs[p], c);
    if (prev != kNone) {
      NextOf(pairs[prev], c) = next;
    } else {
      colliders[c].pairHead = next;
    }
    if (next != kNone) PrevOf(pairs[next], c) = prev;
  }

  void Touch(uint32_t m, uint32_t o) {
    uint32_t p = pairTable.Find(m, o);
    if (p != kNone) {
      pairs[p].stamp = stamp;
      return;
    }
    if (freePair != kNone) {
      p = freePair;
      freePair = pairs[p].nextA;
    } else {
      p = static_cast<uint32_t>(pairs.size());
      pairs.emplace_back();
    }
    pairs[p] = Pair{};
    pairs[p].a = m;
    pairs[p].b = o;
    pairs[p].stamp = stamp;
    pairs[p].densePos = static_cast<uint32_t>(livePairs.size());
    livePairs.push_back(p);
    LinkPair(p, m);
    LinkPair(p, o);
    pairTable.Insert(m, o, p);
    const ColliderDesc& dm = colliders[m].desc;
    const ColliderDesc& dn = colliders[o].desc;
    began.push_back({IdOf(m), IdOf(o), dm.userData, dm.bodyUserData, dn.userData, dn.bodyUserData});
  }

  void ForgetPair(uint32_t p) {
    Pair& pr = pairs[p];
    UnlinkPair(p, pr.a);
    UnlinkPair(p, pr.b);
    pairTable.Erase(pr.a, pr.b);
    uint32_t last = livePairs.back();
    livePairs[pr.densePos] = last;
    pairs[last].densePos = pr.densePos;
    livePairs.pop_back();
    pr.a = pr.b = 0;
    pr.nextA = freePair;
    freePair = p;
  }

  void ForgetPairsOf(uint32_t index) {
    while (colliders[index].pairHead != kNone) ForgetPair(colliders[index].pairHead);
  }

  // --- Step ------------------------------------------------------------------------------

  // Measured in matches: asking for memory ahead cut the pair search by about a third with
  // 165,000 colliders and made it half as dear again with 17,000, whose records stay cached.
  bool OutgrowsCaches() const { return liveColliders > 65536; }

  // Always inlined, like LayerGrid::Prefetch, or g++ drops the calls.
  // A pair test reads the first line (`lines` 1); relisting reads both.
  [[gnu::always_inline]] void PrefetchRecord(uint32_t index, int lines) const {
    static_assert(sizeof(Collider) <= 128, "a collider's record is at most two cache lines");
    static_assert(offsetof(Collider, cosR) + sizeof(float) * 2 <= 64, "a pair test reads one line of each side");
    PrefetchLines(&colliders[index], lines);
  }

  [[gnu::always_inline]] void PrefetchGrids(size_t i, uint32_t farLayers, bool entries) const {
    if (i >= movers.size()) return;
    const Mover& ahead = movers[i];
    for (uint32_t mask = collide[ahead.layer] & farLayers; mask != 0; mask &= mask - 1) {
      layers[std::countr_zero(mask)].grid.Prefetch(ahead.box, entries);
    }
  }

  // The layers among `nonEmpty` too big to stay cached between queries. Only their memory is
  // worth asking for ahead: hints for a cached layer find it there, yet take the places the big
  // layers' misses wait in.
  uint32_t FarLayers(uint32_t nonEmpty) const {
    uint32_t far = 0;
    for (uint32_t mask = nonEmpty; mask != 0; mask &= mask - 1) {
      const int l = std::countr_zero(mask);
      if (layers[l].grid.LiveEntries() > kCachedLayerEntries) far |= 1u << l;
    }
    return far;
  }

  // Calls `visit(o)` for every collider `o` other than the mover whose listed bounds touch its
  // own, on every layer it may touch, in the grids' order.
  template <class Visit>
  void QueryAround(const Mover& mover, uint32_t nonEmpty, Visit&& visit) const {
    for (uint32_t mask = collide[mover.layer] & nonEmpty; mask != 0; mask &= mask - 1) {
      layers[std::countr_zero(mask)].grid.Query(mover.box, [&](uint32_t o) {
        if (o != mover.index) visit(o);
        return true;
      });
    }
  }

  // The pair test of mover `m` against a collider its bounds touch.
  void TestPair(uint32_t m, uint32_t o) {
    const Collider& c = colliders[m];
    const Collider& other = colliders[o];
    if (other.desc.bodyUserData != 0) {
      // Two movers: the one with the lower index tests the pair.
      if (o < m || other.desc.bodyUserData == c.desc.bodyUserData) return;
    }
    if (physics::ShapesOverlap(PoseOf(c), PoseOf(other))) Touch(m, o);
  }

  void FindPairs() {
    uint32_t nonEmpty = NonEmptyLayers();
    if (!OutgrowsCaches()) {
      for (const Mover& m : movers) QueryAround(m, nonEmpty, [&](uint32_t o) { TestPair(m.index, o); });
      return;
    }
    // The grid memory a mover's box covers is at random places: in each layer too big to stay
    // cached, ask for the bucket heads a few movers ahead, and for the entries behind those
    // heads a few places after that. What the grid finds, and the mover itself, are tested a
    // few movers later, once their records are in: the tests (and so the pairs) come in the
    // same order as testing each one where it is found. A mover that finds nothing has its
    // record never read.
    constexpr size_t kHeadsAhead = 8, kEntriesAhead = 4, kTestBehind = 4;
    const size_t n = movers.size();
    const uint32_t far = FarLayers(nonEmpty);
    found.clear();
    foundStart.resize(n + 1);
    for (size_t i = 0; i < n + kTestBehind; ++i) {
      if (i < n) {
        PrefetchGrids(i + kHeadsAhead, far, false);
        PrefetchGrids(i + kEntriesAhead, far, true);
        foundStart[i] = static_cast<uint32_t>(found.size());
        QueryAround(movers[i], nonEmpty, [&](uint32_t o) {
          found.push_back(o);
          PrefetchRecord(o, 1);
        });
        foundStart[i + 1] = static_cast<uint32_t>(found.size());
        if (foundStart[i + 1] != foundStart[i]) PrefetchRecord(movers[i].index, 1);
      }
      if (i >= kTestBehind) {
        const size_t j = i - kTestBehind;
        for (uint32_t k = foundStart[j]; k < foundStart[j + 1]; ++k) TestPair(movers[j].index, found[k]);
      }
    }
  }

  void DropStalePairs() {
    for (size_t i = 0; i < livePairs.size();) {
      uint32_t p = livePairs[i];
      if (pairs[p].stamp != stamp) {
        ForgetPair(p);  // the last pair moves into slot i
      } else {
        ++i;
      }
    }
  }
};

PhysicsWorld::PhysicsWorld() : impl_(new Impl) {}
PhysicsWorld::~PhysicsWorld() { delete impl_; }

ColliderId PhysicsWorld::Add(const ColliderDesc& desc, Vec2 center, float rotationDeg) {
  Impl& w = *impl_;
  ColliderDesc d = desc;
  if (d.shape != ShapeType::Circle && d.shape != ShapeType::Box) {
    Log::Error("PhysicsWorld: unknown shape {}; using a circle", static_cast<int>(d.shape));
    d.shape = ShapeType::Circle;
  }
  d.radius = SafeSize(d.radius, "circle radius");
  d.halfExtents = {SafeSize(d.halfExtents.x, "box half width"),
                   SafeSize(d.halfExtents.y, "box half height")};
  if (d.layer >= kLayerCount) {
    Log::Error("PhysicsWorld: layer {} is out of range 0..31; using layer 0", d.layer);
    d.layer = 0;
  }
  if (!Finite(center)) {
    Log::Error("PhysicsWorld: collider centre is not finite; placing it at the origin");
    center = {};
  }
  if (!std::isfinite(rotationDeg)) rotationDeg = 0;

  uint32_t index;
  if (w.freeCollider != kNone) {
    index = w.freeCollider;
    w.freeCollider = w.colliders[index].nextFree;
  } else {
    if (w.colliders.size() > physics::LayerGrid::kMaxCollider) {
      Log::Error("PhysicsWorld: too many colliders; remove some before adding more");
      return {};
    }
    index = static_cast<uint32_t>(w.colliders.size());
    w.colliders.emplace_back();
  }
  Impl::Collider& c = w.colliders[index];
  uint32_t generation = c.generation + 1;
  c = Impl::Collider{};
  c.generation = generation == 0 ? 1 : generation;
  c.desc = d;
  c.center = center;
  if (d.shape == ShapeType::Box) physics::CosSinDeg(rotationDeg, c.cosR, c.sinR);
  c.alive = true;
  c.enabled = true;
  ++w.liveColliders;
  w.JoinLayer(index);
  w.UpdateMover(index);
  w.MarkDirty(index);
  return w.IdOf(index);
}

void PhysicsWorld::Remove(ColliderId id) {
  Impl& w = *impl_;
  Impl::Collider* c = w.Get(id);
  if (!c) return;
  w.ForgetPairsOf(id.index);
  w.LeaveLayer(id.index);
  c->alive = false;
  c->enabled = false;
  c->dirty = false;
  w.UpdateMover(id.index);
  c->nextFree = w.freeCollider;
  w.freeCollider = id.index;
  --w.liveColliders;
}

void PhysicsWorld::SetEnabled(ColliderId id, bool enabled) {
  Impl& w = *impl_;
  Impl::Collider* c = w.Get(id);
  if (!c || c->enabled == enabled) return;
  c->enabled = enabled;
  if (enabled) {
    w.MarkDirty(id.index);
  } else {
    w.ForgetPairsOf(id.index);
    w.Unlist(*c);
  }
  w.UpdateMover(id.index);
}

bool PhysicsWorld::IsEnabled(ColliderId id) const {
  const Impl::Collider* c = impl_->Get(id);
  return c && c->enabled;
}

bool PhysicsWorld::IsValid(ColliderId id) const { return impl_->Get(id) != nullptr; }

void PhysicsWorld::SetPose(ColliderId id, Vec2 center, float rotationDeg) {
  Impl::Collider* c = impl_->Get(id);
  if (!c) return;
  if (!Finite(center) || !std::isfinite(rotationDeg)) {
    Log::Error("PhysicsWorld: SetPose got a non-finite position or angle; the collider stays put");
    return;
  }
  c->center = center;
  // A circle looks the same at every angle: its sine and cosine are never read.
  if (c->desc.shape == ShapeType::Box) physics::CosSinDeg(rotationDeg, c->cosR, c->sinR);
  if (c->enabled) impl_->MarkDirty(id.index);
}

void PhysicsWorld::SetCircleRadius(ColliderId id, float radius) {
  Impl::Collider* c = impl_->Get(id);
  if (!c) return;
  c->desc.radius = SafeSize(radius, "circle radius");
  impl_->NoteSize(id.index);
  if (c->enabled) impl_->MarkDirty(id.index);
}

void PhysicsWorld::SetBoxHalfExtents(ColliderId id, Vec2 halfExtents) {
  Impl::Collider* c = impl_->Get(id);
  if (!c) return;
  c->desc.halfExtents = {SafeSize(halfExtents.x, "box half width"),
                         SafeSize(halfExtents.y, "box half height")};
  impl_->NoteSize(id.index);
  if (c->enabled) impl_->MarkDirty(id.index);
}

void PhysicsWorld::SetLayer(ColliderId id, uint32_t layer) {
  Impl::Collider* c = impl_->Get(id);
  if (!c) return;
  if (layer >= kLayerCount) {
    Log::Error("PhysicsWorld: layer {} is out of range 0..31; the collider keeps layer {}", layer,
               c->desc.layer);
    return;
  }
  if (c->desc.layer == layer) return;
  impl_->LeaveLayer(id.index);
  c->desc.layer = layer;
  impl_->JoinLayer(id.index);
  if (c->enabled) impl_->MarkDirty(id.index);
}

void PhysicsWorld::SetBodyUserData(ColliderId id, uint64_t bodyUserData) {
  Impl::Collider* c = impl_->Get(id);
  if (!c) return;
  c->desc.bodyUserData = bodyUserData;
  impl_->UpdateMover(id.index);
}

const ColliderDesc& PhysicsWorld::Desc(ColliderId id) const {
  static const ColliderDesc kNoCollider{};
  const Impl::Collider* c = impl_->Get(id);
  return c ? c->desc : kNoCollider;
}

bool PhysicsWorld::OutgrowsCaches() const { return impl_->OutgrowsCaches(); }

void PhysicsWorld::Prefetch(ColliderId id) const {
  if (id.index == 0 || id.index >= impl_->colliders.size()) return;
  impl_->PrefetchRecord(id.index, 2);
}

Vec2 PhysicsWorld::Center(ColliderId id) const {
  const Impl::Collider* c = impl_->Get(id);
  return c ? c->center : Vec2{};
}

void PhysicsWorld::SetLayerCollision(uint32_t a, uint32_t b, bool collide) {
  if (a >= kLayerCount || b >= kLayerCount) {
    Log::Error("PhysicsWorld: SetLayerCollision({}, {}) needs layers 0..31; ignored", a, b);
    return;
  }
  // Pairs that may no longer touch are not seen again and drop at the next step.
  if (collide) {
    impl_->collide[a] |= 1u << b;
    impl_->collide[b] |= 1u << a;
  } else {
    impl_->collide[a] &= ~(1u << b);
    impl_->collide[b] &= ~(1u << a);
  }
}

void PhysicsWorld::SetLayerCellSize(uint32_t layer, float cellSize) {
  if (layer >= kLayerCount) {
    Log::Error("PhysicsWorld: SetLayerCellSize({}) needs a layer 0..31; ignored", layer);
    return;
  }
  Impl::Layer& l = impl_->layers[layer];
  // A size that is not a positive number returns the layer to the default rule.
  l.overrideCell = std::isfinite(cellSize) && cellSize > 0 ? cellSize : 0;
  l.rebuild = true;
  impl_->anyRebuild = true;
}

const std::vector<ContactBegin>& PhysicsWorld::Step() {
  Impl& w = *impl_;
  // 1. Grids: relist what moved, changed or was shown since the last step.
  w.Flush();
  w.CompactGrids();
  // 2. Every mover tests the layers it may touch; pairs seen this step get the new stamp.
  w.began.clear();
  ++w.stamp;
  w.FindPairs();
  // 3. Pairs that were not seen again have separated (or may no longer touch): forget them.
  w.DropStalePairs();
  return w.began;
}

int PhysicsWorld::OverlapCircle(Vec2 point, float radius, uint32_t layerMask, ColliderId* out,
                                int capacity) {
  Impl& w = *impl_;
  if (!out || capacity <= 0 || !(radius >= 0)) return 0;
  if (!Finite(point) || !std::isfinite(radius)) {
    Log::Error("PhysicsWorld: OverlapCircle got a non-finite point or radius; no hits");
    return 0;
  }
  w.Flush();
  ShapePose query{ShapeType::Circle, point, 1, 0, radius, {}};
  Aabb box = physics::BoundsOf(query);
  // The caller's buffer is a max-heap on distance while the hits come in (grid order), so it
  // ends holding the `capacity` nearest; sorting the heap then lists them nearest first. Ties
  // go to the lower slot, so the result does not depend on the grid's order.
  auto farther = [&w, point](ColliderId a, ColliderId b) {
    float da = (w.colliders[a.index].center - point).SqrLength();
    float db = (w.colliders[b.index].center - point).SqrLength();
    return da < db || (da == db && a.index < b.index);
  };
  int count = 0;
  uint32_t mask = layerMask & w.NonEmptyLayers();
  while (mask != 0) {
    uint32_t l = static_cast<uint32_t>(std::countr_zero(mask));
    mask &= mask - 1;
    w.layers[l].grid.Query(box, [&](uint32_t o) {
      if (!physics::ShapesOverlap(query, Impl::PoseOf(w.colliders[o]))) return true;
      ColliderId id = w.IdOf(o);
      if (count < capacity) {
        out[count++] = id;
        std::push_heap(out, out + count, farther);
      } else if (farther(id, out[0])) {
        std::pop_heap(out, out + count, farther);
        out[count - 1] = id;
        std::push_heap(out, out + count, farther);
      }
      return true;
    });
  }
  std::sort_heap(out, out + count, farther);
  return count;
}

bool PhysicsWorld::Overlaps(ColliderId a, ColliderId b) const {
  const Impl::Collider* ca = impl_->Get(a);
  const Impl::Collider* cb = impl_->Get(b);
  return ca && cb && physics::ShapesOverlap(Impl::PoseOf(*ca), Impl::PoseOf(*cb));
}

size_t PhysicsWorld::ColliderCount() const { return impl_->liveColliders; }
size_t PhysicsWorld::PairCount() const { return impl_->livePairs.size(); }

}  // namespace rb
