#include "platform/render/ParticleSystem.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace rb
