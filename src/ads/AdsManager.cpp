/*
 * Takes the game past its first scene and carries rewarded ads from load to reward. OnCreate keeps
 * one instance for the run and rates the device; OnStart then fills in defaults and, when online,
 * starts the ads SDK before moving on. A show request starts a routine that gives the ad time to
 * load; pendingShows_ counts the waiting routines, and a failed load bumps showGeneration_ to
 * cancel them all at once. The SDK answers through callbacks, which pay out by rewardType or put
 * up the failure notice.
 */
#include "ads/AdsManager.h"

#include <exception>

#include "boot/MemoryCheck.h"
#include "common/Keys.h"
#include "common/Prefs.h"
#include "common/SceneRefs.h"
#include "common/StoredCounter.h"
#include "match/GameManager.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/services/AdsSdk.h"

namespace rb {
namespace {

// Every call into the SDK or into a reward effect is fenced: a throw is logged and the game goes
// on. False when it threw.
template <class F>
bool Guarded(const char* what, F&& f) {
  try {
    f();
    return true;
  } catch (const std::exception& e) {
    Log::Info("{}: {}", what, e.what());
  } catch (...) {
    // Catches throws that do not derive from std::exception, which would otherwise escape the
    // fence.
    Log::Info("{}: unknown exception", what);
  }
  return false;
}

}  // namespace

bool AdsManager::IsInternet() { return CurrentDevice().Reachability() != NetworkReachability::NotReachable; }

// Limits belong to the upper band: 2200 MB is already highDevice but gets quality 1, while 4096 MB
// gets quality 2. `quality` may be null.
DeviceCaliber AdsManager::RamCheck(int64_t m, int* quality) {
  DeviceCaliber caliber;
  int q;
  if (m < 1100) {
    caliber = DeviceCaliber::lowDevice;
    q = 0;
  } else if (m < 2200) {
    caliber = DeviceCaliber::midDevice;
    q = 1;
  } else {
    caliber = DeviceCaliber::highDevice;
    q = m > 3200 ? 2 : 1;  // 1 first, then at once 2 above 3200 MB
  }
  if (quality) *quality = q;
  return caliber;
}

void AdsManager::OnCreate() {
  // 1. Registration: the first one lives for the whole run; any later one removes itself.
  if (instance) {
    Engine::Get().Destroy(this);
    return;
  }
  instance = this;
  // Set only on the instance that registered, so OnStart does nothing on a duplicate.
  registered_ = true;
  Engine::Get().DontDestroyOnLoad(gameObject());
  // 2. Rate the device.
  int quality = 2;
  deviceCaliber = RamCheck(CurrentDevice().TotalMemoryMB(), &quality);
  Engine::Get().SetQualityLevel(quality);
  KeyValueStore& prefs = Prefs();
  // 3. Landscape on a first run.
  if (!prefs.HasKey(Keys::isPortrait)) prefs.SetInt(Keys::isPortrait, 0);
  // 4. A triple power-up does not outlast the run in which it was earned.
  if (prefs.GetInt(Keys::PowerUp3x) == 1) prefs.SetInt(Keys::PowerUp3x, 0);
}

void AdsManager::OnStart() {
  if (!registered_) return;
  KeyValueStore& prefs = Prefs();
  if (!prefs.HasKey(Keys::Fish)) prefs.SetInt(Keys::Fish, 4);
  // Written on every start, outside the check above, so a store that already has a chosen fish
  // also owns number 4.
  prefs.SetInt(Keys::FishOwned(4), 1);
  CurrentDevice().SetOrientation(prefs.GetInt(Keys::isPortrait) != 0 ? ScreenOrientation::Portrait
                                                                      : ScreenOrientation::LandscapeLeft);
  if (IsInternet()) {
    InitializeSDKs();
  } else {
    LoadNextScene();
  }
}

// Goes by scene index, so the scene to open must directly follow the active one.
void AdsManager::LoadNextScene() { Engine::Get().LoadScene(Engine::Get().activeSceneIndex() + 1); }

void AdsManager::InitializeSDKs() {
  AdsService& sdk = CurrentAds();
  // Fenced apart from Initialize, so a throw here does not skip initialisation.
  Guarded("Exception", [&] { sdk.SetRaiseAdEventsOnMainThread(true); });
  if (IsInternet() && MemoryCheck::CheckForRam(float(initializationLimit))) {
    Guarded("Exception", [&] { sdk.Initialize(&AdsManager::OnInitialized); });
  }
  // Does not wait for OnInitialized: the game moves on whether initialisation succeeds, fails or
  // is skipped.
  LoadNextScene();
}

void AdsManager::OnInitialized(const InitializationStatus* status) {
  if (!status) {
    Log::Error("Ads SDK initialisation failed: it completed without a status");
    return;
  }
  for (const auto& [name, adapter] : status->adapters) {
    if (adapter.state != AdapterState::Ready) Log::Info("Adapter: {} not ready.", name);
    else Log::Info("Adapter: {} is initialized.", name);
  }
  Log::Info("Ads initialized");
}

// ---------------------------------------------------------------- rewarded ads

bool AdsManager::IsRewardedAvailable() {
  // Stays false if CanShowAd throws, which then counts as having no ad to show.
  bool showable = false;
  Guarded("IsRewardedAvailable", [&] { showable = rewardedVideo && rewardedVideo->CanShowAd(); });
  if (!showable && !isRewardLoading) RequestRewarded();
  return true;
}

void AdsManager::RequestRewarded() {
  if (rewardedVideo || isRewardLoading) return;
  try {
    if (debug) Log::Info("RequestRewarded");
    // Set before the call, so that a callback arriving inside LoadRewarded clears it last; set
    // afterwards, it would stay true and block later requests.
    isRewardLoading = true;
    Ref<AdsManager> self(this);
    CurrentAds().LoadRewarded(rewardedID, [self](std::shared_ptr<RewardedAd> ad, std::optional<AdError> error) {
      if (AdsManager* m = self.Get()) m->OnRewardedLoaded(std::move(ad), error ? &*error : nullptr);
    });
  } catch (const std::exception& e) {
    Log::Info("RequestRewarded: {}", e.what());
    isRewardLoading = false;
  } catch (...) {
    Log::Info("RequestRewarded: unknown exception");
    isRewardLoading = false;
  }
}

void AdsManager::OnRewardedLoaded(std::shared_ptr<RewardedAd> ad, const AdError* error) {
  isRewardLoading = false;
  if (error || !ad) {
    if (error) Log::Info("Rewarded ad failed to load with error: {}", error->ToString());
    else Log::Info("Unexpected error: Rewarded load event fired with null ad and null error.");
    // A show attempt waiting for this load has nothing left to show: end it now.
    if (pendingShows_ > 0) {
      pendingShows_ = 0;
      // Waiting routines see the new generation and quit without decrementing the count just
      // zeroed or reporting the failure again.
      ++showGeneration_;
      VideoFailed();
    }
    return;
  }
  Log::Info("Rewarded ad loaded with response: {}", ad->ResponseInfo());
  rewardedVideo = ad;
  Ref<AdsManager> self(this);
  ad->onFailedToShow = [self](const AdError& e) {
    if (AdsManager* m = self.Get()) m->HandleRewardedAdFailedToLoad(e);
  };
  ad->onClosed = [self] {
    if (AdsManager* m = self.Get()) m->HandleRewardedAdClosed();
  };
}

// The delay depends on how far the ad has got. With the half second DelayAction adds, a ready ad
// shows after 1.5 s, one already loading after 3.5 s and a newly requested one after 4.5 s.
void AdsManager::ShowRewardedVideo() {
  const bool ran = Guarded("ShowRewardedVideo", [&] {
    double delay;
    if (rewardedVideo && rewardedVideo->CanShowAd()) {
      delay = 1;
    } else if (isRewardLoading) {
      delay = 3;
    } else {
      RequestRewarded();
      delay = 4;
    }
    // A load that could not even start leaves nothing to wait for.
    if (!rewardedVideo && !isRewardLoading) {
      // The attempt is not yet counted in pendingShows_, so a load that failed inside
      // RequestRewarded has not reported it, and the notice appears once.
      VideoFailed();
      return;
    }
    // Counted before the routine starts, so a load failing during the wait finds this attempt and
    // ends it.
    ++pendingShows_;
    StartRoutine(DelayAction(delay));
  });
  if (!ran) VideoFailed();
}

Routine AdsManager::DelayAction(double _delay) {
  const uint64_t generation = showGeneration_;
  co_await Wait::RealSeconds(0.5);
  if (generation != showGeneration_) co_return;
  if (loadingAd) loadingAd->SetActive(true);
  co_await Wait::RealSeconds(_delay);
  if (generation != showGeneration_) co_return;
  // From here a failed load no longer ends this attempt; the outcome of ShowStep does.
  --pendingShows_;
  // Remains false if ShowStep throws, so a throw and a missing ad both end in VideoFailed.
  bool handedOver = false;
  Guarded("ShowRewardedVideo", [&] { handedOver = ShowStep(); });
  // Nothing went on screen: the overlay must not stay over the game.
  if (!handedOver) VideoFailed();
}

// True means only that Show was called; a failure the SDK reports later arrives through
// onFailedToShow.
bool AdsManager::ShowStep() {
  if (!rewardedVideo) return false;
  Ref<AdsManager> self(this);
  rewardedVideo->Show([self](const AdReward&) {
    if (AdsManager* m = self.Get()) m->GetReward();
  });
  return true;
}

void AdsManager::VideoFailed() {
  Show(loadingAd, false);
  ShowAfresh(videoFailedNotice);
}

void AdsManager::GetReward() {
  Guarded("GetReward", [&] {
    GameManager* gm = GameManager::instance.Get();
    // Read when the reward arrives, not when the show was requested, so rewardType must keep its
    // value until then.
    switch (rewardType) {
      case RewardType::Continue:
        if (gm) gm->Continue();
        break;
      case RewardType::DoubleReward:
        if (gm) gm->DoubleReward();
        break;
      case RewardType::upgrade:
        if (gm) gm->upgradeAd();
        break;
      case RewardType::FishBuy:
        if (GameManager::fishBuyReward) GameManager::fishBuyReward();
        break;
      case RewardType::IOTime:
        // The stored time grows even without a GameManager; only the refresh needs one.
        AddToStored(Prefs(), Keys::IOTime, 10);
        if (gm) gm->updatetime();
        break;
      case RewardType::IOPower3X:
        if (gm) gm->IOPower3X();
        break;
      case RewardType::Endless:
        if (gm) gm->EndlessLevel();
        break;
      case RewardType::TWoThousandFiveHundrerCoins:
        if (gm) gm->SetCoins(2500);
        break;
      default:
        break;
    }
  });
}

void AdsManager::HandleRewardedAdClosed() {
  // Dropped first, because RequestRewarded returns at once while an ad is held.
  rewardedVideo.reset();
  if (debug) Log::Info("Rewarded Closed");
  RequestRewarded();
}

// Bound to onFailedToShow, so it runs when a loaded ad could not be shown. It requests no
// replacement; the next availability check or show attempt does.
void AdsManager::HandleRewardedAdFailedToLoad(const AdError& error) {
  rewardedVideo.reset();
  Log::Info("Rewarded Failed To load  {}", error.message);
  VideoFailed();
}

void AdsManager::OnFocusChanged(bool focused) {
  if (!focused) {
    Time::SetTimeScale(0);
  } else {
    Time::SetTimeScale(1);
    // DelayAction hides the overlay only on failure, so after an ad that did show it comes down
    // here.
    if (loadingAd && loadingAd->activeSelf()) loadingAd->SetActive(false);
  }
}

}  // namespace rb
