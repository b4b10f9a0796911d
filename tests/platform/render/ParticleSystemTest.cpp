#include "platform/render/ParticleSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/HeadlessHost.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/RenderSystem.h"

namespace rb {
namespace {

struct ParticleFixture {
  HeadlessHost host;
  GameObject* object = nullptr;
  ParticleSystem* particles = nullptr;

  explicit ParticleFixture(float rate = 10.0f, float lifetime = 5.0f) {
    object = host.engine().CreateObject("Emitter");
    particles = object->AddComponent<ParticleSystem>();
    particles->rate = rate;
    particles->lifetime = lifetime;
  }
};

TEST(RenderParticleSystem, EmitsAtItsRateScaledByQualityLevel) {
  // Quality 0 has no particles at all; quality 1 emits at half the rate.
  const struct { int quality; int expected; } cases[] = {{0, 0}, {1, 10}, {2, 20}};
  for (const auto& c : cases) {
    ParticleFixture f(10.0f, 5.0f);
    f.host.engine().SetQualityLevel(c.quality);
    f.host.Run(2.0);
    EXPECT_NEAR(f.particles->particleCount(), c.expected, 1) << "quality " << c.quality;
  }
}

TEST(RenderParticleSystem, QualityZeroDropsLiveParticlesAndDrawsNothing) {
  ParticleFixture f;
  GameObject* cam = f.host.engine().CreateObject("Camera");
  cam->AddComponent<Camera>();
  f.host.Run(1.0);
  ASSERT_GT(f.particles->particleCount(), 0);
  f.host.engine().SetQualityLevel(0);
  f.host.Step();
  EXPECT_EQ(f.particles->particleCount(), 0);
  DrawList list;
  f.host.engine().render().BuildDrawList(list);
  EXPECT_TRUE(list.items.empty());
}

TEST(RenderParticleSystem, StopEndsEmissionAndParticlesLiveOutTheirLifetime) {
  ParticleFixture f(20.0f, 1.0f);
  f.host.Run(0.5);
  int live = f.particles->particleCount();
  ASSERT_GT(live, 5);
  f.particles->Stop();
  EXPECT_FALSE(f.particles->isPlaying());
  f.host.Step();
  EXPECT_LE(f.particles->particleCount(), live);
  f.host.Run(1.05);
  EXPECT_EQ(f.particles->particleCount(), 0);
  f.particles->Play();
  f.host.Run(0.5);
  EXPECT_GT(f.particles->particleCount(), 5);
}

TEST(RenderParticleSystem, EmissionSwitchAndTimeScaleZeroHoldEverything) {
  ParticleFixture f;
  f.particles->emitting = false;
  f.host.Run(1.0);
  EXPECT_EQ(f.particles->particleCount(), 0);
  EXPECT_TRUE(f.particles->isPlaying());

  f.particles->emitting = true;
  f.host.Run(1.0);
  int live = f.particles->particleCount();
  Time::SetTimeScale(0);
  f.host.Run(1.0);
  Time::SetTimeScale(1);
  EXPECT_EQ(f.particles->particleCount(), live);
}

TEST(RenderParticleSystem, AMovingEmitterLeavesATrailInWorldSpace) {
  ParticleFixture f(30.0f, 5.0f);
  for (int i = 0; i < 60; ++i) {
    f.object->transform().SetPosition({float(i) * 0.1f, 0});
    f.host.Step();
  }
  Rect bounds;
  ASSERT_TRUE(f.particles->GetWorldBounds(bounds));
  // Born along the whole path from x = 0 to 5.9, they stay where they were born.
  EXPECT_LT(bounds.x, 0.5f);
  EXPECT_GT(bounds.x + bounds.w, 5.5f);
}

TEST(RenderParticleSystem, DrawsOneFadingQuadPerParticle) {
  ParticleFixture f(10.0f, 1.0f);
  f.particles->startColor = Color::Red();
  f.particles->endAlpha = 0.0f;
  GameObject* cam = f.host.engine().CreateObject("Camera");
  cam->AddComponent<Camera>();
  f.host.Run(0.5);
  DrawList list;
  f.host.engine().render().BuildDrawList(list);
  ASSERT_EQ(int(list.items.size()), f.particles->particleCount());
  float oldest = 1, youngest = 0;
  for (auto& item : list.items) {
    oldest = std::min(oldest, item.quad.color.a);
    youngest = std::max(youngest, item.quad.color.a);
  }
  EXPECT_LT(oldest, 0.6f);
  EXPECT_GT(youngest, 0.9f);
}

TEST(RenderParticleSystem, SameSeedSameParticles) {
  auto run = [] {
    ParticleFixture f(25.0f, 3.0f);
    f.particles->spread = 1.0f;
    f.particles->emitRadius = 0.5f;
    f.host.Run(1.0);
    Rect b;
    f.particles->GetWorldBounds(b);
    return b;
  };
  EXPECT_EQ(run(), run());
}

// What the screen shows of the particles: the quads that reach into the 1280x720 picture.
std::vector<DrawQuad> OnScreen(Engine& e) {
  DrawList list;
  e.render().BuildDrawList(list);
  std::vector<DrawQuad> out;
  for (auto& item : list.items) {
    const DrawQuad& q = item.quad;
    if (q.corners[1].x >= 0 && q.corners[0].x <= 1280 && q.corners[2].y >= 0 && q.corners[0].y <= 720) out.push_back(q);
  }
  return out;
}

// A system far from the view keeps no particles and makes none, yet the screen must show
// exactly what it shows when every system runs in full: the same quads, frame by frame, while
// the camera sways and emitters leave the view, wander far away and come back, jump, stop and
// start. The full run is
// the same scene with a camera that sees everything, narrowed to the real view only to draw.
TEST(RenderParticleSystem, FarFromTheViewItSkipsItsWorkWithoutChangingWhatIsSeen) {
  struct Path {
    const char* name;
    int quality;
    bool turbo;  // faster, denser particles that spread and rise
    float rate;
    float speed;  // of particles, toward -x when the emitter is not turned
    std::function<Vec2(int)> at;  // the emitter's place in frame i
    std::function<void(ParticleSystem&, int)> act;
  };
  const auto none = [](ParticleSystem&, int) {};
  const Path paths[] = {
      {"swims out of view, far away and back", 2, false, 8, 0.5f,
       [](int i) { return Vec2{i < 150 ? float(i) * 0.8f : float(300 - i) * 0.8f, 1}; }, none},
      {"jumps far away and back into view", 2, true, 40, 2,
       [](int i) { return i >= 40 && i < 120 ? Vec2{400, -300} : Vec2{float(i % 40) * 0.1f, 0}; }, none},
      // Births spread along the jump, so some land in view.
      {"jumps across the view from one far side to the other", 2, true, 600, 2,
       [](int i) { return (i / 10) % 2 ? Vec2{-40, 2} : Vec2{40, -2}; }, none},
      {"stops far away, its old particles drift, starts again near", 1, true, 40, 2,
       [](int i) { return i < 60 ? Vec2{5, 0} : i < 200 ? Vec2{5 + float(i - 60) * 2, 0} : Vec2{-3, 3}; },
       [](ParticleSystem& p, int i) {
         if (i == 70) p.Stop();
         if (i == 200) p.Play();
       }},
      // Just beyond the edge the camera sways toward.
      {"lingers just outside the view", 2, true, 40, 2,
       [](int i) { return Vec2{11 + 6 * std::sin(float(i) * 0.02f), 0}; }, none},
      // Far enough to be out of the camera's reach, not out of the particles'.
      {"shoots particles into the view from afar, stops and leaves", 2, false, 30, 30,
       [](int i) { return i < 150 ? Vec2{40, 1} : Vec2{300, 1}; },
       [](ParticleSystem& p, int i) {
         if (i == 149) p.Stop();
       }},
      {"a short burst from afar, then the emitter leaves", 2, false, 60, 40,
       [](int i) { return i <= 10 ? Vec2{60, 1} : Vec2{300, 1}; },
       [](ParticleSystem& p, int i) {
         if (i == 10) p.Stop();
       }},
  };
  for (const Path& path : paths) {
    SCOPED_TRACE(path.name);
    auto run = [&](bool seesEverything) {
      HeadlessHost host;
      Engine& e = host.engine();
      e.SetQualityLevel(path.quality);
      auto* cam = e.CreateObject("camera")->AddComponent<Camera>();
      cam->orthographicSize = seesEverything ? 5000.0f : 5.0f;
      GameObject* o = e.CreateObject("emitter");
      auto* p = o->AddComponent<ParticleSystem>();
      p->rate = path.rate;
      p->maxParticles = 1000;
      p->lifetime = path.turbo ? 0.9f : 1.6f;
      p->velocity = {-path.speed, 0};
      p->spread = path.turbo ? 0.8f : 0.2f;
      p->rise = 0.4f;
      p->emitRadius = 0.1f;
      p->endSizeFactor = 2.0f;
      p->seed = 12345;
      std::vector<std::vector<DrawQuad>> frames;
      for (int i = 0; i < 300; ++i) {
        o->transform().SetPosition(path.at(i));
        o->transform().SetRotation(path.speed > 10 ? 0 : float(i) * 3);
        path.act(*p, i);
        // The camera sways as a following camera might, below a view's width a second.
        cam->transform().SetPosition({4 * std::sin(float(i) * 0.06f), 2 * std::cos(float(i) * 0.05f)});
        host.Step();
        cam->orthographicSize = 5;
        frames.push_back(OnScreen(e));
        if (seesEverything) cam->orthographicSize = 5000;
      }
      return frames;
    };
    const auto skipping = run(false), full = run(true);
    size_t shown = 0;
    for (size_t i = 0; i < full.size(); ++i) {
      ASSERT_EQ(skipping[i].size(), full[i].size()) << "frame " << i;
      for (size_t k = 0; k < full[i].size(); ++k) {
        const DrawQuad &a = skipping[i][k], &b = full[i][k];
        for (int c = 0; c < 4; ++c) ASSERT_EQ(a.corners[c], b.corners[c]) << "frame " << i << " quad " << k;
        ASSERT_EQ(a.color, b.color) << "frame " << i << " quad " << k;
      }
      shown += full[i].size();
    }
    EXPECT_GT(shown, 50u) << "the path must show particles for the comparison to mean anything";
  }
}

TEST(RenderParticleSystem, FarFromTheViewItKeepsNoParticlesAndIsLeftOutOfViewQueries) {
  HeadlessHost host;
  Engine& e = host.engine();
  e.CreateObject("camera")->AddComponent<Camera>();
  GameObject* o = e.CreateObject("emitter");
  auto* p = o->AddComponent<ParticleSystem>();
  p->rate = 20;
  host.Run(0.5);
  ASSERT_GT(p->particleCount(), 5);
  EXPECT_TRUE(p->isVisible());
  // Births follow the jump for a frame; once those are gone, nothing is kept.
  o->transform().SetPosition({1000, 0});
  host.Run(1.1);
  EXPECT_EQ(p->particleCount(), 0);
  EXPECT_FALSE(p->isVisible());
  Rect b;
  EXPECT_FALSE(p->GetWorldBounds(b));
  o->transform().SetPosition({0, 0});
  host.Run(0.5);
  EXPECT_GT(p->particleCount(), 5);
  EXPECT_TRUE(p->isVisible());
  // With no camera nothing counts as far: every particle is kept.
  e.DestroyImmediate(Camera::main()->gameObject());
  o->transform().SetPosition({1000, 0});
  host.Step();
  EXPECT_GT(p->particleCount(), 5);
}

// A renderer that knows its own bounds can leave the view queries while it has none; it is
// not asked then, and it is seen again once it says it has bounds.
class CountedBounds : public Renderer {
 public:
  mutable int asked = 0;
  bool has = true;
  bool GetWorldBounds(Rect& out) const override {
    ++asked;
    out = {-1, -1, 2, 2};
    return has;
  }
  void Emit(DrawList&, const ViewTransform&) const override {}
};

TEST(RenderSystemBounds, ARendererWithoutBoundsIsNotAskedUntilItHasThemAgain) {
  HeadlessHost host;
  Engine& e = host.engine();
  e.CreateObject("camera")->AddComponent<Camera>();
  GameObject* o = e.CreateObject("custom");
  auto* r = o->AddComponent<CountedBounds>();
  host.Step();
  ASSERT_TRUE(r->isVisible());
  r->has = false;
  e.render().SetHasBounds(*r, false);
  r->asked = 0;
  host.Step();
  DrawList list;
  e.render().BuildDrawList(list);
  EXPECT_EQ(r->asked, 0);
  EXPECT_FALSE(r->isVisible());
  // Hidden and shown again, it is asked again as any new renderer is, until it says otherwise.
  o->SetActive(false);
  o->SetActive(true);
  r->has = true;
  host.Step();
  EXPECT_GT(r->asked, 0);
  EXPECT_TRUE(r->isVisible());
  e.render().SetHasBounds(*r, false);
  e.render().SetHasBounds(*r, true);  // twice either way is harmless
  e.render().SetHasBounds(*r, true);
  host.Step();
  EXPECT_TRUE(r->isVisible());
}

}  // namespace
}  // namespace rb
