#include "platform/sdl/SdlOffscreen.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/render/DrawList.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/services/LogCapture.h"
#include "support/TempDir.h"

namespace rb {
namespace {

constexpr uint32_t kClear = Image::Pack(0, 0, 40, 255);

DrawList Blank() {
  DrawList list;
  list.clearColor = Color{0, 0, 40 / 255.0f, 1};
  return list;
}

void Rectangle(DrawQuad& q, float x, float y, float w, float h) {
  q.corners[0] = {x, y};
  q.corners[1] = {x + w, y};
  q.corners[2] = {x + w, y + h};
  q.corners[3] = {x, y + h};
}

std::shared_ptr<Sprite> Solid(uint32_t pixel, int w = 8, int h = 8) {
  auto s = std::make_shared<Sprite>();
  s->image = Image(w, h, pixel);
  return s;
}

// A sprite whose left half is red and right half blue.
std::shared_ptr<Sprite> HalfAndHalf() {
  auto s = Solid(Image::Pack(0, 0, 255, 255), 16, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) s->image.At(x, y) = Image::Pack(255, 0, 0, 255);
  return s;
}

bool Reddish(uint32_t p) { return Image::R(p) > 200 && Image::G(p) < 40 && Image::B(p) < 60; }
bool Bluish(uint32_t p) { return Image::B(p) > 200 && Image::R(p) < 40; }

TEST(SdlOffscreen, DrawsSpritesAndSolidQuadsWhereTheyAre) {
  SdlOffscreen target(300, 100);
  ASSERT_TRUE(target.ok()) << target.error();
  DrawList list = Blank();
  Rectangle(list.AddQuad(), 0, 0, 100, 100);  // solid, tinted red
  list.items.back().quad.color = Color::Red();
  DrawQuad& green = list.AddQuad();
  green.sprite = Solid(Image::Pack(0, 255, 0, 255));
  Rectangle(green, 200, 0, 100, 100);
  target.Draw(list);
  Image img = target.ReadPixels();
  ASSERT_EQ(img.width, 300);
  EXPECT_TRUE(Reddish(img.At(50, 50)));
  EXPECT_EQ(img.At(150, 50), kClear);
  EXPECT_EQ(Image::G(img.At(250, 50)), 255);
  EXPECT_EQ(Image::R(img.At(250, 50)), 0);
}

TEST(SdlOffscreen, TurnedAndMirroredSpritesLandTheRightWayRound) {
  // A 160 × 40 half-red, half-blue bar around (100, 100), turned 90° (the red half up when
  // unmirrored), and mirrored by uv and by corner order.
  const struct { bool mirrorUv, mirrorCorners; bool redUp; } cases[] = {
      {false, false, true}, {true, false, false}, {false, true, true}, {true, true, false}};
  for (const auto& c : cases) {
    SdlOffscreen target(200, 200);
    ASSERT_TRUE(target.ok());
    DrawList list = Blank();
    DrawQuad& q = list.AddQuad();
    q.sprite = HalfAndHalf();
    // Texture top-left, top-right, bottom-right, bottom-left: the texture's left end goes up.
    Vec2 corners[4] = {{120, 20}, {120, 180}, {80, 180}, {80, 20}};
    if (c.mirrorCorners) corners[0] = {80, 20}, corners[1] = {80, 180}, corners[2] = {120, 180}, corners[3] = {120, 20};
    for (int i = 0; i < 4; ++i) q.corners[i] = corners[i];
    if (c.mirrorUv) q.uv = {1, 0, -1, 1};
    target.Draw(list);
    Image img = target.ReadPixels();
    uint32_t up = img.At(100, 50), down = img.At(100, 150);
    EXPECT_TRUE(c.redUp ? Reddish(up) && Bluish(down) : Bluish(up) && Reddish(down))
        << c.mirrorUv << c.mirrorCorners;
    EXPECT_EQ(img.At(40, 100), kClear);
  }
}

TEST(SdlOffscreen, BlendsStraightAlphaAndAdditive) {
  SdlOffscreen target(200, 50);
  ASSERT_TRUE(target.ok());
  DrawList list = Blank();
  auto white = Solid(Image::Pack(255, 255, 255, 128));  // half-transparent texels
  DrawQuad& a = list.AddQuad();
  a.sprite = white;
  Rectangle(a, 0, 0, 100, 50);
  DrawQuad& b = list.AddQuad();
  b.sprite = Solid(Image::Pack(100, 0, 0, 255));
  b.blend = BlendMode::Additive;
  Rectangle(b, 100, 0, 100, 50);
  target.Draw(list);
  Image img = target.ReadPixels();
  uint32_t half = img.At(50, 25);
  EXPECT_NEAR(Image::R(half), 128, 3);  // 255 × 0.5 over 0
  EXPECT_NEAR(Image::B(half), 40 / 2 + 128, 3);
  uint32_t added = img.At(150, 25);
  EXPECT_NEAR(Image::R(added), 100, 2);
  EXPECT_NEAR(Image::B(added), 40, 2);
}

TEST(SdlOffscreen, RepeatingQuadTilesTheTextureWithItsOffset) {
  SdlOffscreen target(400, 20);
  ASSERT_TRUE(target.ok());
  DrawList list = Blank();
  DrawQuad& q = list.AddQuad();
  q.sprite = HalfAndHalf();
  Rectangle(q, 0, 0, 400, 20);
  // Two repeats, shifted a quarter tile: red, blue, red, blue... starting half-way into red.
  q.uv = {0.25f, 0, 2, 1};
  q.repeat = true;
  target.Draw(list);
  Image img = target.ReadPixels();
  const struct { int x; bool red; } samples[] = {{20, true}, {80, false}, {130, false}, {170, true},
                                                 {230, true}, {280, false}, {330, false}, {380, true}};
  for (const auto& s : samples)
    EXPECT_TRUE(s.red ? Reddish(img.At(s.x, 10)) : Bluish(img.At(s.x, 10))) << "x " << s.x;
}

TEST(SdlOffscreen, RepeatPiecesMeetWithoutSeams) {
  // Additive makes any pixel drawn twice (or missed) at a tile edge stand out.
  SdlOffscreen target(300, 200);
  ASSERT_TRUE(target.ok());
  DrawList list = Blank();
  DrawQuad& q = list.AddQuad();
  q.sprite = Solid(Image::Pack(60, 60, 60, 255), 16, 16);
  Rectangle(q, 0, 0, 300, 200);
  q.uv = {0.37f, 0.81f, 4.3f, 3.7f};
  q.repeat = true;
  q.blend = BlendMode::Additive;
  target.Draw(list);
  Image img = target.ReadPixels();
  int odd = 0;
  for (uint32_t p : img.pixels) odd += p != Image::Pack(60, 60, 100, 255);
  EXPECT_EQ(odd, 0);
}

// A colour ramp with a distinct colour per texel, for checking which texel lands where.
std::shared_ptr<Sprite> Ramp(int w, int h) {
  auto s = std::make_shared<Sprite>();
  s->image = Image(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) s->image.At(x, y) = Image::Pack(uint8_t(x * 255 / w), uint8_t(y * 255 / h), 90, 255);
  return s;
}

// A backdrop far larger than the target (the water spans the whole arena) is cut down to what
// shows, and every pixel still shows the texel that stretching the whole picture puts there.
// Cases: a ramp blown up so far each texel is a block (also inside a clip rectangle), a mildly
// scaled picture, and corners given the other way round (a mirrored picture). (A scaled copy
// cut by a clip rectangle is placed by SDL itself, which may shift it by a texel.)
TEST(SdlOffscreen, HugeBackdropShowsTheTexelsWhereStretchingPutsThem) {
  const struct {
    const char* name;
    int texW, texH;
    Rect quad;  // screen pixels, far past the 160×90 target
    Rect clip;
    bool mirrored;
  } cases[] = {
      {"blown up", 4, 256, {-2900, -1700, 5840, 4380}, {0, 0, 0, 0}, false},
      {"mildly scaled", 64, 64, {-97.3f, -151.9f, 371.1f, 402.7f}, {0, 0, 0, 0}, false},
      {"blown up, clipped", 4, 256, {-2900, -1700, 5840, 4380}, {30, 20, 60, 40}, false},
      {"mirrored", 64, 64, {-97.3f, -151.9f, 371.1f, 402.7f}, {0, 0, 0, 0}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SdlOffscreen target(160, 90);
    ASSERT_TRUE(target.ok());
    DrawList list = Blank();
    DrawQuad& q = list.AddQuad();
    q.sprite = Ramp(c.texW, c.texH);
    Rectangle(q, c.quad.x, c.quad.y, c.quad.w, c.quad.h);
    if (c.mirrored) q.uv = {1, 0, -1, 1};
    list.items.back().clip = c.clip;
    target.Draw(list);
    Image img = target.ReadPixels();
    const float texelW = c.quad.w / float(c.texW), texelH = c.quad.h / float(c.texH);
    int wrong = 0, checked = 0, shown = 0;
    for (int y = 0; y < 90; ++y)
      for (int x = 0; x < 160; ++x) {
        const float px = float(x) + 0.5f, py = float(y) + 0.5f;
        const bool inClip = c.clip.w <= 0 || c.clip.Contains({px, py});
        if (!inClip) {
          wrong += img.At(x, y) != kClear;
          continue;
        }
        ++shown;
        // Pixels near a texel edge may fall either way: the software renderer rounds the
        // rectangle it copies to whole pixels. A misplaced cut shifts whole texels.
        const float fu = (px - c.quad.x) / texelW, fv = (py - c.quad.y) / texelH;
        if (std::fabs(fu - std::round(fu)) * texelW < 1.5f || std::fabs(fv - std::round(fv)) * texelH < 1.5f) continue;
        int u = int(fu), v = int(fv);
        if (c.mirrored) u = c.texW - 1 - u;
        ++checked;
        wrong += img.At(x, y) != q.sprite->image.At(u, v);
      }
    EXPECT_GT(checked, shown / 6);
    EXPECT_EQ(wrong, 0);
  }
}

// A pattern repeated over an area far larger than the view, with tiles a fraction of a pixel
// off whole sizes and an offset: each tile's halves sit where the world puts them, within the
// pixel or two the rounding of the tile size may drift.
TEST(SdlOffscreen, RepeatingPatternOverAHugeAreaStaysInPlace) {
  SdlOffscreen target(320, 60);
  ASSERT_TRUE(target.ok());
  DrawList list = Blank();
  DrawQuad& q = list.AddQuad();
  q.sprite = HalfAndHalf();
  const float tile = 33.37f;
  Rectangle(q, -4000.3f, -3000, 100 * tile * 3, 2000 * 3);
  q.uv = {0.25f, 0, 300, 2};
  q.repeat = true;
  target.Draw(list);
  Image img = target.ReadPixels();
  int wrong = 0;
  for (int x = 0; x < 320; ++x) {
    // Texture coordinate at this pixel: red in the first half of each tile.
    float u = 0.25f + (float(x) + 0.5f - (-4000.3f)) / tile;
    float f = u - std::floor(u);
    if (std::fabs(f - 0.5f) * tile < 3 || std::min(f, 1 - f) * tile < 3) continue;
    wrong += f < 0.5f ? !Reddish(img.At(x, 30)) : !Bluish(img.At(x, 30));
  }
  EXPECT_EQ(wrong, 0);
}

// Repeating additive light (the caustic) adds its colour times its alpha and the quad's tint,
// saturating at white, and only inside the clip rectangle.
TEST(SdlOffscreen, RepeatingAdditiveLightAddsColourTimesAlphaInsideTheClip) {
  const struct {
    uint32_t texel;
    Color tint;
    uint32_t expected;  // over the clear colour (0, 0, 40)
  } cases[] = {
      {Image::Pack(200, 100, 50, 255), Color::White(), Image::Pack(200, 100, 90, 255)},
      {Image::Pack(200, 100, 50, 128), Color::White(), Image::Pack(100, 50, 65, 255)},
      {Image::Pack(200, 100, 50, 255), Color{1, 1, 1, 0.5f}, Image::Pack(100, 50, 65, 255)},
      {Image::Pack(255, 255, 255, 255), Color{0.5f, 1, 1, 1}, Image::Pack(128, 255, 255, 255)},
  };
  for (const auto& c : cases) {
    SdlOffscreen target(120, 80);
    ASSERT_TRUE(target.ok());
    DrawList list = Blank();
    DrawQuad& q = list.AddQuad();
    q.sprite = Solid(c.texel, 16, 16);
    Rectangle(q, -500, -400, 1000, 900);
    q.uv = {0.3f, 0.2f, 25, 20};
    q.repeat = true;
    q.blend = BlendMode::Additive;
    q.color = c.tint;
    list.items.back().clip = {10, 20, 50, 30};
    target.Draw(list);
    Image img = target.ReadPixels();
    int wrong = 0;
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 120; ++x) {
        const bool inside = x >= 10 && x < 60 && y >= 20 && y < 50;
        const uint32_t want = inside ? c.expected : kClear, got = img.At(x, y);
        wrong += std::abs(Image::R(got) - Image::R(want)) > 2 || std::abs(Image::G(got) - Image::G(want)) > 2 ||
                 std::abs(Image::B(got) - Image::B(want)) > 2;
      }
    EXPECT_EQ(wrong, 0) << std::hex << c.texel;
  }
}

// The caustic light over the water: the same pixels, to the bit, as when the water goes down
// through SDL's own fill first (a clip on the water the size of the target sends it that way).
// Cases: the light over everything; the light in a clip, the water around it; water smaller
// than the light; a light whose texels saturate; a sprite drawn over both.
TEST(SdlOffscreen, LightOverTheWaterMatchesTheWaterFilledFirstToTheBit) {
  const int w = 131, h = 77;
  auto light = std::make_shared<Sprite>();
  light->image = Image(23, 17);
  for (int y = 0; y < 17; ++y)
    for (int x = 0; x < 23; ++x)
      light->image.At(x, y) = Image::Pack(uint8_t(40 + x * 9), uint8_t(255 - y * 5), uint8_t(x * y), uint8_t(x * 11));
  const struct {
    const char* name;
    Rect water, lightQuad, lightClip;
    Color tint;
    bool spriteOver;
  } cases[] = {
      {"all over", {-900, -700, 2000, 1900}, {-300.2f, -211.7f, 700, 500}, {}, {1, 1, 1, 0.3f}, false},
      {"light in a clip", {-900, -700, 2000, 1900}, {-300.2f, -211.7f, 700, 500}, {17, 9, 61, 40}, {1, 1, 1, 1}, false},
      {"water smaller", {10, 5, 90, 60}, {-300.2f, -211.7f, 700, 500}, {}, {1, 1, 1, 0.5f}, false},
      {"saturating, sprite over", {-900, -700, 2000, 1900}, {3, 2, 120, 70}, {}, {1, 1, 1, 1}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Image got, want;
    for (bool reference : {false, true}) {
      SdlOffscreen target(w, h);
      ASSERT_TRUE(target.ok());
      DrawList list = Blank();
      DrawQuad& water = list.AddQuad();
      water.sprite = Ramp(4, 64);
      Rectangle(water, c.water.x, c.water.y, c.water.w, c.water.h);
      if (reference) list.items.back().clip = {0, 0, float(w), float(h)};
      DrawQuad& q = list.AddQuad();
      q.sprite = light;
      Rectangle(q, c.lightQuad.x, c.lightQuad.y, c.lightQuad.w, c.lightQuad.h);
      q.uv = {0.37f, 0.11f, c.lightQuad.w / 31.3f, c.lightQuad.h / 22.6f};
      q.repeat = true;
      q.blend = BlendMode::Additive;
      q.color = c.tint;
      list.items.back().clip = c.lightClip;
      if (c.spriteOver) {
        DrawQuad& fish = list.AddQuad();
        fish.sprite = HalfAndHalf();
        Rectangle(fish, 40, 30, 32, 8);
      }
      target.Draw(list);
      (reference ? want : got) = target.ReadPixels();
    }
    int wrong = 0;
    for (size_t i = 0; i < got.pixels.size(); ++i) wrong += got.pixels[i] != want.pixels[i];
    EXPECT_EQ(wrong, 0);
    // The light showed at all: somewhere it differs from the water alone.
    EXPECT_NE(got.At(60, 40), Ramp(4, 64)->image.At(0, 0));
  }
}

// A translucent shade (the dim under a panel) gives the very pixels SDL's own blended fill gives,
// over a busy picture, cut to the clip and the target, at widths that are not whole groups of four.
TEST(SdlOffscreen, TranslucentShadeMatchesSdlsBlendedFillToTheBit) {
  const int w = 131, h = 37;
  auto busy = std::make_shared<Sprite>();
  busy->image = Image(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      busy->image.At(x, y) = Image::Pack(uint8_t(x * 2), uint8_t(y * 7), uint8_t((x * y) % 256), 255);
  const struct {
    Color color;
    Rect quad, clip;
  } cases[] = {
      {{0.01f, 0.04f, 0.1f, 0.6f}, {-20, -10, 400, 300}, {}},
      {{1, 0.5f, 0.25f, 0.2f}, {3, 2, 117, 30}, {5, 1, 97, 33}},
      {{0.3f, 0.9f, 0.6f, 1}, {0, 0, 131, 37}, {1, 1, 6, 6}},
      {{1, 1, 1, 0.05f}, {120, 30, 50, 50}, {}},
  };
  for (const auto& c : cases) {
    SdlOffscreen target(w, h);
    ASSERT_TRUE(target.ok());
    DrawList list = Blank();
    DrawQuad& back = list.AddQuad();
    back.sprite = busy;
    Rectangle(back, 0, 0, float(w), float(h));
    target.Draw(list);
    Image under = target.ReadPixels();
    DrawQuad& shade = list.AddQuad();
    Rectangle(shade, c.quad.x, c.quad.y, c.quad.w, c.quad.h);
    shade.color = c.color;
    list.items.back().clip = c.clip;
    target.Draw(list);
    Image got = target.ReadPixels();

    // SDL's fill over the same pixels.
    SDL_Surface* ref = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(ref, nullptr);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        uint32_t p = under.At(x, y);
        static_cast<uint32_t*>(ref->pixels)[y * (ref->pitch / 4) + x] =
            uint32_t(Image::A(p)) << 24 | uint32_t(Image::R(p)) << 16 | uint32_t(Image::G(p)) << 8 | Image::B(p);
      }
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(ref);
    ASSERT_NE(sdl, nullptr);
    SDL_Rect area{int(c.quad.x), int(c.quad.y), int(c.quad.w), int(c.quad.h)};
    if (c.clip.w > 0) {
      SDL_Rect clip{int(c.clip.x), int(c.clip.y), int(c.clip.w), int(c.clip.h)};
      SDL_IntersectRect(&area, &clip, &area);
    }
    auto byte = [](float v) { return Uint8(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(sdl, byte(c.color.r), byte(c.color.g), byte(c.color.b), byte(c.color.a));
    SDL_RenderFillRect(sdl, &area);
    SDL_RenderFlush(sdl);
    int wrong = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        uint32_t want = static_cast<uint32_t*>(ref->pixels)[y * (ref->pitch / 4) + x], p = got.At(x, y);
        wrong += (want & 0xFFFFFF) != (uint32_t(Image::R(p)) << 16 | uint32_t(Image::G(p)) << 8 | Image::B(p));
      }
    EXPECT_EQ(wrong, 0) << c.color.r << " " << c.color.a;
    const SDL_Rect whole{0, 0, w, h};
    SDL_IntersectRect(&area, &whole, &area);
    const int cx = area.x + area.w / 2, cy = area.y + area.h / 2;
    EXPECT_NE(got.At(cx, cy), under.At(cx, cy)) << "the shade did not draw";
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(ref);
  }
}

TEST(SdlOffscreen, ClipRectangleLimitsQuads) {
  SdlOffscreen target(100, 100);
  ASSERT_TRUE(target.ok());
  DrawList list = Blank();
  Rectangle(list.AddQuad(), 0, 0, 100, 100);
  list.items.back().clip = {25, 25, 50, 50};
  target.Draw(list);
  Image img = target.ReadPixels();
  EXPECT_EQ(img.At(50, 50), Image::Pack(255, 255, 255, 255));
  EXPECT_EQ(img.At(10, 10), kClear);
  EXPECT_EQ(img.At(90, 50), kClear);
}

TEST(SdlOffscreen, TextMakesLightPixelsInsideItsRectOnly) {
  SdlOffscreen target(400, 100);
  ASSERT_TRUE(target.ok());
  DrawList list = Blank();
  DrawText& t = list.AddText();
  t.text = "Reefbite";
  t.rect = {100, 25, 200, 50};
  t.fontSize = 32;
  t.outline = 2;
  t.shadowOffset = {0, 3};
  target.Draw(list);
  Image img = target.ReadPixels();
  int inside = 0, outside = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      bool light = Image::R(img.At(x, y)) > 200 && Image::G(img.At(x, y)) > 200;
      bool in = x >= 95 && x < 305 && y >= 20 && y < 85;  // the rect plus outline and shadow
      (in ? inside : outside) += light;
    }
  EXPECT_GT(inside, 150);
  EXPECT_EQ(outside, 0);
}

// Ever-new texts (scores, name tags with levels, sizes) keep the text cache and the open fonts
// within their bounds, and a run still drawn each frame stays cached.
TEST(SdlOffscreen, TextCacheStaysBoundedWhileTextsKeepChanging) {
  SdlOffscreen target(400, 100);
  ASSERT_TRUE(target.ok());
  SdlText& text = target.backend()->text();
  if (!text.available()) GTEST_SKIP() << "no fonts";
  size_t mostBytes = 0, mostRuns = 0;
  for (int i = 0; i < 600; ++i) {
    DrawList list = Blank();
    DrawText& kept = list.AddText();
    kept.text = "Kept";
    kept.rect = {0, 0, 200, 40};
    DrawText& t = list.AddText();
    t.text = "Score " + std::to_string(i * 7919);
    t.rect = {0, 0, 400, 100};
    t.fontSize = 60;
    t.outline = 3;
    target.Draw(list);
    mostBytes = std::max(mostBytes, text.cachedBytes());
    mostRuns = std::max(mostRuns, text.cachedRuns());
  }
  EXPECT_LE(mostBytes, size_t(2) << 20);
  EXPECT_LE(mostRuns, 256u);
  const size_t runs = text.cachedRuns();
  DrawList again = Blank();
  DrawText& kept = again.AddText();
  kept.text = "Kept";
  kept.rect = {0, 0, 200, 40};
  target.Draw(again);
  EXPECT_EQ(text.cachedRuns(), runs);  // found, not made anew
  // A label at ever-new pixel sizes (a world-space tag while the camera zooms) keeps few fonts.
  for (int px = 8; px < 120; ++px) {
    DrawList list = Blank();
    DrawText& t = list.AddText();
    t.text = "Zoom";
    t.rect = {0, 0, 400, 100};
    t.fontSize = float(px);
    target.Draw(list);
  }
  EXPECT_LE(text.openFonts(), SdlText::kMaxFonts);
}

TEST(SdlOffscreen, ChangedSpriteIsUploadedAgainAndFreedSpritesAreForgotten) {
  SdlOffscreen target(20, 20);
  ASSERT_TRUE(target.ok());
  auto sprite = Solid(Image::Pack(255, 0, 0, 255));
  DrawList list = Blank();
  DrawQuad& q = list.AddQuad();
  q.sprite = sprite;
  Rectangle(q, 0, 0, 20, 20);
  target.Draw(list);
  EXPECT_TRUE(Reddish(target.ReadPixels().At(10, 10)));

  sprite->image = Image(8, 8, Image::Pack(0, 0, 255, 255));
  ++sprite->version;
  target.Draw(list);
  EXPECT_TRUE(Bluish(target.ReadPixels().At(10, 10)));
  EXPECT_EQ(target.backend()->cachedSprites(), 1u);

  list.Clear();
  sprite.reset();
  for (int i = 0; i < 60; ++i) target.Draw(list);
  EXPECT_EQ(target.backend()->cachedSprites(), 0u);
}

TEST(SdlOffscreen, PngRoundTripsAndResizeChangesTheSize) {
  SdlOffscreen target(64, 32);
  ASSERT_TRUE(target.ok());
  DrawList list = Blank();
  Rectangle(list.AddQuad(), 0, 0, 32, 32);
  target.Draw(list);
  test::TempDir tmp;
  std::string path = tmp.File("roundtrip.png");
  ASSERT_TRUE(target.SavePng(path));
  Image back;
  ASSERT_TRUE(LoadPng(path, back));
  EXPECT_EQ(back.width, 64);
  EXPECT_EQ(back.At(10, 10), Image::Pack(255, 255, 255, 255));
  EXPECT_EQ(back.At(50, 10), kClear);

  ASSERT_TRUE(target.Resize(32, 64));
  EXPECT_EQ(target.ReadPixels().height, 64);
  EXPECT_FALSE(target.SavePng("/nonexistent-dir/x.png"));
}

// A write that fails at any point, including on the final flush of a full disk, is reported
// as failed with the system's reason.
TEST(SdlOffscreen, FailedPngWriteIsReportedWithItsReason) {
  struct Case {
    const char* path;
    const char* reason;
  };
  const Case cases[] = {
      {"/dev/full", "No space left on device"},
      {"/nonexistent-dir/x.png", "No such file or directory"},
      {"/", "Is a directory"},
  };
  SdlOffscreen target(64, 32);
  ASSERT_TRUE(target.ok());
  target.Draw(Blank());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    testsupport::LogCapture log;
    EXPECT_FALSE(target.SavePng(c.path));
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogLevel::Error);
    EXPECT_NE(lines[0].text.find(c.path), std::string::npos) << lines[0].text;
    EXPECT_NE(lines[0].text.find(c.reason), std::string::npos) << lines[0].text;
  }
}

// A frame left alone must look exactly like the frame drawn afresh, and every change that
// shows must be drawn. One target skips what it judges unchanged, the other draws every frame.
TEST(SdlOffscreen, UnchangedFramesAreSkippedAndSkippingNeverLeavesAStalePicture) {
  struct Frame {
    const char* what;
    float fishX = 40.1f;      // an alpha sprite, rounded to whole pixels
    float lightU = 0;         // the additive pattern's offset, in tiles of 32 pixels
    float turn = 0.5f;        // a turned sprite, radians
    float shade = 0.25f;      // a translucent solid fill
    const char* text = "90 sec";
    bool editFish = false;    // the fish's picture changed (version bumped)
    bool newFish = false;     // another sprite with the same picture
    bool invalidate = false;  // the target lost its picture
    bool drawn = true;
  };
  const Frame frames[] = {
      {"first"},
      {"the same list again", 40.1f, 0, 0.5f, 0.25f, "90 sec", false, false, false, false},
      {"fish moved a fifth of a pixel", 40.3f, 0, 0.5f, 0.25f, "90 sec", false, false, false, false},
      {"fish moved onto the next pixel", 40.6f, 0, 0.5f, 0.25f, "90 sec", false, false, false, true},
      {"light drifted a twentieth of a pixel", 40.6f, 0.0015f, 0.5f, 0.25f, "90 sec", false, false, false, false},
      {"light drifted a whole pixel", 40.6f, 1.0f / 32 + 0.0015f, 0.5f, 0.25f, "90 sec", false, false, false, true},
      {"turned sprite turned", 40.6f, 1.0f / 32 + 0.0015f, 0.52f, 0.25f, "90 sec", false, false, false, true},
      {"shade darker", 40.6f, 1.0f / 32 + 0.0015f, 0.52f, 0.5f, "90 sec", false, false, false, true},
      {"text changed", 40.6f, 1.0f / 32 + 0.0015f, 0.52f, 0.5f, "80 sec", false, false, false, true},
      {"fish picture edited", 40.6f, 1.0f / 32 + 0.0015f, 0.52f, 0.5f, "80 sec", true, false, false, true},
      {"fish picture unchanged", 40.6f, 1.0f / 32 + 0.0015f, 0.52f, 0.5f, "80 sec", false, false, false, false},
      {"another fish sprite", 40.6f, 1.0f / 32 + 0.0015f, 0.52f, 0.5f, "80 sec", false, true, false, true},
      {"target lost its picture", 40.6f, 1.0f / 32 + 0.0015f, 0.52f, 0.5f, "80 sec", false, false, true, true},
      {"still", 40.6f, 1.0f / 32 + 0.0015f, 0.52f, 0.5f, "80 sec", false, false, false, false},
  };
  SdlOffscreen skipping(240, 120), fresh(240, 120);
  ASSERT_TRUE(skipping.ok() && fresh.ok());
  auto ramp = std::make_shared<Sprite>();
  ramp->image = Image(1, 4);
  for (int y = 0; y < 4; ++y) ramp->image.At(0, y) = Image::Pack(0, uint8_t(40 + 30 * y), uint8_t(90 + 20 * y), 255);
  auto light = HalfAndHalf();
  auto fish = Solid(Image::Pack(250, 140, 20, 200), 16, 16);
  auto bar = HalfAndHalf();
  for (const Frame& f : frames) {
    if (f.editFish) {
      fish->image.At(3, 3) = Image::Pack(0, 255, 0, 255);
      ++fish->version;
    }
    if (f.newFish) fish = std::make_shared<Sprite>(*fish);
    DrawList list = Blank();
    DrawQuad& water = list.AddQuad();
    water.sprite = ramp;
    Rectangle(water, -300, -200, 840, 520);  // far larger than the target, as the arena's water is
    DrawQuad& glow = list.AddQuad();
    glow.sprite = light;
    Rectangle(glow, -300, -200, 840, 520);
    glow.uv = {f.lightU, 0, 840.0f / 32, 520.0f / 8};
    glow.repeat = true;
    glow.blend = BlendMode::Additive;
    glow.color = {1, 1, 1, 0.3f};
    DrawQuad& body = list.AddQuad();
    body.sprite = fish;
    Rectangle(body, f.fishX, 30.4f, 24, 24);
    DrawQuad& turned = list.AddQuad();
    turned.sprite = bar;
    const Vec2 centre{170, 60}, along{std::cos(f.turn) * 30, std::sin(f.turn) * 30}, across{-along.y / 4, along.x / 4};
    turned.corners[0] = centre - along - across;
    turned.corners[1] = centre + along - across;
    turned.corners[2] = centre + along + across;
    turned.corners[3] = centre - along + across;
    DrawQuad& dim = list.AddQuad();
    Rectangle(dim, 0, 80, 240, 40);
    dim.color = {0, 0, 0, f.shade};
    DrawText& label = list.AddText();
    label.text = f.text;
    label.rect = {10, 85, 200, 30};
    label.fontSize = 20;
    label.outline = 1.5f;
    if (f.invalidate) skipping.backend()->Invalidate();
    EXPECT_EQ(skipping.DrawIfChanged(list), f.drawn) << f.what;
    fresh.Draw(list);
    Image shown = skipping.ReadPixels(), wanted = fresh.ReadPixels();
    ASSERT_EQ(shown.pixels.size(), wanted.pixels.size());
    size_t differ = 0;
    for (size_t i = 0; i < shown.pixels.size(); ++i) differ += shown.pixels[i] != wanted.pixels[i];
    EXPECT_EQ(differ, 0u) << f.what << ": the picture left on the target is not this frame's";
  }
}

// An opaque backdrop over the whole target stands in for the clear; one that leaves a strip, or
// shows through, does not. Either way nothing of the previous frame may be left.
TEST(SdlOffscreen, BackdropOverThePreviousFrameLeavesNothingOfIt) {
  auto ramp = std::make_shared<Sprite>();
  ramp->image = Image(1, 4);
  for (int y = 0; y < 4; ++y) ramp->image.At(0, y) = Image::Pack(0, uint8_t(40 + 30 * y), uint8_t(90 + 20 * y), 255);
  const struct {
    const char* what;
    float left;
    float alpha;
  } cases[] = {{"whole target", -300, 1}, {"a strip left at the left", 7.5f, 1}, {"translucent", -300, 0.9f}};
  for (const auto& c : cases) {
    SdlOffscreen used(160, 90), unused(160, 90);
    ASSERT_TRUE(used.ok() && unused.ok());
    DrawList before = Blank();
    Rectangle(before.AddQuad(), 0, 0, 160, 90);
    before.items.back().quad.color = Color::Red();
    used.Draw(before);
    DrawList list = Blank();
    DrawQuad& water = list.AddQuad();
    water.sprite = ramp;
    Rectangle(water, c.left, -200, 600 - c.left, 500);
    water.color.a = c.alpha;
    used.Draw(list);
    unused.Draw(list);
    EXPECT_EQ(used.ReadPixels().pixels, unused.ReadPixels().pixels) << c.what;
    if (c.left > 0) {
      EXPECT_EQ(used.ReadPixels().At(3, 40), kClear) << c.what;
    }
  }
}

}  // namespace
}  // namespace rb
