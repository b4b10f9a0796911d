// The boot and splash scenes, and the game's wiring into the engine.
#include "ads/AdOverlay.h"
#include "ads/AdsManager.h"
#include "boot/AndroidNotifications.h"
#include "boot/DrovantiAnalyticsManager.h"
#include "boot/InAppReviewManager.h"
#include "boot/MemoryCheck.h"
#include "boot/OpenAdOrLoadScene.h"
#include "match/Menus.h"
#include "platform/render/Camera.h"
#include "platform/services/AdsSdk.h"
#include "platform/services/MainThreadQueue.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "scenes/Scenes.h"
#include "scenes/UiKit.h"

namespace rb {

std::vector<SceneDef> GameBuildList() {
  return {{"Boot", scenes::BuildBoot}, {"Splash", scenes::BuildSplash}, {"GamePlay", scenes::BuildGamePlay}};
}

// Connects the engine to the ad service and the main-thread queue. The callbacks hold `engine` by
// reference, so it must outlive their use.
void InstallGame(Engine& engine) {
  engine.SetBuildList(GameBuildList());
  // Queued events are handled before the ad service advances, so its update sees their effects in
  // the same frame.
  engine.AddFrameStartWork([&engine] {
    // Ad events arrive on the main thread, here; the desktop video runs on real time.
    MainThreadQueue::Shared().Drain();
    AdsSdk::Shared().Update(TicksToSeconds(engine.clock().frameRealDelta));
  });
  AdsSdk::Shared().focusHandler = [&engine](bool focused) { engine.SetFocus(focused); };
}

namespace scenes {
using namespace ui;

// Gives a scene its tagged main camera and a dark blue background.
static void Backdrop(Engine& engine) {
  GameObject* cam = engine.CreateObject("Main Camera");
  cam->tag = "MainCamera";
  cam->AddComponent<Camera>()->backgroundColor = Color::Hex(0x0B2A4A);
}

// Creates the services and the ad screens before any of them is needed. The full-screen overlays
// start inactive, and the manager or AdOverlay is given references through which to show them.
// Each is parented to the ads object, so an overlay added here needs the same parent to outlast
// the scene.
void BuildBoot(Engine& engine) {
  Backdrop(engine);
  engine.CreateObject("MemoryCheck")->AddComponent<MemoryCheck>();
  engine.CreateObject("Analytics")->AddComponent<DrovantiAnalyticsManager>();
  engine.CreateObject("EventSystem")->AddComponent<EventSystem>();

  GameObject* ads = engine.CreateObject("AdsManager");
  auto* manager = ads->AddComponent<AdsManager>();
  manager->rewardedID = "desktop-rewarded-main";

  // The overlays ride on the ads manager so they survive every scene load.
  RectTransform* loading = ScreenCanvas("GameplayLoading", 900, &ads->transform());
  Picture(T(loading), "Shade", "", Anchor::Stretch, {0, 0}, {0, 0}, Color{0.02f, 0.08f, 0.18f, 0.82f});
  Label(T(loading), "Text", "Loading...", Type::kHeading, Anchor::Center, {0, 0}, {600, 80}, TextAlign::MiddleCenter,
        Colors::kTextDim, true);
  loading->gameObject()->AddComponent<LoadingGameplay>();
  loading->gameObject()->SetActive(false);
  manager->gameplayLoading = loading->gameObject();

  RectTransform* adLoading = ScreenCanvas("AdLoading", 910, &ads->transform());
  Picture(T(adLoading), "Shade", "", Anchor::Stretch, {0, 0}, {0, 0}, Color{0.02f, 0.05f, 0.12f, 0.9f});
  Picture(T(adLoading), "Icon", "ui/video", Anchor::Center, {0, 60}, {110, 110});
  Label(T(adLoading), "Text", "Getting your video ready...", Type::kLarge, Anchor::Center, {0, -40}, {800, 60});
  adLoading->gameObject()->SetActive(false);
  manager->loadingAd = adLoading->gameObject();

  // A video that could not be shown says so briefly and covers nothing.
  RectTransform* adNotice = ScreenCanvas("AdNotice", 930, &ads->transform());
  Text* failed = Notice(T(adNotice), "VideoFailed", "No video available right now", Anchor::Center, {0, -40}, 560, 2.5f);
  // Takes the label's parent, so the manager switches the whole notice box and not just its words.
  manager->videoFailedNotice = failed->transform().parent()->gameObject();

  // The desktop stand-in for a full-screen video ad.
  RectTransform* video = ScreenCanvas("AdVideo", 920, &ads->transform());
  // Sits on the ads object, not on the video canvas, because that canvas is inactive between
  // videos and would take the behaviour's updates with it.
  auto* overlay = ads->AddComponent<AdOverlay>();
  UiImage* shade = Picture(T(video), "Screen", "", Anchor::Stretch, {0, 0}, {0, 0}, Color{0.01f, 0.02f, 0.05f, 0.97f});
  shade->raycastTarget = true;  // the video takes every press
  Picture(T(video), "Icon", "ui/video", Anchor::Center, {0, 90}, {150, 150}, Colors::kVideo);
  Label(T(video), "Title", "Rewarded video", Type::kHeading, Anchor::Center, {0, -30}, {800, 60});
  overlay->countdown = Label(T(video), "Countdown", "", Type::kBody, Anchor::Center, {0, -85}, {800, 40},
                             TextAlign::MiddleCenter, Colors::kTextDim);
  UiImage* barBack = Picture(T(video), "BarBack", "", Anchor::Center, {0, -140}, {520, 14}, Color{1, 1, 1, 0.15f});
  // The bar has the size of its track and starts at the left, so a horizontal fill of 0.5 covers
  // the left 260 of its 520 units and a fill of 1 covers the track.
  UiImage* bar = Picture(barBack->transform(), "Bar", "", Anchor::Left, {0, 0}, {520, 14}, Colors::kGold);
  bar->type = ImageType::Filled;
  bar->fillMethod = FillMethod::Horizontal;
  overlay->progress = bar;
  // The press goes to the ad service and does not hide the canvas itself, leaving the service to
  // decide how the video ends.
  PushButton(T(video), "Close", "Close", Anchor::TopRight, {-30, -30}, {160, 64}, Colors::kNeutral,
             [] { AdsSdk::Shared().CloseEarly(); });
  overlay->screen = video->gameObject();
  video->gameObject()->SetActive(false);
}

// Builds the title picture and hands the splash routine the two objects it will show. The scene
// has its own camera and event system, as those made in BuildBoot are not parented to the ads
// object.
void BuildSplash(Engine& engine) {
  Backdrop(engine);
  engine.CreateObject("EventSystem")->AddComponent<EventSystem>();
  RectTransform* canvas = ScreenCanvas("Splash", 0);
  // Keeping the aspect could leave bare strips on screens shaped unlike the gradient, so it is
  // stretched to fill.
  Picture(T(canvas), "Water", "bg/gradient", Anchor::Stretch, {0, 0}, {0, 0})->preserveAspect = false;
  Picture(T(canvas), "Fish", "fish/4", Anchor::Center, {0, 110}, {300, 190});
  Label(T(canvas), "Title", "Reefbite", Type::kTitle * 1.4f, Anchor::Center, {0, -40}, {1000, 130},
        TextAlign::MiddleCenter, Colors::kGold, true);
  Label(T(canvas), "Tagline", "Eat, grow, rule the reef", Type::kLarge, Anchor::Center, {0, -125}, {1000, 50},
        TextAlign::MiddleCenter, Colors::kTextDim);

  // Both wait inactive for the splash routine; their behaviours are created when it shows them.
  GameObject* noti = engine.CreateObject("Notifications");
  // Deactivated before the behaviour is added; in the other order it could be created while the
  // scene is still being built. The review object below follows the same order.
  noti->SetActive(false);
  noti->AddComponent<AndroidNotifications>();
  GameObject* review = engine.CreateObject("Review");
  review->SetActive(false);
  review->AddComponent<InAppReviewManager>();
  auto* splash = engine.CreateObject("Splash")->AddComponent<OpenAdOrLoadScene>();
  // The routine receives both objects directly.
  splash->noti = noti;
  splash->review = review;
}

}  // namespace scenes
}  // namespace rb
