// The food field: the staggered jittered grid, the gem share, the refill queue and its rate,
// and the random-point and in-view helpers every spawner uses.
#include <gtest/gtest.h>

#include <cmath>

#include "game/world/WorldFixture.h"

namespace rb {
namespace {
using worldtest::World;

struct Item {
  Vec2 p;
  bool gem;
};

std::vector<std::vector<Item>> Rows(EnemyGenerator& g) {
  // Children come in laying order; a row starts again at the left edge.
  std::vector<std::vector<Item>> rows;
  float lastX = INFINITY;
  for (Transform* k : g.transform().children()) {
    Vec2 p = k->position();
    if (p.x < lastX) rows.emplace_back();
    rows.back().push_back({p, k->gameObject()->sourceTemplate() == &worldtest::GemItem()});
    lastX = p.x;
  }
  return rows;
}

EnemyGenerator* LayField(World& w, Vec2 x, Vec2 y, float xi, float yi) {
  EnemyGenerator* g = w.Generator(x, y, xi, yi);
  g->gameObject()->SetActive(true);
  w.host.Run(0.1);
  return g;
}

TEST(FoodField, LaysAStaggeredJitteredGridUnderTheGenerator) {
  struct Case {
    DeviceCaliber caliber;
    float columnSpacing;  // xIncrement after the start-up doubling
  };
  size_t items[2] = {};
  int i = 0;
  for (Case c : {Case{DeviceCaliber::highDevice, 1}, Case{DeviceCaliber::midDevice, 2}}) {
    SCOPED_TRACE(int(c.caliber));
    World w(7, c.caliber);
    EnemyGenerator* g = LayField(w, {0, 20}, {0, 12}, 1, 1);
    auto rows = Rows(*g);
    // Row spacing doubled to 2: rows at 2, 4, ... 12; the one at 12 is the first at the top edge.
    ASSERT_EQ(rows.size(), 6u);
    for (size_t r = 0; r < rows.size(); ++r) {
      float x = 0;
      for (size_t col = 0; col < rows[r].size(); ++col) {
        const Item& it = rows[r][col];
        float expectY = 2.0f * float(r + 1) + (col % 2 == 1 ? 1.0f : 0.0f);
        EXPECT_FLOAT_EQ(it.p.y, expectY) << "row " << r << " column " << col;
        float gap = it.p.x - x;
        EXPECT_GE(gap, 0.5f * c.columnSpacing - 1e-4f);
        EXPECT_LE(gap, 1.5f * c.columnSpacing + 1e-4f);
        // Every item but the last of its row lies left of the right edge.
        if (col + 1 < rows[r].size()) EXPECT_LT(it.p.x, 20);
        else EXPECT_GE(it.p.x, 20);
        x = it.p.x;
      }
    }
    for (Transform* k : g->transform().children()) EXPECT_EQ(k->parent(), &g->transform());
    items[i++] = g->transform().children().size();
  }
  // Same rows on both; about half the columns below highDevice.
  double ratio = double(items[1]) / double(items[0]);
  EXPECT_GT(ratio, 0.4);
  EXPECT_LT(ratio, 0.6);
}

TEST(FoodField, AboutOneItemInAHundredIsAGem) {
  World w(11);
  EnemyGenerator* g = LayField(w, {0, 200}, {0, 200}, 1, 1);
  size_t gems = 0, all = 0;
  for (auto& row : Rows(*g))
    for (const Item& it : row) {
      ++all;
      gems += it.gem;
    }
  ASSERT_GT(all, 15000u);
  double share = double(gems) / double(all);
  EXPECT_GT(share, 0.007);
  EXPECT_LT(share, 0.013);
}

// Eaten pickups as Points does it: queued, then switched off.
void Eat(EnemyGenerator& g, size_t n) {
  auto kids = g.transform().children();
  for (size_t i = 0; i < n && i < kids.size(); ++i) {
    g.AddToList(kids[i]->gameObject());
    kids[i]->gameObject()->SetActive(false);
  }
}

size_t Inactive(EnemyGenerator& g) {
  size_t n = 0;
  for (Transform* k : g.transform().children()) n += !k->gameObject()->activeSelf();
  return n;
}

TEST(FoodField, TheQueueHoldsTwoHundredAndTheRestStayOffForGood) {
  World w;
  EnemyGenerator* g = w.Generator({0, 40}, {0, 40});
  g->foodCheckCounter = 0;  // one pickup back every frame
  g->gameObject()->SetActive(true);
  ASSERT_TRUE(w.host.RunUntil([&] { return g->doWorkSet(); }, 1));
  ASSERT_GT(g->transform().children().size(), 300u);
  Eat(*g, 250);
  EXPECT_EQ(g->QueuedCount(), 200u);
  w.host.Step();
  EXPECT_EQ(Inactive(*g), 249u);
  w.host.Run(1);  // 60 more frames
  EXPECT_EQ(Inactive(*g), 189u);
  w.host.Run(5);
  EXPECT_EQ(Inactive(*g), 50u);
  EXPECT_EQ(g->QueuedCount(), 0u);
}

TEST(FoodField, DestroyFoodTakesEveryPickupQueuedOrNot) {
  World w;
  EnemyGenerator* g = w.Generator({0, 20}, {0, 20});
  g->foodCheckCounter = 0;
  g->gameObject()->SetActive(true);
  ASSERT_TRUE(w.host.RunUntil([&] { return g->doWorkSet(); }, 1));
  Eat(*g, 30);
  g->DestroyFood();
  EXPECT_TRUE(g->transform().children().empty());
  w.host.Run(1);  // the queue holds only gone pickups now: nothing comes back, nothing breaks
  EXPECT_TRUE(g->transform().children().empty());
  EXPECT_EQ(g->QueuedCount(), 0u);
}

TEST(FoodField, NothingComesBackBeforeTheBotsAreInThenOnePerInterval) {
  // Frames of 1/64 s add up exactly: an interval of 0.5 s runs out on its 33rd frame, 1 s
  // (doubled below highDevice) on its 65th.
  struct Case {
    DeviceCaliber caliber;
    int framesBetween;
  };
  for (Case c : {Case{DeviceCaliber::highDevice, 33}, Case{DeviceCaliber::midDevice, 65}}) {
    SCOPED_TRACE(int(c.caliber));
    World w(3, c.caliber);
    EnemyGenerator* g = w.Generator({0, 30}, {0, 30});
    g->noOfEnemiesIO = 12;  // 6 bots below highDevice: about 0.6 s of spawning
    g->gameObject()->SetActive(true);
    ASSERT_TRUE(w.host.RunUntil([&] { return g->transform().children().size() > 0; }, 1, 64));
    Eat(*g, 10);
    std::vector<int> backAt;
    for (int frame = 0; frame < 400; ++frame) {
      bool wasSet = g->doWorkSet();
      size_t before = Inactive(*g);
      w.host.Step(1.0 / 64);
      if (Inactive(*g) < before) {
        EXPECT_TRUE(wasSet || g->doWorkSet()) << "a pickup came back before all bots were in";
        EXPECT_EQ(before - Inactive(*g), 1u);
        backAt.push_back(frame);
      }
    }
    ASSERT_GE(backAt.size(), 3u);
    for (size_t i = 1; i < backAt.size(); ++i) EXPECT_EQ(backAt[i] - backAt[i - 1], c.framesBetween);
  }
}

TEST(VantorUtilities, InCameraBoundsIsStrictOnAllFourSides) {
  World w;
  Camera* cam = w.MakeCamera({3, -2}, 5);  // 20 by 10 units on a 2:1 screen
  struct Case {
    const char* what;
    Vec2 viewport;
    bool inside;
  };
  const Case cases[] = {
      {"centre", {0.5f, 0.5f}, true},          {"left edge", {0, 0.5f}, false},
      {"right edge", {1, 0.5f}, false},        {"bottom edge", {0.5f, 0}, false},
      {"top edge", {0.5f, 1}, false},          {"corner", {1, 1}, false},
      {"just inside left", {0.001f, 0.5f}, true}, {"just inside top", {0.5f, 0.999f}, true},
      {"beyond right", {1.2f, 0.5f}, false},   {"below", {0.5f, -0.3f}, false},
  };
  for (const Case& c : cases) {
    Vec2 world = cam->ViewportToWorldPoint(c.viewport);
    EXPECT_EQ(VantorUtilities::IsInCameraBounds(cam, world), c.inside) << c.what;
  }
  EXPECT_FALSE(VantorUtilities::IsInCameraBounds(nullptr, {3, -2}));
}

TEST(VantorUtilities, RandomCoordsStayInsideTheRectangle) {
  World w;
  EnemyGenerator* g = w.PointSource({-7, 3}, {10, 12});
  Vec2 lo{INFINITY, INFINITY}, hi{-INFINITY, -INFINITY};
  for (int i = 0; i < 4000; ++i) {
    Vec2 p = i % 2 ? g->ReturnRandomCoords() : VantorUtilities::ReturnRandomCoords({-7, 3}, {10, 12});
    ASSERT_TRUE(p.x >= -7 && p.x <= 3 && p.y >= 10 && p.y <= 12) << p.x << ", " << p.y;
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  // The draws spread over the whole rectangle.
  EXPECT_LT(lo.x, -6.9f);
  EXPECT_GT(hi.x, 2.9f);
  EXPECT_LT(lo.y, 10.01f);
  EXPECT_GT(hi.y, 11.99f);
}

}  // namespace
}  // namespace rb
