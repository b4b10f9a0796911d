/*
 * Recipes for the things the play scene puts in the water: fish bodies, the boss, remains, food,
 * gems and the magnet. Each recipe pairs a name with a function that fills in a root object handed
 * to it; fetching a recipe builds no game object. The public functions return references to
 * function-local statics, made on the first call and shared by every later one. The engine and
 * sprites are reached only when a recipe runs, through small helpers that add children, sprites,
 * trails and colliders.
 */
#include "scenes/Templates.h"

#include <array>
#include <string>

#include "common/Tags.h"
#include "fish/CharacterController.h"
#include "fish/EnemyStatBonus.h"
#include "fish/Points.h"
#include "fish/Stats.h"
#include "platform/core/Engine.h"
#include "platform/physics/Colliders.h"
#include "platform/render/Animator.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "presentation/TimedHiding.h"
#include "scenes/Assets.h"
#include "scenes/SceneValues.h"

namespace rb::Templates {
namespace {
using namespace SceneValues;

GameObject* Child(GameObject& parent, const char* name, Vec2 local = {0, 0}) {
  GameObject* o = Engine::Get().CreateObject(name, &parent.transform());
  o->transform().SetLocalPosition(local);
  return o;
}

SpriteRenderer* SpriteOn(GameObject& o, const std::string& sprite, int order) {
  auto* r = o.AddComponent<SpriteRenderer>();
  r->sprite = Assets::Sprite(sprite);
  r->sortingOrder = order;
  return r;
}

// The emitter sits at x = -0.62 and its bubbles drift further towards negative x, so they stream
// out behind a body that faces positive x.
ParticleSystem* Trail(GameObject& body, const char* name, bool turbo) {
  GameObject* o = Child(body, name, {-0.62f, 0});
  auto* p = o->AddComponent<ParticleSystem>();
  p->sprite = Assets::Sprite("particle/bubble");
  p->sortingOrder = kTrailOrder;
  p->rate = turbo ? 26 : 7;
  p->lifetime = turbo ? 0.8f : 1.3f;
  p->startSize = turbo ? 0.16f : 0.12f;
  p->endSizeFactor = 1.8f;
  p->startColor = turbo ? Color{0.75f, 0.95f, 1.0f, 0.95f} : Color{1, 1, 1, 0.7f};
  p->velocity = {turbo ? -1.4f : -0.5f, 0};
  p->spread = turbo ? 0.5f : 0.25f;
  p->rise = 0.35f;
  p->emitRadius = 0.08f;
  p->additive = turbo;
  p->playOnEnable = false;  // the controller starts the trail, and not on low devices
  return p;
}

// A fish body: sprite with its swim wiggle, trigger collider, crown, two trails.
void BuildBody(GameObject& body, const std::string& sprite, bool boss) {
  body.layer = kFishLayer;
  auto* data = body.AddComponent<FishData>();
  auto* col = body.AddComponent<CircleCollider2D>();
  // The boss gets 0.42 * 1.15 = 0.483. The circle is then shifted towards positive x, away from
  // the trails.
  col->radius = boss ? kBodyRadius * 1.15f : kBodyRadius;
  col->offset = {0.12f, 0};
  if (boss) body.AddComponent<EnemyBoss>();
  GameObject* look = Child(body, "Sprite");
  SpriteOn(*look, sprite, kFishOrder);
  // The wiggle moves the picture only: the body's rotation is the fish's heading.
  auto* anim = look->AddComponent<Animator>();
  AnimatorTrack swim = Animator::SwimTrack();
  swim.parameter = "loop";
  anim->AddTrack(swim);
  // The crown hangs on the body, not on the Sprite child, so the swim wiggle does not move it. It
  // starts inactive and is reached through FishData.
  GameObject* crown = Child(body, "Crown", {0.05f, 0.62f});
  SpriteOn(*crown, "crown", kFishOrder + 1);
  crown->transform().SetLocalScale({0.8f, 0.8f});
  crown->SetActive(false);
  data->crown = crown;
  data->normalTrail = Trail(body, "BubbleTrail", false);
  data->turboTrail = Trail(body, "TurboTrail", true);
}

std::array<Template, kSpeciesCount> MakeBodies() {
  std::array<Template, kSpeciesCount> out;
  for (int i = 0; i < kSpeciesCount; ++i) {
    std::string sprite = "fish/" + std::to_string(i);
    // The sprite name is captured by value because the function runs after this loop's local
    // string is gone.
    out[size_t(i)] = Template{"Body" + std::to_string(i), [sprite](GameObject& root) { BuildBody(root, sprite, false); }};
  }
  return out;
}

// The collider sits on the scaled root, so its radius is divided by the scale to stay
// kPickupRadius in the world: for food, 0.16 / 1.4 is about 0.114, and times 1.4 gives 0.16 again.
// The scale must not be zero.
void BuildPickup(GameObject& root, const std::string& sprite, const char* tag, EnumTypes::FoodTypes type, float scale) {
  root.tag = tag;
  root.layer = kPickupLayer;
  SpriteOn(root, sprite, kPickupOrder);
  auto* col = root.AddComponent<CircleCollider2D>();
  col->radius = kPickupRadius / scale;
  root.AddComponent<Points>()->foodType = type;
  root.transform().SetLocalScale({scale, scale});
}

}  // namespace

const Template& Body(int index) {
  static const std::array<Template, kSpeciesCount> bodies = MakeBodies();
  // An index outside the species range, such as -1, falls back to body 4.
  if (index < 0 || index >= kSpeciesCount) index = 4;
  return bodies[size_t(index)];
}

const Template& BossBody() {
  static const Template t{"BossBody", [](GameObject& root) { BuildBody(root, "boss", true); }};
  return t;
}

const Template& DeadBody() {
  static const Template t{"DeadBody", [](GameObject& root) {
                            // Order 2 draws remains over pickups but under trails and fish.
                            auto* r = SpriteOn(root, "remains", kRemainsOrder);
                            r->color = {1, 1, 1, 0.85f};
                            auto* off = root.AddComponent<TurnOff>();
                            off->time = 2.5f;
                          }};
  return t;
}

// The six recipes share one name and differ only in their sprite.
const Template& Food(int colour) {
  static const std::array<Template, 6> foods = [] {
    std::array<Template, 6> out;
    for (int i = 0; i < 6; ++i) {
      std::string sprite = "food/" + std::to_string(i);
      out[size_t(i)] = Template{"Food", [sprite](GameObject& root) {
                                  BuildPickup(root, sprite, Tags::Food, EnumTypes::FoodTypes::coins, 1.4f);
                                }};
    }
    return out;
  }();
  // Wraps any integer into 0 to 5: 7 gives 1, and -1 gives -1 + 6 = 5. The inner remainder comes
  // first, so the addition cannot overflow.
  return foods[size_t(((colour % 6) + 6) % 6)];
}

const Template& Gem() {
  static const Template t{"Gem", [](GameObject& root) {
                            BuildPickup(root, "gem", Tags::Gem, EnumTypes::FoodTypes::gems, 1.2f);
                          }};
  return t;
}

const Template& Magnet() {
  static const Template t{"Magnet", [](GameObject& root) {
                            root.layer = kBonusLayer;
                            auto* bonus = root.AddComponent<EnemyStatBonus>();
                            bonus->bonusType = EnemyStatBonus::BonusType::magnet;
                            bonus->initialLevel = 100;
                            // The picture is a child so that its 0.5 scale leaves the root's
                            // collider radius at 0.3.
                            GameObject* look = Child(root, "Sprite");
                            SpriteOn(*look, "magnet", kPickupOrder + 1);
                            look->transform().SetLocalScale({0.5f, 0.5f});
                            auto* col = root.AddComponent<CircleCollider2D>();
                            col->radius = 0.3f;
                          }};
  return t;
}

}  // namespace rb::Templates
