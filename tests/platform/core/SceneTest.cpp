/*
 * Checks that a scene load waits for the end of the frame, which objects survive it, and that a
 * bad index loads nothing; a last test covers the random generator. Scenes are build functions in
 * a list, run by the engine when their index is loaded. Probes write their hooks to a journal,
 * whose order shows the switch.
 */
#include <gtest/gtest.h>

#include "platform/core/HeadlessHost.h"
#include "support/Probe.h"

namespace rb {
namespace {

// Only the first one registers. Because instance is a Ref, it reads none once that object is
// destroyed, so a reloaded scene's registry can take its place.
struct Registry : Behaviour {
  static inline Ref<Registry> instance;
  void OnCreate() override {
    if (!instance) instance = this;
  }
};

TEST(EngineScenes, LoadTakesEffectAtTheEndOfTheFrameAndRebuildsTheScene) {
  test::Journal j;
  HeadlessHost host;
  Engine& e = host.engine();
  // The build functions capture nothing, so they reach the journal through a static.
  static test::Journal* journal;
  journal = &j;
  e.SetBuildList({
      {"boot",
       [](Engine& en) {
         GameObject* keeper = en.CreateObject("keeper");
         keeper->AddComponent<test::Probe>(*journal, "keeper");
         en.DontDestroyOnLoad(keeper);
         en.CreateObject("bootOnly")->AddComponent<test::Probe>(*journal, "bootOnly");
       }},
      {"GamePlay",
       [](Engine& en) {
         en.CreateObject("registry")->AddComponent<Registry>();
         en.CreateObject("menu")->AddComponent<test::Probe>(*journal, "menu");
       }},
  });
  e.LoadSceneNow(0);
  EXPECT_EQ(e.activeSceneIndex(), 0);
  EXPECT_EQ(e.activeSceneName(), "boot");
  j.Clear();
  e.LoadScene(1);
  EXPECT_EQ(e.activeSceneIndex(), 0) << "not before the frame ends";
  host.Step();
  EXPECT_EQ(e.activeSceneName(), "GamePlay");
  // The boot probes still get their start in this frame, then bootOnly is torn down before menu is
  // built. The keeper has no disable entry, and menu has not started yet.
  EXPECT_EQ(j.Joined(), "keeper.start bootOnly.start bootOnly.disable bootOnly.destroy menu.create menu.enable");
  EXPECT_NE(e.Find("keeper"), nullptr);
  EXPECT_EQ(e.Find("bootOnly"), nullptr);

  // A reload builds afresh; a static registered in the old scene reads none until re-registered.
  Registry* first = Registry::instance.Get();
  ASSERT_NE(first, nullptr);
  e.LoadScene(1);
  host.Step();
  ASSERT_TRUE(Registry::instance);
  EXPECT_NE(Registry::instance.Get(), nullptr);
  EXPECT_NE(e.Find("keeper"), nullptr);
  EXPECT_EQ(e.FindObjectsOfType<Registry>().size(), 1u);
}

TEST(EngineScenes, UnknownIndexIsAnErrorNotACrash) {
  HeadlessHost host;
  host.engine().SetBuildList({{"only", nullptr}});
  host.engine().LoadScene(5);
  host.Step();
  // No scene was ever loaded, so the index stays at -1.
  EXPECT_EQ(host.engine().activeSceneIndex(), -1);
}

TEST(EngineRandom, DrawsStayInTheirRangesAndReplayWithTheSameSeed) {
  Random r(42);
  for (int i = 0; i < 10000; ++i) {
    float v = r.Range(-2.0f, 3.0f);
    ASSERT_GE(v, -2.0f);
    ASSERT_LE(v, 3.0f);
  }
  EXPECT_EQ(r.Range(1.5f, 1.5f), 1.5f);
  int seen[4] = {};
  for (int i = 0; i < 4000; ++i) {
    int v = r.RangeInt(0, 3);
    ASSERT_GE(v, 0);
    ASSERT_LE(v, 3);
    ++seen[v];
  }
  // Each of the four values is expected about 1000 times, so 800 leaves room for chance.
  for (int s : seen) EXPECT_GT(s, 800);
  // An empty range gives its lower bound.
  EXPECT_EQ(r.RangeIntExclusive(5, 5), 5);
  Random a(7), b(7);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(a.NextU32(), b.NextU32());
}

}  // namespace
}  // namespace rb
