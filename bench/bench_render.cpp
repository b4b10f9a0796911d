// Frames per second of the software renderer at 1280×720 on the game's busiest picture:
// 2,000 food dots, 30 fish with name tags and a UI overlay.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "platform/core/Random.h"
#include "platform/render/DrawList.h"
#include "platform/sdl/SdlOffscreen.h"
#include "scenes/Assets.h"

namespace {

using namespace rb;

void Place(DrawQuad& q, Vec2 centre, Vec2 half, float degrees) {
  Vec2 local[4] = {{-half.x, -half.y}, {half.x, -half.y}, {half.x, half.y}, {-half.x, half.y}};
  for (int i = 0; i < 4; ++i) q.corners[i] = centre + local[i].Rotated(degrees);
}

enum Part { kBackground = 1, kDots = 2, kFish = 4, kOverlay = 8, kAll = 15 };

DrawList BusyFrame(int parts) {
  Random random(7);
  DrawList list;
  if (parts & kBackground) {
  DrawQuad& bg = list.AddQuad();
  bg.sprite = Assets::Sprite("bg/gradient");
  Place(bg, {640, 360}, {640, 360}, 0);
  DrawQuad& caustic = list.AddQuad();
  caustic.sprite = Assets::Sprite("bg/caustic");
  Place(caustic, {640, 360}, {640, 360}, 0);
  caustic.uv = {0.3f, 0.1f, 5, 2.8f};
  caustic.repeat = true;
  caustic.blend = BlendMode::Additive;
  caustic.color = Color::White().WithAlpha(0.2f);
  }

  for (int i = 0; i < 2000 && (parts & kDots); ++i) {
    DrawQuad& q = list.AddQuad();
    q.sprite = Assets::Sprite("food/" + std::to_string(i % 6));
    Place(q, {random.Range(0, 1280), random.Range(0, 720)}, {8, 8}, 0);
  }
  for (int i = 0; i < 30 && (parts & kFish); ++i) {
    Vec2 at{random.Range(60, 1220), random.Range(60, 660)};
    DrawQuad& q = list.AddQuad();
    q.sprite = Assets::Sprite("fish/" + std::to_string(i % 12));
    Place(q, at, {62, 39}, random.Range(0, 360));
    DrawText& tag = list.AddText();
    tag.text = "Fish " + std::to_string(i);
    tag.rect = {at.x - 80, at.y - 70, 160, 24};
    tag.fontSize = 16;
    tag.bold = true;
    tag.outline = 2;
  }
  const Rect panels[] = {{20, 20, 260, 60}, {1000, 20, 260, 60}, {20, 600, 300, 100}, {440, 300, 400, 120}};
  for (const Rect& r : panels) {
    if (!(parts & kOverlay)) break;
    DrawQuad& q = list.AddQuad();
    Place(q, {r.x + r.w / 2, r.y + r.h / 2}, {r.w / 2, r.h / 2}, 0);
    q.color = Color{0.02f, 0.1f, 0.2f, 0.6f};
    DrawText& t = list.AddText();
    t.text = "Panel text 123";
    t.rect = r;
    t.fontSize = 24;
    t.shadowOffset = {0, 2};
  }
  return list;
}

void BM_SoftwareFrame1280x720(benchmark::State& state) {
  SdlOffscreen target(1280, 720);
  if (!target.ok()) {
    state.SkipWithError(target.error().c_str());
    return;
  }
  DrawList list = BusyFrame(int(state.range(0)));
  target.Draw(list);  // uploads and text runs happen once, as in play
  for (auto _ : state) target.Draw(list);
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["items"] = double(list.items.size());
}
// 15: the whole picture; 1, 2, 4, 8: background, dots, fish with tags, overlay alone.
BENCHMARK(BM_SoftwareFrame1280x720)->Arg(kAll)->Arg(kBackground)->Arg(kDots)->Arg(kFish)->Arg(kOverlay)
    ->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
