/*
 * Paints sprites in code and adds them to a SpriteLibrary under string names. BuildGameArt starts
 * the fish on worker threads, runs the other painters on the calling thread, then moves the
 * finished fish into the caller's library. Apart from the caustic, which is computed pixel by
 * pixel, the sprites painted here are drawn on a Canvas and turned into an image with a scale by
 * ToSprite. Later shapes cover earlier ones, so the order of drawing calls is part of each design.
 */
#include "art/sprites/GameArt.h"

#include <cmath>
#include <future>
#include <string>
#include <vector>

#include "art/sprites/Palette.h"

namespace rb {

void BuildGameArt(SpriteLibrary& library) {
  // The fish are two thirds of the work: drawn in three parts, each on a thread of its own beside
  // the rest, which shortens the start (the first scene waits for all of it). Every name is
  // distinct, so the order they are added in does not matter.
  std::vector<std::future<SpriteLibrary>> fish;
  constexpr int kParts = 3;
  for (int part = 0; part < kParts; ++part) {
    // The async policy forces a thread now; the default one may put the work off until get(). Part
    // is captured by value because the loop goes on changing it. These threads overlap the
    // painters below, so any state they share must be safe for concurrent use.
    fish.push_back(std::async(std::launch::async, [part] {
      SpriteLibrary own;
      // Multiplying before dividing makes each part end where the next begins, even when the count
      // does not divide by three: 10 species would give 0 to 3, 3 to 6 and 6 to 10.
      const int first = art::kFishSpecies * part / kParts, last = art::kFishSpecies * (part + 1) / kParts;
      art::AddFishArt(own, first, last, part == kParts - 1);
      return own;
    }));
  }
  art::AddPickupArt(library);
  art::AddFlagArt(library);
  art::AddBackgroundArt(library);
  art::AddUiArt(library);
  for (auto& part : fish) {
    // Waits for that thread, and rethrows here anything it threw. A future gives up its result
    // once, so get() must not be called on it again.
    SpriteLibrary fishes = part.get();
    // Find is dereferenced unchecked because the name comes from the same library. The sprite is
    // moved out, so fishes is of no use after this loop.
    for (const std::string& name : fishes.Names()) library.Add(name, std::move(*fishes.Find(name)));
  }
}

namespace art {

using namespace palette;

Sprite ToSprite(const Canvas& canvas, float pixelsPerUnit, Vec2 pivot) {
  Sprite s;
  s.image = canvas.ToImage();
  s.pixelsPerUnit = pixelsPerUnit;
  s.pivot = pivot;
  return s;
}

void DrawGem(Canvas& c, float size) {
  // Coordinates and line widths below are on a 48 by 48 grid and scaled by k, so the gem keeps its
  // proportions: at size 96, k is 2 and the 3 wide outline becomes 6.
  float k = size / 48.0f;
  auto P = [&](float x, float y) { return Vec2{x * k, y * k}; };
  Vec2 tl = P(12, 10), tr = P(36, 10), l = P(3, 19), r = P(45, 19), bottom = P(24, 45);
  // These two lie on the line from l to r, where the top facets meet the three that run down to
  // the bottom point.
  Vec2 ml = P(16, 19), mr = P(32, 19);
  Shape outline = shape::Polygon({tl, tr, r, bottom, l});
  c.Shadow(outline, {}, 6 * k, kAqua.WithAlpha(0.6f));
  // Facets in several shades of one colour read as cut glass.
  c.Fill(shape::Polygon({tl, tr, mr, ml}), Tint(kAqua, 0.45f));
  c.Fill(shape::Polygon({l, tl, ml}), kAqua);
  c.Fill(shape::Polygon({tr, r, mr}), kTeal);
  c.Fill(shape::Polygon({l, ml, bottom}), kSky);
  c.Fill(shape::Polygon({ml, mr, bottom}), Tint(kSky, 0.3f));
  c.Fill(shape::Polygon({mr, r, bottom}), kBlue);
  Color edge = Shade(kBlue, 0.5f);
  // Only the first pair spells out its type; the compiler deduces the list's type from it and
  // converts the rest.
  for (auto [a, b] : {std::pair{ml, bottom}, {mr, bottom}, {l, r}, {ml, tl}, {mr, tr}})
    c.StrokeLine({a, b}, 1.5f * k, edge.WithAlpha(0.5f));
  c.Stroke(outline, 3 * k, edge);
  c.Fill(shape::Polygon({P(15, 13), P(21, 13), P(17, 18)}), kWhite.WithAlpha(0.85f));
}

namespace {

Sprite Food(Color color) {
  Canvas c(32, 32);
  Vec2 o{16, 16};
  c.Shadow(shape::Circle(o, 10), {}, 6, color.WithAlpha(0.55f));
  // The gradient's centre sits up and left of the ball's, so the light seems to come from there
  // and the darkest rim is at lower right.
  c.Fill(shape::Circle(o, 10), Paint::Radial(o + Vec2{-3, -3}, 13, {{0, Tint(color, 0.45f)}, {0.6f, color}, {1, Shade(color, 0.25f)}}));
  c.Stroke(shape::Circle(o, 10), 2, Shade(color, 0.45f));
  c.Fill(shape::Ellipse(o + Vec2{-3.5f, -4}, {3.5f, 2.5f}, -30), kWhite.WithAlpha(0.9f));
  return ToSprite(c, kWorldPixelsPerUnit);
}

Sprite Magnet() {
  Canvas c(96, 96);
  // The arc runs from (28, 50) round the bottom to (68, 50). A point added at each end of the list
  // turns it into a U with straight legs up to y 22, so the point order matters.
  auto u = shape::Arc({48, 50}, 20, 180, 0);
  u.insert(u.begin(), Vec2{28, 22});
  u.push_back({68, 22});
  Shape body = shape::StrokeOutline(u, 20, false);
  c.Shadow(body, {}, 16, kSunshine.WithAlpha(0.8f));
  // The same path stroked wider goes under the body, leaving a border of kIconOutline showing on
  // each side.
  c.Fill(shape::StrokeOutline(u, 20 + kIconOutline * 2, false), kCrimsonDark);
  c.Fill(body, Paint::Linear({0, 20}, {0, 80}, {{0, kCoral}, {1, kRed}}));
  c.StrokeLine(shape::Arc({48, 50}, 24, 170, 60), 3, kWhite.WithAlpha(0.45f));
  for (float x : {28.0f, 68.0f}) {
    // Each tip is 24 wide over a leg 20 wide, so it overhangs by 2 on both sides and covers the
    // leg's end.
    Shape tip = shape::RoundRect(x - 12, 12, 24, 16, 3);
    c.Fill(tip, Paint::Linear({x - 12, 0}, {x + 12, 0}, {{0, kWhite}, {1, kSteel}}));
    c.Stroke(tip, kIconOutline * 0.75f, Shade(kSteel, 0.6f));
  }
  return ToSprite(c, kWorldPixelsPerUnit);
}

Sprite Crown() {
  Canvas c(96, 64);
  Shape crown = shape::Polygon({{10, 54}, {6, 18}, {28, 34}, {48, 8}, {68, 34}, {90, 18}, {86, 54}});
  c.Shadow(crown, {0, 2}, 5, kNavyDeep.WithAlpha(0.35f));
  c.Fill(crown, Paint::Linear({0, 8}, {0, 56}, {{0, Tint(kSunshine, 0.4f)}, {0.6f, kGold}, {1, kGoldDark}}));
  c.Fill(shape::Rect(8, 44, 80, 10), kGoldDark.WithAlpha(0.6f));
  c.Stroke(crown, kIconOutline * 0.8f, Shade(kGoldDark, 0.5f));
  for (Vec2 tip : {Vec2{6, 16}, Vec2{48, 7}, Vec2{90, 16}}) {
    c.Fill(shape::Circle(tip, 5), Tint(kSunshine, 0.3f));
    c.Stroke(shape::Circle(tip, 5), 2.5f, Shade(kGoldDark, 0.5f));
  }
  Color jewels[3] = {kRed, kSky, kLime};
  for (int i = 0; i < 3; ++i) {
    Vec2 j{26.0f + float(i) * 22, 42};
    c.Fill(shape::Circle(j, 5.5f), Paint::Radial(j - Vec2{2, 2}, 7, {{0, Tint(jewels[i], 0.6f)}, {1, jewels[i]}}));
    c.Stroke(shape::Circle(j, 5.5f), 2, Shade(jewels[i], 0.5f));
  }
  c.StrokeLine({{14, 24}, {16, 44}}, 2.5f, kWhite.WithAlpha(0.6f));
  return ToSprite(c, kWorldPixelsPerUnit);
}

Sprite ShieldBubble() {
  Canvas c(256, 256);
  Vec2 o{128, 128};
  // The middle is fully transparent and the colour gathers at the rim, so whatever lies behind
  // stays visible.
  c.Fill(shape::Circle(o, 124), Paint::Radial(o, 124, {{0, kAqua.WithAlpha(0)}, {0.7f, kAqua.WithAlpha(0.06f)},
                                                       {0.93f, kAqua.WithAlpha(0.4f)}, {1, kAquaPale.WithAlpha(0.75f)}}));
  c.Stroke(shape::Circle(o, 122), 3, kAquaPale.WithAlpha(0.8f));
  c.StrokeLine(shape::Arc(o, 106, 200, 250), 9, kWhite.WithAlpha(0.55f));
  c.StrokeLine(shape::Arc(o, 106, 262, 272), 9, kWhite.WithAlpha(0.55f));
  c.StrokeLine(shape::Arc(o, 108, 20, 60), 5, kWhite.WithAlpha(0.25f));
  return ToSprite(c, kWorldPixelsPerUnit);
}

// The player's own mark: a thin dashed ring under its fish, so it never passes for a bot of
// the same species.
Sprite PlayerRing() {
  Canvas c(256, 256);
  Vec2 o{128, 128};
  // The glow peaks at 0.92 of 124, about 114, which is the radius of the dashes, and fades to
  // nothing at both edges of the ring.
  c.Fill(shape::Ring(o, 104, 124), Paint::Radial(o, 124, {{0.83f, kWhite.WithAlpha(0)}, {0.92f, kAquaPale.WithAlpha(0.22f)},
                                                        {1, kWhite.WithAlpha(0)}}));
  for (int i = 0; i < 12; ++i) {
    // Twelve steps of 30 degrees close the circle. Each dash covers 18 of them and leaves a gap of
    // 12: 4 to 22, then 34 to 52.
    float a = 30.0f * float(i);
    c.StrokeLine(shape::Arc(o, 114, a + 4, a + 22), 5, kWhite.WithAlpha(0.7f));
  }
  return ToSprite(c, kWorldPixelsPerUnit);
}

// Tileable Voronoi: distance to the nearest cell border, with cells wrapped around the edges.
void VoronoiEdges(std::vector<float>& out, int size, int cells, uint32_t seed, float lineWidth, float weight) {
  std::vector<Vec2> points(size_t(cells * cells));
  uint32_t s = seed;
  auto rnd = [&] {
    s = s * 1664525u + 1013904223u;
    // The top 24 bits fit a float exactly, so the result is at least 0 and always below 1.
    return float(s >> 8) / float(1u << 24);
  };
  const float cell = float(size) / float(cells);
  // Each point stays between 0.15 and 0.85 of its cell, so points in neighbouring cells are never
  // closer than 0.3 of a cell.
  for (auto& p : points) p = {0.15f + 0.7f * rnd(), 0.15f + 0.7f * rnd()};
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      Vec2 q{(float(x) + 0.5f) / cell, (float(y) + 0.5f) / cell};
      int cx = int(q.x), cy = int(q.y);
      float f1 = 1e9f, f2 = 1e9f;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          int gx = cx + dx, gy = cy + dy;
          // Only the lookup is wrapped; the position below keeps the unwrapped gx and gy. With 5
          // cells, column -1 borrows the point of column 4 but places it left of the edge, which
          // makes opposite edges match. Adding cells handles the negative remainder.
          int wx = (gx % cells + cells) % cells, wy = (gy % cells + cells) % cells;
          Vec2 f = Vec2{float(gx), float(gy)} + points[size_t(wy * cells + wx)];
          float d = Vec2::Distance(q, f);
          if (d < f1) {
            // The old nearest must move to second place before it is overwritten.
            f2 = f1;
            f1 = d;
          } else if (d < f2) {
            f2 = d;
          }
        }
      // The two nearest points are equally far on a border, so the difference is 0 there and the
      // full weight is added. With 51.2 pixel cells and line width 5, a difference of 0.1 gives
      // about 1.02, and the exponential drops to about 0.35.
      float edge = (f2 - f1) * cell / lineWidth;
      out[size_t(y * size + x)] += weight * std::exp(-edge * edge);
    }
}

}  // namespace

void AddPickupArt(SpriteLibrary& library) {
  // More colours than kFoodColours will not compile, but fewer would leave default colours at the
  // end.
  const Color foods[kFoodColours] = {kCoral, kSunshine, kLime, kAqua, kPurple, kPink};
  for (int i = 0; i < kFoodColours; ++i) library.Add("food/" + std::to_string(i), Food(foods[i]));
  Canvas gem(48, 48);
  DrawGem(gem, 48);
  library.Add("gem", ToSprite(gem, kWorldPixelsPerUnit));
  library.Add("magnet", Magnet());
  library.Add("crown", Crown());
  library.Add("shield", ShieldBubble());
  library.Add("player_ring", PlayerRing());
}

void AddBackgroundArt(SpriteLibrary& library) {
  Canvas g(4, 256);
  g.Fill(shape::Rect(0, 0, 4, 256), Paint::Linear({0, 0}, {0, 256}, {{0, Mix(kTeal, kAqua, 0.2f)}, {0.35f, kTealDark},
                                                                   {0.75f, kNavy}, {1, kNavyDeep}}));
  // The scale spreads the 256 rows over 10 units of height.
  library.Add("bg/gradient", ToSprite(g, 256.0f / 10.0f));

  constexpr int kSize = 256;
  std::vector<float> light(size_t(kSize * kSize), 0.0f);
  VoronoiEdges(light, kSize, 5, 11, 5.0f, 0.7f);
  // A finer, fainter net over the first. Where lines of both cross, the sum can reach 1.05, hence
  // the clamp below, which holds alpha to 200 at most.
  VoronoiEdges(light, kSize, 9, 23, 3.0f, 0.35f);
  Sprite caustic;
  caustic.image = Image(kSize, kSize);
  for (size_t i = 0; i < light.size(); ++i) {
    float a = math::Clamp01(light[i]);
    caustic.image.pixels[i] = Image::Pack(210, 255, 250, uint8_t(std::lround(a * 200.0f)));
  }
  // Half the usual density, so the tile covers twice the width and height in the world.
  caustic.pixelsPerUnit = kWorldPixelsPerUnit / 2;
  library.Add("bg/caustic", std::move(caustic));
}

void AddFlagArt(SpriteLibrary& library) {
  enum class Design { VTri, HTri, Nordic, Disc, Diagonal, Canton, Cross, Triangle, Stripes, StarField };
  struct Flag {
    Design d;
    Color a, b, c;
  };
  // Made-up designs in the game's own colours.
  const Flag flags[kFlagCount] = {
      {Design::VTri, kTeal, kSunshine, kCoral},     {Design::HTri, kPurple, kLime, kNavy},
      {Design::Nordic, kCoral, kSunshine, kNavy},   {Design::Disc, kNavy, kSunshine, kSunshine},
      {Design::Diagonal, kPurple, kSunshine, kWhite},  {Design::Canton, kAqua, kWhite, kPurple},
      {Design::VTri, kPurple, kWhite, kTeal},       {Design::HTri, kSky, kWhite, kLime},
      {Design::Nordic, kTeal, kWhite, kWhite},      {Design::Disc, kPink, kWhite, kWhite},
      {Design::Cross, kSky, kSunshine, kSunshine},  {Design::Triangle, kSunshine, kTeal, kPurple},
      {Design::Stripes, kOrange, kWhite, kOrange},  {Design::StarField, kTeal, kWhite, kWhite},
      {Design::Nordic, kLime, kPurple, kWhite},     {Design::VTri, kNavy, kAqua, kOrange},
  };
  constexpr float W = 60, H = 40;
  for (int i = 0; i < kFlagCount; ++i) {
    const Flag& f = flags[i];
    Canvas c{int(W), int(H)};
    Shape field = shape::RoundRect(0, 0, W, H, 3);
    // The designs below fill square-cornered shapes; the clip trims them to the rounded field. A
    // break leaves only the switch, so PopClip is always reached.
    c.PushClip(field);
    c.Fill(field, f.a);
    switch (f.d) {
      case Design::VTri:
        c.Fill(shape::Rect(W / 3, 0, W / 3, H), f.b);
        c.Fill(shape::Rect(2 * W / 3, 0, W / 3, H), f.c);
        break;
      case Design::HTri:
        c.Fill(shape::Rect(0, H / 3, W, H / 3), f.b);
        c.Fill(shape::Rect(0, 2 * H / 3, W, H / 3), f.c);
        break;
      case Design::Nordic:
        c.Fill(shape::Rect(16, 0, 10, H), f.b);
        c.Fill(shape::Rect(0, 15, W, 10), f.b);
        // Here the third colour is a switch and is not painted: when it equals the second, a
        // darker cross 4 wide is laid inside the one 10 wide, leaving 3 on each side.
        if (!(f.c == f.b)) break;
        c.Fill(shape::Rect(19, 0, 4, H), Shade(f.b, 0.3f));
        c.Fill(shape::Rect(0, 18, W, 4), Shade(f.b, 0.3f));
        break;
      case Design::Disc:
        c.Fill(shape::Circle({W / 2, H / 2}, 11), f.b);
        break;
      case Design::Diagonal:
        c.Fill(shape::Polygon({{0, H}, {0, H - 8}, {W - 12, 0}, {W, 0}, {W, 8}, {12, H}}), f.b);
        c.Fill(shape::Polygon({{0, H - 3}, {W - 4, 0}, {W, 0}, {W, 3}, {4, H}}), f.c);
        break;
      case Design::Canton:
        for (int s = 0; s < 5; s += 2) c.Fill(shape::Rect(0, float(s) * H / 5, W, H / 5), f.b);
        // The stripes are 8 high, so the canton's 24 covers exactly the upper three of five, and
        // the star sits at its centre.
        c.Fill(shape::Rect(0, 0, 26, 24), f.c);
        c.Fill(shape::Star({13, 12}, 7, 3, 5), kWhite);
        break;
      case Design::Cross:
        c.Fill(shape::Rect(W / 2 - 5, 6, 10, H - 12), f.b);
        c.Fill(shape::Rect(W / 2 - 16, H / 2 - 5, 32, 10), f.b);
        break;
      case Design::Triangle:
        c.Fill(shape::Rect(0, H / 2, W, H / 2), f.b);
        c.Fill(shape::Polygon({{0, 0}, {26, H / 2}, {0, H}}), f.c);
        break;
      case Design::Stripes:
        // Only the odd stripes are painted; the field shows through as the other four, including
        // top and bottom. H is a float, so H / 7 keeps its fraction.
        for (int s = 1; s < 7; s += 2) c.Fill(shape::Rect(0, float(s) * H / 7, W, H / 7), f.b);
        break;
      case Design::StarField:
        c.Fill(shape::Star({W / 2, H / 2}, 14, 6, 5), f.b);
        break;
    }
    // A soft shine, then a thin dark border so light flags stand out on light water.
    c.Fill(shape::Rect(0, 0, W, H / 2), Paint::Linear({0, 0}, {0, H / 2}, {{0, kWhite.WithAlpha(0.25f)}, {1, kWhite.WithAlpha(0)}}));
    c.PopClip();
    // Inset by 1 and 2 wide, the border reaches just to the canvas edge without being cut off.
    c.Stroke(shape::RoundRect(1, 1, W - 2, H - 2, 2.5f), 2, kNavyDeep.WithAlpha(0.8f));
    library.Add("flag/" + std::to_string(i), ToSprite(c, kUiPixelsPerUnit));
  }
}

}  // namespace art
}  // namespace rb
