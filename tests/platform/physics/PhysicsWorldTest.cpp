#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "platform/physics/PhysicsWorld.h"

namespace rb {
namespace {

constexpr uint32_t kFish = 3;
constexpr uint32_t kFood = 5;

ColliderDesc Circle(float radius, uint32_t layer = kFish, uint64_t body = 0, uint64_t user = 1) {
  ColliderDesc d;
  d.shape = ShapeType::Circle;
  d.radius = radius;
  d.layer = layer;
  d.bodyUserData = body;
  d.userData = user;
  return d;
}

ColliderDesc Box(Vec2 half, uint32_t layer = kFish, uint64_t body = 0, uint64_t user = 1) {
  ColliderDesc d;
  d.shape = ShapeType::Box;
  d.halfExtents = half;
  d.layer = layer;
  d.bodyUserData = body;
  d.userData = user;
  return d;
}

bool SamePair(const ContactBegin& c, ColliderId a, ColliderId b) {
  return (c.a == a && c.b == b) || (c.a == b && c.b == a);
}

// --- Shapes -------------------------------------------------------------------------------

struct ShapeCase {
  const char* name;
  ColliderDesc a;
  Vec2 posA;
  float rotA;
  ColliderDesc b;
  Vec2 posB;
  float rotB;
  bool overlap;
};

TEST(PhysicsShapes, ExactOverlapIsStrictAndFollowsRotation) {
  const ShapeCase cases[] = {
      {"circles overlapping", Circle(1), {0, 0}, 0, Circle(1), {1.9f, 0}, 0, true},
      {"circles touching", Circle(1), {0, 0}, 0, Circle(1), {2, 0}, 0, false},
      {"circles separated", Circle(1), {0, 0}, 0, Circle(0.5f), {1.2f, 1.2f}, 0, false},
      {"circle on box side", Circle(1), {1.9f, 0}, 0, Box({1, 1}), {0, 0}, 0, true},
      {"circle touching box side", Circle(1), {2, 0}, 0, Box({1, 1}), {0, 0}, 0, false},
      {"circle near box corner, inside", Circle(1), {1.6f, 1.6f}, 0, Box({1, 1}), {0, 0}, 0, true},
      // Bounds overlap, but the corner is farther than the radius.
      {"circle near box corner, outside", Circle(1), {1.8f, 1.8f}, 0, Box({1, 1}), {0, 0}, 0, false},
      {"point circle inside box", Circle(0), {0.5f, 0.5f}, 0, Box({1, 1}), {0, 0}, 0, true},
      {"circle at rotated box's corner", Circle(0.5f), {1.8f, 0}, 0, Box({1, 1}), {0, 0}, 45, true},
      // Would touch the corner of an unrotated box; the rotated edge is 0.84 away.
      {"circle off rotated box's edge", Circle(0.5f), {1.3f, 1.3f}, 0, Box({1, 1}), {0, 0}, 45, false},
      {"circle inside long rotated box", Circle(0.2f), {0, 2.5f}, 0, Box({3, 0.5f}), {0, 0}, 90, true},
      {"circle beside long box turned 90", Circle(0.2f), {2.5f, 0}, 0, Box({3, 0.5f}), {0, 0}, 90, false},
      {"boxes overlapping", Box({1, 1}), {0, 0}, 0, Box({1, 1}), {1.9f, 0}, 0, true},
      {"boxes touching", Box({1, 1}), {0, 0}, 0, Box({1, 1}), {2, 0}, 0, false},
      {"box turned 90 touching box", Box({2, 0.5f}), {0, 0}, 90, Box({1, 1}), {1.5f, 0}, 0, false},
      {"box turned 90 overlapping box", Box({2, 0.5f}), {0, 0}, 90, Box({1, 1}), {1.4f, 1.9f}, 0, true},
      {"rotated box corner into box", Box({1, 1}), {0, 0}, 0, Box({1, 1}), {2.3f, 0}, 45, true},
      {"rotated box corner short of box", Box({1, 1}), {0, 0}, 0, Box({1, 1}), {2.5f, 0}, 45, false},
      // Bounds overlap; separated along the boxes' own diagonal axis.
      {"rotated boxes apart on their axis", Box({1, 1}), {0, 0}, 45, Box({1, 1}), {2.2f, 2.2f}, 45, false},
      {"rotated boxes overlapping", Box({1, 1}), {0, 0}, 45, Box({1, 1}), {1.3f, 1.3f}, 45, true},
      {"boxes at 30 and 60 degrees", Box({2, 0.25f}), {0, 0}, 30, Box({2, 0.25f}), {0.5f, 1.6f}, -60, true},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Both orders, and both through the direct test and through a step (one side a mover).
    for (bool swap : {false, true}) {
      PhysicsWorld w;
      ColliderDesc da = c.a, db = c.b;
      da.bodyUserData = 7;
      ColliderId a = w.Add(swap ? db : da, swap ? c.posB : c.posA, swap ? c.rotB : c.rotA);
      ColliderId b = w.Add(swap ? da : db, swap ? c.posA : c.posB, swap ? c.rotA : c.rotB);
      EXPECT_EQ(w.Overlaps(a, b), c.overlap);
      EXPECT_EQ(w.Overlaps(b, a), c.overlap);
      EXPECT_EQ(w.Step().size(), c.overlap ? 1u : 0u);
    }
  }
}

// --- Contacts -----------------------------------------------------------------------------

TEST(PhysicsContacts, BeginsOncePerOverlapAndAgainAfterSeparating) {
  PhysicsWorld w;
  ColliderId fish = w.Add(Circle(1, kFish, 10, 11), {0, 0});
  ColliderId dot = w.Add(Circle(0.3f, kFood, 0, 20), {5, 0});
  EXPECT_TRUE(w.Step().empty());

  w.SetPose(fish, {4, 0});
  const auto& first = w.Step();
  ASSERT_EQ(first.size(), 1u);
  EXPECT_TRUE(SamePair(first[0], fish, dot));
  const ContactBegin& c = first[0];
  bool fishIsA = c.a == fish;
  EXPECT_EQ(fishIsA ? c.userA : c.userB, 11u);
  EXPECT_EQ(fishIsA ? c.bodyA : c.bodyB, 10u);
  EXPECT_EQ(fishIsA ? c.userB : c.userA, 20u);
  EXPECT_EQ(fishIsA ? c.bodyB : c.bodyA, 0u);

  for (int i = 0; i < 3; ++i) {
    w.SetPose(fish, {4.1f + 0.1f * i, 0});  // still overlapping
    EXPECT_TRUE(w.Step().empty());
  }
  EXPECT_EQ(w.PairCount(), 1u);

  w.SetPose(fish, {0, 0});
  EXPECT_TRUE(w.Step().empty());
  EXPECT_EQ(w.PairCount(), 0u);

  w.SetPose(fish, {5, 0.5f});
  EXPECT_EQ(w.Step().size(), 1u);
}

TEST(PhysicsContacts, HidingForgetsPairsSoShowingReportsAgain) {
  for (bool hideMover : {true, false}) {
    SCOPED_TRACE(hideMover ? "hide the mover" : "hide the static");
    PhysicsWorld w;
    ColliderId fish = w.Add(Circle(1, kFish, 10), {0, 0});
    ColliderId dot = w.Add(Circle(0.3f, kFood), {0.5f, 0});
    ColliderId other = w.Add(Circle(0.3f, kFood), {-0.5f, 0});
    ASSERT_EQ(w.Step().size(), 2u);
    ColliderId hidden = hideMover ? fish : dot;

    w.SetEnabled(hidden, false);
    EXPECT_EQ(w.PairCount(), hideMover ? 0u : 1u);  // at once, not at the next step
    EXPECT_FALSE(w.IsEnabled(hidden));
    EXPECT_TRUE(w.Step().empty());

    w.SetEnabled(hidden, true);
    w.SetEnabled(hidden, true);  // no-op
    const auto& again = w.Step();
    ASSERT_EQ(again.size(), hideMover ? 2u : 1u);
    // Only the hidden collider's pairs begin again.
    bool sawDot = false, sawOther = false;
    for (const ContactBegin& c : again) {
      sawDot |= SamePair(c, fish, dot);
      sawOther |= SamePair(c, fish, other);
    }
    EXPECT_TRUE(sawDot);
    EXPECT_EQ(sawOther, hideMover);
    EXPECT_TRUE(w.Step().empty());
  }
}

TEST(PhysicsContacts, RemovingForgetsPairsAndStaleIdsAreIgnored) {
  PhysicsWorld w;
  ColliderId fish = w.Add(Circle(1, kFish, 10), {0, 0});
  ColliderId dot = w.Add(Circle(0.3f, kFood), {0.5f, 0});
  ASSERT_EQ(w.Step().size(), 1u);
  w.Remove(dot);
  EXPECT_EQ(w.PairCount(), 0u);
  EXPECT_EQ(w.ColliderCount(), 1u);
  EXPECT_FALSE(w.IsValid(dot));

  // The slot is reused; the old id must not reach the new collider.
  ColliderId reused = w.Add(Circle(0.3f, kFood, 0, 99), {0.5f, 0});
  EXPECT_EQ(reused.index, dot.index);
  EXPECT_NE(reused, dot);
  w.Remove(dot);
  w.SetEnabled(dot, false);
  w.SetPose(dot, {100, 100});
  w.SetCircleRadius(dot, 50);
  w.SetBoxHalfExtents(dot, {50, 50});
  w.SetLayer(dot, kFish);
  w.SetBodyUserData(dot, 5);
  EXPECT_FALSE(w.IsEnabled(dot));
  EXPECT_FALSE(w.Overlaps(dot, fish));
  EXPECT_EQ(w.Desc(dot).userData, 0u);
  EXPECT_EQ(w.Desc(reused).userData, 99u);
  EXPECT_EQ(w.Center(reused), Vec2(0.5f, 0));
  ASSERT_EQ(w.Step().size(), 1u);  // the new collider, where it was added
  EXPECT_EQ(w.ColliderCount(), 2u);

  ColliderId none;
  w.Remove(none);
  w.SetEnabled(none, true);
  EXPECT_FALSE(w.IsValid(none));
  EXPECT_FALSE(w.IsValid({12345, 1}));
  w.Remove({12345, 1});
}

TEST(PhysicsContacts, StaticsNeverPairEvenWhenMovedTogether) {
  PhysicsWorld w;
  ColliderId a = w.Add(Circle(1, kFood), {0, 0});
  ColliderId b = w.Add(Box({1, 1}, kFood), {10, 0});
  ColliderId c = w.Add(Circle(1, kFish), {0, 0.5f});  // another layer, still static
  w.SetPose(b, {0.5f, 0});
  EXPECT_TRUE(w.Step().empty());
  EXPECT_TRUE(w.Overlaps(a, b));
  EXPECT_TRUE(w.Overlaps(a, c));
  EXPECT_EQ(w.PairCount(), 0u);

  // Giving one a body makes it a mover; taking it away drops its pairs with statics.
  w.SetBodyUserData(c, 3);
  EXPECT_EQ(w.Step().size(), 2u);
  w.SetBodyUserData(c, 0);
  EXPECT_TRUE(w.Step().empty());
  EXPECT_EQ(w.PairCount(), 0u);
}

TEST(PhysicsContacts, CollidersOfOneBodyNeverPairButMoversOfTwoPairOnce) {
  PhysicsWorld w;
  ColliderId head = w.Add(Circle(1, kFish, 10), {0, 0});
  ColliderId tail = w.Add(Box({1, 0.5f}, kFish, 10), {0.5f, 0});
  ColliderId other = w.Add(Circle(1, kFish, 20), {1.2f, 0});
  const auto& begins = w.Step();
  ASSERT_EQ(begins.size(), 2u);  // head-other and tail-other, each once
  bool sawHead = false, sawTail = false;
  for (const ContactBegin& c : begins) {
    sawHead |= SamePair(c, head, other);
    sawTail |= SamePair(c, tail, other);
  }
  EXPECT_TRUE(sawHead && sawTail);

  // Moving the other fish onto the same body ends its pairs.
  w.SetBodyUserData(other, 10);
  EXPECT_TRUE(w.Step().empty());
  EXPECT_EQ(w.PairCount(), 0u);
}

TEST(PhysicsContacts, LayerMatrixDecidesWhoMayTouch) {
  struct Case {
    const char* name;
    uint32_t moverLayer, otherLayer;
    bool otherMoves;
    std::vector<std::pair<uint32_t, uint32_t>> off;
    bool touches;
  };
  const Case cases[] = {
      {"default: every pair", 1, 2, false, {}, true},
      {"pair switched off", 1, 2, false, {{1, 2}}, false},
      {"switched off the other way round", 1, 2, true, {{2, 1}}, false},
      {"another pair switched off", 1, 2, false, {{1, 3}, {2, 2}}, true},
      {"same layer switched off", 4, 4, true, {{4, 4}}, false},
      {"layer 31 and 0", 31, 0, false, {}, true},
      {"layer 31 and 0 switched off", 31, 0, false, {{0, 31}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsWorld w;
    for (auto [a, b] : c.off) w.SetLayerCollision(a, b, false);
    w.Add(Circle(1, c.moverLayer, 1), {0, 0});
    w.Add(Circle(1, c.otherLayer, c.otherMoves ? 2 : 0), {0.5f, 0});
    EXPECT_EQ(w.Step().size(), c.touches ? 1u : 0u);
  }

  // Switching a pair off while it overlaps forgets it; switching it on reports it anew.
  PhysicsWorld w;
  w.Add(Circle(1, 1, 1), {0, 0});
  w.Add(Circle(1, 2), {0.5f, 0});
  ASSERT_EQ(w.Step().size(), 1u);
  w.SetLayerCollision(2, 1, false);
  EXPECT_TRUE(w.Step().empty());
  EXPECT_EQ(w.PairCount(), 0u);
  w.SetLayerCollision(1, 2, true);
  EXPECT_EQ(w.Step().size(), 1u);
}

TEST(PhysicsContacts, MovingAStaticIntoAMoverBegins) {
  PhysicsWorld w;
  ColliderId fish = w.Add(Circle(1, kFish, 10), {50, 50});
  std::vector<ColliderId> dots;
  for (int i = 0; i < 100; ++i) dots.push_back(w.Add(Circle(0.3f, kFood), {float(i), 0}));
  EXPECT_TRUE(w.Step().empty());
  w.SetPose(dots[37], {50.5f, 50.2f});  // pulled toward the fish
  const auto& begins = w.Step();
  ASSERT_EQ(begins.size(), 1u);
  EXPECT_TRUE(SamePair(begins[0], fish, dots[37]));
  // Far from where it was listed before: the old cell must have let it go.
  w.SetPose(dots[37], {37, 0});
  EXPECT_TRUE(w.Step().empty());
  w.SetPose(fish, {37, 1.2f});
  const auto& there = w.Step();
  ASSERT_EQ(there.size(), 1u);
  EXPECT_TRUE(SamePair(there[0], fish, dots[37]));
}

TEST(PhysicsContacts, SetLayerAndSizeTakeEffectAtTheNextStep) {
  PhysicsWorld w;
  w.SetLayerCollision(kFish, kFood, false);
  ColliderId fish = w.Add(Circle(0.5f, kFish, 10), {0, 0});
  ColliderId dot = w.Add(Circle(0.3f, kFood), {2, 0});
  ColliderId rock = w.Add(Box({0.5f, 0.5f}, 7), {0, 4});
  EXPECT_TRUE(w.Step().empty());
  w.SetCircleRadius(fish, 3.6f);  // reaches the rock, grows the fish layer's cells
  const auto& grown = w.Step();
  ASSERT_EQ(grown.size(), 1u);
  EXPECT_TRUE(SamePair(grown[0], fish, rock));
  w.SetLayer(dot, 7);  // the dot now sits on a layer the fish may touch
  const auto& moved = w.Step();
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_TRUE(SamePair(moved[0], fish, dot));
  w.SetBoxHalfExtents(rock, {0.1f, 0.1f});
  EXPECT_TRUE(w.Step().empty());
  EXPECT_EQ(w.PairCount(), 1u);
}

// --- Large colliders ----------------------------------------------------------------------

TEST(PhysicsLargeColliders, SpanManyCellsAndReportOnce) {
  // Cell sizes far below the big collider: it covers many cells, or more than a collider
  // may flood and goes on the short list.
  for (float cell : {0.0f, 2.0f, 0.25f}) {
    SCOPED_TRACE(cell);
    PhysicsWorld w;
    if (cell > 0) {
      w.SetLayerCellSize(kFood, cell);
      w.SetLayerCellSize(kFish, cell);
    }
    ColliderId zone = w.Add(Box({10, 6}, kFood), {0, 0}, 30);
    ColliderId wall = w.Add(Circle(8, kFish), {40, 0});
    std::vector<ColliderId> fish;
    for (int i = 0; i < 20; ++i) {
      fish.push_back(w.Add(Circle(0.4f, kFish, 100 + i), {-12 + 2.5f * i, 0.5f * (i % 3)}, 0));
    }
    const auto& begins = w.Step();
    size_t expected = 0;
    size_t inZone = 0;
    for (ColliderId f : fish) {
      inZone += w.Overlaps(f, zone);
      expected += w.Overlaps(f, zone) + w.Overlaps(f, wall);
    }
    EXPECT_GT(inZone, 5u);
    EXPECT_EQ(begins.size(), expected);

    ColliderId hits[8];
    EXPECT_EQ(w.OverlapCircle({0, 0}, 20, 1u << kFood, hits, 8), 1);
    EXPECT_EQ(hits[0], zone);
    EXPECT_EQ(w.OverlapCircle({40, 0}, 1, 1u << kFish, hits, 8), 1);
    EXPECT_EQ(hits[0], wall);

    // A fish swimming across the big collider stays in one pair the whole way.
    ColliderId swimmer = w.Add(Circle(0.5f, kFish, 1), {-30, 0});
    size_t swimmerBegins = 0;
    for (int i = 0; i <= 120; ++i) {
      w.SetPose(swimmer, {-30.0f + 0.5f * i, 0.1f * i});
      for (const ContactBegin& c : w.Step()) swimmerBegins += SamePair(c, swimmer, zone);
    }
    EXPECT_EQ(swimmerBegins, 1u);
  }
}

// --- Queries ------------------------------------------------------------------------------

TEST(PhysicsQuery, FillsAtMostCapacityFromTheMaskOnly) {
  PhysicsWorld w;
  std::vector<ColliderId> fish, food;
  for (int i = 0; i < 10; ++i) {
    fish.push_back(w.Add(Circle(0.5f, kFish, i + 1), {float(i), 0}));
    food.push_back(w.Add(Circle(0.3f, kFood), {float(i), 0.2f}));
  }
  ColliderId hidden = w.Add(Circle(0.5f, kFish, 50), {3, 0});
  w.SetEnabled(hidden, false);

  ColliderId out[12];
  for (int capacity : {0, 1, 3, 10, 12}) {
    SCOPED_TRACE(capacity);
    std::fill(std::begin(out), std::end(out), ColliderId{777, 777});
    int n = w.OverlapCircle({4.5f, 0}, 100, 1u << kFish, out, capacity);
    EXPECT_EQ(n, std::min(capacity, 10));
    for (int i = 0; i < 12; ++i) {
      if (i < n) {
        EXPECT_EQ(w.Desc(out[i]).layer, kFish);
        EXPECT_NE(out[i], hidden);
      } else {
        EXPECT_EQ(out[i], (ColliderId{777, 777}));
      }
    }
  }
  EXPECT_EQ(w.OverlapCircle({4.5f, 0}, 100, 0, out, 12), 0);
  EXPECT_EQ(w.OverlapCircle({4.5f, 0}, 100, (1u << kFish) | (1u << kFood), out, 12), 12);
  EXPECT_EQ(w.OverlapCircle({4.5f, 0}, 100, 1u << kFish, nullptr, 12), 0);
  EXPECT_EQ(w.OverlapCircle({4.5f, 0}, -1, 1u << kFish, out, 12), 0);

  // Exact shapes, strict: the circle reaching exactly to a fish's edge misses it.
  EXPECT_EQ(w.OverlapCircle({0, -1.5f}, 1.0f, 1u << kFish, out, 12), 0);
  EXPECT_EQ(w.OverlapCircle({0, -1.4f}, 1.0f, 1u << kFish, out, 12), 1);
  EXPECT_EQ(out[0], fish[0]);

  // A pending move is seen by the next query.
  w.SetPose(fish[9], {100, 100});
  EXPECT_EQ(w.OverlapCircle({100, 100}, 0.1f, ~0u, out, 12), 1);
  EXPECT_EQ(out[0], fish[9]);
}

// A bot's buffer of 5 must hold the 5 nearest fish, nearest first, whatever the grid's order:
// fish spread over many cells and two layers, the query point off-centre, a large radius.
TEST(PhysicsQuery, FillsNearestFirstAndKeepsTheNearestWhenFull) {
  PhysicsWorld w;
  const Vec2 at{3.3f, -2.1f};
  std::vector<std::pair<float, ColliderId>> byDistance;
  // A scattered ring order: the far ones are added first, so grid and insertion order disagree.
  for (int i = 0; i < 40; ++i) {
    float radius = 1.0f + float((i * 17) % 40) * 0.9f;
    Vec2 p = at + Vec2{radius, 0}.Rotated(float(i) * 47.0f);
    uint32_t layer = i % 2 ? kFish : kFood;
    ColliderId id = w.Add(Circle(0.3f, layer, uint64_t(i + 1)), p);
    byDistance.push_back({Vec2::Distance(at, w.Center(id)), id});
  }
  std::sort(byDistance.begin(), byDistance.end(), [](auto& a, auto& b) { return a.first < b.first; });
  ColliderId out[40];
  for (int capacity : {1, 5, 40}) {
    SCOPED_TRACE(capacity);
    int n = w.OverlapCircle(at, 100, (1u << kFish) | (1u << kFood), out, capacity);
    ASSERT_EQ(n, capacity);
    for (int i = 0; i < n; ++i) EXPECT_EQ(out[i], byDistance[size_t(i)].second) << "slot " << i;
  }
  // The same on one layer: the nearest of that layer only.
  int n = w.OverlapCircle(at, 100, 1u << kFish, out, 5);
  ASSERT_EQ(n, 5);
  auto it = byDistance.begin();
  for (int i = 0; i < n; ++i, ++it) {
    while (w.Desc(it->second).layer != kFish) ++it;
    EXPECT_EQ(out[i], it->second) << "slot " << i;
  }
}

TEST(PhysicsInput, BadNumbersGetSafeValues) {
  PhysicsWorld w;
  ColliderDesc bad = Circle(std::numeric_limits<float>::quiet_NaN(), 40, 3);
  ColliderId a = w.Add(bad, {std::numeric_limits<float>::infinity(), 0});
  EXPECT_EQ(w.Desc(a).radius, 0.0f);
  EXPECT_EQ(w.Desc(a).layer, 0u);
  EXPECT_EQ(w.Center(a), Vec2(0, 0));
  ColliderId b = w.Add(Circle(1, 0), {0.5f, 0});
  EXPECT_EQ(w.Step().size(), 1u);  // a point strictly inside a circle overlaps it
  w.SetPose(b, {std::numeric_limits<float>::quiet_NaN(), 0});
  EXPECT_EQ(w.Center(b), Vec2(0.5f, 0));
  // Far-off and huge values stay safe.
  w.SetPose(b, {3e38f, -3e38f});
  w.SetCircleRadius(a, 1e30f);
  w.Step();
  ColliderId out[4];
  EXPECT_GE(w.OverlapCircle({0, 0}, 1e30f, ~0u, out, 4), 1);
  EXPECT_EQ(w.OverlapCircle({std::numeric_limits<float>::quiet_NaN(), 0}, 1, ~0u, out, 4), 0);
  w.SetLayerCollision(32, 0, false);
  w.SetLayerCellSize(99, 1);
  w.SetLayer(b, 32);
  EXPECT_EQ(w.Desc(b).layer, 0u);
}

}  // namespace
}  // namespace rb
