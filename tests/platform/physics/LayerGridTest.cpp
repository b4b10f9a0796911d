#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Random.h"
#include "platform/physics/LayerGrid.h"

namespace rb::physics {
namespace {

// Two grids take the same listings, moves and removals; one of them is compacted now and then.
// Every query must visit the same colliders in the same order in both, and the handles a
// compaction hands out must keep working for later moves and removals.
TEST(LayerGridCompact, QueriesVisitTheSameCollidersInTheSameOrderAndHandlesStayUsable) {
  for (uint64_t seed : {3ull, 11ull, 0xc0ffeeull}) {
    SCOPED_TRACE(seed);
    Random rng(seed);
    constexpr uint32_t kColliders = 400;
    LayerGrid plain, compacted;
    plain.Reset(1.5f, 64);
    compacted.Reset(1.5f, 64);
    std::vector<uint32_t> plainHandle(kColliders, LayerGrid::kNone), compactHandle(kColliders, LayerGrid::kNone);
    std::vector<Aabb> boxes(kColliders);
    auto randomBox = [&] {
      const float x = rng.Range(-40, 40), y = rng.Range(-40, 40);
      // Now and then a collider big enough to cover many cells, or the oversize list.
      const float r = rng.Value() < 0.05f ? rng.Range(5, 30) : rng.Range(0.1f, 2);
      return Aabb{x - r, y - r, x + r, y + r};
    };
    auto list = [&](uint32_t c) {
      boxes[c] = randomBox();
      plainHandle[c] = plain.Insert(c, boxes[c], plain.RangeOf(boxes[c]));
      compactHandle[c] = compacted.Insert(c, boxes[c], compacted.RangeOf(boxes[c]));
    };
    auto unlist = [&](uint32_t c) {
      plain.Remove(plainHandle[c]);
      compacted.Remove(compactHandle[c]);
      plainHandle[c] = compactHandle[c] = LayerGrid::kNone;
    };
    size_t compactions = 0, visits = 0;
    for (int round = 0; round < 60; ++round) {
      for (int edit = 0; edit < 80; ++edit) {
        const uint32_t c = uint32_t(rng.RangeInt(0, kColliders - 1));
        if (plainHandle[c] == LayerGrid::kNone) {
          list(c);
        } else if (rng.Value() < 0.3f) {
          unlist(c);
        } else {
          // A small move within the same cells keeps the entries; anything else relists.
          Aabb moved = boxes[c];
          const float dx = rng.Range(-0.05f, 0.05f);
          moved.minX += dx, moved.maxX += dx;
          if (plain.RangeOf(moved) == plain.RangeOf(boxes[c])) {
            boxes[c] = moved;
            plain.UpdateBox(plainHandle[c], moved);
            compacted.UpdateBox(compactHandle[c], moved);
          } else {
            unlist(c);
            list(c);
          }
        }
      }
      if (rng.Value() < 0.4f) {
        size_t told = 0;
        compacted.Compact([&](uint32_t c, uint32_t handle) {
          ASSERT_LT(c, kColliders);
          ASSERT_NE(compactHandle[c], LayerGrid::kNone) << "a collider that is not listed was moved";
          compactHandle[c] = handle;
          ++told;
        });
        size_t listed = 0;
        for (uint32_t h : compactHandle) listed += h != LayerGrid::kNone;
        EXPECT_EQ(told, listed) << "every listed collider gets its new handle";
        EXPECT_EQ(compacted.Churn(), 0u);
        ++compactions;
      }
      ASSERT_EQ(plain.LiveEntries(), compacted.LiveEntries());
      for (int q = 0; q < 30; ++q) {
        const Aabb box = rng.Value() < 0.1f ? Aabb{-200, -200, 200, 200} : randomBox();
        std::vector<uint32_t> a, b;
        plain.Query(box, [&](uint32_t c) { return a.push_back(c), true; });
        compacted.Query(box, [&](uint32_t c) { return b.push_back(c), true; });
        ASSERT_EQ(a, b) << "round " << round << ", query " << q;
        visits += a.size();
      }
    }
    EXPECT_GT(compactions, 10u);
    EXPECT_GT(visits, 1000u);
    // Every handle still removes exactly its collider's entries.
    for (uint32_t c = 0; c < kColliders; ++c)
      if (plainHandle[c] != LayerGrid::kNone) unlist(c);
    EXPECT_TRUE(plain.Empty());
    EXPECT_TRUE(compacted.Empty());
  }
}

}  // namespace
}  // namespace rb::physics
