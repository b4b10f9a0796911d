#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/DrawList.h"

namespace rb {

void ParticleSystem::Play() {
  playing_ = true;
  hasLastOrigin_ = false;  // no streak from wherever the object was when it stopped
}

void ParticleSystem::Stop() { playing_ = false; }

void ParticleSystem::Clear() {
  particles_.clear();
  accumulator_ = 0;
}

void ParticleSystem::OnEnable() {
  Renderer::OnEnable();
  if (playOnEnable) Play();
}

float ParticleSystem::NextUnit() {
  if (rng_ == 0) rng_ = seed ? seed : 1u;
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  return float(rng_ >> 8) * (1.0f / 16777216.0f);
}

void ParticleSystem::Spawn(Vec2 at, float age) {
  if (maxParticles <= 0) return;
  if (int(particles_.size()) >= maxParticles) particles_.erase(particles_.begin());
  Particle p;
  float angle = NextUnit() * 2 * kPi;
  float radius = emitRadius * std::sqrt(NextUnit());
  p.position = at + Vec2{std::cos(angle), std::sin(angle)} * radius;
  float spreadAngle = NextUnit() * 2 * kPi;
  float spreadSpeed = spread * NextUnit();
  p.velocity = velocity.Rotated(transform().rotation()) +
               Vec2{std::cos(spreadAngle), std::sin(spreadAngle)} * spreadSpeed + Vec2{0, rise};
  p.position += p.velocity * age;
  p.age = age;
  particles_.push_back(p);
}

void ParticleSystem::OnUpdate() {
  Engine* engine = Engine::Current();
  int quality = engine ? engine->qualityLevel() : 2;
  if (quality <= 0) {
    // Quality 0 has no particles at all: nothing is simulated, kept or drawn.
    Clear();
    hasLastOrigin_ = false;
    return;
  }
  float dt = Time::deltaTime();
  if (dt <= 0) return;
  // A stopped system with nothing left (most fish's boost trail) has nothing to do: Play()
  // starts its next trail afresh, so it needs no origin either.
  if (!playing_ && particles_.empty()) return;

  // One pass: age and move, drop the finished (keeping the order), and measure the rest.
  float minX = 0, maxX = 0, minY = 0, maxY = 0;
  size_t kept = 0;
  for (size_t i = 0; i < particles_.size(); ++i) {
    Particle p = particles_[i];
    p.age += dt;
    p.position += p.velocity * dt;
    if (p.age >= lifetime) continue;
    if (kept == 0) {
      minX = maxX = p.position.x;
      minY = maxY = p.position.y;
    } else {
      minX = std::min(minX, p.position.x);
      maxX = std::max(maxX, p.position.x);
      minY = std::min(minY, p.position.y);
      maxY = std::max(maxY, p.position.y);
    }
    particles_[kept++] = p;
  }
  particles_.resize(kept);

  if (!playing_) {
    hasLastOrigin_ = false;
  } else {
    Vec2 origin = transform().TransformPoint(emitOffset);
    if (emitting && rate > 0 && lifetime > 0) {
      accumulator_ += rate * (quality == 1 ? 0.5f : 1.0f) * dt;
      int count = int(accumulator_);
      accumulator_ -= float(count);
      Vec2 from = hasLastOrigin_ ? lastOrigin_ : origin;
      // Births are spread over the frame along the path the object took, so a fast fish leaves
      // an even trail instead of clumps at each frame's position.
      for (int k = 1; k <= count; ++k) {
        float f = float(k) / float(count);
        Spawn(Vec2::Lerp(from, origin, f), (1.0f - f) * dt);
      }
      // A birth past the cap drops the oldest, which the pass above may have measured.
      if (count > 0) kept = 0;
    }
    lastOrigin_ = origin;
    hasLastOrigin_ = true;
  }

  if (particles_.empty()) return;
  for (size_t i = kept; i < particles_.size(); ++i) {
    const Vec2 q = particles_[i].position;
    if (i == 0) {
      minX = maxX = q.x;
      minY = maxY = q.y;
    } else {
      minX = std::min(minX, q.x);
      maxX = std::max(maxX, q.x);
      minY = std::min(minY, q.y);
      maxY = std::max(maxY, q.y);
    }
  }
  float half = startSize * std::max(1.0f, endSizeFactor) * 0.5f;
  bounds_ = {minX - half, minY - half, maxX - minX + 2 * half, maxY - minY + 2 * half};
}

bool ParticleSystem::GetWorldBounds(Rect& out) const {
  if (particles_.empty()) return false;
  out = bounds_;
  return true;
}

void ParticleSystem::Emit(DrawList& out, const ViewTransform& view) const {
  float ppu = view.PixelsPerUnit();
  for (const auto& p : particles_) {
    float t = lifetime > 0 ? math::Clamp01(p.age / lifetime) : 1.0f;
    float half = startSize * math::Lerp(1.0f, endSizeFactor, t) * ppu * 0.5f;
    float alpha = startColor.a * math::Lerp(1.0f, endAlpha, t);
    if (half <= 0 || alpha <= 0) continue;
    Vec2 c = view.WorldToScreen(p.position);
    DrawQuad& q = out.AddQuad();
    q.sprite = sprite;
    q.color = startColor.WithAlpha(alpha);
    q.blend = additive ? BlendMode::Additive : BlendMode::Alpha;
    q.corners[0] = {c.x - half, c.y - half};
    q.corners[1] = {c.x + half, c.y - half};
    q.corners[2] = {c.x + half, c.y + half};
    q.corners[3] = {c.x - half, c.y + half};
  }
}

}  // namespace rb
