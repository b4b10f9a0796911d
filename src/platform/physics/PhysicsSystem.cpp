#include "platform/physics/PhysicsSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Prefetch.h"
#include "platform/physics/Colliders.h"

namespace rb {

template <class T>
static T* Resolve(Handle h) {
  return static_cast<T*>(HandleTable::Global().Resolve(h));
}

// ---------------------------------------------------------------- components

void Rigidbody2D::MovePosition(Vec2 position) {
  requested_ = position;
  hasMove_ = true;
}
void Rigidbody2D::MoveRotation(float degrees) {
  requestedRotation_ = degrees;
  hasRotation_ = true;
}
void Rigidbody2D::OnEnable() { Engine::Get().physics().AddBody(*this); }
void Rigidbody2D::OnDisable() {
  hasMove_ = hasRotation_ = false;
  Engine::Get().physics().RemoveBody(*this);
}
// Colliders keep their body's object handle per epoch: a body that goes must move it on.
void Rigidbody2D::OnDestroy() { ++hierarchyEpoch; }

Rigidbody2D* Collider2D::attachedRigidbody() const {
  // Every sync of a moved collider asks this; the walk up the tree is done only when the
  // epoch moved on or the body found last was destroyed.
  if (bodyEpoch_ == Rigidbody2D::hierarchyEpoch) {
    Rigidbody2D* b = body_.Get();
    if (b || !hadBody_) return b;
  }
  Rigidbody2D* b = gameObject()->GetComponentInParent<Rigidbody2D>();
  body_ = b;
  hadBody_ = b != nullptr;
  bodyEpoch_ = Rigidbody2D::hierarchyEpoch;
  return b;
}

uint64_t Collider2D::BodyUserData() const {
  if (bodyDataEpoch_ != Rigidbody2D::hierarchyEpoch) {
    Rigidbody2D* b = attachedRigidbody();
    bodyData_ = b ? b->gameObject()->GetHandle().Packed() : 0;
    bodyDataEpoch_ = Rigidbody2D::hierarchyEpoch;
  }
  return bodyData_;
}

void Collider2D::OnCreate() { Engine::Get().SetColliderCount(*gameObject(), +1, *this); }

void Collider2D::OnEnable() {
  PhysicsSystem& ps = Engine::Get().physics();
  if (!id_) {
    id_ = ps.world().Add(MakeDesc(), transform().TransformPoint(offset), transform().rotation());
  } else {
    ps.SyncNow(*this);
    ps.world().SetEnabled(id_, true);
  }
}

void Collider2D::OnDisable() {
  if (id_) Engine::Get().physics().world().SetEnabled(id_, false);
}

void Collider2D::OnDestroy() {
  Engine& e = Engine::Get();
  e.SetColliderCount(*gameObject(), -1, *this);
  e.physics().Forget(*this);
  if (id_) e.physics().world().Remove(id_);
  id_ = {};
}

static float ScaleFactor(const Transform& t) {
  Vec2 s = t.lossyScale();
  return std::max(std::fabs(s.x), std::fabs(s.y));
}

static ColliderDesc BaseDesc(const Collider2D& c) {
  ColliderDesc d;
  d.layer = uint32_t(std::clamp(c.gameObject()->layer, 0, 31));
  d.userData = c.GetHandle().Packed();
  d.bodyUserData = c.BodyUserData();
  return d;
}

ColliderDesc CircleCollider2D::MakeDesc() const {
  ColliderDesc d = BaseDesc(*this);
  d.shape = ShapeType::Circle;
  d.radius = radius * ScaleFactor(transform());
  return d;
}

ColliderDesc BoxCollider2D::MakeDesc() const {
  ColliderDesc d = BaseDesc(*this);
  d.shape = ShapeType::Box;
  Vec2 s = transform().lossyScale();
  d.halfExtents = {size.x * 0.5f * std::fabs(s.x), size.y * 0.5f * std::fabs(s.y)};
  return d;
}

// ---------------------------------------------------------------- system

void PhysicsSystem::AddBody(Rigidbody2D& body) { bodies_.push_back(body.GetHandle()); }

void PhysicsSystem::RemoveBody(Rigidbody2D& body) {
  bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), body.GetHandle()), bodies_.end());
}

void PhysicsSystem::MarkDirty(Collider2D& collider) {
  // Stores only: a collider not yet in the world is passed over by the sync.
  collider.dirtyRound_ = round_;
  dirty_.push_back(&collider);
}

void PhysicsSystem::Forget(Collider2D& collider) {
  if (collider.dirtyRound_ != round_) return;
  std::replace(dirty_.begin(), dirty_.end(), &collider, static_cast<Collider2D*>(nullptr));
  collider.dirtyRound_ = 0;
}

void PhysicsSystem::OnMoved(GameObject& object) {
  if (Component* sole = object.soleCollider()) return MarkDirty(*static_cast<Collider2D*>(sole));
  for (auto& c : object.components())
    if (auto* col = GameObject::As<Collider2D>(c.get())) MarkDirty(*col);
}

void PhysicsSystem::OnParentChanged() { ++Rigidbody2D::hierarchyEpoch; }

void PhysicsSystem::SyncNow(Collider2D& c) {
  if (!c.id_) return;
  ColliderDesc d = c.MakeDesc();
  const ColliderDesc& old = world_.Desc(c.id_);
  if (d.shape == ShapeType::Circle && d.radius != old.radius) world_.SetCircleRadius(c.id_, d.radius);
  if (d.shape == ShapeType::Box && !(d.halfExtents == old.halfExtents)) world_.SetBoxHalfExtents(c.id_, d.halfExtents);
  if (d.layer != old.layer) world_.SetLayer(c.id_, d.layer);
  if (d.bodyUserData != old.bodyUserData) world_.SetBodyUserData(c.id_, d.bodyUserData);
  world_.SetPose(c.id_, c.transform().TransformPoint(c.offset), c.transform().rotation());
}

void PhysicsSystem::SyncDirty() {
  // Syncing runs no hooks, so nothing marks or frees colliders while this walks.
  syncScratch_.clear();
  syncScratch_.swap(dirty_);
  const uint32_t round = round_;
  round_ = round + 1 == 0 ? 1 : round + 1;
  // In a big world the colliders, their objects and their world records lie all over memory,
  // out of the caches: ask for a collider well ahead, and for what it points to (its object,
  // its transform and its parent's, its world record) some places later, once it is in.
  constexpr size_t kColliderAhead = 12, kTargetsAhead = 6;
  const size_t n = syncScratch_.size();
  const bool ahead = world_.OutgrowsCaches();
  for (size_t i = 0; i < n; ++i) {
    if (ahead && i + kColliderAhead < n) PrefetchLines(syncScratch_[i + kColliderAhead], 2);
    if (ahead && i + kTargetsAhead < n && syncScratch_[i + kTargetsAhead]) {
      const Collider2D& next = *syncScratch_[i + kTargetsAhead];
      const Transform& t = next.gameObject()->transform();
      PrefetchLines(next.gameObject());
      PrefetchLines(&t, 3);
      if (const Transform* p = t.parent()) PrefetchLines(p, 3);
      world_.Prefetch(next.id_);
    }
    // Null: forgotten. Another round: a later copy of a collider synced already.
    Collider2D* c = syncScratch_[i];
    if (!c || c->dirtyRound_ != round) continue;
    c->dirtyRound_ = 0;
    SyncNow(*c);
  }
}

void PhysicsSystem::Step() {
  // Bodies go to their requested poses (this marks their colliders dirty).
  const float dt = Time::fixedDeltaTime();
  bodyScratch_ = bodies_;  // reuses its capacity: no allocation per step
  // In a big world every body is a few misses away (its handle slot, itself, its transform,
  // and what the dirty walk after its move reads below it: children, then theirs): ask for
  // each some places ahead of the one before it, so the misses overlap.
  constexpr size_t kSlotAhead = 16, kBodyAhead = 12, kTransformAhead = 8, kKidsAhead = 5, kGrandkidsAhead = 2;
  const size_t n = bodyScratch_.size();
  const bool ahead = world_.OutgrowsCaches();
  const auto transformAt = [&](size_t i) -> const Transform* {
    const Rigidbody2D* b = Resolve<Rigidbody2D>(bodyScratch_[i]);
    return b ? &b->gameObject()->transform() : nullptr;
  };
  for (size_t i = 0; i < n; ++i) {
    if (ahead) {
      if (i + kSlotAhead < n) HandleTable::Global().Prefetch(bodyScratch_[i + kSlotAhead]);
      if (i + kBodyAhead < n) PrefetchLines(Resolve<Rigidbody2D>(bodyScratch_[i + kBodyAhead]), 2);
      if (i + kTransformAhead < n) PrefetchLines(transformAt(i + kTransformAhead), 3);
      if (i + kKidsAhead < n)
        if (const Transform* t = transformAt(i + kKidsAhead)) t->PrefetchWalkBelow(false);
      if (i + kGrandkidsAhead < n)
        if (const Transform* t = transformAt(i + kGrandkidsAhead)) t->PrefetchWalkBelow(true);
    }
    auto* b = Resolve<Rigidbody2D>(bodyScratch_[i]);
    if (!b || !b->isActiveAndEnabled()) continue;
    Transform& t = b->transform();
    if (b->hasMove_) {
      t.SetPosition(b->requested_);
      b->hasMove_ = false;
    } else if (b->velocity.x != 0 || b->velocity.y != 0) {
      t.SetPosition(t.position() + b->velocity * dt);
    }
    if (b->hasRotation_) {
      t.SetRotation(b->requestedRotation_);
      b->hasRotation_ = false;
    }
  }
  // Moved colliders take their new poses.
  SyncDirty();

  const std::vector<ContactBegin>& begins = world_.Step();
  if (begins.empty()) return;
  // Deliver after the step: both sides, to the collider's object and to its body's object.
  // Copies, as hooks may change the world and the objects; members keep their capacity.
  std::vector<ContactBegin>& contacts = contactScratch_;
  contacts = begins;
  std::vector<Component*>& targets = targetScratch_;
  auto deliver = [&](uint64_t selfCollider, uint64_t selfBody, Collider2D& other) {
    auto* self = Resolve<Collider2D>(Handle::FromPacked(selfCollider));
    if (!self || !self->isActiveAndEnabled()) return;
    GameObject* objects[2] = {self->gameObject(), Resolve<GameObject>(Handle::FromPacked(selfBody))};
    if (objects[1] == objects[0]) objects[1] = nullptr;
    for (GameObject* o : objects) {
      if (!o) continue;
      targets.clear();
      for (auto& c : o->components()) targets.push_back(c.get());
      Handle oh = o->GetHandle();
      for (Component* c : targets) {
        if (!HandleTable::Global().Resolve(oh)) break;
        if (c->IsDead() || !c->isActiveAndEnabled() || !other.isActiveAndEnabled() || !self->isActiveAndEnabled()) continue;
        c->OnTriggerContact(other);
      }
    }
  };
  for (const ContactBegin& cb : contacts) {
    auto* a = Resolve<Collider2D>(Handle::FromPacked(cb.userA));
    auto* b = Resolve<Collider2D>(Handle::FromPacked(cb.userB));
    if (!a || !b || !a->isActiveAndEnabled() || !b->isActiveAndEnabled()) continue;
    deliver(cb.userA, cb.bodyA, *b);
    a = Resolve<Collider2D>(Handle::FromPacked(cb.userA));
    b = Resolve<Collider2D>(Handle::FromPacked(cb.userB));
    if (!a || !b) continue;
    deliver(cb.userB, cb.bodyB, *a);
  }
}

int PhysicsSystem::OverlapCircle(Vec2 point, float radius, uint32_t layerMask, Collider2D** out, int capacity) {
  if (capacity <= 0 || !out) return 0;
  // Pending moves must be visible to the query.
  SyncDirty();
  if (scratch_.size() < size_t(capacity)) scratch_.resize(size_t(capacity));
  int n = world_.OverlapCircle(point, radius, layerMask, scratch_.data(), capacity);
  int w = 0;
  for (int i = 0; i < n; ++i) {
    auto* c = Resolve<Collider2D>(Handle::FromPacked(world_.Desc(scratch_[size_t(i)]).userData));
    if (c) out[w++] = c;
  }
  for (int i = w; i < capacity && i < n; ++i) out[i] = nullptr;
  return w;
}

}  // namespace rb
