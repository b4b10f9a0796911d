// Draws the game's main screens through the real renderer. Set REEFBITE_SHOTS=<dir> to keep
// them as PNG files for a look; without it the pictures are only checked for content.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "fish/PlayerStat.h"
#include "match/GameManager.h"
#include "match/Menus.h"
#include "match/SettingsPanel.h"
#include "platform/ui/InputField.h"
#include "platform/device/FakeDevice.h"
#include "platform/sdl/SdlHost.h"
#include "platform/sdl/SdlOffscreen.h"
#include "platform/store/MemoryStore.h"
#include "scenes/Scenes.h"
#include "support/GameRun.h"
#include "support/TempDir.h"

namespace rb {
namespace {

std::string ShotPath(const std::string& name) {
  const char* dir = std::getenv("REEFBITE_SHOTS");
  static test::TempDir own;  // this run's own, removed at exit
  std::filesystem::path base = dir ? std::filesystem::path(dir) : own.path;
  std::filesystem::create_directories(base);
  return (base / (name + ".png")).string();
}

// Runs the game in an offscreen host; `at` runs at the start of the given frame.
struct Tour {
  FakeDevice device;
  MemoryStore store;
  std::unique_ptr<SdlHost> host;
  explicit Tour(bool portrait = false) {
    test::ResetGameStatics();
    SetCurrentDevice(&device);
    if (portrait) store.SetInt("isPortrait", 1);
    SdlHostOptions options;
    options.offscreenWidth = 1280;
    options.offscreenHeight = 720;
    host = std::make_unique<SdlHost>(options);
    host->engine().SetStore(&store);
    host->engine().random().Seed(3);
    InstallGame(host->engine());
    host->engine().LoadSceneNow(0);
  }
  ~Tour() {
    host.reset();
    SetCurrentDevice(nullptr);
  }
  // Frames of 1/60 s, then a picture of the last one.
  void Shoot(int frames, const std::string& name) {
    std::string path = ShotPath(name);
    ASSERT_TRUE(host->RunOffscreen(frames, path));
    Image img;
    ASSERT_TRUE(LoadPng(path, img));
    size_t differing = 0;
    for (uint32_t p : img.pixels) differing += p != img.pixels[0];
    EXPECT_GT(differing, img.pixels.size() / 10) << name << " is nearly one flat colour";
  }
};

TEST(ScreenTour, MenuMatchPauseAndEnd) {
  Tour tour;
  tour.Shoot(260, "menu");
  ASSERT_TRUE(GameManager::instance);
  GameManager::instance->Play();
  tour.Shoot(60 * 6, "match_start");
  tour.Shoot(60 * 30, "match_mid");
  GameManager::instance->Pause();
  tour.Shoot(5, "pause");
  GameManager::instance->Resume();
  tour.Shoot(60 * 70, "match_end");
}

TEST(ScreenTour, PortraitMenuAndMatch) {
  Tour tour(true);
  tour.Shoot(260, "portrait_menu");
  ASSERT_TRUE(GameManager::instance);
  GameManager::instance->Play();
  tour.Shoot(60 * 8, "portrait_match");
}

// The portrait HUD with the joystick on the right, the pause panel and the end of a match.
TEST(ScreenTour, PortraitStickRightPauseAndEnd) {
  Tour tour(true);
  tour.store.SetInt("isLeft", 0);
  tour.host->engine().input().SetTouchFirst(true);
  tour.Shoot(260, "portrait_menu_stick_right");
  ASSERT_TRUE(GameManager::instance);
  GameManager::instance->Play();
  tour.Shoot(60 * 8, "portrait_match_stick_right");
  GameManager::instance->Pause();
  tour.Shoot(5, "portrait_pause");
  GameManager::instance->Resume();
  tour.Shoot(60 * 95, "portrait_match_end");
}

// The revive offer after a death and the end of a match lost to it, in both layouts.
TEST(ScreenTour, ReviveOfferAndEatenEndBothLayouts) {
  for (bool portrait : {false, true}) {
    Tour tour(portrait);
    const std::string prefix = portrait ? "portrait_" : "";
    tour.Shoot(260, prefix + "menu_for_revive");
    ASSERT_TRUE(GameManager::instance);
    GameManager& gm = *GameManager::instance;
    gm.Play();
    tour.Shoot(60 * 6, prefix + "match_for_revive");
    ASSERT_TRUE(GameManager::playerStats);
    GameManager::playerStats->Death();
    tour.Shoot(75, prefix + "revive_offer");
    ASSERT_TRUE(gm.reviveOfferPanel && gm.reviveOfferPanel->activeSelf());
    gm.reviveOfferPanel->SetActive(false);
    tour.Shoot(75, prefix + "match_end_eaten");
    EXPECT_TRUE(gm.levelCompletePanel && gm.levelCompletePanel->activeSelf());
  }
}

TEST(ScreenTour, FishCollectionBothLayouts) {
  for (bool portrait : {false, true}) {
    Tour tour(portrait);
    tour.store.SetInt("coins", 12500);
    tour.store.SetInt("Gems", 24);
    for (int owned : {1, 7}) tour.store.SetInt("Fish" + std::to_string(owned), 1);
    tour.Shoot(260, portrait ? "portrait_menu_for_collection" : "menu_for_collection");
    ASSERT_TRUE(GameManager::instance);
    GameManager::instance->OpenFishMenu();
    tour.Shoot(90, portrait ? "portrait_collection" : "collection");
  }
}


// The small menu panels over the menu: settings, name entry (with a name typed) and the stored
// leaderboard, in both layouts.
TEST(ScreenTour, MenuPanelsBothLayouts) {
  for (bool portrait : {false, true}) {
    Tour tour(portrait);
    const std::string prefix = portrait ? "portrait_" : "";
    tour.Shoot(260, prefix + "menu_for_panels");
    ASSERT_TRUE(GameManager::instance);
    GameManager& gm = *GameManager::instance;
    ASSERT_TRUE(gm.settings);
    gm.settings->gameObject()->SetActive(true);
    tour.Shoot(30, prefix + "settings");
    gm.settings->gameObject()->SetActive(false);
    Transform* nameT = gm.settings->transform().parent()->Find("NamePanel");
    ASSERT_TRUE(nameT);
    GameObject* names = nameT->gameObject();
    names->SetActive(true);
    if (auto* panel = names->GetComponent<NamePanel>(); panel && panel->nameField) panel->nameField->SetText("Bubbles");
    tour.Shoot(30, prefix + "name_entry");
    names->SetActive(false);
    gm.OpenGlobalLeaderBoard();
    tour.Shoot(60, prefix + "leaderboard");
  }
}

}  // namespace
}  // namespace rb
