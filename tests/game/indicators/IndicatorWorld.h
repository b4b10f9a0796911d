#pragma once
// A small world for the name-tag and off-screen-arrow tests: a headless engine, a camera at the
// origin showing 17.8 x 10 world units, the player's stats, the cue layout that steps the tags,
// and bots built like the game's own:
// a root with the bot's stats, the tag panel (labels group, level and name labels, arrow image,
// the readable-size scaling) and a body whose sprite reports its visibility.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "fish/CharacterInfo.h"
#include "fish/EnemyStat.h"
#include "fish/PlayerStat.h"
#include "match/GameManager.h"
#include "platform/core/HeadlessHost.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/store/MemoryStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "presentation/CueLayout.h"
#include "presentation/Indicator.h"
#include "presentation/SceneBits.h"
#include "support/GameRun.h"
#include "world/IndicatorOff.h"

namespace rb::indtest {

inline constexpr Vec2 kTagPose{0, 0.9f};

/// Runs a callback once from its first every-frame hook: what a spawner does after the start
/// phase and before the visibility check of the same frame.
class DoOnce : public Behaviour {
 public:
  std::function<void()> work;
  void OnUpdate() override {
    if (auto w = std::move(work)) w();
    work = nullptr;
  }
};

struct Bot {
  GameObject* root = nullptr;
  EnemyStat* stat = nullptr;
  GameObject* panel = nullptr;
  CharacterInfo* info = nullptr;
  Indicator* indicator = nullptr;
  GameObject* body = nullptr;
  Animator* animator = nullptr;

  GameObject* labels() const { return info->info.Get(); }
  Text* level() const { return info->levelTxt.Get(); }
  Text* name() const { return info->nameTxt.Get(); }
  UiImage* arrow() const { return info->indicatorImg.Get(); }
  bool Shown() const { return labels()->activeSelf() && level()->gameObject()->activeSelf(); }
  bool ArrowShown() const { return arrow()->gameObject()->activeSelf(); }
};

struct IndicatorWorld {
  MemoryStore store;
  HeadlessHost host;
  Camera* cam = nullptr;
  PlayerStat* player = nullptr;
  CueLayout* layout = nullptr;
  std::shared_ptr<Sprite> square = std::make_shared<Sprite>();

  IndicatorWorld() {
    test::ResetGameStatics();
    engine().SetStore(&store);
    engine().SetScreenSize(1280, 720);
    engine().random().Seed(7);
    GameObject* camObj = engine().CreateObject("Main Camera");
    camObj->tag = "MainCamera";
    cam = camObj->AddComponent<Camera>();
    cam->orthographicSize = 5;
    square->image = Image(64, 64, Image::Pack(255, 255, 255, 255));
    square->pixelsPerUnit = 64;  // one world unit square
    GameObject* p = engine().CreateObject("Player");
    p->SetActive(false);
    player = p->AddComponent<PlayerStat>();
    player->isPlayer = true;
    player->SetEnabled(false);
    p->SetActive(true);
    player->SetLevel(100);
    GameManager::playerStats = player;
    layout = engine().CreateObject("CueLayout")->AddComponent<CueLayout>();
  }
  ~IndicatorWorld() {
    GameManager::playerStats = nullptr;
    test::ResetGameStatics();  // a test may have made this a low device
  }

  Engine& engine() { return host.engine(); }
  void Frames(int n = 1) {
    for (int i = 0; i < n; ++i) host.Step(1.0 / 60.0);
  }
  /// Where an object is in the camera's viewport.
  Vec2 Viewport(const GameObject& o) const { return cam->WorldToViewportPoint(o.transform().position()); }

  /// A body like the game's: the IndicatorOff on it, the picture and its swim on a child.
  GameObject* MakeBody(Transform& root) {
    GameObject* body = engine().CreateObject("Body", &root);
    body->AddComponent<IndicatorOff>();
    GameObject* look = engine().CreateObject("Sprite", &body->transform());
    look->AddComponent<SpriteRenderer>()->sprite = square;
    look->AddComponent<Animator>();
    return body;
  }

  /// A bot of `level` with its root at `at`. Its stats stay off: the tests set the level.
  Bot MakeBot(Vec2 at, float level, Transform* parent = nullptr) {
    Bot b;
    b.root = engine().CreateObject("Bot", parent);
    b.root->SetActive(false);
    b.stat = b.root->AddComponent<EnemyStat>();
    b.stat->SetEnabled(false);
    RectTransform* tag = RectTransform::CreateObject("Tag", &b.root->transform());
    tag->sizeDelta = {3.4f, 1.0f};
    tag->transform().SetLocalPosition(kTagPose);
    tag->gameObject()->AddComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
    b.info = tag->gameObject()->AddComponent<CharacterInfo>();
    tag->gameObject()->AddComponent<TagScale>();
    RectTransform* group = RectTransform::CreateObject("Info", &tag->transform());
    group->Stretch();
    auto label = [](Transform& parent, const char* n) {
      Text* t = RectTransform::CreateObject(n, &parent)->gameObject()->AddComponent<Text>();
      t->color = Color::White();
      return t;
    };
    b.info->info = group->gameObject();
    b.info->nameTxt = label(group->transform(), "Name");
    b.info->levelTxt = label(group->transform(), "Level");
    RectTransform* arrow = RectTransform::CreateObject("Indicator", &tag->transform());
    arrow->sizeDelta = {0.8f, 0.8f};
    auto* img = arrow->gameObject()->AddComponent<UiImage>();
    img->color = Color::White();
    b.info->indicatorImg = img;
    arrow->gameObject()->SetActive(false);
    b.indicator = tag->gameObject()->AddComponent<Indicator>();
    b.panel = tag->gameObject();
    b.body = MakeBody(b.root->transform());
    b.root->SetActive(true);
    b.stat->characterInfo = b.info;
    b.stat->SetLevel(level);  // scale 3 by the size rule
    b.animator = b.body->GetComponentInChildren<Animator>(true);
    b.stat->animator = b.animator;
    b.root->transform().SetPosition(at);
    return b;
  }
};

}  // namespace rb::indtest
