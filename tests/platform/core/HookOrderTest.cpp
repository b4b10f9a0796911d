#include <gtest/gtest.h>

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
  Probe* p = o->AddComponent<Probe>(j, "a");
  EXPECT_EQ(j.Joined(), "a.create a.enable");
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
  parent->SetActive(false);
  GameObject* child = host.engine().CreateObject("child", &parent->transform());
  child->AddComponent<Probe>(j, "c");
  host.Step();
  EXPECT_EQ(j.Joined(), "");
  parent->SetActive(true);
  EXPECT_EQ(j.Joined(), "c.create c.enable");
  parent->SetActive(false);
  parent->SetActive(true);
  EXPECT_EQ(j.Joined(), "c.create c.enable c.disable c.enable") << "create runs once";
}

TEST(EngineHooks, DisabledComponentIsCreatedButNotEnabledOrStarted) {
  Journal j;
  HeadlessHost host;
  static Journal* journal;
  journal = &j;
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
               journal->Add("built");
             }};
  GameObject* o = host.engine().Instantiate(t, {3, 4}, 90);
  EXPECT_EQ(j.Joined(), "built root.create root.enable body.create body.enable");
  EXPECT_EQ(o->transform().position(), Vec2(3, 4));
  EXPECT_EQ(o->sourceTemplate(), &t);
}

TEST(EngineHooks, HookOrderAcrossShowHideAndDestroy) {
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
    j.Clear();
    c.act(host, o);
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

}  // namespace
}  // namespace rb
