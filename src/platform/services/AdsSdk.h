#pragma once
// The mobile ads SDK as the game reaches it (AdsService, CurrentAds), and its desktop stand-in:
// initialisation with adapter states, rewarded ads that load after a short delay when online,
// and a simulated full-screen video that runs for a fixed number of real seconds. The stand-in
// advances in Update(), which the engine calls once per frame; no threads of its own.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace rb {

class Device;
class MainThreadQueue;
struct AdsCore;

enum class AdapterState { NotReady, Ready };

struct AdapterStatus {
  AdapterState state = AdapterState::NotReady;
  std::string description;
  int latencyMillis = 0;
};

/// What Initialize reports: adapter class name -> its state.
struct InitializationStatus {
  std::map<std::string, AdapterStatus> adapters;
};

enum class AdErrorCode {
  InternalError = 0,
  InvalidRequest = 1,  ///< e.g. an empty ad unit id
  NetworkError = 2,    ///< the device is offline
  NoFill = 3,
  AdAlreadyUsed = 4,   ///< a rewarded ad shows once
  AnotherAdShowing = 5,
  SdkGone = 6,         ///< the SDK object was destroyed
};

struct AdError {
  AdErrorCode code = AdErrorCode::InternalError;
  std::string message;
  /// "Code: N, Message: ..." — the text the game logs.
  std::string ToString() const;
};

struct AdReward {
  std::string type;
  double amount = 0;
};

/// A loaded rewarded ad as the game sees it. Owned by whoever loaded it. Set the event handlers
/// before Show; the SDK decides the thread they run on (the main thread when its option is on).
class RewardedAd {
 public:
  virtual ~RewardedAd() = default;
  /// The text form of the response information, for the load log line.
  virtual std::string ResponseInfo() const = 0;
  /// Whether the ad can still be shown.
  virtual bool CanShowAd() const = 0;
  /// Starts the full-screen video. `onUserEarnedReward` runs when the player has earned the
  /// reward; a video that cannot show raises the show-failed event instead. May throw.
  virtual void Show(std::function<void(const AdReward&)> onUserEarnedReward) = 0;

  std::function<void()> onOpened;
  std::function<void()> onClosed;
  std::function<void(const AdError&)> onFailedToShow;
};

/// The mobile ads SDK as the game reaches it. Any call may throw; the game fences each one.
class AdsService {
 public:
  /// Load result: an ad, or an error; an SDK may also report neither.
  using LoadCallback = std::function<void(std::shared_ptr<RewardedAd> ad, std::optional<AdError> error)>;
  /// Initialisation result: the adapters' states, or nullptr when the SDK reports no status.
  using InitCallback = std::function<void(const InitializationStatus* status)>;

  virtual ~AdsService() = default;
  /// When on, every callback and event runs on the main thread. Set it before Initialize.
  virtual void SetRaiseAdEventsOnMainThread(bool on) = 0;
  virtual bool RaiseAdEventsOnMainThread() const = 0;
  /// Starts the adapters; `onComplete` runs later with their states.
  virtual void Initialize(InitCallback onComplete) = 0;
  /// Loads one rewarded ad for `adUnitId`; `onComplete` runs later with the result.
  virtual void LoadRewarded(const std::string& adUnitId, LoadCallback onComplete) = 0;
};

/// The ads SDK of this run: the one set by SetCurrentAds, else the desktop stand-in AdsSdk::Shared().
AdsService& CurrentAds();
/// Replaces the current ads SDK (not owned; must outlive its use). nullptr restores the default.
void SetCurrentAds(AdsService* ads);

/// The desktop stand-in's rewarded ad: shows once, while its SDK lives.
class DesktopRewardedAd final : public RewardedAd, public std::enable_shared_from_this<DesktopRewardedAd> {
 public:
  std::string ResponseInfo() const override;
  /// True until the ad has been shown once (and while its SDK lives).
  bool CanShowAd() const override;
  /// `onUserEarnedReward` runs when the video plays to the end; closing it early earns nothing.
  /// A second Show, or a Show while another ad is on screen, raises the show-failed event.
  void Show(std::function<void(const AdReward&)> onUserEarnedReward) override;

 private:
  friend class AdsSdk;
  friend struct AdsCore;
  DesktopRewardedAd(std::weak_ptr<AdsCore> core, std::string adUnitId, uint64_t serial);

  std::weak_ptr<AdsCore> core_;
  std::string adUnitId_;
  uint64_t serial_;
  bool used_ = false;  // guarded by the core's mutex
};

/// The desktop stand-in. Its loads end with exactly one of an ad and an error, and its
/// initialisation always reports a status.
class AdsSdk final : public AdsService {
 public:

  /// `device` and `queue` are not owned; nullptr means CurrentDevice() and the shared queue.
  explicit AdsSdk(Device* device = nullptr, MainThreadQueue* queue = nullptr);
  ~AdsSdk();
  AdsSdk(const AdsSdk&) = delete;
  AdsSdk& operator=(const AdsSdk&) = delete;

  /// When on, every callback and event is posted to the main-thread queue; when off, it runs on
  /// the thread where it arises. Set it before Initialize; it applies to events raised after.
  void SetRaiseAdEventsOnMainThread(bool on) override;
  bool RaiseAdEventsOnMainThread() const override;

  /// Starts the adapters; `onComplete` gets their states from a later Update. The one desktop
  /// adapter, "DesktopRewardedAdapter", is ready when the device is online. Calling it again
  /// reports the first result again.
  void Initialize(InitCallback onComplete) override;

  /// Loads a rewarded ad for `adUnitId` (a setting of the game). Completes from the Update that
  /// passes the load delay: with an ad when the device is online, else with a network error.
  void LoadRewarded(const std::string& adUnitId, LoadCallback onComplete) override;

  /// Advances loads and the showing video by `realDeltaSeconds` (real time, not game time;
  /// negative or non-finite values count as 0). Called by the engine once per frame.
  void Update(double realDeltaSeconds);

  /// The player closes the video before the end: closed event, no reward. False when none shows.
  bool CloseEarly();

  /// For the overlay drawn over the game while a video "plays".
  bool IsShowing() const;
  /// 0 at the start of the video, 1 at its end; 0 when none shows.
  double ShowProgress() const;
  double SecondsLeft() const;

  /// Seconds a load takes (default 1); seconds a video lasts (default 5; 0 ends it at the next
  /// Update); seconds initialisation takes (default 0.1). Negative values count as 0.
  void SetLoadDelaySeconds(double seconds);
  void SetVideoSeconds(double seconds);
  void SetInitializeDelaySeconds(double seconds);
  /// What an ad watched to the end pays out (the game ignores it; default "Reward" × 1).
  void SetReward(AdReward reward);

  /// Called with false when a video takes the screen and true when it closes, on the thread
  /// calling Show / Update / CloseEarly (not through the queue), so the engine can report focus
  /// lost and regained to the game.
  std::function<void(bool focused)> focusHandler;

  /// The process-wide SDK the game talks to (current device, shared queue).
  static AdsSdk& Shared();

 private:
  std::shared_ptr<AdsCore> core_;
};

}  // namespace rb
