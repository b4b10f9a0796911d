// The small hiding behaviours and the portrait/landscape pair of a control.
#include <gtest/gtest.h>

#include "game/fish/FishWorld.h"

namespace rb {
namespace {
using fishtest::FishWorld;

TEST(TurnOff, HidesAfterItsTimeInRealSecondsAndCountsAnewWhenShown) {
  FishWorld w;
  GameObject* o = w.engine().CreateObject("Remains");
  o->AddComponent<TurnOff>()->time = 2;
  Time::SetTimeScale(0);
  // The two waits bracket the limit closely: 1.98 s leaves the object shown and 2.02 s hides it.
  w.Seconds(1.98);
  EXPECT_TRUE(o->activeSelf());
  w.Seconds(0.04);
  EXPECT_FALSE(o->activeSelf()) << "real time: the stopped clock does not hold it";
  Time::SetTimeScale(1);
  // Showing it again must start a full new wait; time left over from the first round would hide it
  // before the next 1.98 s are up.
  o->SetActive(true);
  w.Seconds(1.98);
  EXPECT_TRUE(o->activeSelf());
  w.Seconds(0.04);
  EXPECT_FALSE(o->activeSelf());
}

TEST(DestroyAfterSomeTime, HidesOnceAfterItsDelayUnlessSwitchedOffFirst) {
  struct Case {
    bool realTime;
    float timeScale;
    bool hidden;  // after 1.1 s
  };
  // A stopped clock holds the wait in game time but not in real time.
  for (const Case& c : {Case{false, 1, true}, Case{false, 0, false}, Case{true, 0, true}}) {
    SCOPED_TRACE(testing::Message() << (c.realTime ? "real" : "game") << " time, scale " << c.timeScale);
    FishWorld w;
    GameObject* o = w.engine().CreateObject("Offer");
    auto* d = o->AddComponent<DestroyAfterSomeTime>();
    d->delay = 1;
    d->useRealTime = c.realTime;
    Time::SetTimeScale(c.timeScale);
    w.Seconds(1.1);
    EXPECT_EQ(!o->activeSelf(), c.hidden);
    EXPECT_TRUE(o->IsDead() == false) << "it hides, it does not destroy";
    Time::SetTimeScale(1);
  }
  FishWorld w;
  GameObject* o = w.engine().CreateObject("Offer");
  auto* d = o->AddComponent<DestroyAfterSomeTime>();
  d->delay = 1;
  w.Seconds(0.5);
  // Switching the component off halfway drops the wait for good. After it is switched on again,
  // two more seconds pass, twice the delay, and the object still shows.
  d->SetEnabled(false);
  w.Seconds(1);
  EXPECT_TRUE(o->activeSelf());
  d->SetEnabled(true);
  w.Seconds(2);
  EXPECT_TRUE(o->activeSelf()) << "the wait starts only at the first start";
}

TEST(CustomObjectPair, ShowsTheVersionOfTheOrientation) {
  FishWorld w;
  CustomObjectPair pair;
  GameObject* land = w.engine().CreateObject("Land");
  GameObject* port = w.engine().CreateObject("Port");
  pair.landScapeVersion = land;
  pair.portraitVersion = port;
  w.device.SetOrientation(ScreenOrientation::Portrait);
  pair.Show(true);
  EXPECT_TRUE(port->activeSelf());
  EXPECT_FALSE(land->activeSelf());
  EXPECT_EQ(pair.current(), port);
  EXPECT_TRUE(pair.isActive());
  // Turning the device hides and shows nothing by itself. The pair now looks at its landscape
  // version, which is still hidden, so it reports inactive until Show runs again.
  w.device.SetOrientation(ScreenOrientation::LandscapeRight);
  EXPECT_FALSE(pair.isActive());
  pair.Show(true);
  EXPECT_TRUE(land->activeSelf());
  EXPECT_FALSE(port->activeSelf());
  pair.Show(false);
  EXPECT_FALSE(land->activeSelf());
  // The device is still in landscape and this pair has no landscape version, so current() is null.
  // Show(true) must not fall back to the portrait one.
  CustomObjectPair half;
  half.portraitVersion = port;
  half.Show(true);  // the missing version is skipped
  EXPECT_FALSE(port->activeSelf());
  EXPECT_EQ(half.current(), nullptr);
}

TEST(UIManager, FirstRegistrationStays) {
  FishWorld w;
  auto* first = w.engine().CreateObject("UI1")->AddComponent<UIManager>();
  // The second manager is held by a Ref because it is gone after the next frame, and a raw pointer
  // could not be tested then. The first one survives, so a plain pointer is enough.
  Ref<UIManager> second = w.engine().CreateObject("UI2")->AddComponent<UIManager>();
  w.Step();
  EXPECT_EQ(UIManager::instance.Get(), first);
  EXPECT_FALSE(second) << "the second removes itself";
}

}  // namespace
}  // namespace rb
