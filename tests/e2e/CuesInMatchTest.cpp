// The cues of a real match, landscape and portrait, with each palette: at most four arrows on
// an edge, none over the HUD, over a fish in view or over each other, tags at full strength never overlapping,
// and no text in the arena under 12 pixels.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "MatchRun.h"
#include "common/Keys.h"
#include "fish/CharacterInfo.h"
#include "fish/PlayerStat.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "presentation/CueLayout.h"
#include "presentation/Cues.h"
#include "presentation/Indicator.h"

namespace rb {
namespace {

using test::MenuRun;

// One run of the test. The size goes to the engine and also bounds the off-screen check; the two
// flags are stored as keys 1 or 0.
struct Screen {
  const char* name;
  int width, height;
  bool portrait, colourSafe;
};

class CuesInMatch : public testing::TestWithParam<Screen> {};

// Pixels tall of a text as drawn: world-space tags by the camera's zoom, screen texts by their
// canvas's scale.
float TextPixels(const Text& t, const Camera& cam) {
  const Canvas* canvas = t.gameObject()->GetComponentInParent<Canvas>();
  const float size = t.fontSize * std::fabs(t.transform().lossyScale().y);
  // World units become pixels through the zoom: a size of 0.5 at 0.01 units per pixel is 50 pixels
  // tall.
  if (canvas && canvas->renderMode == RenderMode::WorldSpace) return size / cam.UnitsPerPixel();
  const Canvas* root = canvas;
  // Climbs from each canvas's parent to the outermost canvas, whose scale factor is the one
  // applied below; a text under no canvas counts at scale 1.
  for (const Canvas* c = canvas; c; c = c->transform().parent() ? c->transform().parent()->gameObject()->GetComponentInParent<Canvas>() : nullptr)
    root = c;
  return t.fontSize * (root ? root->scaleFactor() : 1.0f);
}

// Each sample is one still moment of the match: the boxes of the HUD and the fish in view are
// gathered first, then every arrow and after that every tag is held against them or against its
// own kind.
TEST_P(CuesInMatch, ArrowsAndTagsStayClearAndTextsReadable) {
  const Screen s = GetParam();
  MenuRun run([&](test::GameRun& r) {
    test::Offline(r);
    r.engine().SetScreenSize(s.width, s.height);
    r.store.SetInt(Keys::isPortrait, s.portrait ? 1 : 0);
    r.store.SetInt(Keys::ColourSafe, s.colourSafe ? 1 : 0);
  });
  // The colour checks below ask Cues for the expected colour, so with the wrong palette active
  // they could still agree; the run stops here instead.
  ASSERT_EQ(Cues::colourSafe, s.colourSafe);
  test::StartMatch(run);
  CueLayout* layout = run.engine().FindObjectOfType<CueLayout>();
  ASSERT_TRUE(layout);
  PlayerStat* player = GameManager::playerStats.Get();
  ASSERT_TRUE(player);
  int arrowsSeen = 0, tagsSeen = 0, textsSeen = 0;
  // 24 samples half a second apart make 12 seconds of play. At 0.7 radians a sample, a full circle
  // takes about nine samples.
  for (int sample = 0; sample < 24; ++sample) {
    // Steer in slow circles so the view sweeps the arena.
    run.engine().input().SetAxis("Horizontal", std::cos(float(sample) * 0.7f));
    run.engine().input().SetAxis("Vertical", std::sin(float(sample) * 0.7f));
    run.Run(0.5);
    const Camera* cam = Camera::main();
    ASSERT_TRUE(cam);
    std::vector<Rect> blockers;
    for (const Ref<RectTransform>& w : layout->hudWidgets)
      if (w && w->gameObject()->activeInHierarchy() && w->laidOut()) blockers.push_back(w->screenRect());
    // Complete before any arrow is looked at, because an arrow must also clear fish that come
    // later in the live list.
    std::vector<Rect> fish;
    if (player->gameObject()->activeInHierarchy()) fish.push_back(CueLayout::FishScreenRect(*cam, *player->gameObject()));
    for (Indicator* ind : Indicator::Live())
      if (ind->visible()) fish.push_back(CueLayout::FishScreenRect(*cam, *ind->fish()));

    // Counted afresh each sample, since the limit holds for one moment and not for the whole
    // match.
    std::array<int, 4> perEdge{};
    std::vector<Rect> tags, arrows;
    for (Indicator* ind : Indicator::Live()) {
      CharacterInfo* info = ind->info();
      ASSERT_TRUE(info);
      const bool danger = ind->danger();
      UiImage* arrow = info->indicatorImg.Get();
      if (!ind->visible() && arrow->isActiveAndEnabled()) {
        ++arrowsSeen;
        const Vec2 vp = cam->WorldToViewportPoint(ind->fish()->transform().position());
        // The view spans 0 to 1 on both axes, and leaving it on one is enough: (1.2, 0.5) is out
        // of view to the side.
        EXPECT_TRUE(vp.x < 0 || vp.x > 1 || vp.y < 0 || vp.y > 1) << "an arrow for a fish in view";
        ++perEdge[size_t(CueLayout::EdgeOf(vp))];
        const Rect box = CueLayout::ArrowScreenRect(*cam, *arrow);
        EXPECT_GE(box.h, 29.0f) << "an arrow too small to read";
        // Half a pixel of slack absorbs rounding, so a left edge at -0.4 still passes.
        EXPECT_TRUE(box.x >= -0.5f && box.y >= -0.5f && box.x + box.w <= float(s.width) + 0.5f &&
                    box.y + box.h <= float(s.height) + 0.5f)
            << "an arrow hanging off the screen: " << box.x << "," << box.y << " " << box.w << "x" << box.h;
        for (const Rect& b : blockers) EXPECT_FALSE(CueLayout::Overlap(box, b)) << "arrow over the HUD";
        for (const Rect& f : fish) EXPECT_FALSE(CueLayout::Overlap(box, f)) << "arrow over a fish in view";
        for (const Rect& a : arrows) EXPECT_FALSE(CueLayout::Overlap(box, a)) << "arrows overlap";
        // Added only after the comparison, so a box never meets itself and each pair is checked
        // once.
        arrows.push_back(box);
        EXPECT_EQ(arrow->color, Cues::For(danger));
      }
      if (ind->visible()) {
        EXPECT_EQ(info->levelTxt->color, Cues::For(danger));
        EXPECT_EQ(info->dangerBadge->gameObject()->activeInHierarchy(), danger) << "the jaw marks every danger";
      }
    }
    for (int n : perEdge) EXPECT_LE(n, CueLayout::kPerEdge);
    // Tags at full strength, where they are drawn (lifted by the layout).
    std::vector<CharacterInfo*> infos;
    for (Indicator* ind : Indicator::Live())
      if (ind->visible()) infos.push_back(ind->info());
    infos.push_back(player->characterInfo.Get());
    for (CharacterInfo* info : infos) {
      GameObject* group = info->info.Get();
      // Faded tags are skipped: only those at full alpha must keep apart.
      if (!group->activeInHierarchy() || group->GetComponent<CanvasGroup>()->alpha < 1) continue;
      ++tagsSeen;
      Rect box = CueLayout::TagScreenRect(*cam, *info);
      // The lift is in canvas units, so it is scaled to world units and then to pixels: 30 at
      // scale 0.02 and 0.01 units per pixel moves the box by 60 pixels.
      box.y -= group->GetComponent<RectTransform>()->anchoredPosition.y * std::fabs(info->transform().lossyScale().y) /
               cam->UnitsPerPixel();
      for (const Rect& other : tags) EXPECT_FALSE(CueLayout::Overlap(box, other)) << "tags overlap";
      tags.push_back(box);
    }
    for (Text* t : run.engine().FindObjectsOfType<Text>()) {
      if (t->text.empty()) continue;
      ++textsSeen;
      EXPECT_GE(TextPixels(*t, *cam), 12.0f) << t->gameObject()->name << " '" << t->text << "'";
    }
  }
  EXPECT_GT(arrowsSeen, 0);
  // More than 24 tags over 24 samples means at least one sample held two at once, without which
  // the overlap check would have compared nothing.
  EXPECT_GT(tagsSeen, 24);
  EXPECT_GT(textsSeen, 0);
}

// The name becomes the last part of the test's name, so it must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Screens, CuesInMatch,
                         testing::Values(Screen{"Landscape", 1280, 720, false, false},
                                         Screen{"Portrait", 720, 1280, true, false},
                                         Screen{"LandscapeColourSafe", 1280, 720, false, true},
                                         Screen{"PortraitColourSafe", 720, 1280, true, true}),
                         [](const testing::TestParamInfo<Screen>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rb
