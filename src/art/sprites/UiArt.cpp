// Interface sprites. Icons are plain white so a button can tint them to any colour.
#include <cmath>

#include "art/sprites/GameArt.h"
#include "art/sprites/Palette.h"

namespace rb::art {
namespace {

using namespace palette;

Sprite Ui(const Canvas& c) { return ToSprite(c, kUiPixelsPerUnit); }

// Gives all four edges the same border. It has to be wide enough to hold the rounded corner: the
// panel's corner ends at 2 + 22 = 24, inside its border of 28.
Sprite NineSlice(const Canvas& c, float corner) {
  Sprite s = Ui(c);
  for (float& b : s.border) b = corner;
  return s;
}

Shape Gear(Vec2 o, float outer, float inner, int teeth) {
  std::vector<Vec2> pts;
  for (int i = 0; i < teeth; ++i) {
    float a = 360.0f * float(i) / float(teeth);
    float half = 180.0f / float(teeth);
    for (auto [da, r] : {std::pair{-half * 0.95f, inner}, {-half * 0.45f, outer}, {half * 0.45f, outer}, {half * 0.95f, inner}})
      pts.push_back(o + Vec2{1, 0}.Rotated(a + da) * r);
  }
  return shape::Polygon(pts);
}

}  // namespace

// Each block draws one sprite on its own canvas and adds it under the name it is looked up by.
// Blocks do not depend on each other, but the order inside a block matters, since later fills
// cover earlier ones. The indicators point right, toward angle zero.
void AddUiArt(SpriteLibrary& library) {
  const Color white = kWhite;
  {
    Canvas c(64, 64);
    // Sharp knots keep the nose and both tail tips pointed; the one smooth knot, at (26, 32), bows
    // the back edge inward.
    c.Fill(shape::Smooth({{{60, 32}, true}, {{20, 6}, true}, {{26, 32}}, {{20, 58}, true}}), white);
    library.Add("ui/indicator", Ui(c));
  }
  // The two off-screen arrows differ in shape as well as tint, so they read without colour:
  // a light open chevron for a fish the player can eat, a heavy notched head for one that can
  // eat the player. White inside (tinted by the indicator), a navy rim against bright water.
  {
    Canvas c(64, 64);
    const std::vector<Vec2> chevron{{22, 12}, {48, 32}, {22, 52}};
    // The same line is stroked twice, 15 wide and then 9, which leaves a rim of 3 pixels on each
    // side.
    c.StrokeLine(chevron, 15, kNavyDeep.WithAlpha(0.85f));
    c.StrokeLine(chevron, 9, white);
    library.Add("ui/indicator_prey", Ui(c));
  }
  {
    Canvas c(64, 64);
    Shape head = shape::Polygon({{62, 32}, {8, 4}, {22, 32}, {8, 60}});
    c.Fill(shape::Offset(head, 3.5f), kNavyDeep.WithAlpha(0.9f));
    c.Fill(head, white);
    // Two bites out of the back edge: the notches that mark danger.
    c.Fill(shape::Polygon({{24, 16}, {31, 22}, {24, 24}}), kNavyDeep);
    c.Fill(shape::Polygon({{24, 48}, {31, 42}, {24, 40}}), kNavyDeep);
    library.Add("ui/indicator_danger", Ui(c));
  }
  // The jaw badge beside a dangerous fish's level: an open mouth with teeth.
  {
    Canvas c(64, 64);
    Vec2 o{32, 32};
    c.Fill(shape::Circle(o, 30), kNavyDeep.WithAlpha(0.9f));
    c.Fill(shape::Circle(o, 25), white);
    c.Fill(shape::Ellipse(o, {17, 12}), kNavyDeep);
    // Both rows start at the mouth's left end, 32 - 17 = 15, and four teeth of 8.5 reach its right
    // end at 49. The tips go 2 pixels past the middle line, to 34 from above and 30 from below, so
    // the rows interlock.
    std::vector<Vec2> upper{{15, 26}}, lower{{15, 38}};
    for (int i = 0; i < 4; ++i) {
      float x = 15 + 8.5f * float(i);
      upper.push_back({x + 4.25f, 34});
      upper.push_back({x + 8.5f, 26});
      lower.push_back({x + 4.25f, 30});
      lower.push_back({x + 8.5f, 38});
    }
    // Closes the rows along y = 20 and y = 44, the top and bottom of the mouth ellipse; the clip
    // then trims their square corners to its curve.
    upper.push_back({49, 20});
    upper.push_back({15, 20});
    lower.push_back({49, 44});
    lower.push_back({15, 44});
    c.PushClip(shape::Ellipse(o, {17, 12}));
    c.Fill(shape::Polygon(upper), white);
    c.Fill(shape::Polygon(lower), white);
    c.PopClip();
    library.Add("ui/jaw", Ui(c));
  }
  {
    Canvas c(64, 64);
    Vec2 o{32, 32};
    c.Shadow(shape::Circle(o, 27), {0, 2}, 4, kNavyDeep.WithAlpha(0.35f));
    // The gradient is centred up and to the left, as if lit from there: the near rim is about 15.7
    // pixels from it, under half of the 34, while the far rim lies beyond the darkest stop.
    c.Fill(shape::Circle(o, 27), Paint::Radial(o - Vec2{8, 8}, 34, {{0, Tint(kSunshine, 0.5f)}, {0.6f, kGold}, {1, kGoldDark}}));
    c.Stroke(shape::Circle(o, 27), kIconOutline * 0.75f, Shade(kGoldDark, 0.5f));
    c.Stroke(shape::Circle(o, 20), 2.5f, kGoldDark.WithAlpha(0.7f));
    c.Fill(shape::Star(o, 12, 5, 5), Shade(kGold, 0.15f));
    // Shifted up and left over the darker star, so a thin edge of that one stays visible at the
    // lower right.
    c.Fill(shape::Star(o - Vec2{0.8f, 1}, 12, 5, 5), Tint(kSunshine, 0.4f));
    c.StrokeLine(shape::Arc(o, 23, 200, 250), 3, kWhite.WithAlpha(0.7f));
    library.Add("ui/coin", Ui(c));
  }
  {
    Canvas c(64, 64);
    DrawGem(c, 64);
    library.Add("ui/gem", Ui(c));
  }
  {
    Canvas c(64, 64);
    Shape film = shape::RoundRect(4, 12, 56, 40, 8);
    c.Fill(film, white);
    // Sprocket holes 10.5 apart: the last starts at 51 and ends at 57, inside the film's right
    // edge at 60.
    for (int i = 0; i < 5; ++i) {
      float x = 9.0f + float(i) * 10.5f;
      c.Erase(shape::RoundRect(x, 15, 6, 5, 1.5f));
      c.Erase(shape::RoundRect(x, 44, 6, 5, 1.5f));
    }
    c.Erase(shape::Smooth({{{42, 32}, true}, {{26, 23}, true}, {{26, 41}, true}}));
    library.Add("ui/video", Ui(c));
  }
  {
    Canvas c(96, 96);
    Shape panel = shape::RoundRect(2, 2, 92, 92, 22);
    c.Fill(panel, Paint::Linear({0, 0}, {0, 96}, {{0, kNavy.WithAlpha(0.88f)}, {1, kNavyDeep.WithAlpha(0.92f)}}));
    // Inset by half the stroke width, so the 3 pixel line covers 2 to 5 and ends flush with the
    // fill. The radius shrinks by the same 1.5 to keep the corners concentric.
    c.Stroke(shape::RoundRect(3.5f, 3.5f, 89, 89, 20.5f), 3, kAqua.WithAlpha(0.7f));
    library.Add("ui/panel", NineSlice(c, 28));
  }
  {
    Canvas c(96, 96);
    Shape button = shape::RoundRect(2, 2, 92, 92, 24);
    c.Fill(button, Paint::Linear({0, 2}, {0, 94}, {{0, white}, {0.55f, Color::Hex(0xF0F0F0)}, {1, Color::Hex(0xC8C8C8)}}));
    // The dark lip runs down to 96 while the button ends at 94; the clip cuts it there and rounds
    // it to the button's corners.
    c.PushClip(button);
    c.Fill(shape::RoundRect(2, 84, 92, 12, 6), Color::Hex(0xA8A8A8));
    c.Fill(shape::RoundRect(8, 6, 80, 26, 14), kWhite.WithAlpha(0.6f));
    c.PopClip();
    library.Add("ui/button", NineSlice(c, 30));
  }
  {
    Canvas c(128, 128);
    Vec2 o{64, 64};
    c.Shadow(shape::Circle(o + Vec2{0, 3}, 58), {}, 6, Color::Black().WithAlpha(0.3f));
    c.Fill(shape::Circle(o, 58), Paint::Linear({0, 6}, {0, 122}, {{0, white}, {0.6f, Color::Hex(0xEEEEEE)}, {1, Color::Hex(0xBDBDBD)}}));
    c.Stroke(shape::Circle(o, 56), 3, kWhite.WithAlpha(0.8f));
    library.Add("ui/button_round", Ui(c));
  }
  {
    Canvas c(256, 256);
    Vec2 o{128, 128};
    c.Fill(shape::Circle(o, 124), Paint::Radial(o, 124, {{0, kWhite.WithAlpha(0.05f)}, {0.8f, kWhite.WithAlpha(0.14f)}, {1, kWhite.WithAlpha(0.2f)}}));
    c.Fill(shape::Ring(o, 112, 124), kWhite.WithAlpha(0.5f));
    for (int i = 0; i < 4; ++i) {
      float a = 90.0f * float(i);
      // `d` points outward and `n` across it, so one triangle serves all four directions. The
      // first has its tip at (232, 128) and its base at x = 220, 18 pixels wide, and stays inside
      // the ring.
      Vec2 d = Vec2{1, 0}.Rotated(a), n{-d.y, d.x};
      c.Fill(shape::Polygon({o + d * 104, o + d * 92 + n * 9, o + d * 92 - n * 9}), kWhite.WithAlpha(0.45f));
    }
    library.Add("ui/joystick_base", Ui(c));
  }
  {
    Canvas c(128, 128);
    Vec2 o{64, 64};
    c.Shadow(shape::Circle(o, 54), {0, 4}, 8, Color::Black().WithAlpha(0.35f));
    c.Fill(shape::Circle(o, 54), Paint::Radial(o - Vec2{14, 16}, 76, {{0, white}, {0.55f, Color::Hex(0xDCE6EE)}, {1, Color::Hex(0x9FB1C2)}}));
    c.Stroke(shape::Circle(o, 54), kIconOutline * 0.75f, Color::Hex(0x8596A8));
    c.Stroke(shape::Circle(o, 34), 2, Color::Hex(0xB0BFCC));
    library.Add("ui/joystick_handle", Ui(c));
  }
  {
    Canvas c(96, 96);
    Shape bolt = shape::Polygon({{56, 4}, {18, 54}, {44, 54}, {36, 92}, {78, 36}, {52, 36}, {62, 4}});
    c.Shadow(bolt, {}, 10, kSunshine.WithAlpha(0.7f));
    c.Fill(bolt, Paint::Linear({0, 4}, {0, 92}, {{0, Tint(kSunshine, 0.5f)}, {1, kOrange}}));
    c.Stroke(bolt, kIconOutline, Shade(kOrange, 0.5f));
    library.Add("ui/boost", Ui(c));
  }
  {
    Canvas c(4, 4);
    c.Fill(shape::Rect(0, 0, 4, 4), white);
    library.Add("ui/white", Ui(c));
  }
  {
    Canvas c(64, 64);
    Vec2 o{32, 32};
    // Solid out to 0.8 of the radius, 25.6 pixels, then fading to nothing at the canvas edge for a
    // soft rim.
    c.Fill(shape::Circle(o, 32), Paint::Radial(o, 32, {{0, white}, {0.8f, white}, {1, kWhite.WithAlpha(0)}}));
    library.Add("ui/circle", Ui(c));
  }
  {
    Canvas c(32, 32);
    Vec2 o{16, 16};
    c.Fill(shape::Circle(o, 14), Paint::Radial(o, 14, {{0, kAquaPale.WithAlpha(0.08f)}, {0.75f, kAquaPale.WithAlpha(0.2f)}, {1, kAquaPale.WithAlpha(0.55f)}}));
    c.Stroke(shape::Circle(o, 13.5f), 1.8f, kWhite.WithAlpha(0.85f));
    c.StrokeLine(shape::Arc(o, 9.5f, 195, 255), 2.5f, kWhite.WithAlpha(0.9f));
    c.Fill(shape::Circle(o + Vec2{5, 6}, 1.6f), kWhite.WithAlpha(0.6f));
    // Uses the world density, unlike the sprites around it: 32 pixels at 150 per unit make a
    // bubble about 0.21 units wide.
    library.Add("particle/bubble", ToSprite(c, kWorldPixelsPerUnit));
  }
  {
    Canvas c(64, 64);
    c.Fill(shape::RoundRect(14, 10, 13, 44, 4), white);
    c.Fill(shape::RoundRect(37, 10, 13, 44, 4), white);
    library.Add("ui/pause", Ui(c));
  }
  {
    Canvas c(64, 64);
    c.Fill(shape::Smooth({{{14, 8}, true}, {{50, 8}, true}, {{48, 26}}, {{32, 40}}, {{16, 26}}}), white);
    c.StrokeLine(shape::Arc({14, 20}, 8, 90, 270), 5, white);
    // The end angle is -90 and not 270, though both are the same direction: the sweep then passes
    // through 0 and bulges right, mirroring the left handle.
    c.StrokeLine(shape::Arc({50, 20}, 8, 90, -90), 5, white);
    c.Fill(shape::Polygon({{28, 38}, {36, 38}, {38, 50}, {26, 50}}), white);
    c.Fill(shape::RoundRect(16, 50, 32, 8, 2), white);
    c.Erase(shape::Star({32, 21}, 7, 3, 5), 0.45f);
    library.Add("ui/trophy", Ui(c));
  }
  {
    Canvas c(64, 64);
    Shape gear = Gear({32, 32}, 28, 21, 8);
    // The gear has positive winding, so the reversed circle cancels it and leaves the axle hole
    // open.
    gear.Add(shape::Circle({32, 32}, 9).Reversed());
    c.Fill(gear, white);
    library.Add("ui/gear", Ui(c));
  }
  {
    Canvas c(64, 64);
    // Centred 2 pixels low because a star reaches less far down than up: its top tip is at y = 5
    // and its lower tips near 57.5.
    c.Fill(shape::Star({32, 34}, 29, 12, 5), white);
    library.Add("ui/star", Ui(c));
  }
  {
    Canvas c(64, 64);
    c.StrokeLine({{4, 12}, {13, 12}, {20, 42}, {50, 42}}, 5, white);
    c.Fill(shape::Polygon({{15, 18}, {58, 18}, {52, 37}, {19, 37}}), white);
    c.Fill(shape::Circle({24, 52}, 5), white);
    c.Fill(shape::Circle({46, 52}, 5), white);
    library.Add("ui/cart", Ui(c));
  }
  {
    Canvas c(64, 64);
    Shape fish = shape::Smooth({{{58, 32}}, {{42, 16}}, {{24, 20}}, {{14, 32}, true}, {{24, 44}}, {{42, 48}}});
    // The tail overlaps the body. Both are wound alike, so the overlap stays filled; opposite
    // windings would cut a gap there.
    fish.Add(shape::Polygon({{18, 32}, {4, 18}, {8, 32}, {4, 46}}));
    c.Fill(fish, white);
    c.Erase(shape::Circle({45, 28}, 3.5f));
    library.Add("ui/fish", Ui(c));
  }
  {
    Canvas c(64, 64);
    // Sweeps 290 degrees clockwise and leaves a 70 degree gap centred on the top, where the
    // upright bar goes.
    c.StrokeLine(shape::Arc({32, 35}, 20, -55, 235), 7, white);
    c.StrokeLine({{32, 8}, {32, 32}}, 7, white);
    library.Add("ui/quit", Ui(c));
  }
}

}  // namespace rb::art
