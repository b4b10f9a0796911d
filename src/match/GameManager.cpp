#include "match/GameManager.h"

#include <string>

#include "ads/AdsManager.h"
#include "boot/InAppReviewManager.h"
#include "common/Keys.h"
#include "common/Prefs.h"
#include "common/SceneRefs.h"
#include "common/StoredCounter.h"
#include "fish/PlayerController.h"
#include "fish/PlayerStat.h"
#include "match/OrientationManager.h"
#include "match/SettingsPanel.h"
#include "match/TimerIO.h"
#include "platform/device/Device.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "presentation/CameraFollow.h"
#include "presentation/TimedHiding.h"
#include "presentation/Constants.h"

namespace rb {

namespace {
// Hangs a control from the left or right edge of the screen at the distance it has from its
// own edge, so the two sides mirror each other on a canvas of any width.
void HangFromSide(RectTransform* rt, bool right) {
  if (!rt || (rt->anchorMin.x > 0.5f) == right) return;
  rt->anchorMin.x = rt->anchorMax.x = right ? 1.0f : 0.0f;
  rt->pivot.x = 1 - rt->pivot.x;
  rt->anchoredPosition.x = -rt->anchoredPosition.x;
}
}  // namespace

void GameManager::OnCreate() {
  // A registration from an earlier play scene points at a destroyed object and reads as none.
  if (GameManager* earlier = instance.Get(); earlier && earlier != this) {
    Engine::Get().DestroyImmediate(earlier);
    return;
  }
  instance = this;
  registered_ = true;
}

void GameManager::OnStart() {
  // 1.
  orientationManager = Engine::Get().FindObjectOfType<OrientationManager>(true);
  KeyValueStore& prefs = Prefs();
  // 2.
  gameLevel = prefs.GetInt(Keys::gameLevel);
  // 3. The review prompt once the player has progressed.
  if (InAppReviewManager* review = InAppReviewManager::instance.Get(); review && gameLevel > 3) {
    if (review->CheckRequestStatus()) {
      review->ShowInAppReview();
    } else {
      review->RequestInAppReview();
      StartRoutine(ShowReviewLater());
    }
  }
  // 4.
  GetPlayerData();
  // 5.
  updatetime();
  // 6.
  if (PlayerController* pc = playerController.Get()) pc->ChangeFish(prefs.GetInt(Keys::Fish));
  // 7. Refreshes both labels; a stored negative balance becomes 0.
  SetCoins(0);
  SetGems(0);
  // 8.
  Time::SetTimeScale(1);
  // 9.
  if (SettingsPanel* s = settings.Get()) s->StartingSettings();
  if (OrientationManager* om = orientationManager.Get()) om->ChangeOrientation();
  // 10.
  if (newGame) {
    newGame = false;
    Play();
  }
}

Routine GameManager::ShowReviewLater() {
  co_await Wait::GameSeconds(6);
  if (InAppReviewManager* review = InAppReviewManager::instance.Get()) review->ShowInAppReview();
}

void GameManager::OnDisable() { StopAllRoutines(); }

void GameManager::GetPlayerData() {
  PlayerController* pc = Engine::Get().FindObjectOfType<PlayerController>(true);
  playerController = pc;
  player = pc ? pc->gameObject() : nullptr;
  playerStats = pc ? pc->gameObject()->GetComponent<PlayerStat>() : nullptr;
  KeyValueStore& prefs = Prefs();
  if (!oneTimeWork) {
    oneTimeWork = true;
    prefs.SetString(Keys::Name, "You");
  }
  std::string name = prefs.GetString(Keys::Name);
  SetText(nameTextPortrait, name);
  SetText(nameTextLandscape, name);
  if (PlayerStat* ps = playerStats.Get()) ps->playerName = name;
  // Integer division truncates toward zero, as the rank label always did.
  SetText(rankText, std::to_string(10000 - prefs.GetInt(Keys::EnemiesKilled) / 2));
}

void GameManager::ShowLoading() {
  if (AdsManager* ads = AdsManager::instance.Get()) Show(ads->gameplayLoading, true);
}

void GameManager::PlaySteps() {
  playStartedAt_ = Time::time();
  ShowLoading();
  Show(mainMenuPanel, false);
  Show(topBar, false);
  Show(upgradeBtn, false);
  if (PlayerStat* ps = playerStats.Get()) ps->SetEnabled(true);
  if (PlayerController* pc = playerController.Get()) pc->SetEnabled(true);
  Show(enemyGenerator, true);
  Invoke("MatchMaking", 3.9f, [this] { MatchMaking(); });
}

void GameManager::Play() { PlaySteps(); }

void GameManager::MatchMaking() {
  if (AdsManager::IsInternet()) {
    Show(matchMakingPanel, true);  // its reveal ends by calling GameStart
  } else {
    GameStart();
  }
}

void GameManager::GameStart() {
  matchProperStarted_ = true;
  if (CameraFollow* cam = camFollow.Get())
    cam->baseSize = CurrentDevice().GetOrientation() == ScreenOrientation::Portrait ? cam->portraitSize : cam->landScapeSize;
  Show(hudPanel, true);
  Show(IOTIMER, true);
  // Joystick on the left means boost on the right, and the other way round.
  HangFromSide(landScapeJoyStick.Get(), !SettingsPanel::isLeft);
  HangFromSide(boostBtn.Get(), SettingsPanel::isLeft);
  Show(bossSpawner, true);
  if (Prefs().GetInt(Keys::EndlessLevel) == 1 && difficultyIncreaser)
    Engine::Get().Instantiate(*difficultyIncreaser, {0, 0}, 0);
}

void GameManager::OnUpdate() {
  // Escape pauses a match and resumes it: the desktop's pause key.
  if (!Engine::Get().input().GetKeyDown(Key::Escape)) return;
  if (Shown(pausePanel)) Resume();
  else if (Shown(hudPanel)) Pause();
}

void GameManager::Pause() {
  // Only a match in play pauses: a pause over the end wait, the revive offer or the end panel
  // would outlive the match.
  if (ending_ || Shown(levelCompletePanel) || Shown(reviveOfferPanel)) return;
  if (PlayerStat* ps = playerStats.Get()) ps->immune = true;
  Show(hudPanel, false);
  Show(pausePanel, true);
}

void GameManager::Resume() {
  if (PlayerStat* ps = playerStats.Get()) ps->immune = false;
  Show(pausePanel, false);
  Show(hudPanel, true);
}

void GameManager::Complete() {
  if (Shown(pausePanel)) {
    Resume();
    showReviveOffer = false;  // a match that ends during a pause offers no revive
  }
  ending_ = true;
  // Time up decides the match, before any boss bonus or a later bite: survived when the fish
  // was still in play, and no revive either way (a revived fish would face a dead clock).
  const bool timeUp = TimedClockAtZero();
  if (timeUp) {
    if (Shown(player)) survived = true;
    showReviveOffer = false;
  }
  // Down before the match proper began: it starts only if the fish is revived.
  if (!matchProperStarted_ && playStartedAt_ >= 0) {
    CancelInvoke("MatchMaking");
    Show(matchMakingPanel, false);
    startPending_ = true;
  }
  // A second Complete within the wait restarts it instead of running the end twice.
  StopAllRoutines();
  StartRoutine(LevelCompleteDelay());
  // An offer on screen when the time runs out goes at once. Its panel calls Complete again on
  // the way, which only restarts the same wait.
  if (timeUp && Shown(reviveOfferPanel)) Show(reviveOfferPanel, false);
}

float GameManager::TimeSpent() const {
  if (const TimerIO* clock = IOTimer.Get(); clock && clock->HasStarted()) return clock->GetTimeSpent();
  return playStartedAt_ >= 0 ? float(Time::time() - playStartedAt_) : 0.0f;
}

bool GameManager::TimedClockAtZero() const {
  const TimerIO* clock = IOTimer.Get();
  return clock && clock->HasStarted() && !clock->isEndless && clock->timerValue <= 0;
}

Routine GameManager::LevelCompleteDelay() {
  co_await Wait::RealSeconds(1);
  Show(player, false);
  if (showReviveOffer && !TimedClockAtZero()) {
    showReviveOffer = false;
    Show(reviveOfferPanel, true);
    co_return;
  }
  showReviveOffer = false;
  startPending_ = false;
  KeyValueStore& prefs = Prefs();
  if (prefs.GetInt(Keys::PowerUp3x) == 1) prefs.SetInt(Keys::PowerUp3x, 0);
  Show(IOTIMER, false);
  gameLevel = SaturatedSum(gameLevel, 1);
  if (InAppReviewManager* review = InAppReviewManager::instance.Get();
      review && gameLevel > 2 && prefs.GetInt(Keys::ReviewShown) == 0)
    review->RequestInAppReview();
  prefs.SetInt(Keys::gameLevel, gameLevel);
  // The end panel first: the offer's panel, hidden after it, then sees a finished match and
  // does not end it a second time.
  Show(levelCompletePanel, true);
  Show(reviveOfferPanel, false);
}

void GameManager::ReloadPlayScene() {
  ShowLoading();
  Engine::Get().LoadScene(Constants::gameplayScene);
}

void GameManager::Home() { ReloadPlayScene(); }
void GameManager::Restart() { ReloadPlayScene(); }

void GameManager::NewGame() {
  newGame = true;
  ReloadPlayScene();
}

void GameManager::OpenFishMenu() {
  if (CurrentDevice().GetOrientation() == ScreenOrientation::LandscapeLeft) Show(fishMenuPanel, true);
  else Show(fishMenuPanelPortrait, true);
  Show(mainMenuPanel, false);
  ShowLoading();
}

void GameManager::OpenGlobalLeaderBoard() {
  ShowLoading();
  Show(globalLeaderBoard, true);
  Show(mainMenuPanel, false);
}

void GameManager::Back() {
  ShowLoading();
  for (const Ref<GameObject>* panel : {&fishMenuPanel, &fishMenuPanelPortrait, &globalLeaderBoard}) {
    if (Shown(*panel)) {
      Show(*panel, false);
      Show(mainMenuPanel, true);
      return;
    }
  }
}

void GameManager::QuitBtn() { Show(quitPanel, true); }
void GameManager::QuitYes() { CurrentDevice().Quit(); }
void GameManager::RateUs() { OpenStorePage(gameStorePage); }
void GameManager::MOREGAMES() { OpenStorePage(publisherStorePage); }

void GameManager::OpenStorePage(const std::string& url) {
  const char* why = nullptr;
  if (url.empty()) why = "The store page is not available yet";
  else if (!CurrentDevice().OpenURL(url)) why = "Could not open the store page";
  if (!why) return;
  SetText(menuNoticeTxt, why);
  ShowAfresh(menuNotice);
}

void GameManager::ContinueBtn() {
  if (reviveOfferPanel)
    if (auto* selfHide = reviveOfferPanel->GetComponent<DestroyAfterSomeTime>()) selfHide->SetEnabled(false);
  reviveUsed = true;
  ReviveWork();
}

void GameManager::ReviveWork() {
  if (PlayerController* pc = playerController.Get()) pc->AddToBoost(1);
  Show(reviveOfferPanel, false);
  Show(player, true);
  Time::SetTimeScale(1);
  ending_ = false;
  // Revived before the match proper began: it begins now (the opponents are already out).
  if (startPending_) {
    startPending_ = false;
    GameStart();
  }
}

// ---------------------------------------------------------------- rewards

static void AskForVideo(RewardType type, bool checkFirst) {
  AdsManager* ads = AdsManager::instance.Get();
  if (!ads) return;
  if (checkFirst) ads->IsRewardedAvailable();
  AdsManager::rewardType = type;
  ads->ShowRewardedVideo();
}

void GameManager::IncreaseIOTimeBtn() { AskForVideo(RewardType::IOTime, true); }
void GameManager::IOPower3XBtn() { AskForVideo(RewardType::IOPower3X, true); }
void GameManager::EndlessPlayBtn() { AskForVideo(RewardType::Endless, true); }
void GameManager::DoubleRewardBtn() { AskForVideo(RewardType::DoubleReward, false); }

void GameManager::Continue() {
  revived = true;
  ReviveWork();
}

void GameManager::DoubleReward() {
  if (doubleRewardBtn)
    if (auto* b = doubleRewardBtn->GetComponent<Button>()) b->interactable = false;
  SetCoins(coinsEarnedAtComplete);
  SetGems(gemsEarnedAtComplete);
  SetText(coinsEarnedTxt, std::to_string(2 * coinsEarnedAtComplete));
  SetText(gemsEarnedTxt, std::to_string(2 * gemsEarnedAtComplete));
}

void GameManager::upgradeAd() {
  Prefs().SetInt(Keys::playerRank, playerRank + 2);
  Show(levelUpUIParticles, true);
  Show(levelUpPlayerParticles, true);
  Invoke("DisableUpgradeParticles", 1.0f, [this] { DisableUpgradeParticles(); });
}

void GameManager::DisableUpgradeParticles() {
  Show(levelUpUIParticles, false);
  Show(levelUpPlayerParticles, false);
  GetPlayerData();
}

void GameManager::updatetime() { SetText(playtime, std::to_string(SaturatedSum(Prefs().GetInt(Keys::IOTime), 90)) + " sec"); }

void GameManager::IOPower3X() {
  Prefs().SetInt(Keys::PowerUp3x, 1);
  PlaySteps();
}

void GameManager::EndlessLevel() {
  Prefs().SetInt(Keys::EndlessLevel, 1);
  PlaySteps();
}

static void AddToBalance(const char* key, int value, const Ref<Text>& label) {
  // Never below 0.
  SetText(label, std::to_string(AddToStored(Prefs(), key, value, 0)));
}

void GameManager::SetCoins(int value) { AddToBalance(Keys::coins, value, coinsTxt); }
void GameManager::SetGems(int value) { AddToBalance(Keys::Gems, value, gemsText); }

}  // namespace rb
