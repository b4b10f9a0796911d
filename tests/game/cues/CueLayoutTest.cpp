// The layout of arrows and tags in a small world: which arrows an edge keeps, which give way to
// the HUD or to a fish in view, and how tags on one spot stack and fade.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "../indicators/IndicatorWorld.h"
#include "platform/ui/CanvasGroup.h"
#include "presentation/CueLayout.h"
#include "presentation/Cues.h"

namespace rb {
namespace {

using indtest::Bot;

struct CueWorld : indtest::IndicatorWorld {
  static bool Drawn(const Bot& b) { return b.ArrowShown() && b.arrow()->enabled(); }
};

// Six bots off the right edge at one height band: the two dangers and the two nearest prey keep
// their arrows, the far prey lose theirs; a bot off the left edge is not counted with them.
TEST(CueLayout, AnEdgeKeepsFourArrowsDangersFirstThenTheNearest) {
  CueWorld w;
  struct Case {
    float x, y, level;
    bool kept;
  };
  const std::vector<Case> cases = {
      {40, -3, 150, true},   // danger, far
      {30, 3, 150, true},    // danger
      {12, -1, 50, true},    // nearest prey
      {14, 1, 50, true},     // next nearest prey
      {18, -2, 50, false},   // farther prey
      {25, 2, 50, false},    // farthest prey
  };
  std::vector<Bot> bots;
  for (const Case& c : cases) bots.push_back(w.MakeBot({c.x, c.y}, c.level));
  Bot left = w.MakeBot({-30, 0}, 50);
  w.Frames(3);
  for (size_t i = 0; i < bots.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(bots[i].ArrowShown());
    EXPECT_EQ(CueWorld::Drawn(bots[i]), cases[i].kept);
  }
  EXPECT_TRUE(CueWorld::Drawn(left));
  // Once the player outgrows them the dangers are prey too, and the nearest four win.
  w.player->SetLevel(200);
  w.Frames(2);
  EXPECT_FALSE(CueWorld::Drawn(bots[0]));
  EXPECT_FALSE(CueWorld::Drawn(bots[1]));
  for (size_t i = 2; i < bots.size(); ++i) EXPECT_TRUE(CueWorld::Drawn(bots[i])) << i;
}

// An arrow that would sit on a shown HUD widget, or on a fish in view, is not drawn; hiding
// the widget brings it back.
TEST(CueLayout, ArrowsGiveWayToTheHudAndToFishInView) {
  CueWorld w;
  RectTransform* canvas = RectTransform::CreateObject("UI");
  canvas->gameObject()->AddComponent<Canvas>()->renderMode = RenderMode::ScreenSpace;
  RectTransform* pause = RectTransform::CreateObject("Pause", &canvas->transform());
  pause->anchorMin = pause->anchorMax = pause->pivot = {0, 1};
  pause->anchoredPosition = {0, 0};
  pause->sizeDelta = {120, 120};
  w.layout->hudWidgets.push_back(pause);
  Bot underHud = w.MakeBot({-30, 20}, 50);  // beyond the top-left corner: pinned at (0.02, 0.98)
  Bot inView = w.MakeBot({8.4f, 0}, 50);    // near the right edge, in view
  Bot behind = w.MakeBot({30, 0}, 50);      // its arrow lands on the fish in view
  w.Frames(3);
  ASSERT_TRUE(underHud.ArrowShown() && behind.ArrowShown());
  ASSERT_TRUE(inView.indicator->visible());
  EXPECT_FALSE(CueWorld::Drawn(underHud));
  EXPECT_FALSE(CueWorld::Drawn(behind));
  pause->gameObject()->SetActive(false);
  inView.root->transform().SetPosition({0, -3});
  w.Frames(3);
  EXPECT_TRUE(CueWorld::Drawn(underHud));
  EXPECT_TRUE(CueWorld::Drawn(behind));
}

// Tags on one spot: the first stays, the next climb above it, and those that cannot climb clear
// in a few steps are faded; no two tags at full strength overlap.
TEST(CueLayout, OverlappingTagsStackThenFade) {
  CueWorld w;
  std::vector<Bot> bots;
  for (int i = 0; i < 6; ++i) {
    bots.push_back(w.MakeBot({0.05f * float(i), 0}, 50));
    bots.back().name()->text = "Bot" + std::to_string(i);
    bots.back().name()->fontSize = 0.36f;  // the game's tag sizes, world units
    bots.back().level()->text = "50";
    bots.back().level()->fontSize = 0.32f;
  }
  w.Frames(3);
  int stacked = 0, faded = 0;
  std::vector<Rect> full;
  for (const Bot& b : bots) {
    ASSERT_TRUE(b.Shown());
    auto* group = b.labels()->GetComponent<CanvasGroup>();
    ASSERT_TRUE(group);
    const float lift = b.labels()->GetComponent<RectTransform>()->anchoredPosition.y;
    if (group->alpha < 1) {
      ++faded;
      EXPECT_EQ(lift, 0) << "a faded tag stays on its fish";
      continue;
    }
    stacked += lift > 0;
    Rect box = CueLayout::TagScreenRect(*w.cam, *b.info);
    box.y -= lift / w.cam->UnitsPerPixel() * b.panel->transform().lossyScale().y;
    for (const Rect& other : full) EXPECT_FALSE(CueLayout::Overlap(box, other));
    full.push_back(box);
  }
  EXPECT_EQ(stacked, CueLayout::kMaxStack);
  EXPECT_EQ(faded, 6 - 1 - CueLayout::kMaxStack);
  // Spread apart, every tag is back at full strength on its own fish.
  for (size_t i = 0; i < bots.size(); ++i) bots[i].root->transform().SetPosition({-7 + 2.8f * float(i), 0});
  w.Frames(2);
  for (const Bot& b : bots) {
    EXPECT_EQ(b.labels()->GetComponent<CanvasGroup>()->alpha, 1.0f);
    EXPECT_EQ(b.labels()->GetComponent<RectTransform>()->anchoredPosition.y, 0);
  }
}

// Runs right after the cue layout (it goes live later), so it sees what the layout saw.
class AfterLayout : public Behaviour {
 public:
  std::function<void()> check;
  void OnAfterLateUpdate() override {
    if (check) check();
  }
};

// The layout picks each edge's arrows from a heap, passes over those sure to land on something
// without pinning them, and pins and measures only the rest. Over random moves, level changes
// of the player and the bots, bots hidden and shown again, camera jumps and zooms (arrows
// grown to their least size), a palette switch and a HUD widget, the arrows it draws are
// exactly those of pinning every away fish's arrow, sorting them all and walking each edge; a
// drawn arrow was pinned this frame, a tag with nothing to draw has its canvas off, and every
// tag's cue is that of the levels as they are.
TEST(CueLayout, DrawsTheArrowsThatSortingEveryArrowWouldDraw) {
  CueWorld w;
  RectTransform* hud = RectTransform::CreateObject("UI");
  hud->gameObject()->AddComponent<Canvas>()->renderMode = RenderMode::ScreenSpace;
  RectTransform* pause = RectTransform::CreateObject("Pause", &hud->transform());
  pause->anchorMin = pause->anchorMax = pause->pivot = {0, 1};
  pause->sizeDelta = {160, 160};
  w.layout->hudWidgets.push_back(pause);
  Random r(11);
  std::vector<Bot> bots;
  const auto somewhere = [&] { return Vec2{r.Range(-40, 40), r.Range(-25, 25)}; };
  for (int i = 0; i < 150; ++i) {
    bots.push_back(w.MakeBot(somewhere(), r.Range(60, 140)));
    if (i % 2 == 0) bots.back().indicator->minArrowPixels = 48;  // grows when the camera zooms out
  }

  int framesChecked = 0, drawnSeen = 0, hiddenSeen = 0;
  auto* probe = w.engine().CreateObject("Probe")->AddComponent<AfterLayout>();
  probe->check = [&] {
    const Camera& cam = *w.cam;
    const Vec2 player = w.player->transform().position();
    std::vector<Rect> blockers;
    if (pause->gameObject()->activeInHierarchy() && pause->laidOut()) blockers.push_back(pause->screenRect());
    blockers.push_back(CueLayout::FishScreenRect(cam, *w.player->gameObject()));
    for (Indicator* ind : Indicator::Live())
      if (ind->visible()) blockers.push_back(CueLayout::FishScreenRect(cam, *ind->fish()));
    struct Arrow {
      Indicator* ind;
      Rect box;
      CueLayout::Edge edge;
      bool danger;
      float distance;
    };
    std::vector<Arrow> arrows;
    std::vector<Indicator*> away;
    for (Indicator* ind : Indicator::Live()) {
      UiImage* image = ind->info()->indicatorImg.Get();
      if (ind->visible() || !image->gameObject()->activeInHierarchy()) continue;
      away.push_back(ind);
      const Vec2 pos = ind->fish()->transform().position();
      const Vec2 vp = cam.WorldToViewportPoint(pos);
      const Vec2 before = ind->transform().position();
      ind->PinToEdge();
      if (ind->arrowDrawn()) {
        EXPECT_NEAR(before.x, ind->transform().position().x, 1e-4f) << "a drawn arrow is pinned";
        EXPECT_NEAR(before.y, ind->transform().position().y, 1e-4f) << "a drawn arrow is pinned";
      }
      const Rect box = CueLayout::KeepOnScreen(cam, *image);
      if ((vp.x >= 0 && vp.x <= 1 && vp.y >= 0 && vp.y <= 1) ||
          std::any_of(blockers.begin(), blockers.end(), [&](const Rect& b) { return CueLayout::Overlap(box, b); }))
        continue;
      arrows.push_back({ind, box, CueLayout::EdgeOf(vp), ind->danger(), (pos - player).Length()});
    }
    std::sort(arrows.begin(), arrows.end(), [](const Arrow& a, const Arrow& b) {
      if (a.edge != b.edge) return a.edge < b.edge;
      if (a.danger != b.danger) return a.danger;
      return a.distance < b.distance;
    });
    std::vector<Indicator*> expected;
    std::vector<Rect> placed;
    int onEdge = 0;
    for (size_t i = 0; i < arrows.size(); ++i) {
      if (i > 0 && arrows[i].edge != arrows[i - 1].edge) onEdge = 0;
      if (onEdge >= CueLayout::kPerEdge ||
          std::any_of(placed.begin(), placed.end(), [&](const Rect& p) { return CueLayout::Overlap(arrows[i].box, p); }))
        continue;
      ++onEdge;
      placed.push_back(arrows[i].box);
      expected.push_back(arrows[i].ind);
    }
    for (Indicator* ind : Indicator::Live()) {
      const bool danger = Cues::IsDanger(w.player->Level(), ind->fish()->GetComponent<EnemyStat>()->Level());
      EXPECT_EQ(ind->danger(), danger) << ind->fish()->name;
      EXPECT_EQ(ind->info()->indicatorImg->color, Cues::For(danger)) << ind->fish()->name;
      EXPECT_EQ(ind->info()->levelTxt->color, Cues::For(danger)) << ind->fish()->name;
    }
    for (Indicator* ind : away) {
      const bool drawn = std::find(expected.begin(), expected.end(), ind) != expected.end();
      EXPECT_EQ(ind->arrowDrawn(), drawn) << ind->fish()->name;
      EXPECT_EQ(ind->info()->indicatorImg->enabled(), drawn);
      EXPECT_EQ(ind->gameObject()->GetComponent<Canvas>()->enabled(), drawn) << "the canvas follows its arrow";
      (drawn ? drawnSeen : hiddenSeen) += 1;
    }
    ++framesChecked;
  };

  for (int frame = 0; frame < 120; ++frame) {
    for (Bot& b : bots) {
      const float roll = r.Value();
      if (roll < 0.02f) b.root->transform().SetPosition(somewhere());
      else if (roll < 0.3f) b.root->transform().SetPosition(b.root->transform().position() + Vec2{r.Range(-1, 1), r.Range(-1, 1)});
      else if (roll < 0.33f) b.stat->SetLevel(r.Range(60, 140));
      else if (roll < 0.34f) b.root->SetActive(!b.root->activeSelf());  // eaten, or back
    }
    if (frame % 17 == 5) w.player->SetLevel(r.Range(60, 140));
    if (frame % 23 == 11) w.cam->transform().SetPosition(somewhere());  // a respawn's jump
    if (frame % 29 == 3) w.cam->orthographicSize = r.Range(4, 16);     // the player's zoom
    if (frame == 40) pause->gameObject()->SetActive(false);
    if (frame == 60) pause->gameObject()->SetActive(true);
    if (frame == 70) Cues::colourSafe = true;
    if (frame == 95) Cues::colourSafe = false;
    w.Frames(1);
  }
  EXPECT_GE(framesChecked, 110);
  EXPECT_GT(drawnSeen, 300);
  EXPECT_GT(hiddenSeen, drawnSeen);
}

}  // namespace
}  // namespace rb
