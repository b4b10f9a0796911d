// Every screen of the play scene, in both orientations, checked as a thumb would meet it: each
// control that takes a press lies wholly on the canvas, is at least 44 × 44 canvas units, and
// no other press-taking object (a panel, a strip that blocks taps, another button) lies over
// any part of it. A control behind a full-screen backdrop is out of play on that screen; the
// controls of the panel being looked at never are.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "ads/AdOverlay.h"
#include "ads/AdsManager.h"
#include "common/Keys.h"
#include "e2e/MatchRun.h"
#include "e2e/OffscreenGame.h"
#include "fish/PlayerStat.h"
#include "match/Menus.h"
#include "match/OrientationManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextMetrics.h"
#include "platform/sdl/SdlEventPush.h"
#include "platform/ui/UiSystem.h"

namespace rb {
namespace {

using test::kFrame;
using test::MenuRun;
using test::Shown;

constexpr float kMinSide = 44;

std::string PathOf(const GameObject* o) {
  std::string path = o->name;
  for (Transform* p = o->transform().parent(); p; p = p->parent()) path = p->gameObject()->name + "/" + path;
  return path;
}

bool IsUnder(const GameObject* o, const GameObject* ancestor) {
  for (const Transform* t = &o->transform(); t; t = t->parent())
    if (t->gameObject() == ancestor) return true;
  return false;
}

const Canvas* RootCanvasOf(const GameObject* o) {
  const Canvas* found = nullptr;
  for (const Transform* t = &o->transform(); t; t = t->parent())
    if (auto* c = t->gameObject()->GetComponent<Canvas>(); c && c->isActiveAndEnabled()) found = c;
  return found;
}

// The widget a press on `g` goes to: the nearest live Selectable on it or above it.
const Selectable* ReceiverOf(const Graphic* g) {
  for (const Transform* t = &g->transform(); t; t = t->parent())
    for (Selectable* s : t->gameObject()->GetComponents<Selectable>())
      if (s->isActiveAndEnabled()) return s;
  return nullptr;
}

// Draw order: the canvas's sorting order, then the place in its tree (a parent before its
// children, a sibling before the later ones).
std::vector<int> DrawKey(const GameObject* o) {
  std::vector<int> key;
  for (const Transform* t = &o->transform(); t; t = t->parent()) key.insert(key.begin(), t->GetSiblingIndex());
  const Canvas* c = RootCanvasOf(o);
  key.insert(key.begin(), c ? c->sortingOrder : 0);
  return key;
}

struct Screen {
  MenuRun& run;
  std::string orientation;
  std::vector<std::string> faults;
  int screensChecked = 0;
  Screen(MenuRun& r, std::string o) : run(r), orientation(std::move(o)) {}

  int W() { return run.engine().screenWidth(); }
  int H() { return run.engine().screenHeight(); }
  bool FullCanvas(const Graphic* g) {
    const Rect r = g->rectTransform()->screenRect();
    return r.x <= 0.5f && r.y <= 0.5f && r.x + r.w >= float(W()) - 0.5f && r.y + r.h >= float(H()) - 0.5f;
  }

  std::vector<const Graphic*> backdrops;
  const Graphic* BackdropOver(const GameObject* o) {
    for (const Graphic* b : backdrops)
      if (!IsUnder(o, b->gameObject()) && DrawKey(b->gameObject()) > DrawKey(o)) return b;
    return nullptr;
  }

  // Checks every control in play now; every control under `panel` must be in play.
  void Check(const std::string& screen, const GameObject* panel) {
    SCOPED_TRACE(orientation + " " + screen);
    ASSERT_TRUE(panel && panel->activeInHierarchy()) << screen << " is not showing";
    run.host.Step(kFrame);
    UiSystem& ui = UiSystem::Of(run.engine());
    ++screensChecked;
    backdrops.clear();
    for (const Graphic* g : run.engine().FindObjectsOfType<Graphic>())
      if (g->isActiveAndEnabled() && g->raycastTarget && g->rectTransform()->laidOut() && FullCanvas(g))
        if (const Canvas* c = RootCanvasOf(g->gameObject()); c && c->renderMode == RenderMode::ScreenSpace)
          backdrops.push_back(g);
    int panelControls = 0;
    for (Selectable* s : run.engine().FindObjectsOfType<Selectable>()) {
      if (!s->isActiveAndEnabled() || !s->IsInteractable()) continue;
      std::vector<const RectTransform*> areas{s->rectTransform()};
      if (auto* j = dynamic_cast<Joystick*>(s); j && j->touchArea) areas.push_back(j->touchArea.Get());
      for (const RectTransform* rt : areas) {
        if (!rt || !rt->laidOut()) continue;
        const Canvas* canvas = RootCanvasOf(rt->gameObject());
        if (!canvas || canvas->renderMode != RenderMode::ScreenSpace) continue;
        const std::string name = PathOf(rt->gameObject());
        const Rect local = rt->rect();
        // Out of play behind a full-screen backdrop drawn over it.
        if (const Graphic* b = BackdropOver(rt->gameObject())) {
          EXPECT_FALSE(IsUnder(rt->gameObject(), panel)) << name << " is behind " << PathOf(b->gameObject());
          continue;
        }
        panelControls += IsUnder(rt->gameObject(), panel);
        const Rect r = rt->screenRect();
        const float units = canvas->scaleFactor();
        std::ostringstream where;
        where << orientation << " " << screen << ": " << name << " ";
        if (r.x < -0.5f || r.y < -0.5f || r.x + r.w > float(W()) + 0.5f || r.y + r.h > float(H()) + 0.5f)
          faults.push_back(where.str() + "leaves the canvas (" + Describe(r, units) + ")");
        if (r.w / units < kMinSide - 0.01f || r.h / units < kMinSide - 0.01f)
          faults.push_back(where.str() + "is smaller than 44 x 44 (" + Describe(r, units) + ")");
        // A grid of points over the control: each press must reach it (or a control inside it).
        constexpr int kSteps = 9;
        int lost = 0;
        std::string over;
        for (int i = 0; i < kSteps; ++i)
          for (int k = 0; k < kSteps; ++k) {
            const Vec2 p{local.x + local.w * (0.02f + 0.96f * float(i) / (kSteps - 1)),
                         local.y + local.h * (0.02f + 0.96f * float(k) / (kSteps - 1))};
            const Graphic* g = ui.RaycastGraphic(rt->LocalToScreenPoint(p));
            const Selectable* to = g ? ReceiverOf(g) : nullptr;
            if (to == s || (to && IsUnder(to->gameObject(), rt->gameObject()))) continue;
            ++lost;
            if (over.empty()) over = g ? PathOf(g->gameObject()) : std::string("nothing (takes no press)");
          }
        if (lost)
          faults.push_back(where.str() + "is covered by " + over + " at " + std::to_string(lost) + " of " +
                           std::to_string(kSteps * kSteps) + " points");
      }
    }
    // What is drawn with the controls stays on the canvas too: a panel, its pictures and the
    // lines of its labels.
    for (const Graphic* g : run.engine().FindObjectsOfType<Graphic>()) {
      const RectTransform* rt = g->rectTransform();
      const Canvas* canvas = RootCanvasOf(g->gameObject());
      if (!g->isActiveAndEnabled() || !rt || !rt->laidOut() || !canvas || canvas->renderMode != RenderMode::ScreenSpace)
        continue;
      Rect r = rt->screenRect();
      // A label draws its line where its alignment puts it, not across its whole box.
      if (auto* t = dynamic_cast<const Text*>(g)) {
        if (t->text.empty()) continue;
        const float units = canvas->scaleFactor();
        const float width = std::min(r.w, TextMetrics::Width(t->Fitted(r.w, t->fontSize * units), t->fontSize * units, t->bold));
        const int column = int(t->alignment) % 3;
        r.x += column == 0 ? 0 : column == 1 ? (r.w - width) / 2 : r.w - width;
        r.w = width;
      }
      if (r.x < -0.5f || r.y < -0.5f || r.x + r.w > float(W()) + 0.5f || r.y + r.h > float(H()) + 0.5f)
        faults.push_back(orientation + " " + screen + ": " + PathOf(g->gameObject()) + " is drawn off the canvas (" +
                         Describe(r, canvas->scaleFactor()) + ")");
    }
    EXPECT_GT(panelControls + (screen == "matchmaking"), 0) << screen << " shows no control to check";
  }

  static std::string Describe(const Rect& r, float units) {
    std::ostringstream s;
    s << "x " << r.x / units << ".." << (r.x + r.w) / units << ", y " << r.y / units << ".." << (r.y + r.h) / units;
    return s.str();
  }
};

// The size of the window in each orientation; the canvas matches it unit for unit.
void Prepare(test::GameRun& r, bool portrait, bool left) {
  r.store.SetInt(Keys::isPortrait, portrait ? 1 : 0);
  r.store.SetInt(Keys::isLeft, left ? 1 : 0);
  // Two owned species, so the collection shows chosen, owned and locked entries.
  r.store.SetInt("Fish3", 1);
  r.store.SetInt(Keys::coins, 12500);
  if (portrait) r.engine().SetScreenSize(720, 1280);
  else r.engine().SetScreenSize(1280, 720);
  r.engine().input().SetTouchFirst(true);
}

GameObject* Child(const Ref<GameObject>& o) { return o.Get(); }
GameObject* PanelOf(const Component* c) { return c ? c->gameObject() : nullptr; }

TEST(PanelLayout, EveryControlOnEveryScreenIsOnTheCanvasUncoveredAndBigEnough) {
  std::vector<std::string> faults;
  for (bool portrait : {false, true}) {
    const std::string orientation = portrait ? "portrait" : "landscape";
    for (bool left : {true, false}) {
      MenuRun run([&](test::GameRun& r) { Prepare(r, portrait, left); });
      ASSERT_TRUE(GameManager::instance);
      GameManager& gm = run.gm();
      run.Run(1.5);  // the start-up layout change and its input block are over
      Screen screen(run, orientation + (left ? "" : " stick-right"));
      if (left) {
        screen.Check("menu", Child(gm.mainMenuPanel));
        GameObject* names = gm.mainMenuPanel->transform().parent()->Find("NamePanel")->gameObject();
        names->SetActive(true);
        screen.Check("name entry", names);
        names->SetActive(false);
        gm.settings->gameObject()->SetActive(true);
        screen.Check("settings", PanelOf(gm.settings.Get()));
        gm.settings->gameObject()->SetActive(false);
        gm.QuitBtn();
        screen.Check("quit", Child(gm.quitPanel));
        gm.quitPanel->SetActive(false);
        gm.OpenGlobalLeaderBoard();
        run.Run(0.2);
        screen.Check("leaderboard", Child(gm.globalLeaderBoard));
        gm.Back();
        gm.OpenFishMenu();
        run.Run(0.2);
        screen.Check("collection", portrait ? Child(gm.fishMenuPanelPortrait) : Child(gm.fishMenuPanel));
        gm.Back();
        run.Run(0.2);
        // The stand-in for a rewarded video, over everything.
        AdOverlay* video = AdsManager::instance ? AdsManager::instance->gameObject()->GetComponent<AdOverlay>() : nullptr;
        ASSERT_TRUE(video);
        gm.IncreaseIOTimeBtn();
        ASSERT_TRUE(run.RunUntil([&] { return Shown(video->screen); }, 10));
        screen.Check("rewarded video", Child(video->screen));
        ASSERT_TRUE(run.RunUntil([&] { return !Shown(video->screen); }, 10));
        run.Run(1);
      }
      gm.Play();
      ASSERT_TRUE(run.RunUntil([&] { return Shown(gm.matchMakingPanel) || Shown(gm.hudPanel); }, 10));
      if (Shown(gm.matchMakingPanel)) screen.Check("matchmaking", Child(gm.matchMakingPanel));
      ASSERT_TRUE(run.RunUntil([&] { return Shown(gm.hudPanel); }, 15));
      run.Run(0.2);
      screen.Check("HUD", Child(gm.hudPanel));
      if (left) {
        gm.Pause();
        screen.Check("pause", Child(gm.pausePanel));
        gm.Resume();
        GameManager::playerStats->Death();
        ASSERT_TRUE(run.RunUntil([&] { return Shown(gm.reviveOfferPanel); }, 3));
        screen.Check("revive offer", Child(gm.reviveOfferPanel));
        gm.reviveOfferPanel->SetActive(false);
        ASSERT_TRUE(run.RunUntil([&] { return Shown(gm.levelCompletePanel); }, 3));
        // Centred from its first frame on.
        const Rect box = gm.orientationManager->completePanelContent->screenRect();
        EXPECT_NEAR(box.x + box.w / 2, float(run.engine().screenWidth()) / 2, 0.5f) << orientation;
        run.Run(0.1);
        screen.Check("end of match", Child(gm.levelCompletePanel));
      }
      EXPECT_GE(screen.screensChecked, left ? 11 : 1);
      faults.insert(faults.end(), screen.faults.begin(), screen.faults.end());
    }
  }
  std::string all;
  for (const std::string& f : faults) all += "\n  " + f;
  EXPECT_TRUE(faults.empty()) << faults.size() << " layout faults:" << all;
}

// Through the window's touch path in portrait: a tap 6 to 10 units below the top of the player
// card and of the pause button reaches them (the strip that guards the screen's top edge
// stays above them).
TEST(PanelLayout, PortraitTapsNearTheTopReachThePlayerCardAndPause) {
  test::OffscreenGame game(true, true);
  game.host->engine().LoadSceneNow(0);
  game.Run(260);
  ASSERT_TRUE(GameManager::instance);
  GameManager& gm = *GameManager::instance;
  ASSERT_TRUE(Shown(gm.orientationManager->nonClickableArea));
  const auto tap = [&](Vec2 pixel) {
    const Vec2 at{pixel.x / 720, pixel.y / 1280};
    sdlpush::Finger(5, at, sdlpush::FingerPhase::Down);
    game.Run(2);
    sdlpush::Finger(5, at, sdlpush::FingerPhase::Up);
    game.Run(2);
  };
  GameObject* names = gm.mainMenuPanel->transform().parent()->Find("NamePanel")->gameObject();
  tap({170, 26});  // the card's top is 20 units down
  EXPECT_TRUE(names->activeSelf()) << "the player card did not take the tap";
  names->SetActive(false);
  gm.Play();
  game.Run(60 * 6);
  ASSERT_TRUE(Shown(gm.hudPanel));
  tap({56, 22});  // the pause button's top is 16 units down
  EXPECT_TRUE(Shown(gm.pausePanel)) << "the pause button did not take the tap";
}

}  // namespace
}  // namespace rb
