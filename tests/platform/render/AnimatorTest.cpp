/*
 * Checks that a looping animator track moves an object's rotation and scale around whatever pose
 * the object already has. Each test builds a fresh engine and object, switches the track through
 * the "swim" bool, then steps frames and samples the transform. The bool has to be set before
 * frames run, since motion only shows up in stepped frames.
 */
#include "platform/render/Animator.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/HeadlessHost.h"

namespace rb {
namespace {

struct AnimatorFixture {
  HeadlessHost host;
  GameObject* object = nullptr;
  Animator* animator = nullptr;
  AnimatorFixture() {
    object = host.engine().CreateObject("Body");
    // A base pose other than 0 and 1 tells added motion from overwritten motion: 30 with amplitude
    // 10 must swing between 20 and 40, not -10 and 10.
    object->transform().SetLocalRotation(30.0f);
    object->transform().SetLocalScale({2, 2});
    animator = object->AddComponent<Animator>();
    AnimatorTrack swim = Animator::SwimTrack();
    swim.rotationAmplitude = 10.0f;
    swim.scaleAmplitude = {0.1f, -0.1f};
    swim.period = 0.5f;
    animator->AddTrack(swim);
  }
  // Rotation range over one second of frames.
  std::pair<float, float> RotationRange() {
    // Inverted start values, so the first sampled frame replaces both.
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 60; ++i) {
      host.Step();
      lo = std::min(lo, object->transform().localRotation());
      hi = std::max(hi, object->transform().localRotation());
    }
    return {lo, hi};
  }
};

TEST(RenderAnimator, BoolParametersAreKeptByName) {
  AnimatorFixture f;
  EXPECT_FALSE(f.animator->GetBool("swim"));
  f.animator->SetBool("swim", true);
  f.animator->SetBool("boost", false);
  EXPECT_TRUE(f.animator->GetBool("swim"));
  EXPECT_FALSE(f.animator->GetBool("boost"));
  f.animator->SetBool("swim", false);
  EXPECT_FALSE(f.animator->GetBool("swim"));
}

TEST(RenderAnimator, SwimWigglesOnlyWhileItsParameterIsTrue) {
  AnimatorFixture f;
  auto [lo0, hi0] = f.RotationRange();
  // Exact equality: an idle track may not leave even a rounding error in the pose.
  EXPECT_EQ(lo0, 30.0f);
  EXPECT_EQ(hi0, 30.0f);

  f.animator->SetBool("swim", true);
  f.RotationRange();  // past the fade-in
  auto [lo, hi] = f.RotationRange();
  EXPECT_NEAR(lo, 20.0f, 1.0f);
  EXPECT_NEAR(hi, 40.0f, 1.0f);
  Vec2 s = f.object->transform().localScale();
  EXPECT_NE(s, (Vec2{2, 2}));

  f.animator->SetBool("swim", false);
  f.host.Run(0.5);
  EXPECT_NEAR(f.object->transform().localRotation(), 30.0f, 1e-3f);
  EXPECT_NEAR(f.object->transform().localScale().x, 2.0f, 1e-4f);
  EXPECT_NEAR(f.object->transform().localScale().y, 2.0f, 1e-4f);
}

TEST(RenderAnimator, MotionAddsToPoseSetByOtherCode) {
  AnimatorFixture f;
  f.animator->SetBool("swim", true);
  f.host.Run(1.0);
  // A behaviour turning the body (the fish's heading) is not overwritten by the wiggle.
  f.object->transform().SetLocalRotation(90.0f);
  f.object->transform().SetLocalScale({3, 3});
  auto [lo, hi] = f.RotationRange();
  EXPECT_NEAR(lo, 80.0f, 1.0f);
  EXPECT_NEAR(hi, 100.0f, 1.0f);
  // Allows for the 0.1 amplitude taken relative to the new scale: 3 * 0.1 = 0.3, plus a little
  // slack.
  EXPECT_NEAR(f.object->transform().localScale().x, 3.0f, 0.31f);
}

TEST(RenderAnimator, StoppingTheAnimatorTakesItsMotionOff) {
  AnimatorFixture f;
  f.animator->SetBool("swim", true);
  f.host.Run(0.37);
  // Without motion applied at this moment, the check after stopping would prove nothing.
  ASSERT_NE(f.object->transform().localRotation(), 30.0f);
  f.animator->SetRunning(false);
  EXPECT_FALSE(f.animator->running());
  // No frame runs in between, so SetRunning itself must remove the offset.
  EXPECT_NEAR(f.object->transform().localRotation(), 30.0f, 1e-3f);
  auto [lo, hi] = f.RotationRange();
  EXPECT_EQ(lo, hi);
}

}  // namespace
}  // namespace rb
