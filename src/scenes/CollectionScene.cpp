// The fish collection: the list of every species (owned ones can be chosen, the others are
// locked) beside the shop, which sells random draws of the species not owned yet. The middle
// of the screen stays clear: the player's fish swims there and shows the highlighted species.
#include "scenes/CollectionScene.h"

#include <string>

#include "art/sprites/Canvas.h"
#include "art/sprites/GameArt.h"
#include "art/sprites/Palette.h"
#include "common/Enums.h"
#include "fish/FishObj.h"
#include "fish/FishPanel.h"
#include "match/GameManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "scenes/Assets.h"
#include "scenes/Templates.h"
#include "scenes/UiKit.h"

namespace rb::scenes {
namespace {
using namespace ui;

// How each species is obtained, by species number (the order of the player's species list).
constexpr FishRarity kRarity[Templates::kSpeciesCount] = {
    FishRarity::coins, FishRarity::coins, FishRarity::coins, FishRarity::coins, FishRarity::coins, FishRarity::coins,
    FishRarity::gems,  FishRarity::gems,  FishRarity::gems,  FishRarity::gems,  FishRarity::video, FishRarity::video,
};

// The collection's own pictures: the entry card in its two looks and the lock.
void AddCollectionArt() {
  SpriteLibrary& lib = Assets::Sprites();
  if (lib.Has("collection/card")) return;
  using namespace art;
  using namespace rb::palette;
  auto nineSlice = [](const Canvas& c, float corner) {
    Sprite s = ToSprite(c, kUiPixelsPerUnit);
    for (float& b : s.border) b = corner;
    return s;
  };
  {
    Canvas c(96, 96);
    c.Fill(shape::RoundRect(2, 2, 92, 92, 20),
           Paint::Linear({0, 0}, {0, 96}, {{0, Tint(kNavy, 0.08f).WithAlpha(0.95f)}, {1, kNavyDeep.WithAlpha(0.95f)}}));
    c.Stroke(shape::RoundRect(3, 3, 90, 90, 19), 2, kAqua.WithAlpha(0.35f));
    lib.Add("collection/card", nineSlice(c, 26));
  }
  {
    Canvas c(96, 96);
    c.Fill(shape::RoundRect(2, 2, 92, 92, 20),
           Paint::Linear({0, 0}, {0, 96}, {{0, Mix(kTeal, kNavy, 0.45f)}, {1, Mix(kTealDark, kNavyDeep, 0.5f)}}));
    c.Stroke(shape::RoundRect(4, 4, 88, 88, 18), 5, kSunshine);
    lib.Add("collection/card_selected", nineSlice(c, 26));
  }
  {
    Canvas c(64, 64);
    c.StrokeLine(shape::Arc({32, 28}, 13, 180, 360), 7, kWhite);
    c.StrokeLine({{19, 28}, {19, 32}}, 7, kWhite);
    c.StrokeLine({{45, 28}, {45, 32}}, 7, kWhite);
    c.Fill(shape::RoundRect(10, 30, 44, 30, 7), kWhite);
    c.Erase(shape::Circle({32, 42}, 5));
    c.Erase(shape::RoundRect(30, 44, 4, 10, 1.5f));
    lib.Add("collection/lock", ToSprite(c, kUiPixelsPerUnit));
  }
}

struct Layout {
  const char* name;
  // The collection list: its panel, the grid of entries in it and the entries' size.
  Anchor listAnchor;
  Vec2 listPos, listSize;
  int columns;
  Vec2 card;
  float gap;
  // The shop: its panel; the two draw buttons side by side (or one above the other).
  Anchor shopAnchor;
  Vec2 shopPos, shopSize;
  bool drawsSideBySide;
};

// Landscape: the list on the left, the shop on the right, below the balances.
constexpr Layout kLandscape{"FishMenu", Anchor::Left, {20, 0}, {520, 696}, 3, {156, 148}, 8,
                            Anchor::Right, {-20, -15}, {520, 480}, false};
// Portrait: the shop on top, below the balances, and the list at the bottom.
constexpr Layout kPortrait{"FishMenuPortrait", Anchor::Bottom, {0, 16}, {700, 580}, 4, {160, 156}, 10,
                           Anchor::Top, {0, -126}, {680, 400}, true};

FishObj* Entry(Transform& grid, int species, Vec2 pos, Vec2 size) {
  RectTransform* card = Box(grid, "Fish" + std::to_string(species), Anchor::TopLeft, pos, size);
  auto* look = card->gameObject()->AddComponent<UiImage>();
  look->sprite = Assets::Sprite("collection/card");
  look->type = ImageType::Sliced;
  auto* fish = card->gameObject()->AddComponent<FishObj>();
  fish->fishRarity = kRarity[species];
  // Tapping the card shows the species on the player's fish, owned or not.
  auto* tap = card->gameObject()->AddComponent<Button>();
  tap->targetGraphic = look;
  tap->pressedScale = 0.97f;
  tap->onClick.AddListener([fish] { fish->SelectFish(); });
  Transform& c = T(card);

  const bool rare = fish->fishRarity != FishRarity::coins;
  UiImage* coin = Picture(c, "Coin", "ui/coin", Anchor::TopLeft, {10, -8}, {24, 24});
  UiImage* gem = Picture(c, "Gem", "ui/gem", Anchor::TopLeft, {10, -8}, {24, 24});
  UiImage* video = Picture(c, "Video", "ui/video", Anchor::TopLeft, {10, -8}, {24, 24});
  coin->gameObject()->SetActive(fish->fishRarity == FishRarity::coins);
  gem->gameObject()->SetActive(fish->fishRarity == FishRarity::gems);
  video->gameObject()->SetActive(fish->fishRarity == FishRarity::video);
  fish->coinImg = coin;
  fish->diamondImg = gem;
  fish->videoImg = video;
  fish->fishType = Label(c, "Rarity", rare ? "Rare" : "Common", Type::kSmall, Anchor::TopLeft, {40, -6},
                         {size.x - 48, 28}, TextAlign::MiddleLeft, rare ? Colors::kGold : Colors::kTextDim, true);

  // The picture fills the room between the rarity row (top 34) and the choose button (bottom 52).
  const float pictureHeight = size.y - 34 - 52 - 6;
  Picture(c, "Picture", "fish/" + std::to_string(species), Anchor::Bottom, {0, 55}, {size.x - 28, pictureHeight});

  // 44 high: the smallest a thumb hits reliably.
  Button* choose = PushButton(c, "Choose", "Choose", Anchor::Bottom, {0, 8}, {size.x - 32, 44}, Colors::kAccent,
                              [fish] { fish->SelectFish(); }, "", Type::kSmall);
  fish->selectBtn = choose->gameObject();

  // The lock dims the whole card and sits where the choose button would be.
  RectTransform* lock = Box(c, "Lock", Anchor::Stretch, {0, 0}, {0, 0});
  Picture(T(lock), "Dim", "", Anchor::Stretch, {0, 0}, {0, 0});
  auto* dim = T(lock).Find("Dim")->gameObject()->GetComponent<UiImage>();
  dim->sprite = Assets::Sprite("collection/card");
  dim->type = ImageType::Sliced;
  dim->color = Color{0, 0, 0, 0.45f};
  Picture(T(lock), "Icon", "collection/lock", Anchor::Bottom, {0, 12}, {36, 36}, Colors::kTextDim);
  fish->lockObj = lock->gameObject();
  return fish;
}

GameObject* BuildPanel(Transform& root, GameManager& gm, const Layout& l) {
  RectTransform* panelBox = Box(root, l.name, Anchor::Stretch, {0, 0}, {0, 0});
  GameObject* panelObj = panelBox->gameObject();
  // Built hidden: the panel and its entries come to life when the menu first opens them.
  panelObj->SetActive(false);
  auto* panel = panelObj->AddComponent<FishPanel>();
  panel->normalSprite = Assets::Sprite("collection/card");
  panel->selectedSprite = Assets::Sprite("collection/card_selected");
  GameManager* manager = &gm;

  // ---- the list
  UiImage* list = Panel(T(panelBox), "Collection", l.listAnchor, l.listPos, l.listSize);
  Transform& lt = T(list->rectTransform());
  Label(lt, "Title", "Your fish", Type::kHeading, Anchor::Top, {0, -14}, {l.listSize.x - 40, 52},
        TextAlign::MiddleCenter, Colors::kText, true);
  const int rows = (Templates::kSpeciesCount + l.columns - 1) / l.columns;
  const Vec2 gridSize{float(l.columns) * l.card.x + float(l.columns - 1) * l.gap,
                      float(rows) * l.card.y + float(rows - 1) * l.gap};
  RectTransform* grid = Box(lt, "List", Anchor::Top, {0, -70}, gridSize);
  for (int i = 0; i < Templates::kSpeciesCount; ++i) {
    const int col = i % l.columns, row = i / l.columns;
    Vec2 pos{float(col) * (l.card.x + l.gap), -float(row) * (l.card.y + l.gap)};
    panel->fishes.push_back(Entry(T(grid), i, pos, l.card));
  }
  panel->fishParent = grid->gameObject();

  // ---- the shop
  UiImage* shop = Panel(T(panelBox), "Shop", l.shopAnchor, l.shopPos, l.shopSize);
  Transform& st = T(shop->rectTransform());
  Label(st, "Title", "New fish", Type::kHeading, Anchor::Top, {0, -14}, {l.shopSize.x - 40, 52},
        TextAlign::MiddleCenter, Colors::kText, true);
  Label(st, "Hint", "Win a random fish you don't have yet", Type::kSmall, Anchor::Top, {0, -66},
        {l.shopSize.x - 40, 30}, TextAlign::MiddleCenter, Colors::kTextDim);
  const Vec2 drawSize = l.drawsSideBySide ? Vec2{300, 76} : Vec2{400, 76};
  const Vec2 coinPos = l.drawsSideBySide ? Vec2{-160, -108} : Vec2{0, -108};
  const Vec2 gemPos = l.drawsSideBySide ? Vec2{160, -108} : Vec2{0, -196};
  panel->fishBuyCoinBtn = PushButton(st, "DrawCoins", std::to_string(FishPanel::kDrawCoins), Anchor::Top, coinPos,
                                     drawSize, Colors::kPrimary, [panel] { panel->RandomBuyFishCoins(); }, "ui/coin",
                                     Type::kLarge);
  panel->fishBuyGemsBtn = PushButton(st, "DrawGems", std::to_string(FishPanel::kDrawGems), Anchor::Top, gemPos,
                                     drawSize, Colors::kAccent, [panel] { panel->RandomBuyFishGems(); }, "ui/gem",
                                     Type::kLarge);
  const float videoY = gemPos.y - 100;
  Picture(st, "Divider", "", Anchor::Top, {0, videoY + 14}, {l.shopSize.x - 120, 2}, Color{0.44f, 0.89f, 0.88f, 0.3f});
  Button* video = PushButton(st, "WatchVideo", "+2500", Anchor::Top, {0, videoY - 4}, {400, 76}, Colors::kVideo,
                             [panel] { panel->WatchAdForCoins(); }, "ui/video", Type::kLarge);
  Picture(T(video->rectTransform()), "Coin", "ui/coin", Anchor::Right, {-24, 0}, {44, 44});
  PushButton(st, "Back", "Back", Anchor::Bottom, {0, 22}, {220, 62}, Colors::kNeutral, [manager] { manager->Back(); });
  return panelObj;
}

}  // namespace

CollectionPanels BuildFishCollection(Transform& root, GameManager& gm) {
  AddCollectionArt();
  return {BuildPanel(root, gm, kLandscape), BuildPanel(root, gm, kPortrait)};
}

}  // namespace rb::scenes
