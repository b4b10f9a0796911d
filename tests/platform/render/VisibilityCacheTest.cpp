// The visibility check reuses a still sprite's world bounds and a move walks only the subtrees
// that hold colliders. Both shortcuts must never miss a change: these cases make the change in
// every way the game can (through a parent, a re-parent, a scale, the sprite, the draw size,
// the sprite itself edited in place) and check what the camera and the physics world then see.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/core/HeadlessHost.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "support/Probe.h"

namespace rb {
namespace {

std::shared_ptr<Sprite> Square(int pixels) {
  auto s = std::make_shared<Sprite>();
  s->image = Image(pixels, pixels, 0xFFFFFFFF);
  return s;  // 100 pixels per unit: `pixels` / 100 units wide
}

// A camera at the origin (1280x720, half height 5: x within ±8.89, y within ±5), and a 1-unit
// dot at x = 10 (just out of view) as the child of `parent`, watched by a probe.
struct Scene {
  test::Journal j;
  HeadlessHost host;
  Engine& e = host.engine();
  GameObject* cam = e.CreateObject("camera");
  GameObject* other = e.CreateObject("other");
  GameObject* grand = e.CreateObject("grand");
  GameObject* parent = e.CreateObject("parent", &grand->transform());
  GameObject* dot = e.CreateObject("dot", &parent->transform());
  SpriteRenderer* r = dot->AddComponent<SpriteRenderer>();
  Scene() {
    cam->AddComponent<Camera>();
    dot->AddComponent<test::Probe>(j, "dot");
    r->sprite = Square(100);
    dot->transform().SetLocalPosition({10, 0});
    other->transform().SetPosition({-3, 0});
    host.Step();
    host.Step();  // the bounds are cached by now
    j.Clear();
  }
};

TEST(VisibilityCache, EveryChangeOfAStillSpritesBoundsIsSeen) {
  const struct {
    const char* name;
    std::function<void(Scene&)> change;
  } cases[] = {
      {"its parent moves", [](Scene& s) { s.parent->transform().SetPosition({-2, 0}); }},
      {"an ancestor scales", [](Scene& s) { s.grand->transform().SetLocalScale({0.5f, 0.5f}); }},
      {"an ancestor turns", [](Scene& s) { s.grand->transform().SetRotation(30); }},  // to (8.66, 5)
      {"it is re-parented under a moved object",
       [](Scene& s) { s.dot->transform().SetParent(&s.other->transform(), false); }},
      {"its own scale grows", [](Scene& s) { s.dot->transform().SetLocalScale({4, 4}); }},
      {"its sprite is swapped for a larger one", [](Scene& s) { s.r->sprite = Square(400); }},
      {"its draw size is set", [](Scene& s) { s.r->drawSize = {4, 4}; }},
      {"its sprite is edited in place", [](Scene& s) { s.r->sprite->pixelsPerUnit = 25; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s;
    ASSERT_FALSE(s.r->isVisible());
    c.change(s);
    s.host.Step();
    EXPECT_TRUE(s.r->isVisible());
    EXPECT_EQ(s.j.Joined(), "dot.visible");
  }
}

TEST(VisibilityCache, AShownSpriteLeavesTheViewWhenItsParentMovesAwayAndIsSeenAgainWhenReshown) {
  Scene s;
  s.parent->transform().SetPosition({-10, 0});
  s.host.Step();
  ASSERT_TRUE(s.r->isVisible());
  s.parent->transform().SetPosition({5, 0});
  s.host.Step();
  EXPECT_FALSE(s.r->isVisible());
  // Moved while hidden: showing it again must not reuse the bounds from before.
  s.dot->SetActive(false);
  s.host.Step();
  s.parent->transform().SetPosition({-10, 0});
  s.dot->SetActive(true);
  s.host.Step();
  EXPECT_TRUE(s.r->isVisible());
  EXPECT_EQ(s.j.Joined(), "dot.visible dot.invisible dot.disable dot.enable dot.visible");
}

// A move reaches every collider below the moved object, however the tree came to hold it.
TEST(MoveReachesColliders, ThroughReparentingLateCollidersAndDestroyedOnes) {
  HeadlessHost host;
  Engine& e = host.engine();
  GameObject* a = e.CreateObject("a");
  GameObject* b = e.CreateObject("b");
  GameObject* mid = e.CreateObject("mid", &a->transform());
  GameObject* leaf = e.CreateObject("leaf", &mid->transform());
  auto* col = leaf->AddComponent<CircleCollider2D>();
  col->radius = 0.25f;
  host.Step(0.02);
  auto foundAt = [&](Vec2 p) {
    Collider2D* out[4] = {};
    const int n = e.physics().OverlapCircle(p, 0.1f, ~0u, out, 4);
    return n == 1 && out[0] == col;
  };

  a->transform().SetPosition({5, 0});
  EXPECT_TRUE(foundAt({5, 0}));

  // The collider's subtree moves to b: moves of b reach it, moves of a no longer do.
  mid->transform().SetParent(&b->transform());  // keeps its world place, (5, 0)
  b->transform().SetPosition({-5, 0});
  EXPECT_TRUE(foundAt({0, 0}));
  a->transform().SetPosition({3, 3});
  EXPECT_TRUE(foundAt({0, 0}));
  EXPECT_EQ(a->treeColliderCount(), 0);
  EXPECT_EQ(b->treeColliderCount(), 1);

  // A collider added under an object that had none, inside a subtree shown only later.
  GameObject* late = e.CreateObject("late", &a->transform());
  late->SetActive(false);
  auto* lateCol = late->AddComponent<CircleCollider2D>();
  late->SetActive(true);
  a->transform().SetPosition({0, 7});
  Collider2D* out[4] = {};
  ASSERT_EQ(e.physics().OverlapCircle({0, 7}, 0.1f, ~0u, out, 4), 1);
  EXPECT_EQ(out[0], lateCol);

  // Destroyed colliders leave the counts, so the walk above them stops again.
  e.DestroyImmediate(col);
  EXPECT_EQ(b->treeColliderCount(), 0);
  e.DestroyImmediate(late);
  EXPECT_EQ(a->treeColliderCount(), 0);
}

}  // namespace
}  // namespace rb
