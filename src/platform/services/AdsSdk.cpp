/*
 * Simulates a rewarded-ad SDK by accumulating the seconds handed to Update, with no timers or
 * threads of its own. Requests are stored in a shared core; Update completes those whose delay has
 * passed and ends the video on screen. State changes happen under the core's mutex, while the
 * resulting callbacks are gathered into a list and delivered once it is released. Loaded ads point
 * back to the core weakly, so they can outlive the SDK and then report that it is gone. Show and
 * CloseEarly feed the same delivery path as Update.
 */
#include "platform/services/AdsSdk.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <mutex>
#include <utility>
#include <vector>

#include <spdlog/fmt/fmt.h>

#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/services/MainThreadQueue.h"

namespace rb {
namespace {

constexpr const char* kAdapterName = "DesktopRewardedAdapter";

// NaN and infinities become 0 as negatives do, so an infinite delay means "due at the next
// Update", not "never".
double NonNegative(double seconds) { return std::isfinite(seconds) && seconds > 0 ? seconds : 0.0; }

// Contains a throwing handler, so the remaining events in Deliver's loop still run and the
// exception does not leave Update, Show or CloseEarly.
void RunGuarded(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    Log::Error("ads callback threw: {}", e.what());
  } catch (...) {
    Log::Error("ads callback threw a non-standard exception");
  }
}

}  // namespace

struct AdsCore {
  struct PendingLoad {
    std::string adUnitId;
    double elapsed = 0;
    AdsSdk::LoadCallback onComplete;
  };
  // Holds the ad strongly, so a video keeps its ad alive to the closed event even if the game
  // drops its own pointer. The ad's link back is weak, so this makes no ownership cycle.
  struct Showing {
    std::shared_ptr<DesktopRewardedAd> ad;
    std::function<void(const AdReward&)> onReward;
    double elapsed = 0;
  };

  mutable std::mutex mutex;
  AdsSdk* owner = nullptr;
  Device* device = nullptr;
  MainThreadQueue* queue = nullptr;
  std::atomic<bool> raiseOnMainThread{false};

  double loadDelay = 1.0;
  double videoSeconds = 5.0;
  double initDelay = 0.1;
  AdReward reward{"Reward", 1};

  bool initStarted = false;
  double initElapsed = 0;
  std::optional<InitializationStatus> initStatus;
  std::vector<AdsSdk::InitCallback> initCallbacks;

  std::vector<PendingLoad> loads;
  std::optional<Showing> showing;
  uint64_t nextSerial = 1;

  Device& DeviceRef() const { return device ? *device : CurrentDevice(); }
  MainThreadQueue& QueueRef() const { return queue ? *queue : MainThreadQueue::Shared(); }
  // Returns a copy, taken while the caller holds the mutex and called after release. It is empty
  // once the SDK's destructor has cleared owner.
  std::function<void(bool)> FocusHandler() const { return owner ? owner->focusHandler : nullptr; }

  // Callbacks are collected under the lock and run after it is released: a handler may call
  // straight back into the SDK (a closed ad starting the next load).
  void Deliver(std::vector<std::function<void()>>& events) {
    // The flag is read once per batch, so one batch is either posted whole or run here whole, in
    // order.
    if (raiseOnMainThread) {
      for (auto& e : events) QueueRef().Post(std::move(e));
    } else {
      for (auto& e : events) RunGuarded(e);
    }
    events.clear();
  }

  // The closure keeps the ad alive until the event runs and looks up the handler only then, so a
  // handler replaced while the event waits in the queue is the one called. Calling through the
  // copy h lets a handler reassign its own slot while running.
  static std::function<void()> Opened(std::shared_ptr<RewardedAd> ad) {
    return [ad] { if (auto h = ad->onOpened) h(); };
  }
  static std::function<void()> Closed(std::shared_ptr<RewardedAd> ad) {
    return [ad] { if (auto h = ad->onClosed) h(); };
  }
  static std::function<void()> Failed(std::shared_ptr<RewardedAd> ad, AdError error) {
    return [ad, error] { if (auto h = ad->onFailedToShow) h(error); };
  }
};

std::string AdError::ToString() const { return fmt::format("Code: {}, Message: {}", int(code), message); }

DesktopRewardedAd::DesktopRewardedAd(std::weak_ptr<AdsCore> core, std::string adUnitId, uint64_t serial)
    : core_(std::move(core)), adUnitId_(std::move(adUnitId)), serial_(serial) {}

std::string DesktopRewardedAd::ResponseInfo() const {
  return fmt::format("{{ adapter: {}, responseId: desktop-{}, adUnit: {} }}", kAdapterName, serial_, adUnitId_);
}

bool DesktopRewardedAd::CanShowAd() const {
  auto core = core_.lock();
  if (!core) return false;
  std::lock_guard lock(core->mutex);
  return !used_;
}

void DesktopRewardedAd::Show(std::function<void(const AdReward&)> onUserEarnedReward) {
  std::shared_ptr<DesktopRewardedAd> self = shared_from_this();
  auto core = core_.lock();
  if (!core) {
    // No SDK and so no queue: tell the caller on this thread.
    std::vector<std::function<void()>> gone{AdsCore::Failed(self, {AdErrorCode::SdkGone, "The ads SDK is gone."})};
    RunGuarded(gone.front());
    return;
  }
  std::vector<std::function<void()>> events;
  std::function<void(bool)> focus;
  {
    std::lock_guard lock(core->mutex);
    if (used_) {
      events.push_back(AdsCore::Failed(self, {AdErrorCode::AdAlreadyUsed, "The ad has already been shown."}));
    } else if (core->showing) {
      events.push_back(AdsCore::Failed(self, {AdErrorCode::AnotherAdShowing, "Another ad is showing."}));
    } else {
      // Marking the ad used and occupying the screen happen under one lock, so two concurrent
      // Shows cannot both succeed. A refusal because another ad is showing leaves used_ false, and
      // this ad can be tried again later.
      used_ = true;
      core->showing = AdsCore::Showing{self, std::move(onUserEarnedReward), 0};
      events.push_back(AdsCore::Opened(self));
      focus = core->FocusHandler();
    }
  }
  if (focus) RunGuarded([&] { focus(false); });
  core->Deliver(events);
}

AdsSdk::AdsSdk(Device* device, MainThreadQueue* queue) : core_(std::make_shared<AdsCore>()) {
  core_->owner = this;
  core_->device = device;
  core_->queue = queue;
}

AdsSdk::~AdsSdk() {
  std::lock_guard lock(core_->mutex);
  // A Show in progress may hold the core beyond this destructor; clearing owner keeps FocusHandler
  // from reading a destroyed SDK.
  core_->owner = nullptr;
}

void AdsSdk::SetRaiseAdEventsOnMainThread(bool on) { core_->raiseOnMainThread = on; }

bool AdsSdk::RaiseAdEventsOnMainThread() const { return core_->raiseOnMainThread; }

void AdsSdk::Initialize(InitCallback onComplete) {
  std::lock_guard lock(core_->mutex);
  // A repeated call does not restart the timer. Once a status exists, the new callback gets that
  // same status at the next Update.
  core_->initStarted = true;
  if (onComplete) core_->initCallbacks.push_back(std::move(onComplete));
}

void AdsSdk::LoadRewarded(const std::string& adUnitId, LoadCallback onComplete) {
  std::lock_guard lock(core_->mutex);
  core_->loads.push_back({adUnitId, 0, std::move(onComplete)});
}

void AdsSdk::Update(double realDeltaSeconds) {
  const double dt = NonNegative(realDeltaSeconds);
  AdsCore& c = *core_;
  std::vector<std::function<void()>> events;
  std::function<void(bool)> focus;
  {
    std::lock_guard lock(c.mutex);

    // Initialisation: the adapter's state is the network's at the moment it completes.
    if (c.initStarted && !c.initStatus) {
      c.initElapsed += dt;
      if (c.initElapsed >= c.initDelay) {
        const bool online = c.DeviceRef().Reachability() != NetworkReachability::NotReachable;
        AdapterStatus adapter;
        adapter.state = online ? AdapterState::Ready : AdapterState::NotReady;
        adapter.description = online ? "Ready" : "Network not reachable";
        // Latency is the time summed over whole frames, not the configured delay: with a 0.1 s
        // delay and 0.04 s frames, the third Update reaches 0.12 s and reports 120 ms.
        adapter.latencyMillis = int(std::lround(c.initElapsed * 1000.0));
        c.initStatus = InitializationStatus{};
        c.initStatus->adapters.emplace(kAdapterName, adapter);
      }
    }
    if (c.initStatus) {
      // Each closure owns a copy of the status, so the pointer stays valid for a queued callback,
      // but only until that callback returns.
      for (auto& cb : c.initCallbacks) events.push_back([cb = std::move(cb), status = *c.initStatus] { cb(&status); });
      c.initCallbacks.clear();
    }

    // Loads, in the order they were asked for.
    bool checkedNetwork = false;
    bool online = false;
    for (auto it = c.loads.begin(); it != c.loads.end();) {
      it->elapsed += dt;
      if (it->elapsed < c.loadDelay) {
        ++it;
        continue;
      }
      // The network is queried only when a load falls due, and at most once per Update, so loads
      // finishing together see the same answer.
      if (!checkedNetwork) {
        online = c.DeviceRef().Reachability() != NetworkReachability::NotReachable;
        checkedNetwork = true;
      }
      std::shared_ptr<DesktopRewardedAd> ad;
      std::optional<AdError> error;
      // Checked before the network, so an empty id reports InvalidRequest even when offline.
      if (it->adUnitId.empty()) {
        error = AdError{AdErrorCode::InvalidRequest, "Invalid request: the ad unit id is empty."};
      } else if (!online) {
        error = AdError{AdErrorCode::NetworkError, "Network error: the device is not connected."};
      } else {
        ad = std::shared_ptr<DesktopRewardedAd>(new DesktopRewardedAd(core_, it->adUnitId, c.nextSerial++));
      }
      if (it->onComplete) events.push_back([cb = std::move(it->onComplete), ad, error] { cb(ad, error); });
      it = c.loads.erase(it);
    }

    // The video on screen.
    if (c.showing) {
      c.showing->elapsed += dt;
      if (c.showing->elapsed >= c.videoSeconds) {
        // The slot is emptied before any event is delivered, so a reward or closed handler can
        // show another ad at once. The reward is queued ahead of the closed event, with its value
        // copied at this moment: a SetReward made during the video still counts.
        auto shown = std::move(*c.showing);
        c.showing.reset();
        if (shown.onReward) events.push_back([cb = std::move(shown.onReward), reward = c.reward] { cb(reward); });
        events.push_back(AdsCore::Closed(shown.ad));
        focus = c.FocusHandler();
      }
    }
  }
  if (focus) RunGuarded([&] { focus(true); });
  c.Deliver(events);
}

bool AdsSdk::CloseEarly() {
  std::vector<std::function<void()>> events;
  std::function<void(bool)> focus;
  {
    std::lock_guard lock(core_->mutex);
    if (!core_->showing) return false;
    // The closed event takes its own reference to the ad before reset drops the slot, and the
    // reward callback with it.
    events.push_back(AdsCore::Closed(core_->showing->ad));
    core_->showing.reset();
    focus = core_->FocusHandler();
  }
  if (focus) RunGuarded([&] { focus(true); });
  core_->Deliver(events);
  return true;
}

bool AdsSdk::IsShowing() const {
  std::lock_guard lock(core_->mutex);
  return core_->showing.has_value();
}

double AdsSdk::ShowProgress() const {
  std::lock_guard lock(core_->mutex);
  if (!core_->showing) return 0;
  // A zero-length video counts as complete, which also avoids dividing by zero. Otherwise 2 s into
  // a 5 s video gives 0.4.
  if (core_->videoSeconds <= 0) return 1;
  return std::clamp(core_->showing->elapsed / core_->videoSeconds, 0.0, 1.0);
}

double AdsSdk::SecondsLeft() const {
  std::lock_guard lock(core_->mutex);
  if (!core_->showing) return 0;
  return std::max(0.0, core_->videoSeconds - core_->showing->elapsed);
}

void AdsSdk::SetLoadDelaySeconds(double seconds) {
  std::lock_guard lock(core_->mutex);
  // Update compares against the current value, so a change also affects loads already waiting.
  core_->loadDelay = NonNegative(seconds);
}

void AdsSdk::SetVideoSeconds(double seconds) {
  std::lock_guard lock(core_->mutex);
  // Applies to a video already running: cutting 5 s to 2 s when 3 s have played ends it at the
  // next Update, with the reward.
  core_->videoSeconds = NonNegative(seconds);
}

void AdsSdk::SetInitializeDelaySeconds(double seconds) {
  std::lock_guard lock(core_->mutex);
  core_->initDelay = NonNegative(seconds);
}

void AdsSdk::SetReward(AdReward reward) {
  std::lock_guard lock(core_->mutex);
  core_->reward = std::move(reward);
}

AdsSdk& AdsSdk::Shared() {
  static AdsSdk sdk;
  return sdk;
}

namespace {
std::atomic<AdsService*> currentAds{nullptr};
}  // namespace

AdsService& CurrentAds() {
  // Loaded once, so the null test and the dereference use the same pointer even if SetCurrentAds
  // runs in between.
  AdsService* set = currentAds.load();
  return set ? *set : AdsSdk::Shared();
}

void SetCurrentAds(AdsService* ads) { currentAds.store(ads); }

}  // namespace rb
