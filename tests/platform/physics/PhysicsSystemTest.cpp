/*
 * Checks trigger contacts and circle queries through live game objects, which get moved, hidden,
 * rescaled, reparented or destroyed. The contact tests build a World, change it, step the host and
 * then read the names its probes recorded or the state the hooks left behind. Contacts show up
 * only after a host step, while queries are asked straight after a change and must already reflect
 * it. The table-driven tests build a fresh host for each row, so one row's objects cannot touch
 * the next row's.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/HeadlessHost.h"
#include "platform/physics/PhysicsSystem.h"
#include "support/Probe.h"

namespace rb {
namespace {

// A fish: a rigid body on the root, a trigger circle on its body child; and a food dot.
struct World {
  // Members are built in this order and torn down in reverse. The journal comes before the probes
  // that are handed it, and the host before the engine reference and every object made through it.
  test::Journal j;
  HeadlessHost host;
  Engine& e = host.engine();
  GameObject* fish = e.CreateObject("fish");
  GameObject* body = e.CreateObject("body", &fish->transform());
  GameObject* dot = e.CreateObject("dot");
  test::Probe* rootProbe = fish->AddComponent<test::Probe>(j, "root");
  test::Probe* bodyProbe = body->AddComponent<test::Probe>(j, "body");
  test::Probe* dotProbe = dot->AddComponent<test::Probe>(j, "dot");
  Rigidbody2D* rb = fish->AddComponent<Rigidbody2D>();
  CircleCollider2D* bodyCol = body->AddComponent<CircleCollider2D>();
  CircleCollider2D* dotCol = dot->AddComponent<CircleCollider2D>();
  World() {
    // The dot starts 5 units from the fish, out of reach, and one step runs so that each test
    // begins with both sides known and no contact reported.
    dot->transform().SetPosition({5, 0});
    dotCol->radius = 0.25f;
    host.Step(0.02);
  }
};

TEST(PhysicsContacts, ReachTheColliderObjectAndTheBodyObjectOnceAfterTheStep) {
  World w;
  EXPECT_TRUE(w.rootProbe->contacts.empty());
  // Leaves the centres 0.5 apart, close enough to overlap the dot's 0.25 radius plus the body's
  // circle.
  w.rb->MovePosition({4.5f, 0});
  w.host.Step(0.02);
  EXPECT_EQ(w.rootProbe->contacts, std::vector<std::string>{"dot"});
  EXPECT_EQ(w.bodyProbe->contacts, std::vector<std::string>{"dot"});
  // The dot hears the name of the object that carries the collider, "body", not that of the fish
  // whose rigid body moved it.
  EXPECT_EQ(w.dotProbe->contacts, std::vector<std::string>{"body"});
  EXPECT_NEAR(w.fish->transform().position().x, 4.5f, 1e-5);
  w.host.Run(0.5, 50);
  EXPECT_EQ(w.rootProbe->contacts.size(), 1u) << "an overlap begins once";
}

TEST(PhysicsContacts, ShowingAnObjectAgainWhileOverlappingReportsAnew) {
  World w;
  w.rb->MovePosition({5, 0});
  w.host.Step(0.02);
  ASSERT_EQ(w.bodyProbe->contacts.size(), 1u);
  w.dot->SetActive(false);
  // This step runs while the dot is hidden; the count of 2 below is one contact from before hiding
  // and one from after showing.
  w.host.Step(0.02);
  w.dot->SetActive(true);
  w.host.Step(0.02);
  EXPECT_EQ(w.bodyProbe->contacts.size(), 2u);
}

TEST(PhysicsContacts, AHookMayHideOrDestroyWhatItTouched) {
  // Sits on the fish root, which has no collider of its own, so it is called through the rigid
  // body. It changes the other object in the middle of contact delivery, while the second dot's
  // contact from the same step may still be waiting.
  struct Eater : Behaviour {
    bool destroy;
    explicit Eater(bool d) : destroy(d) {}
    void OnTriggerContact(Collider2D& other) override {
      if (destroy) Engine::Get().DestroyImmediate(other.gameObject());
      else other.gameObject()->SetActive(false);
    }
  };
  for (bool destroy : {false, true}) {
    SCOPED_TRACE(destroy);
    World w;
    w.fish->AddComponent<Eater>(destroy);
    GameObject* dot2 = w.e.CreateObject("dot2");
    dot2->AddComponent<CircleCollider2D>()->radius = 0.25f;
    dot2->transform().SetPosition({5.1f, 0});
    // The refs can be tested after the objects are gone, where the raw pointers would dangle.
    Ref<GameObject> ref(w.dot), ref2(dot2);
    w.host.Step(0.02);
    w.rb->MovePosition({5, 0});
    w.host.Step(0.02);
    w.host.Step(0.02);
    // Both dots were touched in the same step; each is eaten exactly once.
    EXPECT_FALSE(ref && ref->activeInHierarchy());
    EXPECT_FALSE(ref2 && ref2->activeInHierarchy());
    // Tells the two modes apart: a hidden dot still exists, a destroyed one empties its ref.
    EXPECT_EQ(bool(ref), !destroy);
  }
}

TEST(PhysicsContacts, NoStepsAndNoContactsWhileTheTimeScaleIsZero) {
  World w;
  Time::SetTimeScale(0);
  w.rb->MovePosition({5, 0});
  w.host.Run(0.5);
  EXPECT_TRUE(w.bodyProbe->contacts.empty());
  // The move requested while time stood still is kept, so the first step at normal scale carries
  // it out and the contact begins.
  Time::SetTimeScale(1);
  w.host.Step(0.02);
  EXPECT_EQ(w.bodyProbe->contacts.size(), 1u);
}

TEST(PhysicsQueries, CircleQueryHonoursMaskAndNeverOverfillsItsBuffer) {
  HeadlessHost host;
  Engine& e = host.engine();
  for (int i = 0; i < 12; ++i) {
    GameObject* o = e.CreateObject("f" + std::to_string(i));
    // Odd numbers go on layer 8 and even ones on 9, six each: one more match than the buffer of 5
    // can hold.
    o->layer = i % 2 ? 8 : 9;
    o->AddComponent<CircleCollider2D>();
    o->transform().SetPosition({float(i) * 0.1f, 0});
  }
  Collider2D* buffer[5] = {};
  EXPECT_EQ(e.physics().OverlapCircle({0, 0}, 10, 1u << 8, buffer, 5), 5);
  for (Collider2D* c : buffer) EXPECT_EQ(c->gameObject()->layer, 8);
  EXPECT_EQ(e.physics().OverlapCircle({0, 0}, 10, 1u << 3, buffer, 5), 0);
  EXPECT_EQ(e.physics().OverlapCircle({100, 0}, 10, ~0u, buffer, 5), 0);
}

TEST(PhysicsQueries, ScaleGrowsTheCollider) {
  HeadlessHost host;
  Engine& e = host.engine();
  GameObject* o = e.CreateObject("big");
  o->AddComponent<CircleCollider2D>()->radius = 0.5f;
  Collider2D* buffer[1];
  EXPECT_EQ(e.physics().OverlapCircle({2, 0}, 0.1f, ~0u, buffer, 1), 0);
  // The query circle's near edge is at x = 1.9. Radius 0.5 falls short of it, but scaled by 5 it
  // reaches 2.5. No step runs in between, so the query itself must pick up the new scale.
  o->transform().SetLocalScale({5, 5});
  EXPECT_EQ(e.physics().OverlapCircle({2, 0}, 0.1f, ~0u, buffer, 1), 1);
}

// A collider moved, read and moved again before a sync is listed twice for it; whatever happens
// to it after that, the query sees what the objects say now and never reads a freed collider.
TEST(PhysicsQueries, SeeTheLatestPoseOfAColliderMovedTwiceBeforeTheSync) {
  const struct {
    const char* name;
    std::function<void(Engine&, GameObject& moved)> then;
    int expected;  // colliders found near the second place
  } cases[] = {
      {"nothing more", [](Engine&, GameObject&) {}, 1},
      {"its collider is destroyed", [](Engine& e, GameObject& o) { e.DestroyImmediate(o.GetComponent<CircleCollider2D>()); }, 0},
      {"its object is destroyed", [](Engine& e, GameObject& o) { e.DestroyImmediate(&o); }, 0},
      {"its collider is disabled", [](Engine&, GameObject& o) { o.GetComponent<CircleCollider2D>()->SetEnabled(false); }, 0},
      {"its collider is replaced and the new one moved",
       [](Engine& e, GameObject& o) {
         // The old collider is destroyed with its moves still pending, then its replacement goes
         // through the same move, read, move sequence on the same object.
         e.DestroyImmediate(o.GetComponent<CircleCollider2D>());
         o.AddComponent<CircleCollider2D>();
         o.transform().SetPosition({0, 0});
         (void)o.transform().position();
         o.transform().SetPosition({20, 0});
       },
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessHost host;
    Engine& e = host.engine();
    GameObject* o = e.CreateObject("mover");
    o->AddComponent<CircleCollider2D>();
    // Stays at the origin as a control: the last query must find it alone, which also shows that
    // the mover has left its starting place.
    e.CreateObject("still")->AddComponent<CircleCollider2D>();
    host.Step(0.02);
    o->transform().SetPosition({10, 0});
    EXPECT_EQ(o->transform().position().x, 10.0f);  // read: the next move marks it again
    o->transform().SetPosition({20, 0});
    c.then(e, *o);
    Collider2D* buffer[4] = {};
    EXPECT_EQ(e.physics().OverlapCircle({20, 0}, 1, ~0u, buffer, 4), c.expected);
    EXPECT_EQ(e.physics().OverlapCircle({10, 0}, 1, ~0u, buffer, 4), 0);
    EXPECT_EQ(e.physics().OverlapCircle({0, 0}, 1, ~0u, buffer, 4), 1) << "the still one";
    // A step after the queries also runs the simulation over whatever the change left behind.
    host.Step(0.02);
  }
}

// A collider keeps the body it found until the tree or its bodies change; every change that
// gives it another body (or none) must reach the contacts it reports.
TEST(PhysicsContacts, GoToTheBodyTheColliderBelongsToAfterTheTreeChanges) {
  const struct {
    const char* name;
    std::function<void(World&, GameObject& otherFish)> change;
    const char* expected;  // who hears of the dot (a collider with no body is static: none)
  } cases[] = {
      {"nothing changes", [](World&, GameObject&) {}, "body root"},
      {"the body object moves to another fish",
       [](World& w, GameObject& other) { w.body->transform().SetParent(&other.transform()); }, "body other"},
      {"the fish's body is destroyed", [](World& w, GameObject&) { w.e.DestroyImmediate(w.rb); }, ""},
      {"a body is added nearer, on the body object",
       [](World& w, GameObject&) { w.body->AddComponent<Rigidbody2D>(); }, "body"},
      {"the body object becomes a root", [](World& w, GameObject&) { w.body->transform().SetParent(nullptr); }, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    GameObject* other = w.e.CreateObject("other");
    auto* otherProbe = other->AddComponent<test::Probe>(w.j, "other");
    // This fish has a body but no collider, so it can hear of the dot only once the body object
    // hangs under it.
    other->AddComponent<Rigidbody2D>();
    w.host.Step(0.02);  // the collider has found the fish's body by now
    ASSERT_EQ(w.bodyCol->attachedRigidbody(), w.rb);
    c.change(w, *other);
    // The move comes after the change, so the first overlap with the dot is reported by whichever
    // body the collider has now.
    w.body->transform().SetPosition({4.5f, 0});
    w.host.Step(0.02);
    std::string heard;
    // The probe order fixes the word order of the expected strings. A probe counts only if it
    // heard "dot" exactly once, so a repeated contact fails the row as well.
    for (const test::Probe* p : {w.bodyProbe, w.rootProbe, otherProbe})
      if (p->contacts == std::vector<std::string>{"dot"}) heard += (heard.empty() ? "" : " ") + p->name;
    EXPECT_EQ(heard, c.expected);
  }
}

}  // namespace
}  // namespace rb
