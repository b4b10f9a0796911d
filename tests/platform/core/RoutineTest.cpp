/*
 * Runs routines and delayed calls on a headless engine and checks when each step happens and what
 * ends it early. A routine runs inside StartRoutine up to its first wait; from then on the host's
 * frames resume it, so the frame length decides how late after its due time a step runs. Runner's
 * routines write to a log, whose length and last entry show how far they got. Other tests hide,
 * disable or destroy the owner and then ask the scheduler what is still alive.
 */
#include <gtest/gtest.h>

#include "platform/core/HeadlessHost.h"
#include "platform/core/Log.h"

namespace rb {
namespace {

struct Runner : Behaviour {
  std::vector<std::string> log;
  // Writes one entry per stage: one entry means it is still in the game wait, two that it is in
  // the real wait, three that it has finished. The waits run one after the other, not side by
  // side.
  Routine Waits(double game, double real) {
    log.push_back("begin");
    co_await Wait::GameSeconds(game);
    log.push_back("game");
    co_await Wait::RealSeconds(real);
    log.push_back("real");
  }
  Routine Child(int n) {
    co_await Wait::NextFrame{};
    log.push_back("child" + std::to_string(n));
  }
  // Each co_await holds the parent until that child has finished, so the second child cannot begin
  // before the first has logged.
  Routine Parent() {
    log.push_back("parent");
    co_await Child(1);
    co_await Child(2);
    log.push_back("parent done");
  }
  Routine Tenths(int* count) {
    for (int i = 0; i < 10; ++i) {
      co_await Wait::GameSeconds(0.1);
      ++*count;
    }
  }
  // Throws only after a wait, so the exception comes out of a frame and not out of StartRoutine.
  Routine Throws() {
    co_await Wait::NextFrame{};
    throw std::runtime_error("boom");
  }
  Routine HidesItself() {
    co_await Wait::NextFrame{};
    gameObject()->SetActive(false);
    log.push_back("after hide");  // this frame still finishes; the routine is ended at its next wait
    co_await Wait::NextFrame{};
    log.push_back("never");
  }
};

// The member order matters: o is made from host and r from o, and members are initialised in the
// order they are declared.
struct Fixture {
  HeadlessHost host;
  GameObject* o = host.engine().CreateObject("runner");
  Runner* r = o->AddComponent<Runner>();
};

TEST(EngineRoutines, RunToTheFirstWaitAtOnceThenAtTheirTime) {
  Fixture f;
  f.r->StartRoutine(f.r->Waits(0.5, 0.5));
  EXPECT_EQ(f.r->log, std::vector<std::string>{"begin"});
  // 0.49 s falls short of the 0.5 s game wait and 0.02 s more passes it. The real wait starts only
  // then, so another 0.5 s is needed, ending at 1.01 s.
  f.host.Run(0.49, 100);
  EXPECT_EQ(f.r->log.size(), 1u);
  f.host.Run(0.02, 100);
  EXPECT_EQ(f.r->log.back(), "game");
  f.host.Run(0.5, 100);
  EXPECT_EQ(f.r->log.back(), "real");
  EXPECT_EQ(f.r->RunningRoutines(), 0);
}

TEST(EngineRoutines, TimeScaleDecidesGameWaitsAndPhysicsStepsNotRealWaits) {
  struct Case {
    float scale;
    bool gameDone, realDone;
    int physicsSteps;  // in 1 real second
  };
  // Physics steps follow game time at one per 0.02 s: 1 real second holds 50 of them at scale 1,
  // 100 at scale 2 and none at scale 0.
  const Case cases[] = {{0.0f, false, true, 0}, {1.0f, true, true, 50}, {2.0f, true, true, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    HeadlessHost host;
    struct Stepper : Runner {
      int steps = 0;
      void OnPhysicsStep() override { ++steps; }
    };
    auto* gameWaiter = host.engine().CreateObject("g")->AddComponent<Stepper>();
    auto* realWaiter = host.engine().CreateObject("r")->AddComponent<Runner>();
    host.Step(0.0);  // start hooks
    Time::SetTimeScale(c.scale);
    gameWaiter->StartRoutine(gameWaiter->Waits(0.6, 0));
    // Its game wait of 0 has to pass even at scale 0, where game time stands still, or the real
    // wait would never begin.
    realWaiter->StartRoutine(realWaiter->Waits(0, 0.6));
    host.Run(1.0, 50);
    // Two entries are enough here because only the game wait is of interest; the real waiter needs
    // the third, written after its real wait.
    EXPECT_EQ(gameWaiter->log.size() >= 2, c.gameDone);
    EXPECT_EQ(realWaiter->log.size() >= 3, c.realDone);
    EXPECT_EQ(gameWaiter->steps, c.physicsSteps);
  }
}

TEST(EngineRoutines, TenShortWaitsEndOnTime) {
  Fixture f;
  int count = 0;
  f.r->StartRoutine(f.r->Tenths(&count));
  // 99 frames of 10 ms pass the ninth wait, due at 0.9 s, and stop one frame short of the tenth.
  f.host.Run(0.99, 100);
  EXPECT_EQ(count, 9);
  f.host.Run(0.01, 100);
  EXPECT_EQ(count, 10) << "integer ticks: ten 0.1 s waits end exactly at 1 s";
}

// The splash's shape: one wait, then a routine started from it that waits on. Each case gives the
// frames (ms) and the game time each step ran at, with waits on schedule and with plain waits.
TEST(EngineRoutines, WaitsOnScheduleCountFromWhenTheLastWasDueAndPlainOnesFromTheFrame) {
  // Records the game time at which each wait ended. The flag switches between the two kinds of
  // wait, so both run through the same chain.
  struct Chain : Behaviour {
    std::vector<double> waits, ran;
    bool onSchedule = false;
    void Note() { ran.push_back(TicksToSeconds(Engine::Get().clock().gameTicks)); }
    Routine First() {
      if (onSchedule) co_await Wait::GameSecondsOnSchedule(waits[0]);
      else co_await Wait::GameSeconds(waits[0]);
      Note();
      // Started, not awaited, so First ends here. On schedule, Rest's first wait must still count
      // from when First's wait was due, although it belongs to another routine.
      StartRoutine(Rest());
    }
    Routine Rest() {
      for (size_t i = 1; i < waits.size(); ++i) {
        if (onSchedule) co_await Wait::GameSecondsOnSchedule(waits[i]);
        else co_await Wait::GameSeconds(waits[i]);
        Note();
      }
    }
  };
  struct Case {
    const char* what;
    std::vector<int> framesMs;  // the last repeats
    int framesBeforeStart;
    std::vector<double> waits, onSchedule, plain;
  };
  // With 40 ms frames, waits of 0.1 and 0.5 s on schedule are due at 0.1 and 0.6, and run in the
  // frames at 0.12 and 0.60. Plain, the second counts from 0.12, is due at 0.62 and runs at 0.64,
  // so the lateness adds up.
  const Case cases[] = {
      {"the splash at 25 fps", {40}, 0, {0.1, 0.5, 0.5, 0.5, 1.0},
       {0.12, 0.60, 1.12, 1.60, 2.60}, {0.12, 0.64, 1.16, 1.68, 2.68}},
      {"a long frame passes two dues: the next step still waits for the next frame", {50, 250, 50}, 0,
       {0.1, 0.1, 0.1}, {0.30, 0.35, 0.40}, {0.30, 0.40, 0.50}},
      {"started between frames, the first wait counts from then", {30}, 2, {0.1, 0.1},
       {0.18, 0.27}, {0.18, 0.30}},
  };
  for (const Case& c : cases) {
    for (bool onSchedule : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (onSchedule ? ", on schedule" : ", plain"));
      HeadlessHost host;
      auto* chain = host.engine().CreateObject("chain")->AddComponent<Chain>();
      chain->waits = c.waits;
      chain->onSchedule = onSchedule;
      size_t frame = 0;
      // Uses up one frame length per call and stays on the last once the list is exhausted. The
      // frames before the start draw from the same list.
      auto step = [&] { host.Step(c.framesMs[std::min(frame++, c.framesMs.size() - 1)] / 1000.0); };
      for (int i = 0; i < c.framesBeforeStart; ++i) step();
      chain->StartRoutine(chain->First());
      while (chain->ran.size() < c.waits.size() && frame < 1000) step();
      const std::vector<double>& expected = onSchedule ? c.onSchedule : c.plain;
      // Stops here if the cap of 1000 frames was reached first, since the loop below indexes ran
      // by the expected size.
      ASSERT_EQ(chain->ran.size(), expected.size());
      for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(chain->ran[i], expected[i], 1e-9) << "step " << i;
    }
  }
}

// A host that sleeps between frames wakes for the earliest wait on schedule; plain waits, stopped
// routines and routines that went on past their wait are not reported.
TEST(EngineRoutines, TheNextScheduledDueIsTheEarliestPendingWaitOnSchedule) {
  struct Waiter : Behaviour {
    Routine OnSchedule(double first, double second) {
      co_await Wait::GameSecondsOnSchedule(first);
      co_await Wait::GameSecondsOnSchedule(second);
    }
    Routine Plain(double s) { co_await Wait::GameSeconds(s); }
  };
  HeadlessHost host;
  Engine& engine = host.engine();
  auto* w = engine.CreateObject("waiter")->AddComponent<Waiter>();
  // Gives -1 when no wait on schedule is pending; real due times here are never negative.
  auto due = [&]() -> double {
    std::optional<int64_t> next = engine.scheduler().NextScheduledDue();
    return next ? TicksToSeconds(*next) : -1.0;
  };
  host.Step(0.1);
  EXPECT_EQ(due(), -1.0) << "nothing waits";
  w->StartRoutine(w->Plain(0.05));
  EXPECT_EQ(due(), -1.0) << "a plain wait keeps to the frames";
  const double now = TicksToSeconds(engine.clock().gameTicks);
  w->StartRoutine(w->OnSchedule(0.5, 0.25));
  RoutineHandle early = w->StartRoutine(w->OnSchedule(0.3, 1.0));
  // Two are pending, due 0.3 and 0.5 s from now; the earlier one is reported although it was
  // started last.
  EXPECT_NEAR(due(), now + 0.3, 1e-9);
  w->StopRoutine(early);
  EXPECT_NEAR(due(), now + 0.5, 1e-9) << "a stopped routine no longer wakes the host";
  // The first wait ends at 0.5 s and the next adds 0.25 to that due time, which gives 0.75.
  for (int i = 0; i < 5; ++i) host.Step(0.1);  // at 0.5 s: the next wait counts from its due
  EXPECT_NEAR(due(), now + 0.75, 1e-9);
  // Three more frames reach 0.8 s, past the last due time.
  for (int i = 0; i < 3; ++i) host.Step(0.1);
  EXPECT_EQ(due(), -1.0) << "the routine ended";
}

TEST(EngineRoutines, AwaitingARoutineRunsItAsAChild) {
  Fixture f;
  f.r->StartRoutine(f.r->Parent());
  f.host.Run(0.1);
  EXPECT_EQ(f.r->log, (std::vector<std::string>{"parent", "child1", "child2", "parent done"}));
  // Neither the parent nor the children it awaited may be left behind in the scheduler.
  EXPECT_EQ(f.host.engine().scheduler().LiveRoutines(), 0u);
}

TEST(EngineRoutines, HidingStopsRoutinesButNotDelayedCalls) {
  Fixture f;
  int calls = 0;
  f.r->StartRoutine(f.r->Waits(1, 0));
  f.r->Invoke("Late", 0.5f, [&] { ++calls; });
  // Ends the routine at once, without waiting for a frame; the delayed call stays pending and
  // still fires at 0.5 s.
  f.o->SetActive(false);
  EXPECT_EQ(f.r->RunningRoutines(), 0);
  EXPECT_TRUE(f.r->IsInvoking("Late"));
  f.host.Run(1.0);
  EXPECT_EQ(calls, 1);
  // Only "begin" was logged, so the stopped routine never resumed.
  EXPECT_EQ(f.r->log.size(), 1u);
}

TEST(EngineRoutines, DisablingABehaviourDoesNotStopItsRoutines) {
  Fixture f;
  f.r->StartRoutine(f.r->Waits(0.1, 0));
  // Disabling the behaviour is not hiding its object: the routine goes on through both waits to
  // its last entry.
  f.r->SetEnabled(false);
  f.host.Run(0.2);
  EXPECT_EQ(f.r->log.back(), "real");
}

TEST(EngineRoutines, ARoutineThatHidesItsObjectEndsAtItsNextWait) {
  Fixture f;
  f.r->StartRoutine(f.r->HidesItself());
  f.host.Run(0.1);
  EXPECT_EQ(f.r->log, std::vector<std::string>{"after hide"});
  EXPECT_EQ(f.host.engine().scheduler().LiveRoutines(), 0u);
}

TEST(EngineRoutines, StartingOnAHiddenObjectRunsNothingAndSaysSo) {
  Fixture f;
  f.o->SetActive(false);
  std::string error;
  Log::SetListener([&](LogLevel l, std::string_view s) {
    if (l == LogLevel::Error) error = std::string(s);
  });
  // Returns an empty handle, and the body does not run even to its first wait: "begin" is missing
  // from the log.
  EXPECT_FALSE(f.r->StartRoutine(f.r->Waits(0.1, 0)));
  // The listener holds a reference to the local string, so it has to be removed before the test
  // returns.
  Log::SetListener({});
  EXPECT_TRUE(f.r->log.empty());
  EXPECT_NE(error.find("hidden"), std::string::npos);
}

TEST(EngineRoutines, AnExceptionEndsOnlyThatRoutine) {
  Fixture f;
  int errors = 0;
  Log::SetListener([&](LogLevel l, std::string_view) { errors += l == LogLevel::Error; });
  // Fails while the second routine is still waiting, which must then reach its end undisturbed.
  f.r->StartRoutine(f.r->Throws());
  f.r->StartRoutine(f.r->Waits(0.2, 0));
  f.host.Run(0.3);
  Log::SetListener({});
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(f.r->log.back(), "real");
}

TEST(EngineRoutines, StopOneStopAllAndDestroyEndRoutines) {
  Fixture f;
  RoutineHandle a = f.r->StartRoutine(f.r->Waits(1, 0));
  f.r->StartRoutine(f.r->Waits(1, 0));
  EXPECT_EQ(f.r->RunningRoutines(), 2);
  f.r->StopRoutine(a);
  EXPECT_EQ(f.r->RunningRoutines(), 1);
  f.r->StopAllRoutines();
  EXPECT_EQ(f.r->RunningRoutines(), 0);
  f.r->StartRoutine(f.r->Waits(1, 0));
  // Due at 1 s. The run of 1.5 s after the destruction goes past that, so a call that survived
  // would fail the test.
  f.r->Invoke("x", 1, [] { FAIL() << "a destroyed behaviour's delayed call ran"; });
  f.host.engine().DestroyImmediate(f.o);
  EXPECT_EQ(f.host.engine().scheduler().LiveRoutines(), 0u);
  f.host.Run(1.5);
}

// A behaviour that schedules one thing from one of its hooks.
struct Scheduling : Behaviour {
  enum Hook { Create, Enable, Disable, Destroy } hook = Create;
  enum Kind { TimedRoutine, DelayedCall, RepeatingCall } kind = TimedRoutine;
  int* fired = nullptr;
  Routine Fires() {
    co_await Wait::GameSeconds(0.1);
    ++*fired;
  }
  void At(Hook h) {
    if (h != hook) return;
    // The two delayed kinds capture a copy of the counter pointer and not the behaviour, so a call
    // that outlived its owner would still be counted.
    if (kind == TimedRoutine) StartRoutine(Fires());
    else if (kind == DelayedCall) Invoke("fire", 0.1f, [f = fired] { ++*f; });
    else InvokeRepeating("fire", 0.1f, 0.1f, [f = fired] { ++*f; });
  }
  void OnCreate() override { At(Create); }
  void OnEnable() override { At(Enable); }
  void OnDisable() override { At(Disable); }
  void OnDestroy() override { At(Destroy); }
};

// Goes through all 48 combinations of four hooks, three kinds and four ways to go. Scheduling from
// the disable and destroy hooks is the hard case, because the owner is already on its way out.
TEST(EngineRoutines, NothingABehaviourScheduledOutlivesItWhicheverHookScheduledItAndHoweverItWent) {
  enum End { ObjectLater, ObjectNow, ComponentLater, ComponentNow };
  Log::SetConsoleQuiet(true);  // a routine started from a disable hook of a hidden object says so
  for (auto hook : {Scheduling::Create, Scheduling::Enable, Scheduling::Disable, Scheduling::Destroy})
    for (auto kind : {Scheduling::TimedRoutine, Scheduling::DelayedCall, Scheduling::RepeatingCall})
      for (End end : {ObjectLater, ObjectNow, ComponentLater, ComponentNow}) {
        SCOPED_TRACE(testing::Message() << "hook " << hook << " kind " << kind << " end " << end);
        HeadlessHost host;
        int fired = 0;
        GameObject* o = host.engine().CreateObject("o");
        o->AddComponent<Runner>();  // a neighbour that never schedules anything
        // Hidden while the component is added, so its fields are set before showing the object
        // enables it.
        o->SetActive(false);
        auto* s = o->AddComponent<Scheduling>();
        s->hook = hook, s->kind = kind, s->fired = &fired;
        o->SetActive(true);
        // Shorter than the 0.1 s delay, so whatever was scheduled is still pending when the owner
        // goes.
        host.Run(0.05);
        // Taken while the component is alive; s must not be used once it is destroyed.
        const Handle owner = s->GetHandle();
        if (end == ObjectLater) host.engine().Destroy(o);
        if (end == ObjectNow) host.engine().DestroyImmediate(o);
        if (end == ComponentLater) host.engine().Destroy(s);
        if (end == ComponentNow) host.engine().DestroyImmediate(s);
        // One frame carries out the deferred kinds of destruction. Only about 0.067 s have passed
        // by then, so a call left behind would still be pending and be seen.
        host.Step(1.0 / 60);
        EXPECT_FALSE(host.engine().scheduler().IsInvoking(owner, {})) << "let go with the owner, not when due";
        host.Run(0.5);
        EXPECT_EQ(fired, 0);
        EXPECT_EQ(host.engine().scheduler().LiveRoutines(), 0u);
      }
  Log::SetConsoleQuiet(false);
}

TEST(EngineDelayedCalls, CancelByNameAndRepeat) {
  Fixture f;
  int a = 0, b = 0, rep = 0;
  f.r->Invoke("A", 0.2f, [&] { ++a; });
  f.r->Invoke("B", 0.2f, [&] { ++b; });
  f.r->InvokeRepeating("R", 0.1f, 0.1f, [&] { ++rep; });
  f.r->CancelInvoke("A");
  EXPECT_FALSE(f.r->IsInvoking("A"));
  EXPECT_TRUE(f.r->IsInvoking("B"));
  // The repeats fall at 0.1, 0.2, 0.3, 0.4 and 0.5 s, the fifth on the very last frame.
  f.host.Run(0.5, 100);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(rep, 5);
  Time::SetTimeScale(0);
  f.host.Run(1, 100);
  EXPECT_EQ(rep, 5) << "delayed calls count game time";
}

TEST(EngineDelayedCalls, DueCallsRunEarliestFirstThenInTheOrderTheyWereMade) {
  Fixture f;
  std::string order;
  for (auto [name, delay] : {std::pair{'a', 0.3f}, {'b', 0.1f}, {'c', 0.3f}, {'d', 0.05f}, {'e', 0.1f}})
    f.r->Invoke(std::string(1, name), delay, [&order, name = name] { order += name; });
  f.host.Step(0.06);  // d alone, and the calls left behind it are kept in some other order
  f.host.Step(0.5);   // the rest in one frame
  // After d come b and e, both due at 0.1 s, then a and c at 0.3 s. Within each pair the order of
  // the Invoke calls decides.
  EXPECT_EQ(order, "dbeac");
}

}  // namespace
}  // namespace rb
