// Visibility is found from the camera's area through an index of renderer bounds. Whatever the
// renderers and the camera do, the index must find exactly what testing every renderer against
// the view finds: the same became-visible and became-invisible hooks, in enable order, and the
// same draw list.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/core/HeadlessHost.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "support/Probe.h"

namespace rb {
namespace {

std::shared_ptr<Sprite> Square(int pixels, Vec2 pivot = {0.5f, 0.5f}) {
  auto s = std::make_shared<Sprite>();
  s->image = Image(pixels, pixels, 0xFFFFFFFF);
  s->pivot = pivot;
  return s;  // 100 pixels per unit
}

bool Overlaps(const Rect& b, const Rect& v) {
  return b.x <= v.x + v.w && b.x + b.w >= v.x && b.y <= v.y + v.h && b.y + b.h >= v.y;
}

// Keeps what its hooks said, to compare with what the camera should see.
class Seen : public Behaviour {
 public:
  static inline int enables = 0;
  bool seen = false;
  int enabledAt = 0;  // shown with its renderer, so this is the renderer's enable order too
  void OnEnable() override { enabledAt = ++enables; }
  void OnBecameVisible() override {
    seen = true;
  }
  void OnBecameInvisible() override {
    seen = false;
  }
  void OnDisable() override { seen = false; }  // hiding ends what the camera saw, unannounced
};

TEST(VisibilityIndex, FindsExactlyWhatTestingEveryRendererFinds) {
  HeadlessHost host;
  Engine& e = host.engine();
  e.SetScreenSize(1280, 720);
  GameObject* camObj = e.CreateObject("camera");
  auto* cam = camObj->AddComponent<Camera>();
  std::mt19937 rng(1234);
  auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  auto chance = [&](float p) { return uniform(0, 1) < p; };
  const std::vector<std::shared_ptr<Sprite>> sprites = {Square(10), Square(100), Square(100, {0, 0}), Square(2000),
                                                         Square(400, {1, 0.2f})};

  struct Dot {
    GameObject* root;  // moved, turned, scaled; the renderer sits on its child
    GameObject* obj;
    SpriteRenderer* r;
    Seen* seen;
  };
  std::vector<Dot> dots;
  int made = 0;
  auto make = [&] {
    GameObject* root = e.CreateObject("root");
    GameObject* o = e.CreateObject("dot" + std::to_string(made), &root->transform());
    auto* r = o->AddComponent<SpriteRenderer>();
    r->sprite = sprites[size_t(rng() % sprites.size())];
    r->sortingOrder = int(rng() % 3);
    r->color = {float(made % 251) / 250, float(made / 251) / 250, 0, 1};
    ++made;
    root->transform().SetPosition({uniform(-150, 150), uniform(-100, 100)});
    dots.push_back({root, o, r, o->AddComponent<Seen>()});
  };
  for (int i = 0; i < 400; ++i) make();

  for (int frame = 0; frame < 120; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    // The camera wanders and zooms, from a close look to far wider than the whole index.
    camObj->transform().SetPosition({uniform(-120, 120), uniform(-80, 80)});
    cam->orthographicSize = frame % 17 == 0 ? uniform(200, 5000) : uniform(0.5f, 30);
    const Rect view = cam->ViewRect();
    for (Dot& d : dots) {
      if (chance(0.15f)) d.root->transform().SetPosition({uniform(-150, 150), uniform(-100, 100)});
      // Right on an edge of the view: bounds that only touch it count as in view.
      if (Rect b; chance(0.04f) && d.obj->activeInHierarchy() && d.r->GetWorldBounds(b)) {
        const Vec2 p = d.root->transform().position();
        d.root->transform().SetPosition(chance(0.5f) ? Vec2{p.x + view.x + view.w - b.x, p.y} : Vec2{p.x, p.y + view.y - (b.y + b.h)});
      }
      if (chance(0.05f)) d.root->transform().SetRotation(uniform(0, 360));
      if (chance(0.05f)) d.root->transform().SetLocalScale({uniform(0.1f, 8), uniform(0.1f, 8)});
      if (chance(0.04f)) d.r->sprite = sprites[size_t(rng() % sprites.size())];
      if (chance(0.03f)) d.r->drawSize = chance(0.5f) ? Vec2{0, 0} : Vec2{uniform(0.1f, 40), uniform(0.1f, 40)};
      if (chance(0.03f)) d.obj->SetActive(!d.obj->activeSelf());
      if (chance(0.01f)) d.r->sprite = nullptr;
    }
    if (frame % 10 == 5) sprites[1]->pixelsPerUnit = sprites[1]->pixelsPerUnit == 100 ? 10 : 100;
    // Some go for good and new ones take their places in the index.
    for (int k = 0; k < 5; ++k) {
      const size_t i = rng() % dots.size();
      e.DestroyImmediate(dots[i].root);
      dots.erase(dots.begin() + long(i));
      make();
    }
    host.Step();

    std::vector<const Dot*> expected;
    for (const Dot& d : dots) {
      Rect b;
      const bool in = d.obj->activeInHierarchy() && d.r->GetWorldBounds(b) && Overlaps(b, view);
      ASSERT_EQ(d.r->isVisible(), in) << d.obj->name;
      // A hidden object hears nothing; shown again it is told anew.
      if (d.obj->activeInHierarchy()) {
        ASSERT_EQ(d.seen->seen, in) << d.obj->name;
      }
      if (in) expected.push_back(&d);
    }
    // The draw list holds the same renderers, back to front, ties in enable order.
    std::sort(expected.begin(), expected.end(), [](const Dot* a, const Dot* b) {
      return a->r->sortingOrder != b->r->sortingOrder ? a->r->sortingOrder < b->r->sortingOrder
                                                      : a->seen->enabledAt < b->seen->enabledAt;
    });
    DrawList list;
    e.render().BuildDrawList(list);
    ASSERT_EQ(list.items.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(list.items[i].quad.color, expected[i]->r->color) << i;
  }
}

TEST(VisibilityIndex, HooksGoOutInEnableOrderWhateverPlaceTheIndexGaveEach) {
  test::Journal j;
  HeadlessHost host;
  Engine& e = host.engine();
  e.CreateObject("camera")->AddComponent<Camera>();
  GameObject* group = e.CreateObject("group");
  group->transform().SetPosition({100, 0});
  auto sprite = Square(100);
  std::vector<GameObject*> dots;
  for (const char* name : {"a", "b", "c", "d"}) {
    GameObject* o = e.CreateObject(name, &group->transform());
    o->AddComponent<SpriteRenderer>()->sprite = sprite;
    o->AddComponent<test::Probe>(j, name);
    // Spread over cells far apart, and one very large (tested apart from the grid).
    o->transform().SetLocalPosition({float(dots.size()) * 3, float(dots.size()) * -2});
    dots.push_back(o);
  }
  dots[3]->transform().SetLocalScale({30, 30});
  host.Step();
  // a and c are shown again: they come after b and d now.
  dots[0]->SetActive(false);
  dots[2]->SetActive(false);
  dots[2]->SetActive(true);
  dots[0]->SetActive(true);
  host.Step();
  j.Clear();
  group->transform().SetPosition({0, 0});
  host.Step();
  group->transform().SetPosition({-100, 0});
  host.Step();
  EXPECT_EQ(j.Joined(), "b.visible d.visible c.visible a.visible b.invisible d.invisible c.invisible a.invisible");
}

// Moves told after the visibility check (here by its own hooks) are looked at by the next
// check, by which time some of the moved objects are gone: destroyed in the same hooks, freed at
// the end of that frame, or destroyed at once with their renderers disabled first.
class MoveWhenSeen : public Behaviour {
 public:
  enum class Then { Stay, Destroy, DestroyAtOnce, Hide };
  Then then = Then::Stay;
  Vec2 to{0, 0};
  void OnBecameVisible() override {
    transform().SetPosition(to);
    if (then == Then::Destroy) rb::Destroy(gameObject());
    if (then == Then::DestroyAtOnce) rb::DestroyImmediate(gameObject());
    if (then == Then::Hide) gameObject()->SetActive(false);
  }
};

TEST(VisibilityIndex, MovesToldAfterTheCheckAreFoundByTheNextOneWhateverBecameOfTheObject) {
  HeadlessHost host;
  Engine& e = host.engine();
  GameObject* camObj = e.CreateObject("camera");
  camObj->AddComponent<Camera>()->orthographicSize = 5;
  auto sprite = Square(50);
  camObj->transform().SetPosition({1000, 1000});  // looking away while they are made
  host.Step();
  struct Case {
    MoveWhenSeen::Then then;
    bool seenAfter;  // still seen once moved (it moved to the middle of the view)
  };
  const Case cases[] = {{MoveWhenSeen::Then::Stay, true},
                        {MoveWhenSeen::Then::Destroy, false},
                        {MoveWhenSeen::Then::DestroyAtOnce, false},
                        {MoveWhenSeen::Then::Hide, false}};
  std::vector<std::pair<Handle, SpriteRenderer*>> made;
  for (int i = 0; i < 40; ++i) {
    const Case& c = cases[size_t(i) % std::size(cases)];
    GameObject* o = e.CreateObject("dot");
    auto* r = o->AddComponent<SpriteRenderer>();
    r->sprite = sprite;
    auto* m = o->AddComponent<MoveWhenSeen>();
    m->then = c.then;
    m->to = {float(i % 8) - 4, float(i / 8) - 2};
    o->transform().SetPosition({float(i) * 3 + 20, 0});  // out of the view that comes next
    made.push_back({o->GetHandle(), r});
  }
  host.Step();
  // The view sweeps over them: each is seen, moved to the middle, and maybe goes.
  for (int x = 20; x <= 140; x += 3) {
    camObj->transform().SetPosition({float(x), 0});
    host.Step();
  }
  camObj->transform().SetPosition({0, 0});
  host.Step();
  host.Step();
  for (size_t i = 0; i < made.size(); ++i) {
    const Case& c = cases[i % std::size(cases)];
    SCOPED_TRACE("dot " + std::to_string(i));
    GameObject* o = static_cast<GameObject*>(HandleTable::Global().Resolve(made[i].first));
    const bool gone = c.then == MoveWhenSeen::Then::Destroy || c.then == MoveWhenSeen::Then::DestroyAtOnce;
    ASSERT_EQ(o == nullptr, gone);
    if (!gone) {
      EXPECT_EQ(made[i].second->isVisible(), c.seenAfter);
    }
  }
}

// A move is found from the entry its object's one sprite names, or from its components once it
// has several; objects gain and lose sprites between their moves and the check, so both ways
// meet (a move told with one sprite, a second added before the check; two, one taken away).
TEST(VisibilityIndex, MovesAreFoundHoweverManySpritesTheObjectHasAndWhateverItGainedOrLostSince) {
  HeadlessHost host;
  Engine& e = host.engine();
  e.SetScreenSize(1280, 720);
  GameObject* camObj = e.CreateObject("camera");
  auto* cam = camObj->AddComponent<Camera>();
  cam->orthographicSize = 6;
  std::mt19937 rng(99);
  auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  auto chance = [&](float p) { return uniform(0, 1) < p; };
  const std::vector<std::shared_ptr<Sprite>> sprites = {Square(30), Square(120, {0, 0}), Square(300, {1, 1})};
  struct Fish {
    GameObject* root;  // swims; the sprites sit on its child, as a fish's picture does
    GameObject* body;
    std::vector<SpriteRenderer*> looks;
  };
  std::vector<Fish> fish;
  auto addLook = [&](Fish& f) {
    auto* r = f.body->AddComponent<SpriteRenderer>();
    r->sprite = sprites[size_t(rng() % sprites.size())];
    f.looks.push_back(r);
  };
  for (int i = 0; i < 60; ++i) {
    GameObject* root = e.CreateObject("fish");
    Fish f{root, e.CreateObject("body", &root->transform()), {}};
    const int looks = 1 + int(rng() % 3);
    for (int k = 0; k < looks; ++k) addLook(f);
    root->transform().SetPosition({uniform(-20, 20), uniform(-12, 12)});
    fish.push_back(f);
  }
  host.Step();
  for (int frame = 0; frame < 200; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    camObj->transform().SetPosition({6 * std::sin(float(frame) * 0.05f), 3 * std::cos(float(frame) * 0.07f)});
    for (Fish& f : fish) {
      if (chance(0.6f)) {
        const Vec2 p = f.root->transform().position();
        f.root->transform().SetPosition({p.x + uniform(-1.5f, 1.5f), p.y + uniform(-1.5f, 1.5f)});
      }
      if (chance(0.2f)) f.root->transform().SetRotation(uniform(0, 360));
      // After the move: a sprite more, or one less, before this frame's check.
      if (chance(0.1f) && f.looks.size() < 3) addLook(f);
      if (chance(0.1f) && f.looks.size() > 1) {
        const size_t k = rng() % f.looks.size();
        e.DestroyImmediate(f.looks[k]);
        f.looks.erase(f.looks.begin() + long(k));
      }
    }
    host.Step();
    const Rect view = cam->ViewRect();
    for (const Fish& f : fish)
      for (const SpriteRenderer* r : f.looks) {
        Rect b;
        ASSERT_TRUE(r->GetWorldBounds(b));
        ASSERT_EQ(r->isVisible(), Overlaps(b, view)) << "fish at " << f.root->transform().position().x << ", "
                                                    << f.root->transform().position().y;
      }
  }
}

// A sprite that swims across cells is kept apart from the grid until it keeps still, then goes
// back into the cells it stopped in. Wherever it is in that cycle, a small view that looks at
// it finds it, and one that looks where it was does not.
TEST(VisibilityIndex, ASpriteIsFoundWhereverItSwamAndWhereverItStopped) {
  HeadlessHost host;
  Engine& e = host.engine();
  GameObject* camObj = e.CreateObject("camera");
  camObj->AddComponent<Camera>()->orthographicSize = 1;  // 3.6 x 2 units: a cell or two
  auto sprite = Square(50);
  GameObject* fish = e.CreateObject("fish");
  auto* r = fish->AddComponent<SpriteRenderer>();
  r->sprite = sprite;
  // Still dots around, so the view reaches only a few of many cells.
  for (int i = 0; i < 300; ++i) {
    GameObject* dot = e.CreateObject("dot");
    dot->AddComponent<SpriteRenderer>()->sprite = sprite;
    dot->transform().SetPosition({float(i % 20) * 7 - 70, float(i / 20) * 7 - 50});
  }
  auto seenAt = [&](Vec2 look) {
    camObj->transform().SetPosition(look);
    host.Step();
    return r->isVisible();
  };
  Vec2 at{0.3f, 0.3f};
  fish->transform().SetPosition(at);
  host.Step();
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // Swims 40 units, a cell every few frames, with the camera watching where it started.
    const Vec2 from = at;
    for (int i = 0; i < 40; ++i) {
      at = at + Vec2{round == 1 ? -1.0f : 1.0f, round == 2 ? 0.5f : -0.25f};
      fish->transform().SetPosition(at);
      ASSERT_FALSE(seenAt(from + Vec2{-20, 20})) << i;
      if (i % 7 == 0) {
        ASSERT_TRUE(seenAt(at)) << i;
      }
    }
    // Long enough still to go back into the grid, then looked at where it stopped and where
    // it swam past.
    for (int i = 0; i < 60; ++i) ASSERT_FALSE(seenAt(from + Vec2{-20, 20}));
    EXPECT_TRUE(seenAt(at));
    EXPECT_FALSE(seenAt(from + (at - from) * 0.5f));
    EXPECT_TRUE(seenAt(at + Vec2{1.2f, 0}));
  }
}

}  // namespace
}  // namespace rb
