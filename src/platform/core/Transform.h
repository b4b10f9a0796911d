#pragma once
// Position, z-rotation (degrees) and scale of a game object, relative to its parent, plus the
// ordered list of its children.
#include <bit>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Prefetch.h"

namespace rb {

class Component;
class GameObject;

/// 2D affine map: (x, y) -> (a*x + c*y + tx, b*x + d*y + ty).
struct Affine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  Affine operator*(const Affine& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
            a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  Affine Inverse() const;
  static Affine TRS(Vec2 t, float degrees, Vec2 s);
  /// The axis-aligned box around `r` mapped by this transform.
  Rect Bounds(Rect r) const;
};

// Not aligned to a cache line on purpose: over-aligned objects cost the allocator about a
// megabyte and a half of padding and holes in a real session, more than the walk gains.
class Transform {
 public:
  explicit Transform(GameObject* owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject* gameObject() const { return owner_; }

  // Local values, relative to the parent.
  Vec2 localPosition() const { return localPosition_; }
  float localRotation() const { return localRotation_; }  ///< degrees, counter-clockwise
  Vec2 localScale() const { return localScale_; }
  void SetLocalPosition(Vec2 p);
  void SetLocalRotation(float degrees);
  void SetLocalScale(Vec2 s);

  // World values.
  Vec2 position() const {
    const Affine& m = WorldMatrix();
    return {m.tx, m.ty};
  }
  /// Degrees: the sum of the local rotations up the tree.
  float rotation() const {
    WorldMatrix();
    return worldRotation_;
  }
  Vec2 lossyScale() const {
    WorldMatrix();
    return worldScale_;
  }
  void SetPosition(Vec2 p);
  void SetRotation(float degrees);
  /// The world direction of the local x axis (the way a fish faces), unit length.
  Vec2 right() const;
  Vec2 up() const;
  const Affine& WorldMatrix() const {
    // The common read: a transform the dirty walk reaches, unchanged since it was worked out.
    if (!dirty_ && (watch_ & kTreeWatched)) return world_;
    return FreshWorldMatrix();
  }
  Vec2 TransformPoint(Vec2 local) const { return WorldMatrix().Apply(local); }
  /// Hints for a read of the world matrix of `t` (null: none), moved since it was last worked
  /// out: the lines of `t` that working it out reads and writes, or, with `asParent`, the lines
  /// a child's working out reads of `t`. These span more than the first few lines at most
  /// object addresses. Reads nothing of `t`, so a stale address is harmless.
  [[gnu::always_inline]] static void PrefetchWorldMatrix(const Transform* t, bool asParent) {
    if (!t) return;
    // Every line that bytes [from, end) touch.
    const auto lines = [](const void* from, const void* end) {
      const uintptr_t last = (reinterpret_cast<uintptr_t>(end) - 1) | 63;
      for (uintptr_t at = reinterpret_cast<uintptr_t>(from); at <= last; at += 64) PrefetchLines(reinterpret_cast<const void*>(at));
    };
    if (asParent) {
      PrefetchLines(t);  // its flags
      lines(&t->worldRotation_, &t->worldScale_ + 1);
    } else {
      lines(t, &t->localScale_ + 1);
    }
  }
  Vec2 InverseTransformPoint(Vec2 world) const { return WorldMatrix().Inverse().Apply(world); }

  /// Hints for a move of this transform: the lines the dirty walk after it reads of the walked
  /// children, or with `grandchildren` of theirs, found through lines that an earlier hint
  /// asked for (of this transform, or of the children). Changes nothing.
  [[gnu::always_inline]] void PrefetchWalkBelow(bool grandchildren) const {
    if (!(watch_ & kTreeWatched) || kidCount_ > kKids) return;
    for (uint8_t m = eagerKids_; m; m &= uint8_t(m - 1)) {
      const Transform* kid = kids_[std::countr_zero(m)];
      if (!grandchildren) {
        PrefetchLines(kid, 3);
      } else if (kid->kidCount_ <= kKids) {
        for (uint8_t k = kid->eagerKids_; k; k &= uint8_t(k - 1)) PrefetchLines(kid->kids_[std::countr_zero(k)], 3);
      }
    }
  }

  // Hierarchy.
  Transform* parent() const { return parent_; }
  /// Re-parents; with `worldPositionStays` the world position, rotation and scale are kept.
  /// Pass nullptr to make the object a root.
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  int childCount() const { return int(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  /// Depth-first search by object name among the descendants.
  Transform* Find(const std::string& name) const;
  bool IsChildOf(const Transform* ancestor) const;

  /// Incremented whenever any transform changes parent, so answers found by walking up the
  /// tree can be kept until it moves on.
  static uint32_t hierarchyEpoch() { return hierarchyEpoch_; }

 private:
  friend class Engine;
  friend class GameObject;
  friend class RenderSystem;
  void MarkWorldDirty();
  const Affine& FreshWorldMatrix() const;
  void DetachFromParent();
  /// Brings the copy of the first children (kids_) in step with children_.
  void KidsChanged();
  static void AddTreeColliders(Transform* from, int delta);
  /// Whether something on this object keeps its world pose changed (a pose-watching renderer
  /// came or went, colliders were created or destroyed): the engine calls it after either.
  void WatchersChanged();
  /// Something on this object keeps its world pose and must be told when it changes; the walk
  /// goes to every such object.
  bool KeepsPose() const { return poseWatchers_ > 0 || colliders_; }
  /// `delta` watching objects joined (or left) the subtree of `from`, counted up the chain.
  static void AddTreeWatch(Transform* from, int delta);
  /// The dirty walk's view of the child `kid` changed: keeps the bit for it in eagerKids_.
  void KidWatchChanged(const Transform* kid);

  // The fields are ordered by who reads them. Two lines asked for from a transform's address
  // hold at least its first 80 bytes, three lines at least 144 (checked in Transform.cpp):
  // - bytes 0-63: what most reads need: the flags, the owner (all the dirty walk reads of a
  //   transform without children to visit), and what a read of the world pose reads when
  //   nothing changed (the parent, the stamps, the matrix);
  // - up to byte 104: the rest of what working out a matrix reads, of this one and of its
  //   parent (rotations, scales, the local matrix);
  // - up to byte 144: the rest of what the dirty walk after a move reads: the first children
  //   (so the walk goes from a node straight to its children, without the detour through the
  //   vector's storage) and the sole collider. The walk asks for three lines of each child.
  //
  // The dirty walk after a move goes only into subtrees that hold something keeping a world
  // pose (a pose-watching renderer, colliders): there the dirty flag tells the truth. Below
  // that, in quiet subtrees (name tags, trails, hidden parts), a read finds a change up the
  // chain instead: each transform keeps the parent's stamp from when it was last worked out.
  static constexpr uint8_t kKids = 4;
  static constexpr uint8_t kSelfWatched = 1;  // this object keeps its own pose
  static constexpr uint8_t kTreeWatched = 2;  // this object or one below it does: walked
  mutable bool dirty_ = true;
  mutable bool localDirty_ = true;
  // Renderers that keep this object's world bounds between frames (kept by the render system,
  // from their enable and disable hooks, after which the engine calls WatchersChanged): only
  // those need telling when the pose changes.
  uint16_t poseWatchers_ = 0;
  bool colliders_ = false;  // the object has created colliders (kept by the engine)
  uint8_t kidCount_ = 0;    // children_.size() while at most kKids, else kKids + 1
  uint8_t eagerKids_ = 0;   // bit i: kids_[i] is walked (kTreeWatched)
  uint8_t watch_ = 0;       // kSelfWatched | kTreeWatched
  GameObject* owner_;
  Transform* parent_ = nullptr;
  // A read below the walked part compares these on its way up.
  mutable uint32_t stamp_ = 0;        // bumped whenever world_ is worked out anew
  mutable uint32_t parentStamp_ = 0;  // the parent's stamp_ that world_ was worked out from
  mutable Affine world_;
  mutable float worldRotation_ = 0;
  float localRotation_ = 0;
  mutable Vec2 worldScale_{1, 1};
  mutable Affine local_;  // TRS of the local values, while !localDirty_
  Vec2 localScale_{1, 1};
  Transform* kids_[kKids] = {};
  // The object's collider while it has exactly one (GameObject::soleCollider, kept by the engine).
  Component* soleCollider_ = nullptr;
  int32_t poseSlot_ = -1;  // the render system's entry of the one watcher, when there is one
  Vec2 localPosition_{0, 0};
  std::vector<Transform*> children_;
  static inline uint32_t hierarchyEpoch_ = 1;
};

}  // namespace rb
