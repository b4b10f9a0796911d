/*
 * Plays one fish by fixed rules. Every sixth frame it looks over the fish and food in the arena
 * and takes the first case that applies: flee, chase, feed. The choice is held in steer_ and
 * boost_, which go to the input on every frame, so a direction lasts until the next decision. The
 * idle style returns before it writes anything.
 */
#include "app/Autoplayer.h"

#include "common/Tags.h"
#include "fish/PlayerController.h"
#include "fish/PlayerStat.h"
#include "match/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/ui/Slider.h"
#include "world/EnemyGenerator.h"

namespace rb {
namespace {

constexpr int kDecideEvery = 6;  // frames: ten decisions a second, about a person's pace
constexpr float kWallSight = 5;  // a fleeing player turns from a wall this close

// Away from the arena's edges, stronger the closer it is.
Vec2 WallPush(Vec2 p, const EnemyGenerator& gen) {
  // Each wall pushes from 0 at kWallSight up to 1 at the wall itself: 2 units inside xCoords.x
  // gives (5 - 2) / 5 = 0.6 toward +x.
  Vec2 push;
  auto side = [](float distance) { return distance < kWallSight ? (kWallSight - distance) / kWallSight : 0.0f; };
  push.x += side(p.x - gen.xCoords.x) - side(gen.xCoords.y - p.x);
  push.y += side(p.y - gen.yCoords.x) - side(gen.yCoords.y - p.y);
  return push;
}

}  // namespace

const char* Autoplayer::Name(Style style) {
  switch (style) {
    case Style::forage: return "forage";
    case Style::hunt: return "hunt";
    case Style::cautious: return "cautious";
    case Style::idle: return "idle";
  }
  return "?";
}

std::optional<Autoplayer::Style> Autoplayer::Parse(const std::string& name) {
  for (Style s : kStyles)
    if (name == Name(s)) return s;
  return std::nullopt;
}

void Autoplayer::Apply(Engine&, Input& input, int64_t frame) {
  if (style_ == Style::idle) return;
  if (frame % kDecideEvery == 0) {
    PlayerStat* player = GameManager::playerStats.Get();
    EnemyGenerator* gen = EnemyGenerator::instance.Get();
    if (player && gen && player->gameObject()->activeInHierarchy()) {
      const Vec2 here = player->transform().position();
      const float level = player->Level();
      const float fleeRadius = style_ == Style::cautious ? kCautiousFleeRadius : kHunterFleeRadius;
      Vec2 away;
      bool threatened = false;
      const Stats* prey = nullptr;
      // Starts at the hunting radius and shrinks with each closer fish, so prey farther off is
      // never picked.
      float preyDistance = kHuntRadius;
      for (const Ref<Stats>& ref : gen->characters) {
        const Stats* s = ref.Get();
        if (!s || s == player || !s->gameObject()->activeInHierarchy()) continue;
        const Vec2 d = here - s->transform().position();
        const float dist = d.Length();
        if (s->Level() > level) {
          if (style_ != Style::forage && dist < fleeRadius && dist > 1e-4f) {
            // This vector has length 1 / dist, so near fish weigh more: 0.5 at 2 units, 0.2 at 5.
            // The 1e-4 floor keeps the division off zero.
            away += d / (dist * dist);
            threatened = true;
          }
        } else if (style_ == Style::hunt && !s->immune && s->Level() < level && dist < preyDistance) {
          prey = s;
          preyDistance = dist;
        }
      }
      boost_ = false;
      // Tested by flag, since threats on opposite sides can cancel away to zero.
      if (threatened) {
        steer_ = (away.Normalized() + WallPush(here, *gen)).Normalized();
        boost_ = true;
      } else if (prey) {
        steer_ = (prey->transform().position() - here).Normalized();
        boost_ = preyDistance < 4;
      } else {
        // The nearest food dot or gem that is out.
        const Transform* best = nullptr;
        float bestSq = 0;
        for (const Transform* child : gen->transform().children()) {
          if (!child->gameObject()->activeSelf()) continue;
          const float sq = (child->position() - here).SqrLength();
          if (!best || sq < bestSq) {
            best = child;
            bestSq = sq;
          }
        }
        // With no food out, the fish keeps its last direction.
        if (best) steer_ = (best->position() - here).Normalized();
      }
      // A target at the fish's own position, or pushes that cancel, give no direction; +x stands
      // in.
      if (steer_.x == 0 && steer_.y == 0) steer_ = {1, 0};
    }
  }
  input.SetAxis("Horizontal", steer_.x);
  input.SetAxis("Vertical", steer_.y);
  input.SetKey(Key::Space, boost_);
}

}  // namespace rb
