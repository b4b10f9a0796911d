// A showcase of the drawing layer: deep water, fish of every species swimming with trails and
// the swim wiggle, food, gems, the boss and a crowned fish. It stands in for the boot scene
// until main() starts the game's own build list.
#include <cmath>
#include <string>

#include "art/sprites/GameArt.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "scenes/Assets.h"
#include "scenes/demo/DemoScene.h"
#include "scenes/demo/DemoSwimmer.h"
#include "scenes/demo/DemoText.h"

namespace rb {

namespace {

// Scrolls a tiled material, wrapping the offset so it never loses float precision.
class DemoScroll : public Behaviour {
 public:
  Vec2 speed{0.02f, 0.01f};  ///< texture repeats per second
  void OnUpdate() override {
    auto* r = gameObject()->GetComponent<SpriteRenderer>();
    if (!r) return;
    Vec2 o = r->material.textureOffset + speed * Time::deltaTime();
    // Subtracting the floor also works for layers that drift backwards: -0.1 becomes 0.9. The
    // texture repeats at every whole unit, so the jump does not show.
    r->material.textureOffset = {o.x - std::floor(o.x), o.y - std::floor(o.y)};
  }
};

// Bobs its object gently up and down (the crown).
class DemoBob : public Behaviour {
 public:
  Vec2 base{0, 0};
  // The rest position is read once, so whoever builds the object must place it before its first
  // update. Each frame then offsets from that base instead of adding to the last position, which
  // keeps the bob from drifting.
  void OnStart() override { base = transform().localPosition(); }
  void OnUpdate() override {
    float t = float(Time::time());
    transform().SetLocalPosition(base + Vec2{0, 0.06f * std::sin(t * 3.0f)});
  }
};

// BuildScene indexes this by species, so art::kFishSpecies must not exceed the twelve names here.
constexpr const char* kNames[] = {"Nemo-ish", "Bubbles", "Finley", "Coral", "Gill", "Splash",
                                  "Marlin", "Pearl", "Reef", "Sandy", "Squirt", "Goby"};

SpriteRenderer* AddSprite(GameObject& o, const std::string& name, int order) {
  auto* r = o.AddComponent<SpriteRenderer>();
  r->sprite = Assets::Sprite(name);
  r->sortingOrder = order;
  return r;
}

void BuildBackground(Engine& engine) {
  GameObject* bg = engine.CreateObject("Background");
  auto* gradient = AddSprite(*bg, "bg/gradient", -100);
  gradient->drawSize = {40, 14};

  // Two caustic layers drifting different ways shimmer like light through waves.
  const struct { float tile; Vec2 speed; float alpha; int order; } layers[] = {
      {4.0f, {0.025f, -0.012f}, 0.22f, -90}, {6.5f, {-0.018f, -0.02f}, 0.14f, -89}};
  for (const auto& layer : layers) {
    GameObject* c = engine.CreateObject("Caustic");
    auto* r = AddSprite(*c, "bg/caustic", layer.order);
    Vec2 size{40, 14};
    r->drawSize = size;
    // Dividing the drawn size by the tile size keeps the pattern square: a tile of 4 repeats 10
    // times across 40 units and 3.5 times down 14.
    r->material.tiling = {size.x / layer.tile, size.y / layer.tile};
    r->additive = true;
    r->color = Color::White().WithAlpha(layer.alpha);
    c->AddComponent<DemoScroll>()->speed = layer.speed;
  }
}

void BuildPickups(Engine& engine, Random& random) {
  for (int i = 0; i < 70; ++i) {
    GameObject* food = engine.CreateObject("Food");
    // Values in braces are evaluated left to right, so x is drawn before y and the seeded layout
    // stays the same everywhere.
    food->transform().SetPosition({random.Range(-9.5f, 9.5f), random.Range(-5.2f, 5.2f)});
    AddSprite(*food, "food/" + std::to_string(i % art::kFoodColours), 0);
  }
  for (int i = 0; i < 8; ++i) {
    GameObject* gem = engine.CreateObject("Gem");
    gem->transform().SetPosition({random.Range(-8.5f, 8.5f), random.Range(-4.5f, 4.5f)});
    gem->transform().SetLocalRotation(random.Range(-15.0f, 15.0f));
    AddSprite(*gem, "gem", 1);
  }
}

// A fish is three nested objects, so that its motions do not overwrite each other: the root
// travels round the circle, the body carries the scale and the heading, and the sprite below it
// has the swim wiggle. Whatever must stay upright, such as the name tag or the crown, belongs on
// the root.
GameObject* BuildFish(Engine& engine, const std::string& sprite, int order, float scale, SwimPath setup) {
  GameObject* root = engine.CreateObject("Fish");
  GameObject* body = engine.CreateObject("Body", &root->transform());
  body->transform().SetLocalScale({scale, scale});

  // Rate, start colour and glow are not set here, because DemoSwimmer sets them when it starts and
  // at each change of dash.
  auto* trail = body->AddComponent<ParticleSystem>();
  trail->sprite = Assets::Sprite("particle/bubble");
  trail->sortingOrder = order - 1;
  trail->lifetime = 1.6f;
  trail->startSize = 0.16f * scale;
  trail->endSizeFactor = 1.7f;
  trail->velocity = {-0.35f, 0};
  trail->spread = 0.18f;
  trail->rise = 0.35f;
  trail->emitOffset = {-0.75f, 0};
  trail->emitRadius = 0.06f;
  // Multiplying by an odd number in wrapping 32-bit arithmetic gives each order its own seed, so
  // trails do not repeat one another.
  trail->seed = uint32_t(order) * 2654435761u;

  GameObject* look = engine.CreateObject("Sprite", &body->transform());
  AddSprite(*look, sprite, order);
  auto* animator = look->AddComponent<Animator>();
  AnimatorTrack swim = Animator::SwimTrack();
  // Spreads the wiggles over the cycle so neighbours do not beat together: orders 20, 22 and 24
  // start at 6/7, 1/7 and 3/7.
  swim.phase = float(order % 7) / 7.0f;
  animator->AddTrack(swim);
  animator->SetBool("swim", true);

  auto* swimmer = root->AddComponent<DemoSwimmer>();
  swimmer->path = setup;
  swimmer->body = &body->transform();
  return root;
}

void BuildScene(Engine& engine) {
  GameObject* cam = engine.CreateObject("Main Camera");
  cam->tag = "MainCamera";
  auto* camera = cam->AddComponent<Camera>();
  camera->orthographicSize = 5.0f;
  camera->backgroundColor = Color::Hex(0x06203A);

  // The fixed seed gives the same scene on every run. All builders draw from this one generator,
  // so an added or removed draw shifts everything placed after it.
  Random random(20240611);
  BuildBackground(engine);
  BuildPickups(engine, random);

  for (int i = 0; i < art::kFishSpecies; ++i) {
    SwimPath s;
    // Lays the circles out in rows of four, with the second row shifted half a unit. Fish 5 is in
    // column 1 of row 1, so its centre is (-1.6, -0.3).
    s.centre = {-6.4f + float(i % 4) * 4.3f + (i / 4 == 1 ? 0.5f : 0.0f), 2.7f - float(i / 4) * 3.0f};
    s.radius = random.Range(0.7f, 1.1f);
    // Odd fish swim clockwise, even ones counterclockwise.
    s.angularSpeed = (i % 2 ? -1.0f : 1.0f) * random.Range(0.25f, 0.45f);
    s.angle = random.Range(0.0f, 2 * kPi);
    // Every third fish dashes, and the pause grows with the index so they fall out of step: 3.0
    // seconds for fish 0, 4.2 for fish 3. Zero turns dashing off for the rest.
    s.dashEvery = i % 3 == 0 ? 3.0f + float(i) * 0.4f : 0.0f;
    // Orders go up in twos because BuildFish puts the trail one below the sprite; a step of one
    // would make a trail share its order with the previous fish.
    GameObject* fish = BuildFish(engine, "fish/" + std::to_string(i), 20 + i * 2, 0.8f, s);
    auto* tag = fish->AddComponent<DemoText>();
    tag->style.text = kNames[i];
    tag->style.fontSize = 15;
    tag->style.bold = true;
    tag->style.outline = 2;
    tag->style.outlineColor = Color::Hex(0x062038).WithAlpha(0.8f);
    tag->worldOffset = {0, 0.78f};
    tag->sortingOrder = 900;
    if (i == 4) {
      GameObject* crown = engine.CreateObject("Crown", &fish->transform());
      crown->transform().SetLocalPosition({0, 0.62f});
      crown->transform().SetLocalScale({0.7f, 0.7f});
      AddSprite(*crown, "crown", 95);
      crown->AddComponent<DemoBob>();
      // Lifts the name from 0.78 to clear the crown, which sits at 0.62.
      tag->worldOffset = {0, 1.05f};
    }
  }

  SwimPath boss;
  boss.centre = {0.5f, -0.4f};
  boss.radius = 3.2f;
  boss.angularSpeed = -0.12f;
  boss.angle = 1.0f;
  // Order 80 draws the boss in front of the species, but still behind the crown at 95 and the name
  // tags at 900. At 0.12 radians per second, a lap takes about 52 seconds.
  BuildFish(engine, "boss", 80, 1.5f, boss);

  GameObject* title = engine.CreateObject("Title");
  auto* heading = title->AddComponent<DemoText>();
  heading->screenSpace = true;
  heading->screenAnchor = {0.5f, 0.1f};
  heading->sortingOrder = 1000;
  heading->style.text = "Reefbite";
  heading->style.fontSize = 64;
  heading->style.bold = true;
  heading->style.color = Color::Hex(0xFFF3C4);
  heading->style.outline = 3;
  heading->style.outlineColor = Color::Hex(0x0A3A5C);
  heading->style.shadowOffset = {0, 5};
  heading->style.shadowColor = Color{0, 0, 0, 0.35f};

  auto* line = engine.CreateObject("Subtitle")->AddComponent<DemoText>();
  line->screenSpace = true;
  line->screenAnchor = {0.5f, 0.93f};
  line->sortingOrder = 1000;
  line->style.text = "Eat the small ones. Grow. Keep away from the big ones.";
  line->style.fontSize = 24;
  line->style.color = Color::Hex(0xD8F6FF);
  line->style.shadowOffset = {0, 2};
  line->style.shadowColor = Color{0, 0, 0, 0.45f};
}

}  // namespace

std::vector<SceneDef> DemoScenes() { return {SceneDef{"Demo", BuildScene}}; }

}  // namespace rb
