#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <set>
#include <utility>
#include <vector>

#include "platform/core/Random.h"
#include "platform/physics/PhysicsWorld.h"

namespace rb {
namespace {

using PairKey = std::pair<uint64_t, uint64_t>;

uint64_t Key(ColliderId id) { return (uint64_t(id.index) << 32) | id.generation; }
PairKey KeyOf(ColliderId a, ColliderId b) {
  uint64_t ka = Key(a), kb = Key(b);
  return ka < kb ? PairKey{ka, kb} : PairKey{kb, ka};
}

// Signed clearance between a query circle and a collider, computed apart from the world
// (doubles, plain trigonometry): below 0 they overlap.
double Clearance(Vec2 p, double r, const ColliderDesc& d, Vec2 c, double rotDeg) {
  double dx = double(p.x) - c.x, dy = double(p.y) - c.y;
  if (d.shape == ShapeType::Circle) return std::sqrt(dx * dx + dy * dy) - (r + d.radius);
  double a = rotDeg * 3.14159265358979323846 / 180.0;
  double lx = dx * std::cos(a) + dy * std::sin(a), ly = -dx * std::sin(a) + dy * std::cos(a);
  double qx = std::fabs(lx) - d.halfExtents.x, qy = std::fabs(ly) - d.halfExtents.y;
  if (qx < 0 && qy < 0) return std::max(qx, qy) - r;
  double ex = std::max(qx, 0.0), ey = std::max(qy, 0.0);
  return std::sqrt(ex * ex + ey * ey) - r;
}

struct Tracked {
  ColliderId id;
  bool alive = false;
  float rotation = 0;
};

struct ScenarioStats {
  size_t begins = 0, queryHits = 0, maxLivePairs = 0;
};

// One seeded run of random edits, steps and queries, each checked against brute force.
// Appends everything the world reported, in order, to `trace`.
ScenarioStats RunScenario(uint64_t seed, int colliderCount, int steps, std::vector<uint64_t>& trace) {
  constexpr uint32_t kLayers = 4;
  constexpr float kArena = 60;
  Random rng(seed);
  PhysicsWorld w;
  bool matrix[kLayers][kLayers];
  for (auto& row : matrix) std::fill(std::begin(row), std::end(row), true);
  std::vector<Tracked> all(colliderCount);
  std::set<PairKey> live;  // what the world should be tracking
  ScenarioStats stats;
  uint64_t nextUser = 1;

  auto randomPoint = [&] { return Vec2{rng.Range(-kArena, kArena), rng.Range(-kArena, kArena)}; };
  auto spawn = [&](int slot) {
    ColliderDesc d;
    d.shape = rng.Value() < 0.3f ? ShapeType::Box : ShapeType::Circle;
    bool big = rng.Value() < 0.04f;
    d.radius = big ? rng.Range(4, 14) : rng.Range(0.2f, 3);
    d.halfExtents = big ? Vec2{rng.Range(3, 15), rng.Range(0.5f, 4)}
                        : Vec2{rng.Range(0.2f, 2.5f), rng.Range(0.2f, 2.5f)};
    d.layer = uint32_t(rng.RangeInt(0, kLayers - 1));
    d.userData = nextUser++;
    // A fifth are movers, and some bodies carry two colliders.
    d.bodyUserData = slot % 5 == 0 ? 1000 + uint64_t(slot % 35) : 0;
    all[slot].rotation = rng.Range(-180, 180);
    all[slot].id = w.Add(d, randomPoint(), all[slot].rotation);
    all[slot].alive = true;
  };
  auto forget = [&](ColliderId id) {
    for (auto it = live.begin(); it != live.end();) {
      it = (it->first == Key(id) || it->second == Key(id)) ? live.erase(it) : std::next(it);
    }
  };
  for (int i = 0; i < colliderCount; ++i) spawn(i);

  for (int step = 0; step < steps; ++step) {
    // Edits: movers drift every step (now and then jumping), everything changes now and then.
    for (int i = 0; i < colliderCount; ++i) {
      Tracked& t = all[i];
      if (!t.alive) {
        if (rng.Value() < 0.05f) spawn(i);
        continue;
      }
      if (w.Desc(t.id).bodyUserData != 0 || rng.Value() < 0.03f) {
        Vec2 c = w.Center(t.id) + Vec2{rng.Range(-0.6f, 0.6f), rng.Range(-0.6f, 0.6f)};
        if (rng.Value() < 0.01f) c = randomPoint();
        c = {std::clamp(c.x, -kArena, kArena), std::clamp(c.y, -kArena, kArena)};
        t.rotation += rng.Range(-20, 20);
        w.SetPose(t.id, c, t.rotation);
      }
      float roll = rng.Value();
      if (roll < 0.01f) {
        if (w.IsEnabled(t.id)) forget(t.id);
        w.SetEnabled(t.id, !w.IsEnabled(t.id));
      } else if (roll < 0.013f) {
        // Hidden and shown again between two steps: its overlaps begin anew.
        if (w.IsEnabled(t.id)) {
          forget(t.id);
          w.SetEnabled(t.id, false);
          w.SetEnabled(t.id, true);
        }
      } else if (roll < 0.016f) {
        forget(t.id);
        w.Remove(t.id);
        t.alive = false;
      } else if (roll < 0.02f) {
        w.SetCircleRadius(t.id, rng.Value() < 0.1f ? rng.Range(5, 12) : rng.Range(0.1f, 3));
        w.SetBoxHalfExtents(t.id, {rng.Range(0.1f, 3), rng.Range(0.1f, 3)});
      } else if (roll < 0.025f) {
        w.SetLayer(t.id, uint32_t(rng.RangeInt(0, kLayers - 1)));
      } else if (roll < 0.03f) {
        w.SetBodyUserData(t.id, rng.Value() < 0.5f ? 0 : 1000 + uint64_t(rng.RangeInt(0, 40)));
      }
    }
    if (rng.Value() < 0.05f) {
      uint32_t a = uint32_t(rng.RangeInt(0, kLayers - 1)), b = uint32_t(rng.RangeInt(0, kLayers - 1));
      bool on = rng.Value() < 0.5f;
      w.SetLayerCollision(a, b, on);
      matrix[a][b] = matrix[b][a] = on;
    }
    if (rng.Value() < 0.03f) {
      // Override a layer's cells (tiny ones make colliders span many cells, or more than a
      // collider may flood) or go back to the default rule.
      const float cells[] = {0.0f, 0.1f, 0.4f, 1.0f, 7.0f, 40.0f};
      w.SetLayerCellSize(uint32_t(rng.RangeInt(0, kLayers - 1)), cells[rng.RangeInt(0, 5)]);
    }

    // Brute force: every pair of shown colliders that may touch and overlaps.
    std::vector<ColliderId> shown;
    for (const Tracked& t : all) {
      if (t.alive && w.IsEnabled(t.id)) shown.push_back(t.id);
    }
    std::set<PairKey> now;
    for (size_t i = 0; i < shown.size(); ++i) {
      const ColliderDesc& a = w.Desc(shown[i]);
      for (size_t j = i + 1; j < shown.size(); ++j) {
        const ColliderDesc& b = w.Desc(shown[j]);
        if (a.bodyUserData == 0 && b.bodyUserData == 0) continue;
        if (a.bodyUserData == b.bodyUserData) continue;
        if (!matrix[a.layer][b.layer]) continue;
        if (w.Overlaps(shown[i], shown[j])) now.insert(KeyOf(shown[i], shown[j]));
      }
    }
    std::set<PairKey> expectedBegins;
    std::set_difference(now.begin(), now.end(), live.begin(), live.end(),
                        std::inserter(expectedBegins, expectedBegins.end()));

    const std::vector<ContactBegin>& begins = w.Step();
    std::set<PairKey> reported;
    for (const ContactBegin& c : begins) {
      EXPECT_TRUE(reported.insert(KeyOf(c.a, c.b)).second) << "a pair began twice in step " << step;
      EXPECT_EQ(c.userA, w.Desc(c.a).userData);
      EXPECT_EQ(c.bodyA, w.Desc(c.a).bodyUserData);
      EXPECT_EQ(c.userB, w.Desc(c.b).userData);
      EXPECT_EQ(c.bodyB, w.Desc(c.b).bodyUserData);
      trace.push_back(Key(c.a));
      trace.push_back(Key(c.b));
    }
    trace.push_back(~0ull);
    EXPECT_EQ(reported, expectedBegins) << "step " << step;
    EXPECT_EQ(w.PairCount(), now.size()) << "step " << step;
    if (reported != expectedBegins || w.PairCount() != now.size()) return stats;
    live = now;
    stats.begins += begins.size();
    stats.maxLivePairs = std::max(stats.maxLivePairs, now.size());

    // Queries: every hit must overlap; with room to spare, every overlap must be hit. Shapes
    // within a hair of the query's edge may go either way (float against double).
    for (int q = 0; q < 4; ++q) {
      Vec2 p = randomPoint();
      float r = rng.Value() < 0.2f ? rng.Range(10, 40) : rng.Range(0, 6);
      uint32_t mask = rng.Value() < 0.3f ? ~0u : uint32_t(rng.RangeInt(1, (1 << kLayers) - 1));
      int capacity = rng.Value() < 0.5f ? rng.RangeInt(1, 4) : 64;
      std::set<uint64_t> must, may;
      for (ColliderId id : shown) {
        const ColliderDesc& d = w.Desc(id);
        if (!(mask & (1u << d.layer))) continue;
        const Tracked& t = *std::find_if(all.begin(), all.end(), [&](const Tracked& x) {
          return x.alive && x.id == id;
        });
        double clearance = Clearance(p, r, d, w.Center(id), t.rotation);
        if (clearance < -1e-3) must.insert(Key(id));
        if (clearance < 1e-3) may.insert(Key(id));
      }
      ColliderId out[64];
      int n = w.OverlapCircle(p, r, mask, out, capacity);
      std::set<uint64_t> hits;
      for (int i = 0; i < n; ++i) {
        EXPECT_TRUE(hits.insert(Key(out[i])).second) << "query hit a collider twice";
        EXPECT_TRUE(may.count(Key(out[i]))) << "query hit a collider it does not overlap";
        trace.push_back(Key(out[i]));
      }
      trace.push_back(~1ull);
      EXPECT_GE(n, std::min<int>(capacity, int(must.size())));
      EXPECT_LE(n, std::min<int>(capacity, int(may.size())));
      if (capacity >= int(may.size())) {
        for (uint64_t k : must) EXPECT_TRUE(hits.count(k)) << "query missed a collider";
      }
      // Nearest first, and a full buffer keeps the nearest: no overlapping collider left out
      // is nearer than the farthest one written.
      for (int i = 1; i < n; ++i)
        EXPECT_LE(Vec2::Distance(p, w.Center(out[i - 1])), Vec2::Distance(p, w.Center(out[i])));
      if (n > 0 && n == capacity) {
        float farthest = Vec2::Distance(p, w.Center(out[n - 1]));
        for (ColliderId id : shown) {
          if (must.count(Key(id)) && !hits.count(Key(id))) {
            EXPECT_GE(Vec2::Distance(p, w.Center(id)), farthest) << "a nearer collider was left out";
          }
        }
      }
      stats.queryHits += size_t(n);
    }
  }
  return stats;
}

TEST(PhysicsCrossCheck, MatchesBruteForceOverManyRandomSteps) {
  for (uint64_t seed : {1ull, 2ull, 0xf15bull}) {
    SCOPED_TRACE(seed);
    std::vector<uint64_t> trace;
    ScenarioStats stats = RunScenario(seed, 300, 250, trace);
    // The run must actually exercise overlaps, not pass on an empty world.
    EXPECT_GT(stats.begins, 500u);
    EXPECT_GT(stats.maxLivePairs, 20u);
    EXPECT_GT(stats.queryHits, 200u);
  }
}

TEST(PhysicsCrossCheck, SameCallsGiveSameResultsInSameOrder) {
  std::vector<uint64_t> first, second;
  RunScenario(7, 200, 120, first);
  RunScenario(7, 200, 120, second);
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first, second);
}

}  // namespace
}  // namespace rb

namespace rb {
namespace {

// A world too big for the caches searches its pairs another way (ahead in memory, testing what
// the grid found a few movers later): it must find the same pairs, in the same order, as a
// small one. The same crowd of fish and dots runs alone and beside a far-off filler layer that
// nothing tests against, which only makes the world big.
std::vector<uint64_t> CrowdTrace(int filler) {
  constexpr uint32_t kFish = 1, kDots = 2, kFiller = 7;
  PhysicsWorld w;
  w.SetLayerCollision(kFish, kFiller, false);
  w.SetLayerCollision(kDots, kFiller, false);
  Random rng(99);
  std::vector<ColliderId> fish;
  for (int i = 0; i < 400; ++i) {
    ColliderDesc d;
    d.layer = i % 3 ? kDots : kFish;
    d.radius = rng.Range(0.2f, 1.5f);
    d.userData = uint64_t(i + 1);
    d.bodyUserData = d.layer == kFish ? d.userData : 0;
    ColliderId id = w.Add(d, {rng.Range(-20.0f, 20.0f), rng.Range(-20.0f, 20.0f)});
    if (d.layer == kFish) fish.push_back(id);
  }
  for (int i = 0; i < filler; ++i) {
    ColliderDesc d;
    d.layer = kFiller;
    d.radius = 0.1f;
    w.Add(d, {1000.0f + float(i % 300), float(i / 300)});
  }
  std::vector<uint64_t> trace;
  for (int step = 0; step < 40; ++step) {
    for (ColliderId id : fish) {
      Vec2 c = w.Center(id);
      w.SetPose(id, {std::clamp(c.x + rng.Range(-1.0f, 1.0f), -20.0f, 20.0f),
                     std::clamp(c.y + rng.Range(-1.0f, 1.0f), -20.0f, 20.0f)});
    }
    for (const ContactBegin& b : w.Step()) {
      trace.push_back(b.userA);
      trace.push_back(b.userB);
    }
    trace.push_back(~0ull);
  }
  return trace;
}

TEST(PhysicsCrossCheck, ABigWorldFindsThePairsOfASmallOneInTheSameOrder) {
  std::vector<uint64_t> small = CrowdTrace(0), big = CrowdTrace(70000);
  ASSERT_GT(small.size(), 40u + 2 * 500u) << "the crowd must meet often";
  EXPECT_EQ(small, big);
}

}  // namespace
}  // namespace rb
