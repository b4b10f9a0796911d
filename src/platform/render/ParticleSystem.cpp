#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Prefetch.h"
#include "platform/core/Time.h"
#include "platform/render/DrawList.h"
#include "platform/render/RenderSystem.h"

namespace rb {

void ParticleSystem::Play() {
  playing_ = true;
  hasLastOrigin_ = false;  // no streak from wherever the object was when it stopped
}

void ParticleSystem::Stop() { playing_ = false; }

void ParticleSystem::Clear() {
  particles_.clear();
  bornSpeed_ = 0;
  accumulator_ = 0;
  SyncListed(false);
}

void ParticleSystem::OnEnable() {
  Renderer::OnEnable();  // listed with the render system: tell it again what there is
  listed_ = true;
  SyncListed(!particles_.empty());
  if (playOnEnable) Play();
}

void ParticleSystem::SyncListed(bool any) {
  alive_ = any;
  if (any == listed_ || !isActiveAndEnabled()) return;
  if (Engine* e = Engine::Current()) e->render().SetHasBounds(*this, any);
  listed_ = any;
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
  bornSpeed_ = std::max(bornSpeed_, p.velocity.Length());
  particles_.push_back(p);
}

bool ParticleSystem::RestOutOfView(float dt, float rateNow) {
  // With the cap ever reached, a birth would drop the oldest: the particles not kept here
  // would be missed then, so such a system always runs in full.
  const float dtMost = float(Clock::kMaxFrameDelta) * std::max(Time::timeScale(), 1.0f);
  if (rateNow * (lifetime + 2 * dtMost) + 2 > float(maxParticles)) return false;
  Engine* engine = Engine::Current();
  Rect view;
  if (!engine || !engine->render().MainViewRect(view)) return false;
  // The view as it may be by the time anything made now dies: a frame old already, then moving
  // by at most its longer side every kViewCrossingSeconds.
  const float margin = std::max(view.w, view.h) * (std::max(lifetime, 0.0f) + 2 * dt) / kViewCrossingSeconds;
  const float sizeReach = startSize * std::max(1.0f, std::fabs(endSizeFactor)) * 0.5f;
  const float loX = view.x - margin, hiX = view.x + view.w + margin;
  const float loY = view.y - margin, hiY = view.y + view.h + margin;
  const auto reaches = [&](float minX, float minY, float maxX, float maxY, float r) {
    return minX - r <= hiX && maxX + r >= loX && minY - r <= hiY && maxY + r >= loY;
  };
  // alive_ rather than particles_: an update that rests reads nothing past the lines Prefetch()
  // asks for.
  if (alive_) {
    // Each keeps moving at its birth speed for at most a lifetime.
    const float r = bornSpeed_ * std::max(lifetime, 0.0f) + sizeReach;
    if (reaches(bounds_.x, bounds_.y, bounds_.x + bounds_.w, bounds_.y + bounds_.h, r)) return false;
  }
  Vec2 origin;
  const bool births = playing_ && emitting && rate > 0 && lifetime > 0;
  if (playing_) {
    origin = transform().TransformPoint(emitOffset);
    if (births) {
      // Born on the path from the last origin, scattered, then moving for a lifetime.
      const Vec2 from = hasLastOrigin_ ? lastOrigin_ : origin;
      const float speed = velocity.Length() + std::fabs(spread) + std::fabs(rise);
      const float r = std::fabs(emitRadius) + speed * lifetime + sizeReach;
      if (reaches(std::min(from.x, origin.x), std::min(from.y, origin.y), std::max(from.x, origin.x),
                  std::max(from.y, origin.y), r))
        return false;
    }
  }
  // Out of reach: what lives can never be seen, nor anything born now. Only what later
  // frames read goes on as before: the emission count and the random stream.
  if (alive_) particles_.clear();
  bornSpeed_ = 0;
  if (playing_) {
    if (births) {
      accumulator_ += rateNow * dt;
      const int count = int(accumulator_);
      accumulator_ -= float(count);
      // Four draws a birth, as Spawn makes them.
      if (maxParticles > 0)
        for (int k = 0; k < 4 * count; ++k) NextUnit();
    }
    lastOrigin_ = origin;
    hasLastOrigin_ = true;
  } else {
    hasLastOrigin_ = false;
  }
  SyncListed(false);
  return true;
}

void ParticleSystem::Prefetch() const {
  // A stopped system with nothing left (most fish's boost trail) reads nothing more.
  if (!playing_ && !alive_) return;
  // The rest of what an update out of reach of the view reads of this object, then the poses
  // its origin is worked out from: its own transform's and the parent's world matrix.
  PrefetchLines(&rate);
  PrefetchLines(&listed_);
  Transform::PrefetchWorldMatrix(&transform(), false);
  if (parentOffset_ != 0) {
    const uintptr_t parent = reinterpret_cast<uintptr_t>(this) + uintptr_t(intptr_t(parentOffset_));
    Transform::PrefetchWorldMatrix(reinterpret_cast<const Transform*>(parent), true);
  }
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
  if (!playing_ && !alive_) return;
  const intptr_t offset = reinterpret_cast<intptr_t>(transform().parent()) - reinterpret_cast<intptr_t>(this);
  parentOffset_ = transform().parent() && offset == int32_t(offset) ? int32_t(offset) : 0;
  const float rateNow = rate * (quality == 1 ? 0.5f : 1.0f);
  if (RestOutOfView(dt, rateNow)) return;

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
      accumulator_ += rateNow * dt;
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

  if (particles_.empty()) {
    bornSpeed_ = 0;
    SyncListed(false);
    return;
  }
  SyncListed(true);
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
