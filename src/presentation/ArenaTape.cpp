#include "presentation/ArenaTape.h"

#include <algorithm>

#include "fish/CharacterController.h"
#include "fish/PlayerStat.h"
#include "match/GameManager.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "world/EnemyGenerator.h"

namespace rb {

void ArenaTape::OnCreate() {
  if (!instance) instance = this;
  ring_.resize(kFrames);
  bodies_.reserve(kMaxBodies);
  hits_.resize(kQueryCapacity);
  near_.reserve(kQueryCapacity);
}

void ArenaTape::OnDestroy() {
  if (instance.Get() == this) instance = nullptr;
}

void ArenaTape::Clear() { head_ = count_ = 0; }

std::shared_ptr<Sprite> ArenaTape::BodySprite(int index) const {
  return index >= 0 && index < int(bodies_.size()) ? bodies_[size_t(index)] : nullptr;
}

bool ArenaTape::InLastFrame(uint64_t id) const {
  if (count_ == 0) return false;
  const Frame& f = At(count_ - 1);
  for (int i = 0; i < f.count; ++i)
    if (f.fish[size_t(i)].id == id) return true;
  return false;
}

bool ArenaTape::NearFish(const Rect& near, const std::vector<Ref<Stats>>& characters) {
  if (fishLayers == 0) return false;
  if (orderOf_ != characters.size()) {
    order_.clear();  // keeps its room: it grows only as the list outgrows it
    for (size_t i = 0; i < characters.size(); ++i) order_.emplace_back(characters[i].GetHandle().Packed(), uint32_t(i));
    std::sort(order_.begin(), order_.end());
    orderOf_ = characters.size();
  }
  // A circle around the near rectangle, a unit wider: a body's collider sits off its root by
  // a fraction of the fish's size. The query sees this step's moves.
  const Vec2 centre{near.x + near.w / 2, near.y + near.h / 2};
  const float radius = Vec2{near.w / 2, near.h / 2}.Length() + 1.0f;
  const int n = Engine::Get().physics().OverlapCircle(centre, radius, fishLayers, hits_.data(), kQueryCapacity);
  if (n >= kQueryCapacity) return false;
  near_.clear();
  for (int i = 0; i < n; ++i) {
    Stats* s = hits_[size_t(i)] ? hits_[size_t(i)]->gameObject()->GetComponentInParent<Stats>() : nullptr;
    if (!s || s->isPlayer) continue;
    const uint64_t id = s->GetHandle().Packed();
    const auto at = std::lower_bound(order_.begin(), order_.end(), std::pair<uint64_t, uint32_t>{id, 0});
    // Only fish the generator registered are kept, as reading its list would.
    if (at == order_.end() || at->first != id) continue;
    near_.emplace_back(at->second, s);
  }
  // In the list's order, each fish once (a fish may show more than one collider).
  std::sort(near_.begin(), near_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  near_.erase(std::unique(near_.begin(), near_.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
              near_.end());
  return true;
}

int16_t ArenaTape::BodyIndex(const std::shared_ptr<Sprite>& sprite) {
  for (size_t i = 0; i < bodies_.size(); ++i)
    if (bodies_[i] == sprite) return int16_t(i);
  if (bodies_.size() >= size_t(kMaxBodies)) return -1;
  bodies_.push_back(sprite);
  return int16_t(bodies_.size() - 1);
}

void ArenaTape::OnPhysicsStep() {
  PlayerStat* player = GameManager::playerStats.Get();
  const bool shown = player && player->gameObject()->activeInHierarchy() && player->isActiveAndEnabled();
  // A death stops the tape where it happened; coming back (a revive) starts a new one, so the
  // clip is always of the last death alone.
  if (shown && !playerWasShown_) Clear();
  playerWasShown_ = shown;
  if (shown) Record();
}

void ArenaTape::Record() {
  const Camera* cam = Camera::main();
  EnemyGenerator* gen = EnemyGenerator::instance.Get();
  if (!cam) return;
  Frame& f = ring_[size_t(head_)];
  f.gameTicks = Engine::Get().clock().physicsTicks;
  const Rect view = cam->ViewRect();
  f.camera = {view.x + view.w / 2, view.y + view.h / 2};
  f.cameraSize = cam->orthographicSize;
  f.count = 0;
  const Rect near{view.x - view.w * kViewMargin, view.y - view.h * kViewMargin, view.w * (1 + 2 * kViewMargin),
                  view.h * (1 + 2 * kViewMargin)};
  auto take = [&](Stats& s) {
    if (f.count >= kMaxFish || !s.gameObject()->activeInHierarchy()) return;
    const Vec2 at = s.transform().position();
    if (!near.Contains(at)) return;
    const CharacterController* ctl = s.controller.Get();
    const GameObject* body = ctl ? ctl->gfx.Get() : nullptr;
    if (!body) return;  // bonus pickups reuse Stats but have no fish body
    const SpriteRenderer* look = body->GetComponentInChildren<SpriteRenderer>();
    Fish& out = f.fish[size_t(f.count++)];
    out.id = s.gameObject()->GetHandle().Packed();
    out.position = at;
    out.heading = body->transform().localRotation();
    out.flipped = body->transform().localScale().y < 0;
    out.player = s.isPlayer;
    out.scale = s.transform().localScale().x;
    out.level = s.Level();
    out.body = look ? BodyIndex(look->sprite) : int16_t(-1);
  };
  if (PlayerStat* player = GameManager::playerStats.Get()) take(*player);
  if (gen) {
    if (NearFish(near, gen->characters)) {
      for (const auto& [index, s] : near_) take(*s);
    } else {
      for (const Ref<Stats>& ref : gen->characters)
        if (Stats* s = ref.Get(); s && !s->isPlayer) take(*s);
    }
  }
  head_ = (head_ + 1) % kFrames;
  if (count_ < kFrames) ++count_;
}

}  // namespace rb
