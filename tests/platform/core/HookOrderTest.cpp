/*
 * Checks when the engine calls a behaviour's hooks and in what order. Probes write their hooks
 * into a journal, the tests create, hide, disable or destroy objects and step the host, and the
 * joined journal is compared with the expected text. Some hooks run inside the call that causes
 * them and others wait for the next step, so many tests look both before and after stepping. The
 * last test makes random changes and compares the per-frame hooks with a simple model of the
 * order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "platform/core/HeadlessHost.h"
#include "support/Probe.h"

namespace rb {
namespace {
using test::Journal;
using test::Probe;

TEST(EngineHooks, ActiveObjectCreatesEnablesAtOnceAndStartsBeforeFirstUpdate) {
  Journal j;
  HeadlessHost host;
  GameObject* o = host.engine().CreateObject("a");
  // Create and enable run inside AddComponent, because the object is already active. Start waits
  // for the next step.
  Probe* p = o->AddComponent<Probe>(j, "a");
  EXPECT_EQ(j.Joined(), "a.create a.enable");
  // Updates are counted on the probe and do not appear in the journal, so they are checked on
  // their own.
  EXPECT_EQ(p->updates, 0);
  host.Step();
  EXPECT_EQ(j.Joined(), "a.create a.enable a.start");
  EXPECT_EQ(p->updates, 1);
  host.Step();
  EXPECT_EQ(j.Joined(), "a.create a.enable a.start") << "start runs once";
  EXPECT_EQ(p->updates, 2);
}

TEST(EngineHooks, InactiveObjectIsCreatedWhenFirstShown) {
  Journal j;
  HeadlessHost host;
  GameObject* parent = host.engine().CreateObject("parent");
  // The child itself is never hidden; an inactive parent is enough to hold back its hooks.
  parent->SetActive(false);
  GameObject* child = host.engine().CreateObject("child", &parent->transform());
  child->AddComponent<Probe>(j, "c");
  host.Step();
  EXPECT_EQ(j.Joined(), "");
  parent->SetActive(true);
  // Checked without a step: showing the parent runs the child's hooks before SetActive returns.
  EXPECT_EQ(j.Joined(), "c.create c.enable");
  parent->SetActive(false);
  parent->SetActive(true);
  EXPECT_EQ(j.Joined(), "c.create c.enable c.disable c.enable") << "create runs once";
}

TEST(EngineHooks, DisabledComponentIsCreatedButNotEnabledOrStarted) {
  Journal j;
  HeadlessHost host;
  // Static, so that the template's lambda can reach it without a capture. It has to point at this
  // run's journal before Instantiate is called.
  static Journal* journal;
  journal = &j;
  // Built through a template because hooks wait there until the tree is complete. On a live
  // object, AddComponent would have enabled the probe before SetEnabled(false) could be called.
  Template t{"t", [](GameObject& root) {
               Probe* p = root.AddComponent<Probe>(*journal, "p");
               p->SetEnabled(false);
             }};
  GameObject* o = host.engine().Instantiate(t, {0, 0}, 0);
  host.Step();
  EXPECT_EQ(j.Joined(), "p.create");
  o->GetComponent<Probe>()->SetEnabled(true);
  host.Step();
  EXPECT_EQ(j.Joined(), "p.create p.enable p.start");
}

TEST(EngineHooks, TemplateHooksRunAfterTheWholeTreeIsBuiltParentsFirst) {
  Journal j;
  HeadlessHost host;
  static Journal* journal;
  journal = &j;
  Template t{"fish", [](GameObject& root) {
               root.AddComponent<Probe>(*journal, "root");
               GameObject* body = Engine::Get().CreateObject("body", &root.transform());
               body->AddComponent<Probe>(*journal, "body");
               // Written last in the builder, so a hook that ran too early would stand before it
               // in the journal.
               journal->Add("built");
             }};
  GameObject* o = host.engine().Instantiate(t, {3, 4}, 90);
  // Each object gets both create and enable before its child gets either, so a child's hooks can
  // count on a parent that is already enabled.
  EXPECT_EQ(j.Joined(), "built root.create root.enable body.create body.enable");
  EXPECT_EQ(o->transform().position(), Vec2(3, 4));
  EXPECT_EQ(o->sourceTemplate(), &t);
}

TEST(EngineHooks, HookOrderAcrossShowHideAndDestroy) {
  // One action on a live probe and the hooks it must cause, no more. Hiding twice disables once,
  // and destroying a hidden object does not disable it a second time.
  struct Case {
    const char* name;
    std::function<void(HeadlessHost&, GameObject*)> act;
    const char* expected;
  };
  const Case cases[] = {
      {"hide", [](HeadlessHost&, GameObject* o) { o->SetActive(false); }, "p.disable"},
      {"hide twice", [](HeadlessHost&, GameObject* o) { o->SetActive(false); o->SetActive(false); }, "p.disable"},
      {"disable component", [](HeadlessHost&, GameObject* o) { o->GetComponent<Probe>()->SetEnabled(false); },
       "p.disable"},
      {"destroy at end of frame",
       [](HeadlessHost& h, GameObject* o) { h.engine().Destroy(o); }, "p.disable p.destroy"},
      {"destroy at once", [](HeadlessHost& h, GameObject* o) { h.engine().DestroyImmediate(o); },
       "p.disable p.destroy"},
      {"destroy hidden", [](HeadlessHost& h, GameObject* o) { o->SetActive(false); h.engine().DestroyImmediate(o); },
       "p.disable p.destroy"},
      {"blur and focus", [](HeadlessHost& h, GameObject*) { h.engine().SetFocus(false); h.engine().SetFocus(true); },
       "p.blur p.focus"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Journal j;
    HeadlessHost host;
    GameObject* o = host.engine().CreateObject("o");
    o->AddComponent<Probe>(j, "p");
    host.Step();
    // Drops the create, enable and start entries of the setup, leaving only what the action
    // causes.
    j.Clear();
    c.act(host, o);
    // Carries out a destroy that was put off to the end of the frame, and would bring out any hook
    // that ran late or twice.
    host.Step();
    EXPECT_EQ(j.Joined(), c.expected);
  }
}

TEST(EngineHooks, ComponentEnabledDuringUpdateStartsNextFrameBeforeItsFirstUpdate) {
  Journal j;
  HeadlessHost host;
  struct Spawner : Behaviour {
    Journal* j;
    Probe* made = nullptr;
    explicit Spawner(Journal* jj) : j(jj) {}
    void OnUpdate() override {
      // Spawns on the first update only. Create and enable run inside this very update, while
      // start and the first update are left to the next frame.
      if (!made) made = Engine::Get().CreateObject("late")->AddComponent<Probe>(*j, "late");
    }
  };
  auto* s = host.engine().CreateObject("s")->AddComponent<Spawner>(&j);
  host.Step();
  ASSERT_NE(s->made, nullptr);
  EXPECT_EQ(s->made->updates, 0);
  EXPECT_EQ(j.Joined(), "late.create late.enable");
  host.Step();
  EXPECT_EQ(j.Joined(), "late.create late.enable late.start");
  EXPECT_EQ(s->made->updates, 1);
}

// Work that reads what late hooks placed runs after all of them, whatever went live first.
TEST(EngineHooks, AfterLateHooksRunAfterEveryLateHookOfTheFrame) {
  // Journals its late hook under its own name.
  struct Late : Behaviour {
    Journal* j = nullptr;
    std::string name;
    void OnLateUpdate() override { j->Add(name + ".late"); }
  };
  struct AfterLate : Behaviour {
    Journal* j = nullptr;
    void OnAfterLateUpdate() override { j->Add("layout"); }
  };
  Journal j;
  HeadlessHost host;
  // Goes live before the late behaviours, so being last in the journal comes from the later phase
  // and not from the order of creation.
  AfterLate* layout = host.engine().CreateObject("layout")->AddComponent<AfterLate>();
  layout->j = &j;
  for (const char* name : {"a", "b"}) {
    Late* l = host.engine().CreateObject(name)->AddComponent<Late>();
    l->j = &j;
    l->name = name;
  }
  host.Step();
  EXPECT_EQ(j.Joined(), "a.late b.late layout");
  layout->SetEnabled(false);
  host.Step();
  EXPECT_EQ(j.Joined(), "a.late b.late layout a.late b.late") << "a disabled behaviour is skipped";
}

// Components leave the per-frame hook lists and come back, a few a frame and many at once,
// across many frames: every hook kind still runs for the live ones only, in the order they went
// live, however the lists close up the places of those that left.
TEST(EngineHooks, EveryFrameHooksKeepTheOrderTheyWentLiveInWhileComponentsComeAndGo) {
  // The ids each kind of hook was called with, in call order, for one frame.
  struct Log {
    std::vector<int> update, late, afterLate, physics;
    void Clear() { update.clear(), late.clear(), afterLate.clear(), physics.clear(); }
  };
  // Records its id from every per-frame hook. The log pointer is set after creation, which is in
  // time because none of these hooks runs before the first step.
  struct Ticker : Behaviour {
    Log* log = nullptr;
    int id = 0;
    void OnUpdate() override { log->update.push_back(id); }
    void OnLateUpdate() override { log->late.push_back(id); }
    void OnAfterLateUpdate() override { log->afterLate.push_back(id); }
    void OnPhysicsStep() override { log->physics.push_back(id); }
  };
  struct Case {
    const char* what;
    // A changesPerFrame of -1 selects the bursts worked out in the loop.
    int frames, changesPerFrame;
  };
  const Case cases[] = {
      {"one change a frame: a few places left open at a time", 60, 1},
      {"many changes a frame: closed up every frame", 20, 12},
      {"changes in bursts", 40, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HeadlessHost host;
    Log log;
    constexpr int kCount = 40;
    std::vector<Ticker*> tickers;
    // The model's own record. `active` follows each object's flag, and `dead` keeps the test from
    // touching a ticker after it was destroyed, when its pointer dangles.
    std::vector<bool> active(kCount, true), dead(kCount, false);
    std::vector<int> live;  // the expected order
    for (int i = 0; i < kCount; ++i) {
      Ticker* t = host.engine().CreateObject("t" + std::to_string(i))->AddComponent<Ticker>();
      t->log = &log;
      t->id = i;
      tickers.push_back(t);
      live.push_back(i);
    }
    // A fixed seed, so every run makes the same changes and a failing frame can be reproduced.
    std::mt19937 rng(7);
    for (int frame = 0; frame < c.frames; ++frame) {
      // In the burst case frames 0, 10, 20 and 30 make 15 changes, other multiples of 3 make one,
      // and the rest none: frame 9 makes one, frame 10 fifteen, frame 11 none.
      const int changes = c.changesPerFrame >= 0 ? c.changesPerFrame : (frame % 10 == 0 ? 15 : frame % 3 == 0);
      for (int k = 0; k < changes; ++k) {
        const int i = int(rng() % kCount);
        if (dead[size_t(i)]) continue;
        Ticker* t = tickers[size_t(i)];
        // A ticker is live only if both its component is enabled and its object is active, so a
        // toggle of one while the other is off changes nothing in the order.
        const bool wasLive = t->enabled() && active[size_t(i)];
        // One draw in seven destroys the object, three toggle the component and three toggle the
        // object.
        switch (rng() % 7) {
          case 0:
            DestroyImmediate(t->gameObject());
            dead[size_t(i)] = true;
            break;
          case 1: case 2: case 3:
            t->SetEnabled(!t->enabled());
            break;
          default:
            active[size_t(i)] = !active[size_t(i)];
            t->gameObject()->SetActive(active[size_t(i)]);
        }
        // `dead` is tested first, because after DestroyImmediate `t` must not be read.
        const bool isLive = !dead[size_t(i)] && t->enabled() && active[size_t(i)];
        // Leaving keeps the order of the others, and coming back means going to the end: with 0 1
        // 2 live, turning 1 off and on gives 0 2 1, even within one frame.
        if (wasLive && !isLive) live.erase(std::find(live.begin(), live.end(), i));
        if (!wasLive && isLive) live.push_back(i);
      }
      log.Clear();
      host.Step(1.0 / 50);
      ASSERT_EQ(log.update, live) << "frame " << frame;
      ASSERT_EQ(log.late, live) << "frame " << frame;
      ASSERT_EQ(log.afterLate, live) << "frame " << frame;
      // A step of 1/50 s makes one physics step, or now and then two as the ticks round.
      std::vector<int> steps;
      // Repeats the whole live order until it is as long as the physics log: with three live, six
      // entries mean two steps, while four would be matched against six and fail. The body runs at
      // least once, so a frame without a physics step fails too. With nothing live the list could
      // never grow and the loop would not end, hence the check.
      if (!live.empty())
        do steps.insert(steps.end(), live.begin(), live.end());
        while (steps.size() < log.physics.size());
      ASSERT_EQ(log.physics, steps) << "frame " << frame;
    }
  }
}

}  // namespace
}  // namespace rb
