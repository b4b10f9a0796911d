#pragma once
// Helpers for whole-game tests of the boot chain and the match flow: a run brought to the menu
// of the play scene, frame-exact stepping and a few reads of the scene's objects.
#include <string>

#include "ads/AdsManager.h"
#include "match/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/ui/Text.h"
#include "support/GameRun.h"

namespace rb::test {

inline constexpr double kFrame = 1.0 / 60.0;

inline bool Shown(const Ref<GameObject>& o) { return o && o->activeSelf(); }

/// A run on a fresh install (or on the keys `prepare` writes first), stopped on the menu's
/// first frame: the play scene is loaded and its GameManager has started.
struct MenuRun : GameRun {
  template <class Prepare>
  explicit MenuRun(Prepare prepare) : GameRun(false) {
    prepare(*this);
    engine().LoadSceneNow(0);
    ReachMenu();
  }
  MenuRun() : MenuRun([](GameRun&) {}) {}

  void ReachMenu() {
    if (!RunUntil([&] { return SceneName() == "GamePlay"; }, 10)) return;
    host.Step(kFrame);  // the start hooks of the play scene
  }

  GameManager& gm() { return *GameManager::instance.Get(); }
  /// Game seconds since the engine started.
  double Now() { return TicksToSeconds(engine().clock().gameTicks); }
  double RealNow() { return TicksToSeconds(engine().clock().realTicks); }
  /// Runs frames until `seconds` of real time have passed since `from` (real clock).
  void RunToReal(double from, double seconds) {
    while (RealNow() < from + seconds - 1e-9) host.Step(kFrame);
  }
  static std::string Label(const Ref<Text>& t) { return t ? t->text : std::string("<none>"); }
};

/// Poses as a device with no network: Play goes straight to the match, no matchmaking.
inline void Offline(GameRun& r) { r.device.SetReachability(NetworkReachability::NotReachable); }

/// Presses play (or the endless play) and runs until the match proper has begun and its
/// HUD behaviours (the match clock) have started.
inline void StartMatch(MenuRun& run, bool endless = false) {
  if (endless) run.gm().EndlessLevel();
  else run.gm().Play();
  ASSERT_TRUE(run.RunUntil([&] { return Shown(run.gm().hudPanel); }, 20));
  run.host.Step(kFrame);
}

}  // namespace rb::test
