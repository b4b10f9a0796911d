#pragma once
// The one object that talks to the ads SDK. Created in the boot scene, it lives for the whole
// run: it rates the device, writes key defaults, applies the stored orientation, starts the
// SDK, keeps one rewarded ad ready and hands earned rewards to the game.
#include <memory>
#include <string>

#include "common/Enums.h"
#include "platform/core/Engine.h"

namespace rb {

class RewardedAd;
struct AdError;
struct InitializationStatus;

class AdsManager : public Behaviour {
 public:
  static inline Ref<AdsManager> instance;
  /// The device rating; highDevice until the first AdsManager rates the device.
  static inline DeviceCaliber deviceCaliber = DeviceCaliber::highDevice;
  /// The reward the next earned reward grants; set by the caller before it asks for a video.
  static inline RewardType rewardType = RewardType::Continue;

  // Scene values.
  int initializationLimit = 50;  ///< free MB needed before the SDK starts
  Ref<GameObject> gameplayLoading;  ///< the loading overlay, carried so it survives loads
  Ref<GameObject> loadingAd;        ///< the ad-loading overlay
  /// A short notice (with a TurnOff) that tells the player a video could not be shown.
  Ref<GameObject> videoFailedNotice;
  std::string rewardedID;           ///< the rewarded ad unit id (a setting)
  bool debug = false;

  // Rewarded slot.
  std::shared_ptr<RewardedAd> rewardedVideo;
  bool isRewardLoading = false;

  /// True when the platform reports any network reachability.
  static bool IsInternet();
  /// Rates the device from its total memory and sets the rendering quality.
  static DeviceCaliber RamCheck(int64_t totalMemoryMB, int* qualityOut);

  bool IsRewardedAvailable();
  void RequestRewarded();
  void ShowRewardedVideo();

  void OnCreate() override;
  void OnStart() override;
  void OnFocusChanged(bool focused) override;

 private:
  void InitializeSDKs();
  static void OnInitialized(const InitializationStatus* status);
  void LoadNextScene();
  void OnRewardedLoaded(std::shared_ptr<RewardedAd> ad, const AdError* error);
  Routine DelayAction(double _delay);
  bool ShowStep();
  void VideoFailed();
  void GetReward();
  void HandleRewardedAdClosed();
  void HandleRewardedAdFailedToLoad(const AdError& error);
  bool registered_ = false;
  // Show attempts still waiting for their show step; a failed load ends them all at once.
  int pendingShows_ = 0;
  uint64_t showGeneration_ = 0;
};

}  // namespace rb
