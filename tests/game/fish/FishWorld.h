#pragma once
// A small arena for the fish tests: a headless engine with a match controller and a world
// population component that never start on their own, plus builders for bots, the player,
// pickups and the magnet bonus. Fish are placed far apart and brought together with Touch().
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Tags.h"
#include "fish/CharacterController.h"
#include "fish/EnemyStatBonus.h"
#include "fish/PlayerController.h"
#include "fish/PlayerStat.h"
#include "fish/Points.h"
#include "fish/Stats.h"
#include "match/GameManager.h"
#include "platform/core/HeadlessHost.h"
#include "platform/core/Log.h"
#include "platform/device/FakeDevice.h"
#include "platform/physics/Colliders.h"
#include "platform/render/Animator.h"
#include "platform/render/ParticleSystem.h"
#include "platform/store/MemoryStore.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "presentation/TimedHiding.h"
#include "support/GameRun.h"
#include "world/EnemyGenerator.h"
#include "world/IndicatorOff.h"

namespace rb::fishtest {

/// Marks the remains an eaten fish leaves behind.
class Remains : public Behaviour {};

inline void BuildTestBody(GameObject& body, bool boss) {
  auto* data = body.AddComponent<FishData>();
  body.AddComponent<Animator>();
  body.AddComponent<CircleCollider2D>()->radius = 0.5f;
  body.AddComponent<IndicatorOff>();
  if (boss) body.AddComponent<EnemyBoss>();
  GameObject* crown = Engine::Get().CreateObject("Crown", &body.transform());
  crown->SetActive(false);
  data->crown = crown;
  data->normalTrail = Engine::Get().CreateObject("Bubbles", &body.transform())->AddComponent<ParticleSystem>();
  data->turboTrail = Engine::Get().CreateObject("Turbo", &body.transform())->AddComponent<ParticleSystem>();
  data->normalTrail->playOnEnable = data->turboTrail->playOnEnable = false;  // the controller plays them
}

inline const Template& FishBody(int species = 0) {
  static const Template bodies[3] = {
      {"Body0", [](GameObject& b) { BuildTestBody(b, false); }},
      {"Body1", [](GameObject& b) { BuildTestBody(b, false); }},
      {"Body2", [](GameObject& b) { BuildTestBody(b, false); }},
  };
  return bodies[species];
}
inline const Template& BossBody() {
  static const Template t{"BossBody", [](GameObject& b) { BuildTestBody(b, true); }};
  return t;
}
inline const Template& RemainsTemplate() {
  static const Template t{"Remains", [](GameObject& r) { r.AddComponent<Remains>(); }};
  return t;
}

struct FishWorld {
  FakeDevice device;
  MemoryStore store;
  HeadlessHost host;
  GameManager* gm = nullptr;
  EnemyGenerator* gen = nullptr;
  GameObject* notices = nullptr;
  std::vector<std::string> errors;

  explicit FishWorld(float levelMultiplier = 400, uint64_t seed = 7) {
    test::ResetGameStatics();
    EnemyGenerator::noOfEnemies = 0;
    SetCurrentDevice(&device);
    engine().SetStore(&store);
    engine().random().Seed(seed);
    Log::SetConsoleQuiet(true);
    Log::SetListener([this](LogLevel level, std::string_view line) {
      if (level == LogLevel::Error) errors.emplace_back(line);
    });
    // The match controller and the generator are registered but never start their own work.
    GameObject* g = engine().CreateObject("GameManager");
    g->SetActive(false);
    gm = g->AddComponent<GameManager>();
    gm->SetEnabled(false);
    g->SetActive(true);
    gm->levelMultiplier = levelMultiplier;
    gm->deadBody = &RemainsTemplate();
    notices = engine().CreateObject("Notices");
    for (int i = 0; i < 3; ++i) engine().CreateObject("Notice" + std::to_string(i + 2), &notices->transform())->SetActive(false);
    gm->multiKillNotifications = notices;
    GameObject* w = engine().CreateObject("EnemyGenerator");
    w->SetActive(false);
    gen = w->AddComponent<EnemyGenerator>();
    gen->SetEnabled(false);
    w->SetActive(true);
    gen->xCoords = {-50, 50};
    gen->yCoords = {-50, 50};
  }
  ~FishWorld() {
    Log::SetListener({});
    Log::SetConsoleQuiet(false);
    SetCurrentDevice(nullptr);
  }

  Engine& engine() { return host.engine(); }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) host.Step(0.02);  // one physics step per frame
  }
  void Seconds(double s) { Step(int(s * 50 + 0.5)); }

  /// A fish root (rigid body, stats, controller) with a body child from `body`; shown and
  /// started. `S` is the stats type.
  template <class S = Stats, class C = CharacterController>
  S* Fish(const char* name, Vec2 at, const Template* body, const char* tag = Tags::Untagged, bool player = false) {
    GameObject* root = engine().CreateObject(name);
    root->SetActive(false);
    root->tag = tag;
    root->transform().SetPosition(at);
    root->AddComponent<Rigidbody2D>();
    S* s = root->AddComponent<S>();
    s->isPlayer = player;
    s->playerName = name;
    s->originalBody = body;
    root->AddComponent<C>();
    if (body) engine().Instantiate(*body, &root->transform());
    return s;
  }

  Stats* Bot(float level, Vec2 at, const char* tag = Tags::Untagged, const Template* body = &FishBody()) {
    Stats* s = Fish<Stats>(tag == std::string(Tags::Boss) ? "Boss" : "Bot", at, body, tag);
    s->gameObject()->SetActive(true);
    Step();  // starts: copies the divisor, draws a level
    s->SetLevel(level);
    return s;
  }

  /// The player, registered in the match controller's statics, with a boost meter of 100 at
  /// half and a boost button group. Its controller does not move it unless a speed is given.
  PlayerStat* Player(float level, Vec2 at, float moveSpeed = 0) {
    PlayerStat* ps = Fish<PlayerStat, PlayerController>("Player", at, nullptr, Tags::Untagged, true);
    PlayerController* pc = ps->gameObject()->GetComponent<PlayerController>();
    pc->moveSpeed = moveSpeed;
    pc->boostReplenishSpeed = 0;  // tests of the refill set their own
    pc->playerData = {{&FishBody(0)}, {&FishBody(1)}, {&FishBody(2)}};
    meter = RectTransform::CreateObject("Meter")->gameObject()->AddComponent<Slider>();
    meter->maxValue = 100;
    meter->SetValue(50);
    pc->boostSlider = meter;
    GameObject* btn = RectTransform::CreateObject("Boost")->gameObject();
    boostGroup = btn->AddComponent<CanvasGroup>();
    auto* ui = engine().CreateObject("UIManager")->AddComponent<UIManager>();
    ui->boostBtnObj.landScapeVersion = btn;
    ui->boostBtnObj.portraitVersion = btn;
    ps->gameObject()->SetActive(true);
    pc->ChangeFish(0);
    GameManager::playerController = pc;
    GameManager::playerStats = ps;
    gm->player = ps->gameObject();
    Step();
    ps->SetLevel(level);
    return ps;
  }
  PlayerController& Controller() { return *GameManager::playerController; }

  /// A food dot (or gem) at `at`, tagged as the scene's pickups are.
  Points* Pickup(Vec2 at, EnumTypes::FoodTypes type = EnumTypes::FoodTypes::coins) {
    GameObject* p = engine().CreateObject(type == EnumTypes::FoodTypes::coins ? "Food" : "Gem");
    p->tag = type == EnumTypes::FoodTypes::coins ? Tags::Food : Tags::Gem;
    p->transform().SetPosition(at);
    p->AddComponent<CircleCollider2D>()->radius = 0.2f;
    Points* pts = p->AddComponent<Points>();
    pts->foodType = type;
    return pts;
  }

  EnemyStatBonus* Magnet(Vec2 at) {
    GameObject* m = engine().CreateObject("Magnet");
    m->SetActive(false);
    m->transform().SetPosition(at);
    auto* bonus = m->AddComponent<EnemyStatBonus>();
    m->AddComponent<CircleCollider2D>()->radius = 0.3f;
    m->SetActive(true);
    Step();
    return bonus;
  }

  /// Puts `mover` onto `still` and runs the frame whose physics step reports the contact.
  void Touch(Component& still, Component& mover) {
    mover.transform().SetPosition(still.transform().position());
    Step();
  }
  static void Unprotect(Stats& s) { s.immune = false; }

  size_t RemainsCount() { return engine().FindObjectsOfType<Remains>().size(); }

  Slider* meter = nullptr;
  CanvasGroup* boostGroup = nullptr;
};

}  // namespace rb::fishtest
