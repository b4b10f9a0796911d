#pragma once
// A small world for the population tests: a bare headless engine, a memory store, plain pickup
// templates, a bot template like the scene's and a generator over a rectangle the test picks.
#include <memory>
#include <vector>

#include "ads/AdsManager.h"
#include "common/Tags.h"
#include "fish/EnemyController.h"
#include "fish/EnemyStat.h"
#include "fish/PlayerStat.h"
#include "match/GameManager.h"
#include "platform/core/HeadlessHost.h"
#include "platform/physics/Colliders.h"
#include "platform/render/Camera.h"
#include "platform/render/Image.h"
#include "platform/store/MemoryStore.h"
#include "platform/services/LogCapture.h"
#include "scenes/SceneValues.h"
#include "scenes/Templates.h"
#include "support/GameRun.h"
#include "world/EnemyGenerator.h"

namespace rb::worldtest {

inline const Template& Dot() {
  static const Template t{"Dot", [](GameObject& o) { o.tag = Tags::Food; }};
  return t;
}
inline const Template& GemItem() {
  static const Template t{"GemItem", [](GameObject& o) { o.tag = Tags::Gem; }};
  return t;
}
/// Marks the fixture's bonus pickups so a test can count them.
struct BonusMarker : Behaviour {};
inline const Template& BonusItem() {
  static const Template t{"BonusItem", [](GameObject& o) { o.AddComponent<BonusMarker>(); }};
  return t;
}

/// A bot as the scene builds one: body with its trigger collider, stats, controller.
inline const Template& Bot(int species = 0) {
  static const std::vector<Template> bots = [] {
    std::vector<Template> out;
    for (int i = 0; i < 2; ++i)
      out.push_back(Template{"Bot" + std::to_string(i), [i](GameObject& root) {
                               root.layer = SceneValues::kFishLayer;
                               root.AddComponent<Rigidbody2D>();
                               auto* stats = root.AddComponent<EnemyStat>();
                               stats->originalBody = &Templates::Body(i);
                               Engine::Get().Instantiate(Templates::Body(i), &root.transform());
                               auto* ctl = root.AddComponent<EnemyController>();
                               ctl->moveSpeed = 3;
                               ctl->rotationSpeed = 0.2f;
                               ctl->detectionLayer = 1u << SceneValues::kFishLayer;
                             }});
    return out;
  }();
  return bots[size_t(species)];
}

struct World {
  testsupport::LogCapture log;  // the fixtures log expected errors; keep them off the console
  MemoryStore store;
  HeadlessHost host;
  Engine& engine = host.engine();

  explicit World(uint64_t seed = 1, DeviceCaliber caliber = DeviceCaliber::highDevice) {
    test::ResetGameStatics();
    AdsManager::deviceCaliber = caliber;
    GameManager::playerStats = nullptr;
    GameManager::playerController = nullptr;
    engine.SetStore(&store);
    engine.random().Seed(seed);
    engine.SetScreenSize(1000, 500);
  }
  ~World() {
    GameManager::playerStats = nullptr;
    GameManager::playerController = nullptr;
  }

  /// An inactive generator with pickup templates, one bot species and one flag; the test sets
  /// the rest and calls Activate.
  EnemyGenerator* Generator(Vec2 xCoords, Vec2 yCoords, float xIncrement = 1, float yIncrement = 1) {
    GameObject* o = engine.CreateObject("EnemyGenerator");
    o->SetActive(false);
    auto* g = o->AddComponent<EnemyGenerator>();
    g->coins = &Dot();
    g->gems = &GemItem();
    g->xCoords = xCoords;
    g->yCoords = yCoords;
    g->xIncrement = xIncrement;
    g->yIncrement = yIncrement;
    g->foodCheckCounter = 0.5f;
    g->rankUpdateCounter = 1;
    g->enemies = {&Bot(0)};
    g->bonuses = {&BonusItem()};
    g->flags = {std::make_shared<Sprite>()};
    g->noOfEnemiesIO = 0;
    g->bonusNums = 0;
    return g;
  }

  /// A generator that only serves random points (its routines never start).
  EnemyGenerator* PointSource(Vec2 xCoords, Vec2 yCoords) {
    GameObject* o = engine.CreateObject("PointSource");
    auto* g = o->AddComponent<EnemyGenerator>();
    g->SetEnabled(false);
    g->xCoords = xCoords;
    g->yCoords = yCoords;
    return g;
  }

  /// A bot at `position` with `level`, scale 1, not protected, its controller on or off.
  EnemyController* MakeBot(Vec2 position, float level, bool behaving = true, int species = 0) {
    GameObject* o = engine.Instantiate(Bot(species), position, 0);
    auto* ctl = o->GetComponent<EnemyController>();
    if (!behaving) ctl->SetEnabled(false);
    pending.push_back({o->GetComponent<Stats>(), level});
    return ctl;
  }

  /// A player fish (registered in GameManager's statics) at `position`.
  PlayerStat* MakePlayer(Vec2 position, float level) {
    GameObject* o = engine.CreateObject("Player");
    o->SetActive(false);
    o->layer = SceneValues::kFishLayer;
    o->AddComponent<Rigidbody2D>();
    auto* ps = o->AddComponent<PlayerStat>();
    ps->isPlayer = true;
    ps->playerName = "You";
    engine.Instantiate(Templates::Body(0), &o->transform());
    o->transform().SetPosition(position);
    o->SetActive(true);
    GameManager::playerStats = ps;
    pending.push_back({ps, level});
    return ps;
  }

  /// Runs the start steps of the fish made so far, then gives them their levels and scale 1.
  void Settle() {
    host.Step(0.02);
    for (auto& [s, level] : pending)
      if (Stats* st = s.Get()) {
        st->levelMultiplier = 1e12f;  // keeps the body at scale 1 whatever the level
        st->SetLevel(level);
        st->transform().SetLocalScale({1, 1});
        st->immune = false;
      }
    pending.clear();
  }

  Camera* MakeCamera(Vec2 position, float orthographicSize) {
    GameObject* o = engine.CreateObject("Camera");
    auto* cam = o->AddComponent<Camera>();
    cam->orthographicSize = orthographicSize;
    o->transform().SetPosition(position);
    return cam;
  }

  /// Steps physics-step-sized frames.
  void PhysicsSteps(int n) {
    for (int i = 0; i < n; ++i) host.Step(0.02);
  }

  struct Pending {
    Ref<Stats> stats;
    float level;
  };
  std::vector<Pending> pending;
};

}  // namespace rb::worldtest
