// The play scene "GamePlay": the arena, the player fish, the world population and every
// screen of the game (menus in both orientations, HUD, pause, quit, match end).
#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "art/sprites/GameArt.h"
#include "common/SceneRefs.h"
#include "common/Tags.h"
#include "fish/CharacterInfo.h"
#include "fish/EnemyController.h"
#include "fish/EnemyStat.h"
#include "fish/EnemyStatBonus.h"
#include "fish/PlayerController.h"
#include "fish/PlayerStat.h"
#include "match/GameManager.h"
#include "match/MatchEnd.h"
#include "match/Menus.h"
#include "match/OrientationManager.h"
#include "match/SettingsPanel.h"
#include "match/TimerIO.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Colliders.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "presentation/ArenaTape.h"
#include "presentation/CameraFollow.h"
#include "presentation/CueLayout.h"
#include "presentation/Indicator.h"
#include "presentation/ReplayView.h"
#include "presentation/SceneBits.h"
#include "presentation/Sound.h"
#include "presentation/TimedHiding.h"
#include "presentation/UnsavedNotice.h"
#include "scenes/Assets.h"
#include "scenes/CollectionScene.h"
#include "scenes/SceneValues.h"
#include "scenes/Scenes.h"
#include "scenes/Templates.h"
#include "scenes/UiKit.h"
#include "world/EnemyGenerator.h"
#include "world/LeaderBoard.h"
#include "world/SpawnBoss.h"

namespace rb::scenes {
namespace {
using namespace ui;
using namespace SceneValues;

// Shorthand for Engine::CreateObject. With no parent given, null is passed on, and that is how the
// scene's top-level objects are made; children such as the shield pass their fish's transform.
GameObject* Obj(const char* name, Transform* parent = nullptr) { return Engine::Get().CreateObject(name, parent); }

// ---------------------------------------------------------------- fish

// The name tag above a fish: a small world-space canvas that keeps upright. A bot's tag also
// carries its off-screen arrow; the player's fish is always in view and has none.
CharacterInfo* NameTag(GameObject& fish, bool withFlag) {
  // The fish's Stats component has to be in place, with isPlayer already set, before NameTag is
  // called: it is read once, here, and decides whether the tag gets the arrow and danger badge. A
  // fish without Stats counts as a bot. The withFlag argument is separate, so the boss has an
  // arrow but no flag.
  const Stats* stats = fish.GetComponent<Stats>();
  const bool bot = !(stats && stats->isPlayer);
  RectTransform* tag = RectTransform::CreateObject("Tag", &fish.transform());
  // The tag is 3.4 by 1.0 world units and its labels are 3.0 wide, which leaves 0.2 free on either
  // side. It is a child of the fish, placed 0.9 above the fish's own origin.
  tag->sizeDelta = {3.4f, 1.0f};
  tag->transform().SetLocalPosition({0, 0.9f});
  auto* canvas = tag->gameObject()->AddComponent<Canvas>();
  canvas->renderMode = RenderMode::WorldSpace;
  canvas->sortingOrder = kTagOrder;
  auto* info = tag->gameObject()->AddComponent<CharacterInfo>();
  auto* readable = tag->gameObject()->AddComponent<TagScale>();
  readable->minTextPixels = kMinArenaTextPixels;
  // This repeats the font size of the Level label below (0.32), the smaller of the two labels; the
  // name uses 0.36. If a label is made smaller than that, this number has to follow.
  readable->smallestText = 0.32f;
  // Canvas units here are world units: a 1-unit tall tag.
  RectTransform* shown = Box(tag->transform(), "Info", Anchor::Stretch, {0, 0}, {0, 0});
  shown->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false;  // the layout fades it
  // The two labels share the 1-unit height without touching: the name hangs from the top and takes
  // 1.0 down to 0.54, the level stands on the bottom and takes 0.06 up to 0.48.
  Text* name = Label(T(shown), "Name", "", 0.36f, Anchor::Top, {0, 0}, {3.0f, 0.46f});
  name->outlineWidth = 0.035f;
  name->ellipsis = true;  // a stored name may be of any length
  Text* level = Label(T(shown), "Level", "", 0.32f, Anchor::Bottom, {0, 0.06f}, {3.0f, 0.42f},
                      TextAlign::MiddleCenter, Colors::kGold, true);
  level->outlineWidth = 0.035f;
  info->info = shown->gameObject();
  info->nameTxt = name;
  info->levelTxt = level;
  // For the player and the boss this block is skipped and flagImg stays as CharacterInfo created
  // it, so code that uses the flag must expect a tag without one.
  if (withFlag) {
    UiImage* flag = Picture(T(shown), "Flag", "", Anchor::Top, {0, -0.06f}, {0.5f, 0.34f});
    flag->preserveAspect = true;
    // On the labels' group, so it rests with them while the fish is away.
    auto* beside = shown->gameObject()->AddComponent<FlagBesideName>();
    beside->name = name;
    beside->flag = flag;
    flag->gameObject()->SetActive(false);
    info->flagImg = flag;
  }
  // A new tag shows no text: both labels start inactive and empty, while their group "Info" stays
  // active. Whoever fills in the name and level also has to switch the labels on.
  name->gameObject()->SetActive(false);
  level->gameObject()->SetActive(false);
  // The arrow hangs on the tag itself, while the danger badge hangs on the "Info" group with the
  // labels. Hiding or fading that group therefore takes the badge along but leaves the arrow,
  // which has to work while the fish is out of view.
  if (bot) {
    // Drawn pointing right; the indicator turns it toward the fish, tints it and picks its shape.
    UiImage* arrow = Picture(tag->transform(), "Indicator", "ui/indicator_prey", Anchor::Center, {0, 0}, {1.0f, 1.0f});
    arrow->gameObject()->SetActive(false);
    info->indicatorImg = arrow;
    UiImage* jaw = Picture(T(shown), "Danger", "ui/jaw", Anchor::Bottom, {0, 0.11f}, {0.32f, 0.32f});
    jaw->gameObject()->SetActive(false);
    info->dangerBadge = jaw;
    auto* indicator = tag->gameObject()->AddComponent<Indicator>();
    indicator->preyArrow = Assets::Sprite("ui/indicator_prey");
    indicator->dangerArrow = Assets::Sprite("ui/indicator_danger");
    indicator->minArrowPixels = kMinArrowPixels;
  }
  return info;
}

// Builds the shield as an inactive child of the fish and returns it for the caller to store in its
// stats, which then switch it. The drawing order is two above the fish, so the bubble covers the
// body; the player's ring, one below, lies under it.
GameObject* Shield(GameObject& fish) {
  GameObject* s = Obj("Shield", &fish.transform());
  auto* r = s->AddComponent<SpriteRenderer>();
  r->sprite = Assets::Sprite("shield");
  r->sortingOrder = kFishOrder + 2;
  r->color = {1, 1, 1, 0.75f};
  s->transform().SetLocalScale({0.85f, 0.85f});
  s->SetActive(false);
  return s;
}

// Bot templates: one per species, so the arena shows every fish of the set.
const std::vector<Template>& BotTemplates() {
  // Built on the first call and kept until the program ends. The generator stores the addresses of
  // these elements, so the vector must not grow or be changed afterwards: a reallocation would
  // move the templates and leave those pointers dangling.
  static const std::vector<Template> bots = [] {
    std::vector<Template> out;
    for (int i = 0; i < Templates::kSpeciesCount; ++i) {
      // The species number is captured by value because the builder runs later, when a bot is
      // created, long after the loop has ended. Inside it the stats component is added before
      // NameTag, which looks it up.
      out.push_back(Template{"Bot", [i](GameObject& root) {
                               root.layer = kFishLayer;
                               root.AddComponent<Rigidbody2D>();
                               auto* stats = root.AddComponent<EnemyStat>();
                               // The stats keep the shared body template, not the copy: the bot's
                               // own visible body is instantiated from the same template a few
                               // lines below, as a child of the root.
                               stats->originalBody = &Templates::Body(i);
                               stats->characterInfo = NameTag(root, true);
                               stats->shield = Shield(root);
                               Engine::Get().Instantiate(Templates::Body(i), &root.transform());
                               auto* ctl = root.AddComponent<EnemyController>();
                               // Speeds repeat in groups of four species: 0, 4 and 8 get the base
                               // speed, 5 gets one step more (5 % 4 = 1) and 7 gets three steps
                               // more. The species number thus gives variety without making later
                               // species ever faster.
                               ctl->moveSpeed = kBotMoveSpeed + kBotMoveSpeedStep * float(i % 4);
                               ctl->rotationSpeed = kBotRotationSpeed;
                               // The layer is a number but the detection field is a bit mask,
                               // hence the shift: layer 3, for example, would become the mask 8.
                               // The root's layer above must be the same kFishLayer, or the bots
                               // would not find one another.
                               ctl->detectionLayer = 1u << kFishLayer;
                             }});
    }
    return out;
  }();
  return bots;
}

// The boss: a bot tagged "Boss" on the boss body, a little quicker than the others.
const Template& BossTemplate() {
  // Static for the same reason as the bot templates: the boss spawner keeps its address. It needs
  // no captured values, as there is a single boss body.
  static const Template boss{"Boss", [](GameObject& root) {
                               root.layer = kFishLayer;
                               root.tag = Tags::Boss;
                               root.AddComponent<Rigidbody2D>();
                               auto* stats = root.AddComponent<EnemyStat>();
                               stats->originalBody = &Templates::BossBody();
                               // No flag for the boss. It is not marked as the player, though, so
                               // NameTag still gives it the off-screen arrow and the danger badge.
                               stats->characterInfo = NameTag(root, false);
                               stats->shield = Shield(root);
                               Engine::Get().Instantiate(Templates::BossBody(), &root.transform());
                               auto* ctl = root.AddComponent<EnemyController>();
                               ctl->moveSpeed = kBossMoveSpeed;
                               ctl->rotationSpeed = kBossRotationSpeed;
                               ctl->detectionLayer = 1u << kFishLayer;
                             }};
  return boss;
}

// ---------------------------------------------------------------- helpers

// A caption and its value on one 300-unit row centred on `position`.
Text* Stat(Transform& parent, const char* caption, Vec2 position, const char* name) {
  // The caption is centred 60 left and is 180 wide, so it covers -150 to 30; the value is centred
  // 90 right and is 120 wide, so it covers 30 to 150. They meet without overlapping. The value's
  // Text is returned for the caller to update; the caption gets the same object name with
  // "Caption" added.
  Label(parent, std::string(name) + "Caption", caption, Type::kSmall, Anchor::Center, position + Vec2{-60, 0},
        {180, 36}, TextAlign::MiddleLeft, Colors::kTextDim);
  return Label(parent, name, "0", Type::kLarge, Anchor::Center, position + Vec2{90, 0}, {120, 40},
               TextAlign::MiddleRight, Colors::kText, true);
}

}  // namespace

// Builds the scene from the inside out: arena, player and population first, then the managers,
// then the screens, because each later part is wired to objects made before it. Much of it is
// created inactive or disabled and handed to the GameManager or OrientationManager to switch.
// Button handlers hold plain pointers to components made here, so those components must live as
// long as the buttons.
void BuildGamePlay(Engine& engine) {
  engine.CreateObject("EventSystem")->AddComponent<EventSystem>();

  // ---- camera and water
  GameObject* camObj = Obj("Main Camera");
  camObj->tag = Tags::MainCamera;
  auto* cam = camObj->AddComponent<Camera>();
  cam->orthographicSize = 6;
  cam->backgroundColor = Color::Hex(0x0A2342);
  auto* follow = camObj->AddComponent<CameraFollow>();
  follow->camSizeSpeed = kCamSizeSpeed;
  follow->playerSizeFactor = kPlayerSizeFactor;
  follow->menuPortraitSize = kMenuPortraitSize;

  GameObject* water = Obj("Water");
  // The arena ranges store their minimum in x and their maximum in y. The margin is added twice,
  // once per side: a range of -50 to 50 with a margin of 10 would give water 120 wide.
  const Vec2 arenaSize{kArenaX.y - kArenaX.x + 2 * kWaterBeyondArena, kArenaY.y - kArenaY.x + 2 * kWaterBeyondArena};
  auto* gradient = water->AddComponent<SpriteRenderer>();
  gradient->sprite = Assets::Sprite("bg/gradient");
  gradient->drawSize = arenaSize;
  gradient->sortingOrder = kBackgroundOrder;
  GameObject* caustic = Obj("Caustic", &water->transform());
  auto* light = caustic->AddComponent<SpriteRenderer>();
  light->sprite = Assets::Sprite("bg/caustic");
  light->drawSize = arenaSize;
  // One tile for every 9 world units in both directions, so the light pattern keeps its scale and
  // proportions whatever the arena's size: 90 units would give 10 repeats.
  light->material.tiling = {arenaSize.x / 9.0f, arenaSize.y / 9.0f};
  light->color = {1, 1, 1, 0.3f};
  // The light is added to the gradient beneath it, one step lower in the drawing order, so it
  // brightens the water rather than covering it.
  light->additive = true;
  light->sortingOrder = kBackgroundOrder + 1;
  auto* scroll = caustic->AddComponent<OffsetMover>();
  scroll->offsetX = 0.012f;
  scroll->offsetY = 0.006f;

  // ---- the player fish (behaviours off until Play)
  GameObject* player = Obj("Player");
  player->layer = kFishLayer;
  player->AddComponent<Rigidbody2D>();
  auto* pstat = player->AddComponent<PlayerStat>();
  // Must be set before NameTag runs on the next line. NameTag reads it, and without it the player
  // would be given a bot's arrow and danger badge.
  pstat->isPlayer = true;
  pstat->characterInfo = NameTag(*player, false);
  pstat->shield = Shield(*player);
  // The component is switched off, as is the controller below, while the object itself stays
  // active. The fish can therefore still be seen behind the menus and in the collection, without
  // being steered.
  pstat->SetEnabled(false);
  // The player's own mark, under its fish: no bot wears it.
  GameObject* mark = Obj("PlayerMark", &player->transform());
  auto* ring = mark->AddComponent<SpriteRenderer>();
  ring->sprite = Assets::Sprite("player_ring");
  ring->sortingOrder = kFishOrder - 1;
  mark->transform().SetLocalScale({0.78f, 0.78f});
  auto* pctl = player->AddComponent<PlayerController>();
  pctl->moveSpeed = kPlayerMoveSpeed;
  pctl->boostReplenishSpeed = kBoostReplenishSpeed;
  // The walls stand outside the arena by the margin on both sides: -50 to 50 with a margin of 2
  // would give -52 to 52. The generator gets the bare arena ranges, so the player can swim
  // slightly beyond the area given for the population.
  pctl->wallsX = {kArenaX.x - kWallMargin, kArenaX.y + kWallMargin};
  pctl->wallsY = {kArenaY.x - kWallMargin, kArenaY.y + kWallMargin};
  // The position in this list is the species number. The collection uses the same numbers for its
  // entries, their pictures and how each species is obtained, so the order has to stay the same in
  // all of them.
  for (int i = 0; i < Templates::kSpeciesCount; ++i) pctl->playerData.push_back({&Templates::Body(i)});
  pctl->SetEnabled(false);
  player->AddComponent<CloseMouth>();
  follow->target = nullptr;

  // ---- world population (inactive until Play)
  GameObject* genObj = Obj("EnemyGenerator");
  auto* gen = genObj->AddComponent<EnemyGenerator>();
  gen->coins = &Templates::Food(0);
  gen->gems = &Templates::Gem();
  gen->xCoords = kArenaX;
  gen->yCoords = kArenaY;
  gen->xIncrement = kFoodXIncrement;
  gen->yIncrement = kFoodYIncrement;
  gen->foodCheckCounter = kFoodCheckCounter;
  gen->rankUpdateCounter = kRankUpdateCounter;
  // The loop variable must be a reference: its address is stored, and the address of a copy would
  // be dead after each pass. As a reference it points into the static vector, which outlives the
  // scene.
  for (const Template& t : BotTemplates()) gen->enemies.push_back(&t);
  gen->bonuses.push_back(&Templates::Magnet());
  gen->noOfEnemiesIO = kNoOfEnemies;
  gen->bonusNums = kBonusNums;
  // A flag's index in this list equals the number in its sprite name, so position 3 holds
  // "flag/3".
  for (int i = 0; i < art::kFlagCount; ++i) gen->flags.push_back(Assets::Sprite("flag/" + std::to_string(i)));
  gen->mainCam = cam;
  genObj->SetActive(false);
  GameObject* bossSpawner = Obj("BossSpawner");
  auto* bossSchedule = bossSpawner->AddComponent<SpawnBoss>();
  bossSchedule->bosses.push_back(&BossTemplate());
  bossSpawner->SetActive(false);

  // Made before the screens because the replay view on the match-end panel is given this tape.
  // Like the bots' detection layer, its filter is a bit mask and not a layer number.
  auto* tape = Obj("ArenaTape")->AddComponent<ArenaTape>();
  tape->fishLayers = 1u << kFishLayer;

  // ---- game manager
  GameObject* gmObj = Obj("GameManager");
  // The hub of the scene: most sections below store their panels and labels in its fields, and
  // most buttons call it. A handler that reads such a field does so when pressed, so the field may
  // be filled after the button is built.
  auto* gm = gmObj->AddComponent<GameManager>();
  gm->levelMultiplier = kLevelMultiplier;
  gm->deadBody = &Templates::DeadBody();
  // Static because the manager stores a pointer to it; an ordinary local would be gone as soon as
  // this function returned, well before a match could use it.
  static const Template raiser{"DifficultyIncreaser", [](GameObject& root) {
                                 root.AddComponent<DifficultyIncreaseWithTime>();
                               }};
  gm->difficultyIncreaser = &raiser;
  gm->enemyGenerator = genObj;
  gm->bossSpawner = bossSpawner;
  gm->camFollow = follow;
  auto* uiManager = gmObj->AddComponent<UIManager>();
  auto* orientation = Obj("OrientationManager")->AddComponent<OrientationManager>();
  orientation->cam = follow;
  // ---- sound: the music and boss sounds on the shared manager, the bites on the player
  GameObject* soundObj = Obj("SoundManager");
  auto* sound = soundObj->AddComponent<SoundManager>();
  auto* music = soundObj->AddComponent<AudioSource>();
  music->loop = true;
  music->playOnAwake = false;
  music->volume = 0.5f;
  music->fadeInSeconds = 0.2f;
  music->clip = Assets::Clip("music");
  auto* oneShots = soundObj->AddComponent<AudioSource>();
  oneShots->playOnAwake = false;
  // Both sources sit on one object, so a lookup by type could not tell them apart; these two
  // fields say which one carries the looping music and which the single sounds. The music source
  // is also given to the settings panel further down.
  sound->loopSource = music;
  sound->oneShotSource = oneShots;
  sound->bossSound = Assets::Clip("boss");
  sound->bossEatSound = Assets::Clip("bosseat");
  auto* playerVoice = player->AddComponent<AudioSource>();
  playerVoice->playOnAwake = false;
  playerVoice->volume = 0.8f;
  auto* playerSounds = player->AddComponent<PlayerSounds>();
  playerSounds->eatEnemy = Assets::Clip("bite1");
  playerSounds->eatEnemy2 = Assets::Clip("bite2");
  playerSounds->eatDot = Assets::Clip("dot");
  playerSounds->transformSound = Assets::Clip("transform");
  playerSounds->dotSoundInterval = 0.12f;
  pstat->playerSounds = playerSounds;

  // ---- screens
  RectTransform* ui = ScreenCanvas("UI", 0);
  ui->gameObject()->AddComponent<OrientationCanvas>();
  Transform& root = T(ui);

  // Menus, one per orientation.
  auto buildMenu = [&](bool portrait) {
    const char* name = portrait ? "PortraitMenu" : "LandscapeMenu";
    RectTransform* menu = Box(root, name, Anchor::Stretch, {0, 0}, {0, 0});
    menu->gameObject()->AddComponent<MainMenuPanel>();
    Transform& m = T(menu);
    const float w = portrait ? 720 : 1280;
    Text* title = Label(m, "Title", "Reefbite", Type::kTitle, Anchor::Top, {0, portrait ? -250.0f : -40.0f}, {700, 90},
                        TextAlign::MiddleCenter, Colors::kGold, true);
    title->outlineWidth = 4;
    Text* unsaved = Label(m, "Unsaved", "Progress can't be saved: the disk is full or the save file is in use",
                          Type::kSmall, Anchor::Top, {0, portrait ? -352.0f : -142.0f}, {660, 30},
                          TextAlign::MiddleCenter, Colors::kGold);
    unsaved->gameObject()->SetActive(false);
    // The component sits on the menu and not on the label it controls, since the label starts
    // inactive and could not be relied on to bring itself back.
    menu->gameObject()->AddComponent<UnsavedNotice>()->notice = unsaved->gameObject();
    // The player card.
    UiImage* card = Panel(m, "PlayerCard", Anchor::TopLeft, {20, -20}, {300, 96});
    Text* nameLabel = Label(T(card->rectTransform()), "Name", "You", Type::kLarge, Anchor::TopLeft, {20, -10},
                            {260, 40}, TextAlign::MiddleLeft, Colors::kText, true);
    Label(T(card->rectTransform()), "RankCaption", "Rank", Type::kSmall, Anchor::BottomLeft, {20, 12}, {80, 34},
          TextAlign::MiddleLeft, Colors::kTextDim);
    Text* rank = Label(T(card->rectTransform()), "Rank", "10000", Type::kBody, Anchor::BottomLeft, {88, 12}, {190, 34},
                       TextAlign::MiddleLeft, Colors::kGold, true);
    nameLabel->ellipsis = true;
    (portrait ? gm->nameTextPortrait : gm->nameTextLandscape) = nameLabel;
    // Settings, quit.
    IconButton(m, "Settings", "ui/gear", Anchor::TopRight, {-20, -130}, 76, Colors::kNeutral,
               [gm] { if (gm->settings) gm->settings->gameObject()->SetActive(true); });
    IconButton(m, "Quit", "ui/quit", Anchor::TopRight, {-104, -130}, 76, Colors::kNeutral, [gm] { gm->QuitBtn(); });
    // Play and the match length.
    const Vec2 playPos = portrait ? Vec2{0, 420} : Vec2{0, 156};
    PushButton(m, "Play", "PLAY", Anchor::Bottom, playPos, {340, 110}, Colors::kPrimary, [gm] { gm->Play(); }, "",
               Type::kHeading);
    // The length hangs just under the Play button: its bottom is 40 lower and it is 36 high, so 4
    // units stay free. In landscape it covers 116 to 152 with Play starting at 156, above the
    // rewarded row, which ends at 100.
    Text* length = Label(m, "MatchLength", "90 sec", Type::kBody, Anchor::Bottom, playPos + Vec2{0, -40}, {300, 36},
                         TextAlign::MiddleCenter, Colors::kTextDim);
    if (portrait) {
      // The match controller writes the landscape labels; the portrait ones repeat them.
      auto* rankCopy = rank->gameObject()->AddComponent<MirrorText>();
      // The source is copied here, while the menu is being built, so the landscape menu must
      // already have stored its label in the manager.
      rankCopy->source = gm->rankText;
      auto* lengthCopy = length->gameObject()->AddComponent<MirrorText>();
      lengthCopy->source = gm->playtime;
    } else {
      gm->rankText = rank;
      gm->playtime = length;
    }
    // Rewarded plays.
    const float rowY = portrait ? 250 : 24;
    // The distance between button centres. In portrait 234 minus the 224 width leaves gaps of 10,
    // and the row is 2 * 234 + 224 = 692 wide, which fits a 720 screen. In landscape the gaps are
    // 262 - 240 = 22.
    const float span = portrait ? 234 : 262;
    const Vec2 videoSize{portrait ? 224.0f : 240.0f, 76};  // a clear gap between the three
    PushButton(m, "MoreTime", "+10 sec", Anchor::Bottom, {-span, rowY}, videoSize, Colors::kVideo,
               [gm] { gm->IncreaseIOTimeBtn(); }, "ui/video");
    PushButton(m, "PowerUp", "3x Power", Anchor::Bottom, {0, rowY}, videoSize, Colors::kVideo,
               [gm] { gm->IOPower3XBtn(); }, "ui/video");
    PushButton(m, "Endless", "Endless", Anchor::Bottom, {span, rowY}, videoSize, Colors::kVideo,
               [gm] { gm->EndlessPlayBtn(); }, "ui/video");
    // The side column: collection, leaderboard, rate, more games.
    const Anchor side = portrait ? Anchor::Bottom : Anchor::Left;
    // The order of this list sets both the object names (Side0 to Side3) and the places on screen,
    // so moving an entry moves its button.
    const std::vector<std::pair<std::string, std::function<void()>>> items = {
        {"ui/fish", [gm] { gm->OpenFishMenu(); }},
        {"ui/trophy", [gm] { gm->OpenGlobalLeaderBoard(); }},
        {"ui/star", [gm] { gm->RateUs(); }},
        {"ui/cart", [gm] { gm->MOREGAMES(); }},
    };
    for (size_t i = 0; i < items.size(); ++i) {
      // Spacing worked out for four buttons: in portrait x is -225, -75, 75 and 225, centred on
      // the screen; in landscape y is 150, 50, -50 and -150 down the left edge. A fifth entry
      // would need new starting values to stay centred.
      Vec2 pos = portrait ? Vec2{-225 + 150 * float(i), 110} : Vec2{70, 150 - 100 * float(i)};
      IconButton(m, "Side" + std::to_string(i), items[i].first, side, pos, 84, Colors::kAccent, items[i].second);
    }
    (void)w;
    return menu->gameObject();
  };
  // Landscape has to come first. That call stores the rank and match-length labels in the manager,
  // and the portrait call takes them as the sources of its mirrored texts; in the other order the
  // portrait menu would have nothing to copy.
  GameObject* landMenu = buildMenu(false);
  GameObject* portMenu = buildMenu(true);
  portMenu->SetActive(false);
  gm->mainMenuPanel = landMenu;
  orientation->landScapeMenu = landMenu;
  orientation->portraitMenu = portMenu;

  // The balances sit on the top bar, shared by both menus.
  // 360 wide, so it clears the player card on a 720-wide portrait screen.
  RectTransform* topBar = Box(root, "TopBar", Anchor::TopRight, {-20, -20}, {360, 90});
  UiImage* coinsBox = Panel(T(topBar), "Coins", Anchor::Left, {0, 0}, {172, 70});
  Picture(T(coinsBox->rectTransform()), "Icon", "ui/coin", Anchor::Left, {8, 0}, {46, 46});
  gm->coinsTxt = Label(T(coinsBox->rectTransform()), "Value", "0", Type::kLarge, Anchor::Right, {-14, 0}, {108, 50},
                       TextAlign::MiddleRight, Colors::kGold, true);
  gm->coinsTxt->wrap = false;  // a long balance runs left over the icon rather than onto two lines
  UiImage* gemsBox = Panel(T(topBar), "Gems", Anchor::Right, {0, 0}, {172, 70});
  Picture(T(gemsBox->rectTransform()), "Icon", "ui/gem", Anchor::Left, {8, 0}, {46, 46});
  gm->gemsText = Label(T(gemsBox->rectTransform()), "Value", "0", Type::kLarge, Anchor::Right, {-14, 0}, {108, 50},
                       TextAlign::MiddleRight, Colors::kAqua, true);
  gm->gemsText->wrap = false;  // a long balance runs left over the icon rather than onto two lines
  gm->topBar = topBar->gameObject();
  // An empty 1 by 1 box without an image: the manager's field refers to a real object that it can
  // switch, yet nothing shows on screen.
  gm->upgradeBtn = Box(root, "UpgradeBadge", Anchor::TopLeft, {20, -120}, {1, 1})->gameObject();

  // ---- HUD
  RectTransform* hud = Box(root, "HUD", Anchor::Stretch, {0, 0}, {0, 0});
  Transform& h = T(hud);
  // The on-screen sticks steer only on a touch-first platform; elsewhere they stay hidden.
  RectTransform* sticks = Box(h, "TouchControls", Anchor::Stretch, {0, 0}, {0, 0});
  // The sticks are built on every platform and just hidden where touch is not the main input, so
  // the controller, the manager and the cue layout below can refer to them without a special case.
  sticks->gameObject()->SetActive(engine.input().touchFirst());
  auto makeStick = [&](const char* name, Anchor anchor, Vec2 pos) {
    RectTransform* base = Box(T(sticks), name, anchor, pos, {220, 220});
    auto* baseImg = base->gameObject()->AddComponent<UiImage>();
    baseImg->sprite = Assets::Sprite("ui/joystick_base");
    baseImg->color = {1, 1, 1, 0.55f};
    UiImage* knob = Picture(T(base), "Handle", "ui/joystick_handle", Anchor::Center, {0, 0}, {100, 100},
                            Color{1, 1, 1, 0.85f});
    auto* stick = base->gameObject()->AddComponent<Joystick>();
    stick->background = base;
    stick->handle = knob->rectTransform();
    stick->handleRange = 0.6f;
    stick->targetGraphic = baseImg;
    return stick;
  };
  Joystick* stickL = makeStick("JoystickLandscape", Anchor::BottomLeft, {130, 120});
  // With the pivot moved from the corner to the middle, the position {130, 120} names the stick's
  // centre: the 220-unit base covers 20 to 240 across and 10 to 230 up. With a corner pivot it
  // would start at 130.
  stickL->background->pivot = {0.5f, 0.5f};
  // In the middle, so the boost fits beside it on either side of the narrow screen.
  Joystick* stickP = makeStick("JoystickPortrait", Anchor::Bottom, {0, 150});
  pctl->playerMovementL = stickL;
  pctl->playerMovementP = stickP;
  gm->landScapeJoyStick = stickL->background;

  RectTransform* boost = Box(h, "Boost", Anchor::BottomRight, {-60, 90}, {150, 150});
  // The position is that of the button's lower right corner. On a 720-wide screen it covers x 510
  // to 660, while the centred portrait stick covers 250 to 470, so 40 units lie between them; the
  // mirrored place on the left gives the same gap.
  boost->pivot = {1, 0};
  auto* boostImg = boost->gameObject()->AddComponent<UiImage>();
  boostImg->sprite = Assets::Sprite("ui/button_round");
  boostImg->color = Colors::kPrimary;
  Picture(T(boost), "Icon", "ui/boost", Anchor::Center, {0, 0}, {80, 80});
  auto* boostGroup = boost->gameObject()->AddComponent<CanvasGroup>();
  boostGroup->alpha = 0.75f;
  // Boost while held: press and release of the button itself.
  auto* boostBtn = boost->gameObject()->AddComponent<Selectable>();
  boostBtn->targetGraphic = boostImg;
  boostBtn->onPointerDown.AddListener([pctl] { pctl->BoostSpeed(); });
  boostBtn->onPointerUp.AddListener([pctl] { pctl->NormalSpeed(); });
  gm->boostBtn = boost;
  // One button serves both orientations, so both versions point at the same object. Code that
  // hides one version and shows the other must bear in mind that the second call decides.
  uiManager->boostBtnObj.landScapeVersion = boost->gameObject();
  uiManager->boostBtnObj.portraitVersion = boost->gameObject();

  // The boost meter above the button.
  RectTransform* meter = Box(T(boost), "Meter", Anchor::Top, {0, 30}, {150, 16});
  Bar(T(meter), "Back", Anchor::Stretch, {0, 0}, {0, 0}, Color{0, 0, 0, 0.45f});
  RectTransform* fill = Bar(T(meter), "Fill", Anchor::Stretch, {0, 0}, {0, 0}, Colors::kGold)->rectTransform();
  auto* slider = meter->gameObject()->AddComponent<Slider>();
  // Display only: the bar shows the boost left and must not be dragged. The maximum and the fill
  // are set before the value, so the first value is placed against the final range and the meter
  // starts full.
  slider->interactable = false;
  slider->maxValue = kBoostMaximum;
  slider->fillRect = fill;
  slider->SetValue(kBoostMaximum);
  pctl->boostSlider = slider;

  // Clock, pause, kills, ranking.
  // The clock is not part of the HUD: it keeps counting while a pause hides the HUD.
  UiImage* clockBox = Panel(root, "ClockBox", Anchor::Top, {0, -16}, {190, 64});
  clockBox->gameObject()->SetActive(false);
  Text* clock = Label(T(clockBox->rectTransform()), "Clock", "01:30", Type::kHeading, Anchor::Center, {0, 0},
                      {190, 60}, TextAlign::MiddleCenter, Colors::kText, true);
  auto* timer = clock->gameObject()->AddComponent<TimerIO>();
  // Two manager fields differ only in their capitals: IOTimer is the counting component, IOTIMER
  // the box around it that is shown or hidden. Mixing them up in a change is easy.
  gm->IOTimer = timer;
  gm->IOTIMER = clockBox->gameObject();
  Button* pauseBtn =
      IconButton(h, "Pause", "ui/pause", Anchor::TopLeft, {20, -16}, 72, Colors::kNeutral, [gm] { gm->Pause(); });
  // Placed between its neighbours in the top row: the pause button ends at 92 and this box covers
  // 104 to 254, just clear of the clock, which starts at 265 on a 720-wide screen.
  UiImage* killsBox = Panel(h, "Kills", Anchor::TopLeft, {104, -20}, {150, 64});
  Picture(T(killsBox->rectTransform()), "Icon", "remains", Anchor::Left, {8, 0}, {60, 40});
  pstat->enemyAteText = Label(T(killsBox->rectTransform()), "Count", "0", Type::kLarge, Anchor::Right, {-14, 0},
                              {70, 50}, TextAlign::MiddleRight, Colors::kText, true);

  UiImage* board = Panel(h, "Ranking", Anchor::TopRight, {-16, -16}, {300, 214});
  auto* boardPlace = board->gameObject()->AddComponent<OrientationPlacement>();
  boardPlace->landscape = {-16, -16};
  // On a 720-wide screen the ranking covers x 404 to 704 and the clock 265 to 455, so they would
  // collide at the same height. The clock ends 80 below the top edge; starting at 96 leaves 16.
  // The landscape value repeats the position given to the panel above.
  boardPlace->portrait = {-16, -96};  // under the clock
  auto* leaderBoard = board->gameObject()->AddComponent<LeaderBoard>();
  // Six rows, 31 apart: the first starts 14 below the top and the last 169 below it, ending at 199
  // inside the 214-high panel. A seventh row would need a taller panel. Name and score of a row
  // share one index in the two lists.
  for (int i = 0; i < 6; ++i) {
    float y = -14 - 31.0f * float(i);
    leaderBoard->rankNameList.push_back(Label(T(board->rectTransform()), "Name" + std::to_string(i), "",
                                              Type::kSmall, Anchor::TopLeft, {16, y}, {190, 30},
                                              TextAlign::MiddleLeft));
    leaderBoard->rankNameList.back()->ellipsis = true;
    leaderBoard->rankScoreList.push_back(Label(T(board->rectTransform()), "Level" + std::to_string(i), "",
                                               Type::kSmall, Anchor::TopRight, {-16, y}, {90, 30},
                                               TextAlign::MiddleRight, Colors::kText, true));
  }
  gen->leaderBoardScript = leaderBoard;

  RectTransform* notices = Box(h, "MultiKill", Anchor::Top, {0, -120}, {600, 80});
  // The manager receives just the parent, so the notices are reached as its children: their number
  // and order are part of the agreement. They all lie in the same place and start hidden, so no
  // more than one should be shown at a time.
  for (const char* text : {"Double Bite!", "Triple Bite!", "Feeding Frenzy!", "Unstoppable!", "Reef Legend!"}) {
    Text* n = Label(T(notices), text, text, Type::kHeading, Anchor::Center, {0, 0}, {600, 80}, TextAlign::MiddleCenter,
                    Colors::kGold, true);
    n->outlineWidth = 3;
    n->gameObject()->SetActive(false);
  }
  gm->multiKillNotifications = notices->gameObject();
  Text* bonusTime = Label(h, "BonusTime", "+20 sec", Type::kLarge, Anchor::Top, {0, -86}, {300, 40},
                          TextAlign::MiddleCenter, Colors::kLime, true);
  bonusTime->gameObject()->AddComponent<TurnOff>()->time = 1.5f;
  bonusTime->gameObject()->SetActive(false);
  pstat->increasetimevfx = bonusTime->gameObject();
  Text* bossComing = Label(h, "BossComing", "A boss is coming!", Type::kHeading, Anchor::Center, {0, 150}, {900, 80},
                           TextAlign::MiddleCenter, Colors::kDanger, true);
  bossComing->outlineWidth = 3;
  bossComing->gameObject()->AddComponent<TurnOff>()->time = 3.0f;
  bossComing->gameObject()->SetActive(false);
  bossSchedule->bossComingTxt = bossComing->gameObject();
  hud->gameObject()->SetActive(false);
  gm->hudPanel = hud->gameObject();
  auto* cues = Obj("CueLayout")->AddComponent<CueLayout>();
  // The clock box is listed although it lies outside the HUD, and the meter although it is a child
  // of the boost button, because it reaches above the button's own rectangle. The Get() calls turn
  // the sticks' references into plain pointers, as all entries of the braced list must have one
  // type.
  for (RectTransform* w : {pauseBtn->rectTransform(), killsBox->rectTransform(), clockBox->rectTransform(),
                           board->rectTransform(), boost, meter, stickL->background.Get(), stickP->background.Get()})
    cues->hudWidgets.push_back(w);

  // ---- pause and quit
  // A panel over a dimmed screen that takes every press around it; `holder` (if any) goes
  // between the two.
  auto dialog = [&](const char* name, const char* title, Vec2 size, RectTransform** holder = nullptr) {
    // Nesting is shade, then the optional holder, then the box. The box is what gets returned, for
    // the caller to fill, but the shade is the object to show and hide; callers reach it as the
    // box's parent. The shade is inactive from the start, so a new dialog stays closed until it is
    // switched on.
    RectTransform* shade = Box(root, name, Anchor::Stretch, {0, 0}, {0, 0});
    auto* dim = shade->gameObject()->AddComponent<UiImage>();
    dim->color = {0.01f, 0.04f, 0.1f, 0.6f};
    Transform* under = &T(shade);
    // Creates the holder, hands it to the caller through the pointer and makes it the parent of
    // the box, all in one step. When the caller passes no pointer, the box goes straight onto the
    // shade.
    if (holder) under = &T(*holder = Box(*under, "Holder", Anchor::Center, {0, 0}, size));
    UiImage* box = Panel(*under, "Box", Anchor::Center, {0, 0}, size);
    Label(T(box->rectTransform()), "Title", title, Type::kHeading, Anchor::Top, {0, -24}, {size.x - 40, 60},
          TextAlign::MiddleCenter, Colors::kText, true);
    shade->gameObject()->SetActive(false);
    return box->rectTransform();
  };
  RectTransform* pause = dialog("PausePanel", "Paused", {460, 300});
  PushButton(T(pause), "Resume", "Resume", Anchor::Center, {0, 10}, {300, 80}, Colors::kPrimary, [gm] { gm->Resume(); });
  PushButton(T(pause), "Home", "Home", Anchor::Center, {0, -90}, {300, 70}, Colors::kNeutral, [gm] { gm->Home(); });
  gm->pausePanel = pause->transform().parent()->gameObject();

  RectTransform* quit = dialog("QuitPanel", "Leave the reef?", {520, 260});
  PushButton(T(quit), "Yes", "Quit", Anchor::Center, {-120, -40}, {200, 76}, Colors::kDanger, [gm] { gm->QuitYes(); });
  GameObject* quitObj = quit->transform().parent()->gameObject();
  Ref<GameObject> quitRef(quitObj);
  // Staying just hides the panel again and leaves the match controller out of it, whereas the Quit
  // button goes through the controller.
  PushButton(T(quit), "No", "Stay", Anchor::Center, {120, -40}, {200, 76}, Colors::kAccent,
             [quitRef] { Show(quitRef.Get(), false); });
  gm->quitPanel = quitObj;

  // ---- revive offer
  RectTransform* revive = dialog("ReviveOffer", "You were eaten!", {560, 320});
  GameObject* reviveObj = revive->transform().parent()->gameObject();
  reviveObj->AddComponent<RevivePanel>();
  auto* selfHide = reviveObj->AddComponent<DestroyAfterSomeTime>();
  selfHide->delay = 6;
  // The six seconds are counted in real time, so the offer runs out even while game time stands
  // still.
  selfHide->useRealTime = true;
  Label(T(revive), "Offer", "One free revive for this match", Type::kBody, Anchor::Center, {0, 40}, {500, 40},
        TextAlign::MiddleCenter, Colors::kTextDim);
  PushButton(T(revive), "Continue", "Revive", Anchor::Center, {0, -40}, {300, 84}, Colors::kPrimary,
             [gm] { gm->ContinueBtn(); });
  Ref<GameObject> reviveRef(reviveObj);
  PushButton(T(revive), "NoThanks", "No thanks", Anchor::Center, {0, -122}, {220, 56}, Colors::kNeutral,
             [reviveRef] { Show(reviveRef.Get(), false); }, "", Type::kSmall);
  gm->reviveOfferPanel = reviveObj;

  // ---- end of match
  // The orientation manager moves the content 100 units left in portrait; its holder stands
  // 100 units right there, so the panel stays centred. 680 wide: it fits a portrait screen.
  RectTransform* holder = nullptr;
  RectTransform* content = dialog("LevelComplete", "Match over", {680, 560}, &holder);
  auto* holderPlace = holder->gameObject()->AddComponent<OrientationPlacement>();
  holderPlace->portrait = {100, 0};
  // With the holder in between, the shade is the parent of the holder and not of the content.
  // Taking the content's parent, as the other dialogs do, would hide the box but leave the dimmed
  // screen blocking the presses.
  GameObject* endObj = holder->transform().parent()->gameObject();
  auto* over = endObj->AddComponent<GameOverPanel>();
  Transform& c = T(content);
  // Shares its place with the victory line below; both start hidden so that the outcome of the
  // match decides which one appears. The first is stored as a Text, the second as a GameObject.
  over->eatenTxt = Label(c, "Eaten", "YOU WERE EATEN!", Type::kLarge, Anchor::Top, {0, -92}, {620, 44},
                         TextAlign::MiddleCenter, Colors::kDanger, true);
  over->eatenTxt->gameObject()->SetActive(false);
  Text* victory = Label(c, "Victory", "YOU SURVIVED!", Type::kLarge, Anchor::Top, {0, -92}, {620, 44},
                        TextAlign::MiddleCenter, Colors::kLime, true);
  victory->gameObject()->SetActive(false);
  over->victoryTxt = victory->gameObject();
  // The statistics on the left, the earnings and their double on the right.
  over->levelTxt = Stat(c, "Level", {-150, 110}, "LevelValue");
  over->enemyTxt = Stat(c, "Fish eaten", {-150, 64}, "EnemyValue");
  over->timeTxt = Stat(c, "Time", {-150, 18}, "TimeValue");
  over->rankTxt = Stat(c, "Rank points", {-150, -28}, "RankValue");
  Picture(c, "CoinIcon", "ui/coin", Anchor::Center, {70, 88}, {54, 54});
  gm->coinsEarnedTxt = Label(c, "CoinsEarned", "0", Type::kHeading, Anchor::Center, {190, 88}, {170, 56},
                             TextAlign::MiddleLeft, Colors::kGold, true);
  Picture(c, "GemIcon", "ui/gem", Anchor::Center, {70, 24}, {54, 54});
  gm->gemsEarnedTxt = Label(c, "GemsEarned", "0", Type::kHeading, Anchor::Center, {190, 24}, {170, 56},
                            TextAlign::MiddleLeft, Colors::kAqua, true);
  Button* doubleBtn = PushButton(c, "Double", "Double it", Anchor::Center, {170, -50}, {250, 70}, Colors::kVideo,
                                 [gm] { gm->DoubleRewardBtn(); }, "ui/video");
  gm->doubleRewardBtn = doubleBtn->gameObject();
  // Three buttons of 190 with centres 205 apart leave gaps of 15 and take 600 of the panel's 680
  // units.
  PushButton(c, "Home", "Home", Anchor::Bottom, {-205, 40}, {190, 76}, Colors::kNeutral, [gm] { gm->Home(); });
  PushButton(c, "Restart", "Restart", Anchor::Bottom, {0, 40}, {190, 76}, Colors::kAccent, [gm] { gm->Restart(); });
  PushButton(c, "NewGame", "New game", Anchor::Bottom, {205, 40}, {190, 76}, Colors::kPrimary, [gm] { gm->NewGame(); });
  gm->levelCompletePanel = endObj;
  orientation->completePanelContent = content;
  // What ate you: the arena's last seconds again, over the frozen arena.
  auto* replay = content->gameObject()->AddComponent<ReplayView>();
  replay->tape = tape;
  // What would cover the arena during a replay. The clock box is named on its own because it hangs
  // on the canvas root, so hiding the HUD does not hide it.
  replay->hideDuring = {endObj, hud->gameObject(), clockBox->gameObject()};
  replay->backdrop = Assets::Sprite("bg/gradient");
  replay->ring = Assets::Sprite("player_ring");
  replay->replayBtn = PushButton(c, "Replay", "Replay", Anchor::Center, {170, -125}, {250, 60}, Colors::kAccent,
                                 [replay] { replay->Play(); }, "", Type::kBody)->gameObject();
  // On the canvas root and not in the match-end panel: that panel is hidden during the replay, and
  // the bar would vanish with it, along with its Back button.
  UiImage* replayBar = Panel(root, "ReplayBar", Anchor::Top, {0, -16}, {640, 72});
  replay->captionTxt = Label(T(replayBar->rectTransform()), "Caption", "", Type::kBody, Anchor::Left, {24, 0},
                             {440, 56}, TextAlign::MiddleLeft, Colors::kText, true);
  PushButton(T(replayBar->rectTransform()), "Back", "Back", Anchor::Right, {-12, 0}, {150, 56}, Colors::kNeutral,
             [replay] { replay->Stop(); }, "", Type::kBody);
  replayBar->gameObject()->SetActive(false);
  replay->overlay = replayBar->gameObject();

  // ---- matchmaking
  RectTransform* mm = dialog("MatchMaking", "Finding opponents", {700, 440});
  GameObject* mmObj = mm->transform().parent()->gameObject();
  auto* matchMaking = mmObj->AddComponent<MatchMaking>();
  matchMaking->timeRange = {0.25f, 0.55f};
  for (int i = 0; i < 6; ++i) {
    // Two columns and three rows: the remainder picks the column and the whole-number division the
    // row, so it must happen before the conversion to float. Slot 3 lands at 168, -30 and slot 4
    // at -168, -130. The slots are 320 wide, which leaves 16 between the columns.
    Vec2 pos{i % 2 == 0 ? -168.0f : 168.0f, 70 - 100.0f * float(i / 2)};
    RectTransform* slot = Box(T(mm), "Slot" + std::to_string(i), Anchor::Center, pos, {320, 80});
    Label(T(slot), "Searching", "Searching...", Type::kBody, Anchor::Center, {0, 0}, {320, 40},
          TextAlign::MiddleCenter, Colors::kTextDim);
    UiImage* flag = Picture(T(slot), "Flag", "", Anchor::Left, {10, 0}, {72, 48});
    flag->gameObject()->SetActive(false);
    Text* name = Label(T(slot), "Name", "", Type::kLarge, Anchor::Left, {96, 0}, {220, 44}, TextAlign::MiddleLeft,
                       Colors::kText, true);
    name->ellipsis = true;
    name->gameObject()->SetActive(false);
    // The three lists grow together, so index i means the same slot in all of them: the generator
    // holds its flag and name, the matchmaking component the slot itself. Adding to one list
    // without the others would pair a name with the wrong slot.
    gen->matchMakingFlags.push_back(flag);
    gen->matchMakingNames.push_back(name);
    matchMaking->players.push_back(slot->gameObject());
  }
  gm->matchMakingPanel = mmObj;

  // ---- collection and leaderboard
  auto plainPanel = [&](const char* name, const char* title, Vec2 size) {
    RectTransform* p = dialog(name, title, size);
    // Back goes through the manager, as it does in the fish collection, where dialogs such as the
    // settings simply hide themselves.
    PushButton(T(p), "Back", "Back", Anchor::Bottom, {0, 30}, {220, 70}, Colors::kNeutral, [gm] { gm->Back(); });
    return p;
  };
  // The same two panels are given to the manager, which opens and closes them, and to the
  // orientation manager, which needs both versions; a replaced panel has to be changed in both
  // places.
  const CollectionPanels shops = BuildFishCollection(root, *gm);
  gm->fishMenuPanel = shops.landscape;
  gm->fishMenuPanelPortrait = shops.portrait;
  orientation->landscapeShop = gm->fishMenuPanel;
  orientation->portraitShop = gm->fishMenuPanelPortrait;

  // 520 wide, so it clears the balances on the top bar of a 1280-wide landscape screen.
  RectTransform* ranks = plainPanel("GlobalLeaderBoard", "Top of the reef", {520, 640});
  GameObject* ranksObj = ranks->transform().parent()->gameObject();
  auto* global = ranksObj->AddComponent<GlobalLeaderBoard>();
  for (int i = 0; i < 10; ++i) {
    // Ten rows, 40 apart, from 200 down to -160. The last one ends at -179 and the Back button
    // starts at -220, so an eleventh row would run into the button.
    float y = 200 - 40.0f * float(i);
    global->globalRankList.push_back(Label(T(ranks), "Name" + std::to_string(i), "", Type::kBody, Anchor::Center,
                                           {-80, y}, {300, 38}, TextAlign::MiddleLeft));
    global->globalRankList.back()->ellipsis = true;
    global->globalRankValueList.push_back(Label(T(ranks), "Value" + std::to_string(i), "", Type::kBody,
                                                Anchor::Center, {150, y}, {150, 38}, TextAlign::MiddleRight,
                                                Colors::kGold, true));
  }
  gm->globalLeaderBoard = ranksObj;

  // ---- settings
  RectTransform* set = dialog("Settings", "Settings", {620, 620});
  GameObject* setObj = set->transform().parent()->gameObject();
  auto* settings = setObj->AddComponent<SettingsPanel>();
  auto toggle = [&](const char* name, const char* caption, float y, std::function<void()> flip,
                    Ref<GameObject>& on, Ref<GameObject>& off) {
    // Captions in one column; each toggle spans the width of the button pairs below it.
    Label(T(set), std::string(name) + "Caption", caption, Type::kLarge, Anchor::Center, {-130, y}, {240, 50},
          TextAlign::MiddleLeft);
    // Both looks lie on the same spot and run the same flip, so whichever is visible can be
    // pressed. Their objects are written into the settings panel's own fields through the
    // reference parameters, for it to show the one that matches. At 290 wide they cover -25 to
    // 265, like the pairs below, 140 each with 10 between.
    on = PushButton(T(set), std::string(name) + "On", "On", Anchor::Center, {120, y}, {290, 60}, Colors::kLime,
                    flip)->gameObject();
    off = PushButton(T(set), std::string(name) + "Off", "Off", Anchor::Center, {120, y}, {290, 60}, Colors::kNeutral,
                     flip)->gameObject();
  };
  toggle("Sound", "Sound", 120, [settings] { settings->SoundChange(); }, settings->soundToggleOn, settings->soundToggleOff);
  toggle("Music", "Music", 45, [settings] { settings->MusicChange(); }, settings->musicToggleOn, settings->musicToggleOff);
  Label(T(set), "ScreenCaption", "Screen", Type::kLarge, Anchor::Center, {-130, -30}, {240, 50}, TextAlign::MiddleLeft);
  Button* land = PushButton(T(set), "Landscape", "Wide", Anchor::Center, {45, -30}, {140, 60}, Colors::kAccent,
                            [settings] { settings->ToLandscape(); });
  Button* port = PushButton(T(set), "Portrait", "Tall", Anchor::Center, {195, -30}, {140, 60}, Colors::kAccent,
                            [settings] { settings->ToPortrait(); });
  // The orientation buttons show the choice by the colour of an inner mark.
  settings->landscape = Picture(T(land->rectTransform()), "Mark", "ui/circle", Anchor::Left, {10, 0}, {22, 22});
  settings->portrait = Picture(T(port->rectTransform()), "Mark", "ui/circle", Anchor::Left, {10, 0}, {22, 22});
  // The caption is found by the object name "Caption"; a button without such a child is passed
  // over. The mark covers 10 to 32 from the left edge, and moving the text 12 to the right keeps
  // it clear.
  for (Button* b : {land, port})  // the caption makes room for the mark
    if (Transform* caption = b->transform().Find("Caption"))
      caption->gameObject()->GetComponent<RectTransform>()->anchoredPosition.x += 12;
  Label(T(set), "StickCaption", "Joystick", Type::kLarge, Anchor::Center, {-130, -105}, {240, 50}, TextAlign::MiddleLeft);
  auto side = [&](const char* name, const char* caption, float x, bool left, Ref<GameObject>& on, Ref<GameObject>& off) {
    // Unlike the toggles above, these handlers do not flip anything: each passes its own side, so
    // pressing the side that is already chosen asks for the same layout again.
    on = PushButton(T(set), std::string(name) + "On", caption, Anchor::Center, {x, -105}, {140, 60}, Colors::kLime,
                    [settings, left] { settings->LayoutChange(left); })->gameObject();
    off = PushButton(T(set), std::string(name) + "Off", caption, Anchor::Center, {x, -105}, {140, 60}, Colors::kNeutral,
                     [settings, left] { settings->LayoutChange(left); })->gameObject();
  };
  side("Left", "Left", 45, true, settings->leftToggleOn, settings->leftToggleOff);
  side("Right", "Right", 195, false, settings->rightToggleOn, settings->rightToggleOff);
  toggle("ColourSafe", "Colour-safe", -180, [settings] { settings->ColourSafeChange(); },
         settings->colourSafeToggleOn, settings->colourSafeToggleOff);
  Ref<GameObject> setRef(setObj);
  PushButton(T(set), "Close", "Done", Anchor::Bottom, {0, 30}, {220, 70}, Colors::kPrimary,
             [setRef] { Show(setRef.Get(), false); });
  // The very source that the sound manager loops, so the music setting acts on the music being
  // played and not on a second source.
  settings->loopSource = music;
  // The gear buttons on the menus were built before this panel existed. They read this field at
  // the moment of the press and do nothing while it is empty.
  gm->settings = settings;

  // ---- name entry (from the player card)
  RectTransform* namePanel = dialog("NamePanel", "Your name", {560, 300});
  GameObject* nameObj = namePanel->transform().parent()->gameObject();
  auto* names = nameObj->AddComponent<NamePanel>();
  RectTransform* fieldBox = Box(T(namePanel), "Field", Anchor::Center, {0, 10}, {400, 70});
  auto* fieldImg = fieldBox->gameObject()->AddComponent<UiImage>();
  fieldImg->sprite = Assets::Sprite("ui/button");
  fieldImg->type = ImageType::Sliced;
  fieldImg->color = Color::Hex(0xEAF6FF);
  auto* field = fieldBox->gameObject()->AddComponent<InputField>();
  field->targetGraphic = fieldImg;
  // For a stretched label the size is added to the parent's, so -30 makes the text 370 wide in the
  // 400-unit field, 15 in from each side. The placeholder uses the same values so that both start
  // at the same spot.
  Text* typed = Label(T(fieldBox), "Text", "", Type::kLarge, Anchor::Stretch, {0, 0}, {-30, 0}, TextAlign::MiddleLeft,
                      Color::Hex(0x16305E), true);
  typed->outlineWidth = 0;
  Text* hint = Label(T(fieldBox), "Placeholder", "Type a name", Type::kLarge, Anchor::Stretch, {0, 0}, {-30, 0},
                     TextAlign::MiddleLeft, Color::Hex(0x7D8FA3));
  hint->outlineWidth = 0;
  field->textComponent = typed;
  field->placeholder = hint;
  names->nameField = field;
  PushButton(T(namePanel), "Confirm", "OK", Anchor::Bottom, {0, 28}, {200, 70}, Colors::kPrimary,
             [names] { names->ConfirmName(); });
  Ref<GameObject> nameRef(nameObj);
  for (GameObject* menu : {landMenu, portMenu})
    if (Transform* card = menu->transform().Find("PlayerCard")) {
      // Done here and not in the menu builder because the panel to open did not exist then. The
      // card's own background serves as the graphic that takes the press.
      auto* cardButton = card->gameObject()->AddComponent<Button>();
      cardButton->targetGraphic = card->gameObject()->GetComponent<UiImage>();
      cardButton->onClick.AddListener([nameRef] { Show(nameRef.Get(), true); });
    }

  // A short notice over the menu (a store page that cannot be opened); it takes no presses.
  gm->menuNoticeTxt = Notice(root, "MenuNotice", "", Anchor::Top, {0, -150}, 700, 2.5f);
  // Notice returns the text; its parent is the box around it, and that is the object to show, hide
  // and move with the orientation.
  gm->menuNotice = gm->menuNoticeTxt->transform().parent()->gameObject();
  auto* noticePlace = gm->menuNotice->AddComponent<OrientationPlacement>();
  noticePlace->landscape = {0, -150};
  noticePlace->portrait = {0, -370};  // under the title, clear of the top buttons

  // Everything a panel change blocks.
  RectTransform* blocker = Box(root, "StopAllInput", Anchor::Stretch, {0, 0}, {0, 0});
  // Fully transparent, so nothing is seen, but an image is still needed: it is what catches the
  // presses across the whole screen while the object is active.
  blocker->gameObject()->AddComponent<UiImage>()->color = Color::Clear();
  blocker->gameObject()->SetActive(false);
  gm->stopAllInput = blocker->gameObject();
  // The top edge, where a finger pulls the phone's notification shade down: a tap that starts
  // there should not reach the game. It stays above the top row of buttons (16 units down).
  RectTransform* nonClick = Box(root, "NonClickableArea", Anchor::Top, {0, 0}, {0, 16});
  // Box anchors the strip to the middle of the top edge, with a width of 0. Spreading the anchors
  // over the whole edge turns that 0 into "as wide as the screen", while the height stays 16.
  nonClick->anchorMin = {0, 1};
  nonClick->anchorMax = {1, 1};
  nonClick->gameObject()->AddComponent<UiImage>()->color = Color::Clear();
  nonClick->gameObject()->SetActive(false);
  orientation->nonClickableArea = nonClick->gameObject();
}

}  // namespace rb::scenes
