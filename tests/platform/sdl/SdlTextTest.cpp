#include "platform/sdl/SdlText.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/render/DrawList.h"
#include "platform/sdl/SdlOffscreen.h"
#include "platform/sdl/SdlRenderer.h"

namespace rb {
namespace {

struct TextRun {
  const char* text;
  float size;
  bool bold;
  float outline;
  Rect rect;
  TextAlign align;
};

Image DrawAlone(SdlOffscreen& target, const TextRun& run) {
  DrawList list;
  list.clearColor = Color{0, 0, 0.2f, 1};
  DrawText& t = list.AddText();
  t.text = run.text;
  t.fontSize = run.size;
  t.bold = run.bold;
  t.outline = run.outline;
  t.rect = run.rect;
  t.align = run.align;
  t.outlineColor = Color{0.1f, 0.2f, 0.3f, 1};
  t.shadowOffset = {2, 3};
  target.Draw(list);
  return target.ReadPixels();
}

// A face opened ahead and given its size later, or one that drew other sizes and outlines before
// it was given this one, draws every run to the bit as a face opened at the run's own size.
TEST(SdlText, RunsFromSpareAndResizedFacesMatchRunsFromFreshFaces) {
  const TextRun runs[] = {
      {"Reefbite", 72, true, 4, {0, 0, 480, 160}, TextAlign::MiddleCenter},
      {"Rank", 19, false, 2, {10, 10, 200, 40}, TextAlign::UpperLeft},
      {"10000", 24, true, 2, {0, 0, 300, 60}, TextAlign::MiddleRight},
      {"PLAY", 40, true, 3, {0, 0, 480, 160}, TextAlign::MiddleCenter},
      {"90 sec", 24, false, 2, {0, 0, 480, 160}, TextAlign::LowerCenter},
      {"Eat, grow, rule the reef", 30, false, 3, {0, 0, 480, 160}, TextAlign::MiddleCenter},
      {"Tag 7", 9, true, 1, {0, 0, 100, 30}, TextAlign::MiddleCenter},
      {"Two\nlines", 26, false, 0, {0, 0, 480, 160}, TextAlign::MiddleLeft},
      {"A long line that wraps inside its narrow box", 22, true, 2, {20, 0, 180, 160}, TextAlign::UpperCenter},
  };
  SdlOffscreen fresh(480, 160), reused(480, 160);
  ASSERT_TRUE(fresh.ok() && reused.ok());
  SdlText& text = reused.backend()->text();
  if (!text.available()) GTEST_SKIP() << "no fonts";

  while (text.PrepareFace()) {
  }
  EXPECT_EQ(text.spareFaces(), SdlText::kMaxFonts);
  // Sizes and outlines none of the runs use take the spares, then the cap is reached and faces
  // are re-sized from then on.
  for (int px = 31; px < 90; px += 2) {
    DrawAlone(reused, {"Zoom 12", float(px), px % 4 == 1, float(1 + (px / 2) % 2 * 4), {0, 0, 480, 160},
                       TextAlign::MiddleCenter});
  }
  EXPECT_EQ(text.spareFaces(), 0u);
  EXPECT_EQ(text.openFonts(), SdlText::kMaxFonts);
  const uint64_t opened = text.facesOpened();

  for (const TextRun& run : runs) {
    const Image want = DrawAlone(fresh, run);
    const Image got = DrawAlone(reused, run);
    EXPECT_EQ(got.pixels, want.pixels) << run.text << " at " << run.size;
  }
  EXPECT_EQ(text.facesOpened(), opened) << "a run opened a face instead of re-sizing one";
  EXPECT_LE(text.openFonts() + text.spareFaces(), SdlText::kMaxFonts);
}

}  // namespace
}  // namespace rb
