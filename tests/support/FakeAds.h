#pragma once
// An ads SDK under the test's control: what each load ends with (an ad, an error, neither, or a
// throw), whether a show fails or throws, and whether initialisation reports a status. Results
// arrive through the shared main-thread queue, which the game drains at the start of each frame.
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/services/AdsSdk.h"
#include "platform/services/MainThreadQueue.h"

namespace rb::test {

class FakeAds : public AdsService {
 public:
  enum class Load { Ad, Error, Nothing, Throw };
  enum class ShowResult { Plays, Fails, Throws };

  struct Ad : RewardedAd, std::enable_shared_from_this<Ad> {
    FakeAds* owner;
    bool shown = false;
    explicit Ad(FakeAds* o) : owner(o) {}
    std::string ResponseInfo() const override { return "fake"; }
    bool CanShowAd() const override { return !shown; }
    void Show(std::function<void(const AdReward&)> onUserEarnedReward) override {
      ++owner->shows;
      if (owner->show == ShowResult::Throws) throw std::runtime_error("show exploded");
      // Each event holds the ad: its handler may drop the game's own reference.
      std::shared_ptr<Ad> self = shared_from_this();
      if (owner->show == ShowResult::Fails || shown) {
        MainThreadQueue::Shared().Post([self] {
          if (self->onFailedToShow) self->onFailedToShow({AdErrorCode::InternalError, "Show failed."});
        });
        return;
      }
      shown = true;
      MainThreadQueue::Shared().Post([self, cb = std::move(onUserEarnedReward)] {
        if (cb) cb({"Reward", 1});
        if (self->onClosed) self->onClosed();
      });
    }
  };

  Load load = Load::Ad;
  ShowResult show = ShowResult::Plays;
  bool initWithStatus = true;
  int loads = 0, shows = 0;

  FakeAds() { SetCurrentAds(this); }
  ~FakeAds() override {
    SetCurrentAds(nullptr);
    MainThreadQueue::Shared().Clear();  // nothing posted here may run after the fake is gone
  }
  FakeAds(const FakeAds&) = delete;
  FakeAds& operator=(const FakeAds&) = delete;

  void SetRaiseAdEventsOnMainThread(bool on) override { mainThread = on; }
  bool RaiseAdEventsOnMainThread() const override { return mainThread; }
  void Initialize(InitCallback onComplete) override {
    MainThreadQueue::Shared().Post([this, onComplete] {
      InitializationStatus status;
      status.adapters["FakeAdapter"].state = AdapterState::Ready;
      onComplete(initWithStatus ? &status : nullptr);
    });
  }
  void LoadRewarded(const std::string&, LoadCallback onComplete) override {
    ++loads;
    if (load == Load::Throw) throw std::runtime_error("load exploded");
    const Load how = load;
    MainThreadQueue::Shared().Post([this, how, onComplete] {
      if (how == Load::Ad) onComplete(std::make_shared<Ad>(this), std::nullopt);
      else if (how == Load::Error) onComplete(nullptr, AdError{AdErrorCode::NoFill, "No fill."});
      else onComplete(nullptr, std::nullopt);
    });
  }

 private:
  bool mainThread = false;
};

}  // namespace rb::test
