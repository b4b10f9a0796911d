/*
 * Checks, on a headless engine, when destroyed objects and components vanish, how searches walk
 * the object tree and how poses combine down a chain of parents. Tests create their own
 * HeadlessHost and step its frames by hand, so deferred work happens at a known point. Ref handles
 * are held across a destruction, because they can still be asked whether their target exists. The
 * largest test edits a tree at random and compares the transforms, the physics world and the
 * camera with poses computed separately from the local values.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/HeadlessHost.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "support/Probe.h"

namespace rb {
namespace {

TEST(EngineLifetime, DeferredDestroyKeepsTheObjectUntilTheEndOfTheFrame) {
  // Declared before the host, so it outlives the host and any component still living in it when
  // the test ends.
  test::Journal j;
  HeadlessHost host;
  GameObject* o = host.engine().CreateObject("o");
  test::Probe* p = o->AddComponent<test::Probe>(j, "p");
  Ref<GameObject> ref(o);
  Ref<test::Probe> pref(p);
  host.engine().Destroy(o);
  EXPECT_TRUE(ref) << "still there until the frame ends";
  host.Step();
  EXPECT_FALSE(ref);
  // Nobody destroyed the component by itself; its reference clears because its object went.
  EXPECT_FALSE(pref);
  EXPECT_EQ(ref.Get(), nullptr);
}

// There is no frame between the destruction and the checks, and the child is never destroyed by
// name: it goes with its parent.
TEST(EngineLifetime, DestroyAtOnceClearsReferencesOfTheWholeTreeImmediately) {
  HeadlessHost host;
  GameObject* root = host.engine().CreateObject("root");
  GameObject* child = host.engine().CreateObject("child", &root->transform());
  Ref<GameObject> r(root), c(child);
  host.engine().DestroyImmediate(root);
  EXPECT_FALSE(r);
  EXPECT_FALSE(c);
  // Runs a frame with the whole tree already gone; nothing is checked afterwards, the step only
  // has to complete.
  host.Step();
}

TEST(EngineLifetime, ReferenceToAReusedSlotStaysNone) {
  HeadlessHost host;
  GameObject* a = host.engine().CreateObject("a");
  Ref<GameObject> ra(a);
  host.engine().DestroyImmediate(a);
  // The frame ends before b is created, so a's slot has had the chance to be freed for reuse.
  host.Step();
  GameObject* b = host.engine().CreateObject("b");  // likely reuses a's slot
  // Must hold whether or not b landed in the old slot: a reference names one object, not the place
  // it was stored in.
  EXPECT_FALSE(ra);
  EXPECT_TRUE(Ref<GameObject>(b));
}

TEST(EngineLifetime, DestroyingAComponentAtOnceRemovesOnlyIt) {
  test::Journal j;
  HeadlessHost host;
  GameObject* o = host.engine().CreateObject("o");
  auto* a = o->AddComponent<test::Probe>(j, "a");
  o->AddComponent<test::Probe>(j, "b");
  // Drops what the two probes wrote while being added, so the journal then holds the destruction
  // alone.
  j.Clear();
  host.engine().DestroyImmediate(a);
  // Disable comes before destroy, and no entry comes from b, which stays on the object.
  EXPECT_EQ(j.Joined(), "a.disable a.destroy");
  ASSERT_NE(o->GetComponent<test::Probe>(), nullptr);
  EXPECT_EQ(o->GetComponent<test::Probe>()->name, "b");
}

// The object goes while its own OnUpdate is still on the stack, so the engine must cope with
// behaviours vanishing during the pass that calls them. Twenty objects make this happen many times
// in one frame.
TEST(EngineLifetime, BehaviourMayDestroyItsOwnObjectDuringUpdate) {
  struct SelfDestruct : Behaviour {
    void OnUpdate() override { Engine::Get().DestroyImmediate(gameObject()); }
  };
  HeadlessHost host;
  for (int i = 0; i < 20; ++i) host.engine().CreateObject("x")->AddComponent<SelfDestruct>();
  host.Step();
  host.Step();
  EXPECT_EQ(host.engine().ObjectCount(), 0u);
}

TEST(EngineObjects, FindsComponentsOnChildrenAncestorsAndInTheScene) {
  struct Marker : Behaviour {};
  HeadlessHost host;
  Engine& e = host.engine();
  GameObject* root = e.CreateObject("root");
  GameObject* mid = e.CreateObject("mid", &root->transform());
  GameObject* leaf = e.CreateObject("leaf", &mid->transform());
  Marker* m = leaf->AddComponent<Marker>();
  EXPECT_EQ(root->GetComponentInChildren<Marker>(), m);
  // The upward search begins at the object itself: the marker sits on leaf, not on one of its
  // ancestors.
  EXPECT_EQ(leaf->GetComponentInParent<Marker>(), m);
  EXPECT_EQ(e.FindObjectOfType<Marker>(), m);
  // Leaf's own flag is untouched, but a hidden ancestor hides it too. Searches then skip it unless
  // they are passed true.
  mid->SetActive(false);
  EXPECT_EQ(root->GetComponentInChildren<Marker>(), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Marker>(true), m);
  EXPECT_EQ(e.FindObjectOfType<Marker>(), nullptr);
  EXPECT_EQ(e.FindObjectOfType<Marker>(true), m);
  // Leaf is a grandchild of root, so Find looks deeper than direct children, and it does so even
  // under a hidden parent.
  EXPECT_EQ(root->transform().Find("leaf"), &leaf->transform());
}

TEST(EngineTransform, WorldValuesFollowTheParentChain) {
  HeadlessHost host;
  Engine& e = host.engine();
  GameObject* parent = e.CreateObject("p");
  parent->transform().SetLocalPosition({10, 0});
  parent->transform().SetLocalRotation(90);
  parent->transform().SetLocalScale({2, 2});
  GameObject* child = e.CreateObject("c", &parent->transform());
  child->transform().SetLocalPosition({1, 0});
  // The child's (1, 0) is scaled by 2 to (2, 0), turned by 90 degrees to (0, 2) and moved by (10,
  // 0), which gives (10, 2).
  Vec2 p = child->transform().position();
  EXPECT_NEAR(p.x, 10, 1e-5);
  EXPECT_NEAR(p.y, 2, 1e-5);
  EXPECT_NEAR(child->transform().rotation(), 90, 1e-5);
  EXPECT_NEAR(child->transform().right().y, 1, 1e-5);
  // Takes a world position, so it has to be undone through the parent: the offset (-10, 0) turned
  // back is (0, 10), and halved it is a local position of (0, 5).
  child->transform().SetPosition({0, 0});
  EXPECT_NEAR(child->transform().position().x, 0, 1e-5);
  EXPECT_NEAR(child->transform().position().y, 0, 1e-5);
  // Re-parenting keeps the world pose.
  child->transform().SetParent(nullptr);
  EXPECT_NEAR(child->transform().position().x, 0, 1e-5);
  // The 2 came from the parent. As a root the child must now carry it in its own local scale.
  EXPECT_NEAR(child->transform().lossyScale().x, 2, 1e-5);
  EXPECT_NEAR(child->transform().rotation(), 90, 1e-5);
}

TEST(EngineTransform, SiblingIndexOrdersChildren) {
  HeadlessHost host;
  Engine& e = host.engine();
  GameObject* p = e.CreateObject("p");
  GameObject* a = e.CreateObject("a", &p->transform());
  GameObject* b = e.CreateObject("b", &p->transform());
  GameObject* c = e.CreateObject("c", &p->transform());
  // The order goes from a, b, c to c, a, b. Sending a to the end below then gives c, b, a, which
  // leaves b at index 1.
  c->transform().SetSiblingIndex(0);
  EXPECT_EQ(p->transform().GetChild(0), &c->transform());
  EXPECT_EQ(a->transform().GetSiblingIndex(), 1);
  a->transform().SetAsLastSibling();
  EXPECT_EQ(p->transform().GetChild(2), &a->transform());
  EXPECT_EQ(b->transform().GetSiblingIndex(), 1);
}

// The world pose of every object, worked out from the local values alone (doubles), against
// what the transforms, the physics world and the camera say after random edits of a tree:
// creations under busy parents (more children than a transform keeps beside its own fields),
// re-parenting, sibling moves, destruction, colliders and sprites coming and going, objects and
// sprites hidden and shown, moves, turns and scales anywhere, and reads in between (a read
// leaves a transform clean, so the next move must still reach it).
TEST(EngineTransform, EveryObjectFollowsItsAncestorsWhateverTheTreeDid) {
  auto dot = std::make_shared<Sprite>();
  dot->image = Image(4, 4, 0xFFFFFFFF);
  // Fixed seeds make a failing run repeatable, and the trace names the seed that failed.
  for (uint64_t seed : {5ull, 17ull, 99ull, 1234ull}) {
    SCOPED_TRACE(seed);
    HeadlessHost host;
    Engine& e = host.engine();
    // At the origin, 1280x720, half height 5: x within +-8.89, y within +-5. Not in the tree.
    e.CreateObject("camera")->AddComponent<Camera>();
    Random rng(seed);
    std::vector<Ref<GameObject>> objects;
    std::vector<Ref<CircleCollider2D>> colliders;
    std::vector<Ref<SpriteRenderer>> sprites;
    // Draws a random live object, or null after 20 dead entries. The upper bound is size minus one
    // because RangeInt includes both ends.
    auto pick = [&]() -> GameObject* {
      for (int tries = 0; tries < 20 && !objects.empty(); ++tries)
        if (GameObject* o = objects[size_t(rng.RangeInt(0, int(objects.size()) - 1))].Get()) return o;
      return nullptr;
    };
    // (a, b) is where the local x axis lands in the world, (c, d) the y axis and (tx, ty) the
    // origin. Rotation and scale are carried separately as a plain sum and plain products, the way
    // the transform reports them.
    struct Pose {
      double a, b, c, d, tx, ty, rotation, sx, sy;
    };
    // Collects the chain from the object up to its root, then combines it from the root down. It
    // reads local values only, so a stale world value kept in a transform cannot leak into the
    // expectation.
    auto expected = [](const Transform& t) {
      Pose m{1, 0, 0, 1, 0, 0, 0, 1, 1};
      std::vector<const Transform*> chain;
      for (const Transform* p = &t; p; p = p->parent()) chain.push_back(p);
      for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Transform& n = **it;
        const double r = n.localRotation() * 3.14159265358979323846 / 180.0;
        const double la = std::cos(r) * n.localScale().x, lb = std::sin(r) * n.localScale().x;
        const double lc = -std::sin(r) * n.localScale().y, ld = std::cos(r) * n.localScale().y;
        const double lx = n.localPosition().x, ly = n.localPosition().y;
        // The new Pose is complete before it is assigned, so each term still reads the ancestors'
        // values. A parent at (10, 0), turned by 90 and scaled by 2 has a=0, b=2, c=-2, d=0; a
        // child at (1, 0) then gets tx=10, ty=2.
        m = {m.a * la + m.c * lb, m.b * la + m.d * lb, m.a * lc + m.c * ld, m.b * lc + m.d * ld,
             m.a * lx + m.c * ly + m.tx, m.b * lx + m.d * ly + m.ty, m.rotation + n.localRotation(),
             m.sx * n.localScale().x, m.sy * n.localScale().y};
      }
      return m;
    };
    // The hub stays a root and is never destroyed: it gathers many children.
    GameObject* hub = e.CreateObject("hub");
    objects.push_back(hub);
    for (int i = 0; i < 12; ++i) objects.push_back(e.CreateObject("root"));
    for (int op = 0; op < 2000; ++op) {
      // The thresholds are cumulative: 0.13 to 0.21 is 8% of the rolls. A branch whose extra
      // condition fails lets the roll fall through to a later one, so 0.15 on the hub becomes a
      // sibling move.
      const float roll = rng.Value();
      GameObject* o = pick();
      ASSERT_NE(o, nullptr);
      Transform& t = o->transform();
      if (roll < 0.13f) {
        GameObject* parent = rng.Value() < 0.3f ? hub : o;
        objects.push_back(e.CreateObject("child", &parent->transform()));
      } else if (roll < 0.21f && o != hub) {
        // The pick may be the object itself or one of its descendants. No ring may come of that:
        // expected() climbs parents until it finds none and would never finish.
        GameObject* to = rng.Value() < 0.1f ? nullptr : pick();
        t.SetParent(to ? &to->transform() : nullptr, rng.Value() < 0.5f);
      } else if (roll < 0.25f) {
        // The index is often beyond the number of siblings, so values past the end are exercised
        // too.
        t.SetSiblingIndex(rng.RangeInt(0, 6));
      } else if (roll < 0.27f && o != hub) {
        e.DestroyImmediate(o);
        // A destroyed object takes its subtree along, so several entries can die at once. Pruning
        // and refilling to eight keeps pick() supplied.
        std::erase_if(objects, [](const Ref<GameObject>& r) { return !r.Get(); });
        while (objects.size() < 8) objects.push_back(e.CreateObject("root"));
      } else if (roll < 0.35f) {
        auto* c = o->AddComponent<CircleCollider2D>();
        c->radius = 0.1f;
        colliders.push_back(c);
      } else if (roll < 0.38f && !colliders.empty()) {
        // Dead colliders stay in this list, unlike objects, so the entry drawn may already be
        // gone. The sprite list below works the same way.
        if (CircleCollider2D* c = colliders[size_t(rng.RangeInt(0, int(colliders.size()) - 1))].Get())
          e.DestroyImmediate(c);
      } else if (roll < 0.43f) {
        auto* r = o->AddComponent<SpriteRenderer>();
        r->sprite = dot;
        r->drawSize = {0.04f, 0.04f};
        sprites.push_back(r);
      } else if (roll < 0.46f && !sprites.empty()) {
        if (SpriteRenderer* r = sprites[size_t(rng.RangeInt(0, int(sprites.size()) - 1))].Get()) {
          if (rng.Value() < 0.3f) e.DestroyImmediate(r);
          else r->SetEnabled(!r->enabled());
        }
      } else if (roll < 0.5f && o != hub) {
        // Hiding the hub would hide everything gathered under it and so skip the collider and
        // sprite checks there.
        o->SetActive(!o->activeSelf());
      } else if (roll < 0.55f) {
        (void)t.position();
      } else if (roll < 0.8f) {
        t.SetLocalPosition({rng.Range(-5, 5), rng.Range(-5, 5)});
      } else if (roll < 0.92f) {
        t.SetLocalRotation(rng.Range(-180, 180));
      } else {
        t.SetLocalScale({rng.Range(0.5f, 1.5f), rng.Range(0.5f, 1.5f)});
      }
      // Ten edits pile up between checks, so a move can meet transforms already marked by earlier
      // ones.
      if (op % 10 != 0) continue;
      // A frame frees what was destroyed: a walk that still reached it would touch freed memory.
      host.Step(0.02);
      // Pending collider moves are synced before a query.
      Collider2D* none[1];
      e.physics().OverlapCircle({1000, 1000}, 0, ~0u, none, 1);
      for (auto& r : objects) {
        GameObject* x = r.Get();
        if (!x) continue;
        const Pose m = expected(x->transform());
        // In a random order: a read of one object may work out its ancestors first.
        const Vec2 p = x->transform().position();
        ASSERT_NEAR(p.x, m.tx, 1e-3) << "op " << op;
        ASSERT_NEAR(p.y, m.ty, 1e-3) << "op " << op;
        // TransformPoint({1, 0}) is (a + tx, b + ty); taking the position away leaves the x axis
        // alone, and likewise for y.
        const Vec2 ax = x->transform().TransformPoint({1, 0}) - p, ay = x->transform().TransformPoint({0, 1}) - p;
        ASSERT_NEAR(ax.x, m.a, 1e-3) << "op " << op;
        ASSERT_NEAR(ax.y, m.b, 1e-3) << "op " << op;
        ASSERT_NEAR(ay.x, m.c, 1e-3) << "op " << op;
        ASSERT_NEAR(ay.y, m.d, 1e-3) << "op " << op;
        // The sum is not wrapped: 170 degrees under a parent at 170 is expected to read 340.
        ASSERT_NEAR(x->transform().rotation(), m.rotation, 1e-2) << "op " << op;
        ASSERT_NEAR(x->transform().lossyScale().x, m.sx, 1e-3) << "op " << op;
        ASSERT_NEAR(x->transform().lossyScale().y, m.sy, 1e-3) << "op " << op;
        for (CircleCollider2D* c : x->GetComponents<CircleCollider2D>()) {
          if (!c->isActiveAndEnabled()) continue;  // a hidden collider's pose is taken when shown
          // Read from the physics world by id, not from the transform, so it shows whether the
          // move was handed on.
          const Vec2 centre = e.physics().world().Center(c->id());
          ASSERT_NEAR(centre.x, m.tx, 1e-3) << "a collider missed a move, op " << op;
          ASSERT_NEAR(centre.y, m.ty, 1e-3) << "a collider missed a move, op " << op;
        }
        // What the camera saw in the step above: a sprite's bounds kept from before a move
        // would leave it seen where it no longer is (or unseen where it now is). Only
        // clear-cut cases count: well inside the view or well outside it.
        for (SpriteRenderer* s : x->GetComponents<SpriteRenderer>()) {
          if (!s->isActiveAndEnabled()) continue;
          // Half the drawn size, 0.02, times the sum of the absolute axis values is never less
          // than the sprite's half extent on either axis; 0.05 is margin. An unscaled, unturned
          // sprite gets 0.02 * 2 + 0.05 = 0.09.
          const double reach = 0.02 * (std::fabs(m.a) + std::fabs(m.b) + std::fabs(m.c) + std::fabs(m.d)) + 0.05;
          // Distances past the view's edge, negative inside. At x = 8.7 dx is about -0.19, clearly
          // inside for a reach of 0.09; at 8.85 it is about -0.04 and nothing is asserted.
          const double dx = std::fabs(m.tx) - 1280.0 / 720.0 * 5.0, dy = std::fabs(m.ty) - 5.0;
          if (dx < -reach && dy < -reach) {
            ASSERT_TRUE(s->isVisible()) << "a sprite missed a move, op " << op;
          } else if (dx > reach || dy > reach) {
            ASSERT_FALSE(s->isVisible()) << "a sprite missed a move, op " << op;
          }
        }
      }
    }
    // Checks the test itself: if no parent in the final tree had outgrown the inline storage, that
    // path might not have been covered.
    size_t busiest = 0;
    for (auto& r : objects)
      if (GameObject* x = r.Get()) busiest = std::max(busiest, x->transform().children().size());
    EXPECT_GT(busiest, 6u) << "some parent must hold more children than are kept inline";
  }
}

}  // namespace
}  // namespace rb
