#include <gtest/gtest.h>

#include "platform/core/HeadlessHost.h"
#include "support/Probe.h"

namespace rb {
namespace {

TEST(EngineLifetime, DeferredDestroyKeepsTheObjectUntilTheEndOfTheFrame) {
  test::Journal j;
  HeadlessHost host;
  GameObject* o = host.engine().CreateObject("o");
  test::Probe* p = o->AddComponent<test::Probe>(j, "p");
  Ref<GameObject> ref(o);
  Ref<test::Probe> pref(p);
  host.engine().Destroy(o);
  EXPECT_TRUE(ref) << "still there until the frame ends";
  host.Step();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(pref);
  EXPECT_EQ(ref.Get(), nullptr);
}

TEST(EngineLifetime, DestroyAtOnceClearsReferencesOfTheWholeTreeImmediately) {
  HeadlessHost host;
  GameObject* root = host.engine().CreateObject("root");
  GameObject* child = host.engine().CreateObject("child", &root->transform());
  Ref<GameObject> r(root), c(child);
  host.engine().DestroyImmediate(root);
  EXPECT_FALSE(r);
  EXPECT_FALSE(c);
  host.Step();
}

TEST(EngineLifetime, ReferenceToAReusedSlotStaysNone) {
  HeadlessHost host;
  GameObject* a = host.engine().CreateObject("a");
  Ref<GameObject> ra(a);
  host.engine().DestroyImmediate(a);
  host.Step();
  GameObject* b = host.engine().CreateObject("b");  // likely reuses a's slot
  EXPECT_FALSE(ra);
  EXPECT_TRUE(Ref<GameObject>(b));
}

TEST(EngineLifetime, DestroyingAComponentAtOnceRemovesOnlyIt) {
  test::Journal j;
  HeadlessHost host;
  GameObject* o = host.engine().CreateObject("o");
  auto* a = o->AddComponent<test::Probe>(j, "a");
  o->AddComponent<test::Probe>(j, "b");
  j.Clear();
  host.engine().DestroyImmediate(a);
  EXPECT_EQ(j.Joined(), "a.disable a.destroy");
  ASSERT_NE(o->GetComponent<test::Probe>(), nullptr);
  EXPECT_EQ(o->GetComponent<test::Probe>()->name, "b");
}

TEST(EngineLifetime, BehaviourMayDestroyItsOwnObjectDuringUpdate) {
  struct SelfDestruct : Behaviour {
    void OnUpdate() override { Engine::Get().DestroyImmediate(gameObject()); }
  };
  HeadlessHost host;
  for (int i = 0; i < 20; ++i) host.engine().CreateObject("x")->AddComponent<SelfDestruct>();
  host.Step();
  host.Step();
  EXPECT_EQ(host.engine().ObjectCount(), 0u);
}

TEST(EngineObjects, FindsComponentsOnChildrenAncestorsAndInTheScene) {
  struct Marker : Behaviour {};
  HeadlessHost host;
  Engine& e = host.engine();
  GameObject* root = e.CreateObject("root");
  GameObject* mid = e.CreateObject("mid", &root->transform());
  GameObject* leaf = e.CreateObject("leaf", &mid->transform());
  Marker* m = leaf->AddComponent<Marker>();
  EXPECT_EQ(root->GetComponentInChildren<Marker>(), m);
  EXPECT_EQ(leaf->GetComponentInParent<Marker>(), m);
  EXPECT_EQ(e.FindObjectOfType<Marker>(), m);
  mid->SetActive(false);
  EXPECT_EQ(root->GetComponentInChildren<Marker>(), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Marker>(true), m);
  EXPECT_EQ(e.FindObjectOfType<Marker>(), nullptr);
  EXPECT_EQ(e.FindObjectOfType<Marker>(true), m);
  EXPECT_EQ(root->transform().Find("leaf"), &leaf->transform());
}

TEST(EngineTransform, WorldValuesFollowTheParentChain) {
  HeadlessHost host;
  Engine& e = host.engine();
  GameObject* parent = e.CreateObject("p");
  parent->transform().SetLocalPosition({10, 0});
  parent->transform().SetLocalRotation(90);
  parent->transform().SetLocalScale({2, 2});
  GameObject* child = e.CreateObject("c", &parent->transform());
  child->transform().SetLocalPosition({1, 0});
  Vec2 p = child->transform().position();
  EXPECT_NEAR(p.x, 10, 1e-5);
  EXPECT_NEAR(p.y, 2, 1e-5);
  EXPECT_NEAR(child->transform().rotation(), 90, 1e-5);
  EXPECT_NEAR(child->transform().right().y, 1, 1e-5);
  child->transform().SetPosition({0, 0});
  EXPECT_NEAR(child->transform().position().x, 0, 1e-5);
  EXPECT_NEAR(child->transform().position().y, 0, 1e-5);
  // Re-parenting keeps the world pose.
  child->transform().SetParent(nullptr);
  EXPECT_NEAR(child->transform().position().x, 0, 1e-5);
  EXPECT_NEAR(child->transform().lossyScale().x, 2, 1e-5);
  EXPECT_NEAR(child->transform().rotation(), 90, 1e-5);
}

TEST(EngineTransform, SiblingIndexOrdersChildren) {
  HeadlessHost host;
  Engine& e = host.engine();
  GameObject* p = e.CreateObject("p");
  GameObject* a = e.CreateObject("a", &p->transform());
  GameObject* b = e.CreateObject("b", &p->transform());
  GameObject* c = e.CreateObject("c", &p->transform());
  c->transform().SetSiblingIndex(0);
  EXPECT_EQ(p->transform().GetChild(0), &c->transform());
  EXPECT_EQ(a->transform().GetSiblingIndex(), 1);
  a->transform().SetAsLastSibling();
  EXPECT_EQ(p->transform().GetChild(2), &a->transform());
  EXPECT_EQ(b->transform().GetSiblingIndex(), 1);
}

}  // namespace
}  // namespace rb
