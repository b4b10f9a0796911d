#include "platform/core/Transform.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Prefetch.h"

namespace rb {

Affine Affine::TRS(Vec2 t, float degrees, Vec2 s) {
  float r = degrees * kDeg2Rad, c = std::cos(r), sn = std::sin(r);
  return {c * s.x, sn * s.x, -sn * s.y, c * s.y, t.x, t.y};
}

Rect Affine::Bounds(Rect r) const {
  const Vec2 p[4] = {Apply({r.x, r.y}), Apply({r.x + r.w, r.y}), Apply({r.x + r.w, r.y + r.h}), Apply({r.x, r.y + r.h})};
  float x0 = p[0].x, x1 = x0, y0 = p[0].y, y1 = y0;
  for (const Vec2& q : p) {
    x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
    y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

Affine Affine::Inverse() const {
  float det = a * d - b * c;
  if (std::fabs(det) < 1e-12f) return {1, 0, 0, 1, -tx, -ty};
  float id = 1.0f / det;
  Affine r{d * id, -b * id, -c * id, a * id, 0, 0};
  r.tx = -(r.a * tx + r.c * ty);
  r.ty = -(r.b * tx + r.d * ty);
  return r;
}

void Transform::MarkWorldDirty() {
  // The groups of fields the walks ask for by lines (see the header).
  static_assert(offsetof(Transform, localRotation_) + sizeof(localRotation_) <= 64);
  static_assert(offsetof(Transform, localScale_) + sizeof(localScale_) <= 104);
  static_assert(offsetof(Transform, soleCollider_) + sizeof(soleCollider_) <= 144);
  // Invariant: a dirty walked transform has only dirty walked descendants, so the walk stops
  // early.
  if (dirty_) return;
  dirty_ = true;
  // Nothing below keeps a pose: a read there finds the change by the stamps up the chain.
  if (!(watch_ & kTreeWatched)) return;
  // Whatever keeps this transform's world pose (renderers' bounds, colliders' poses in the
  // physics world) read it while it was clean, so the change from clean to dirty is the moment
  // to tell them, in this one walk; a transform already dirty has told them.
  if (KeepsPose())
    if (Engine* e = Engine::Current()) e->OnWorldPoseChanged(*owner_);
  // Children sit apart on the heap: ask for them all before visiting, so the misses overlap.
  // What the walk reads of a child (up to soleCollider_) lies within three lines from its start.
  if (kidCount_ <= kKids) {
    for (uint8_t m = eagerKids_; m; m &= uint8_t(m - 1)) PrefetchLines(kids_[std::countr_zero(m)], 3);
    for (uint8_t m = eagerKids_; m; m &= uint8_t(m - 1)) kids_[std::countr_zero(m)]->MarkWorldDirty();
    return;
  }
  for (Transform* c : children_)
    if (c->watch_ & kTreeWatched) c->MarkWorldDirty();
}

void Transform::KidsChanged() {
  const size_t n = children_.size();
  kidCount_ = uint8_t(n <= kKids ? n : kKids + 1);
  eagerKids_ = 0;
  for (size_t i = 0; i < kKids; ++i) {
    kids_[i] = i < n ? children_[i] : nullptr;
    if (i < n && (children_[i]->watch_ & kTreeWatched)) eagerKids_ |= uint8_t(1u << i);
  }
}

void Transform::KidWatchChanged(const Transform* kid) {
  if (kidCount_ > kKids) return;  // the walk looks at every child itself
  for (uint8_t i = 0; i < kidCount_; ++i)
    if (kids_[i] == kid) {
      if (kid->watch_ & kTreeWatched) eagerKids_ |= uint8_t(1u << i);
      else eagerKids_ &= uint8_t(~(1u << i));
    }
}

void Transform::WatchersChanged() {
  const bool now = KeepsPose();
  if (now == bool(watch_ & kSelfWatched)) return;
  watch_ ^= kSelfWatched;
  AddTreeWatch(this, now ? 1 : -1);
}

void Transform::AddTreeWatch(Transform* from, int delta) {
  if (delta == 0) return;
  for (Transform* t = from; t; t = t->parent_) {
    uint32_t& n = t->owner_->treeWatch_;
    const bool was = n > 0;
    n = uint32_t(int64_t(n) + delta);
    if ((n > 0) == was) continue;
    if (n > 0) {
      t->watch_ |= kTreeWatched;
      // Unwalked until now, its flag may say clean while an ancestor moved: from here on the
      // walk keeps it true, so start from dirty (working it out again gives the same floats).
      t->dirty_ = true;
    } else {
      t->watch_ &= uint8_t(~kTreeWatched);
    }
    if (t->parent_) t->parent_->KidWatchChanged(t);
  }
}

void Transform::SetLocalPosition(Vec2 p) {
  if (p == localPosition_) return;
  localPosition_ = p;
  local_.tx = p.x;  // a move keeps the turn and scale: no need to work the matrix out again
  local_.ty = p.y;
  MarkWorldDirty();
}
void Transform::SetLocalRotation(float degrees) {
  if (degrees == localRotation_) return;
  localRotation_ = degrees;
  localDirty_ = true;
  MarkWorldDirty();
}
void Transform::SetLocalScale(Vec2 s) {
  if (s == localScale_) return;
  localScale_ = s;
  localDirty_ = true;
  MarkWorldDirty();
}

const Affine& Transform::FreshWorldMatrix() const {
  if (parent_) {
    // Works the chain out first; below the walked part of the tree a parent that was worked
    // out again since this one was is the sign of a move up the chain.
    const Affine& pm = parent_->WorldMatrix();
    if (!dirty_ && parentStamp_ == parent_->stamp_) return world_;
    // Most recomputations follow a parent's move: the local matrix (its sine and cosine) stays.
    if (localDirty_) {
      local_ = Affine::TRS(localPosition_, localRotation_, localScale_);
      localDirty_ = false;
    }
    world_ = pm * local_;
    worldRotation_ = parent_->worldRotation_ + localRotation_;
    const Vec2 ps = parent_->worldScale_;
    worldScale_ = {ps.x * localScale_.x, ps.y * localScale_.y};
    parentStamp_ = parent_->stamp_;
  } else {
    if (!dirty_) return world_;
    if (localDirty_) {
      local_ = Affine::TRS(localPosition_, localRotation_, localScale_);
      localDirty_ = false;
    }
    world_ = local_;
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
  }
  dirty_ = false;
  ++stamp_;
  return world_;
}

Vec2 Transform::right() const { return Vec2{1, 0}.Rotated(rotation()); }
Vec2 Transform::up() const { return Vec2{0, 1}.Rotated(rotation()); }

void Transform::SetPosition(Vec2 p) {
  SetLocalPosition(parent_ ? parent_->WorldMatrix().Inverse().Apply(p) : p);
}
void Transform::SetRotation(float degrees) { SetLocalRotation(parent_ ? degrees - parent_->rotation() : degrees); }

// The subtree's colliders leave or join the counts of its ancestors.
void Transform::AddTreeColliders(Transform* from, int delta) {
  if (delta == 0) return;
  for (Transform* t = from; t; t = t->parent_) t->owner_->treeColliders_ += delta;
}

void Transform::DetachFromParent() {
  if (!parent_) return;
  ++hierarchyEpoch_;
  AddTreeColliders(parent_, -owner_->treeColliders_);
  AddTreeWatch(parent_, -int(owner_->treeWatch_));
  auto& v = parent_->children_;
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
  parent_->KidsChanged();
  parent_ = nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  for (Transform* t = newParent; t; t = t->parent_) {
    if (t == this) {
      Log::Error("SetParent: {} cannot become a child of its own descendant", owner_->name);
      return;
    }
  }
  Vec2 wp = position(), ws = lossyScale();
  float wr = rotation();
  ++hierarchyEpoch_;
  DetachFromParent();
  parent_ = newParent;
  if (newParent) {
    newParent->children_.push_back(this);
    newParent->KidsChanged();
    AddTreeColliders(newParent, owner_->treeColliders_);
    AddTreeWatch(newParent, int(owner_->treeWatch_));
  }
  if (worldPositionStays) {
    Vec2 ps = newParent ? newParent->lossyScale() : Vec2{1, 1};
    localScale_ = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y};
    localRotation_ = newParent ? wr - newParent->rotation() : wr;
    localPosition_ = newParent ? newParent->WorldMatrix().Inverse().Apply(wp) : wp;
    localDirty_ = true;
  }
  dirty_ = false;  // force the walk below to reach every descendant
  MarkWorldDirty();
  if (Engine* e = Engine::Current()) e->OnParentChanged(*owner_);
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= int(children_.size())) return nullptr;
  return children_[size_t(index)];
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& v = parent_->children_;
  return int(std::find(v.begin(), v.end(), this) - v.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& v = parent_->children_;
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
  index = std::clamp(index, 0, int(v.size()));
  v.insert(v.begin() + index, this);
  parent_->KidsChanged();
}

Transform* Transform::Find(const std::string& name) const {
  for (Transform* c : children_) {
    if (c->owner_->name == name) return c;
    if (Transform* t = c->Find(name)) return t;
  }
  return nullptr;
}

bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == ancestor) return true;
  return false;
}

}  // namespace rb
