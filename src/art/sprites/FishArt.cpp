// The fish species, the boss and the remains of an eaten fish: cartoon fish facing +x, each
// built from fins behind, a patterned body, fins in front, then eye, cheek and mouth.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "art/sprites/GameArt.h"
#include "art/sprites/Palette.h"

namespace rb::art {
namespace {

using namespace palette;

// The species and the boss are drawn in pixel coordinates of this canvas, and their pivots are
// divided by its size, so changing it means redrawing the coordinates too.
constexpr int kFishW = 256;
constexpr int kFishH = 160;

// A fixed little generator so spots and scars land in the same places on every start.
struct Lcg {
  // The seed and the whole state: equal seeds give equal sequences. The multiplication wraps
  // modulo 2^32, which unsigned arithmetic defines.
  uint32_t s;
  float Next() {
    s = s * 1664525u + 1013904223u;
    // Keeps the upper 24 bits, which a float holds exactly, so the result is at least 0 and stays
    // below 1.
    return float(s >> 8) / float(1u << 24);
  }
  float Range(float a, float b) { return a + (b - a) * Next(); }
};

struct Box {
  float x0, y0, x1, y1;
};
Box Bounds(const Shape& s) {
  // Starts inside out so that the first point sets all four sides. A shape without points returns
  // this inverted box.
  Box b{1e9f, 1e9f, -1e9f, -1e9f};
  for (const auto& c : s.contours)
    for (const Vec2& p : c) {
      b.x0 = std::min(b.x0, p.x);
      b.y0 = std::min(b.y0, p.y);
      b.x1 = std::max(b.x1, p.x);
      b.y1 = std::max(b.y1, p.y);
    }
  return b;
}

// Draws the common parts of a fish on a canvas it does not own, which must outlive it. What is
// drawn first lies behind, so tail and back fins come before BodyBegin and side fins, eyes and
// mouth after BodyEnd. BodyBegin stores the shape, its box and the outline colour; Bands, Spots
// and Scales measure from that box, and Eye and Mouth use that colour, so they need BodyBegin
// first.
class FishPainter {
 public:
  explicit FishPainter(Canvas& c) : c_(c) {}
  Canvas& canvas() { return c_; }

  /// A fin from the body outwards: `root` is where it grows from, shading runs root to tip.
  void Fin(const Shape& fin, Vec2 root, Color base, Color tip, bool rays = true) {
    Vec2 far = root;
    // The outline point furthest from the root ends the gradient, so the tip colour is reached
    // there whatever way the fin points. The fin needs at least one contour; further ones get no
    // part in the shading or the rays.
    for (const Vec2& p : fin.contours[0])
      if (Vec2::Distance(p, root) > Vec2::Distance(far, root)) far = p;
    c_.Fill(fin, Paint::Linear(root, far, {{0, base}, {1, tip}}));
    if (rays) {
      c_.PushClip(fin);
      const auto& pts = fin.contours[0];
      // Picks about nine outline points for the rays: 40 points give a step of 4 and ten rays. The
      // lower limit of 1 keeps the loop moving when there are fewer than nine points.
      size_t step = std::max<size_t>(1, pts.size() / 9);
      for (size_t i = 0; i < pts.size(); i += step) {
        // Each ray runs from 25% to 90% of the way to the outline, so it touches neither the root
        // nor the edge. Points close to the root are skipped, as their rays would be mere dots.
        Vec2 end = Vec2::Lerp(root, pts[i], 0.9f);
        if (Vec2::Distance(end, root) < 12) continue;
        c_.StrokeLine({Vec2::Lerp(root, pts[i], 0.25f), end}, 2.2f, Shade(base, 0.45f).WithAlpha(0.35f));
      }
      c_.PopClip();
    }
    // Drawn last and outside the clip, so the outline covers the ray ends and keeps its full
    // width.
    c_.Stroke(fin, kFishOutline, Shade(base, 0.55f));
  }

  /// Fills the body with a back-to-belly gradient; patterns go between `Begin` and `End`.
  void BodyBegin(const Shape& body, Color back, Color side, Color belly) {
    // Kept as a copy because BodyEnd needs the shape again for the rim and the outline.
    body_ = body;
    box_ = Bounds(body);
    outline_ = Shade(side, 0.6f);
    c_.Fill(body, Paint::Linear({0, box_.y0}, {0, box_.y1}, {{0, back}, {0.5f, side}, {1, belly}}));
    // This clip stays in force until BodyEnd, which lets patterns spill over the body's edge.
    // Without the matching BodyEnd, later fins and eyes would be cut to the body as well.
    c_.PushClip(body);
  }
  // Closes what BodyBegin opened: shades the body while the clip still holds, then removes the
  // clip and draws the outline.
  void BodyEnd() {
    // A soft sheen along the back and a darker rim along the belly give the body volume.
    float w = box_.x1 - box_.x0, h = box_.y1 - box_.y0;
    // Placed at 58% of the length and 28% of the height, so it sits towards the head on the upper
    // side. The gradient's radius is the ellipse's half length, so the light fades out fully at
    // the two ends.
    Vec2 sheen{box_.x0 + w * 0.58f, box_.y0 + h * 0.28f};
    c_.Fill(shape::Ellipse(sheen, {w * 0.34f, h * 0.16f}, -4),
            Paint::Radial(sheen, w * 0.34f, {{0, kWhite.WithAlpha(0.32f)}, {1, kWhite.WithAlpha(0)}}));
    // Adding the reversed inner outline to the body cancels the coverage inside it, which leaves a
    // ring 7 pixels wide along the edge.
    Shape rim = shape::Offset(body_, -7);
    Shape band = body_;
    band.Add(rim.Reversed());
    // The ring covers the whole edge, but the gradient is fully transparent down to 60% of the
    // height, so it darkens just the lower part.
    c_.Fill(band, Paint::Linear({0, box_.y0}, {0, box_.y1},
                                {{0, kNavyDeep.WithAlpha(0)}, {0.6f, kNavyDeep.WithAlpha(0)},
                                 {1, kNavyDeep.WithAlpha(0.22f)}}));
    // The clip has to go before the stroke, which is centred on the body's edge and would
    // otherwise lose its outer half.
    c_.PopClip();
    c_.Stroke(body_, kFishOutline, outline_);
  }
  Color Outline() const { return outline_; }

  /// Vertical bands across the body, bent like the body's sides.
  void Bands(const std::vector<float>& xs, float width, Color fill, Color edge, float bend = 10) {
    for (float x : xs) {
      // Three knots, the outer ones 10 pixels above and below the box, so the round line ends fall
      // outside the body and are clipped. With bend = 10 the ends shift by +3 and the middle by
      // -2.
      std::vector<Knot> k = {{{x + bend * 0.3f, box_.y0 - 10}}, {{x - bend * 0.2f, (box_.y0 + box_.y1) * 0.5f}},
                             {{x + bend * 0.3f, box_.y1 + 10}}};
      auto line = shape::SmoothOpen(k);
      // The edge is a wider line under the band and shows 4 pixels on either side. A colour with
      // zero alpha leaves it out, as Lion does with Color::Clear().
      if (edge.a > 0) c_.StrokeLine(line, width + 8, edge);
      c_.StrokeLine(line, width, fill);
    }
  }
  // Scatters spots over the body's box, with yFrom and yTo as fractions of its height from the
  // top. Centres may fall outside the body itself, so this relies on the clip between BodyBegin
  // and BodyEnd.
  void Spots(uint32_t seed, int count, float rMin, float rMax, Color color, float yFrom = 0, float yTo = 1) {
    Lcg rng{seed};
    for (int i = 0; i < count; ++i) {
      // Every spot takes three numbers in the order x, y, radius. A higher count therefore adds
      // spots without moving the earlier ones, while a changed order of draws would move them.
      float x = rng.Range(box_.x0, box_.x1);
      float y = box_.y0 + (box_.y1 - box_.y0) * rng.Range(yFrom, yTo);
      float r = rng.Range(rMin, rMax);
      c_.Fill(shape::Ellipse({x, y}, {r, r * 0.85f}), color);
    }
  }
  /// Rows of little arcs, the way scales catch the light.
  void Scales(float size, Color color, float xFrom, float xTo) {
    int row = 0;
    for (float y = box_.y0 + size * 0.5f; y < box_.y1; y += size * 0.7f, ++row) {
      // Odd rows move by half a scale, as in brickwork. With size 16 the rows are 11.2 pixels
      // apart and every second one starts 8 pixels further right.
      float shift = (row % 2) * size * 0.5f;
      for (float x = xFrom + shift; x < xTo; x += size) {
        c_.StrokeLine(shape::Arc({x, y}, size * 0.5f, 300, 420, 6), 2.0f, color);
      }
    }
  }
  // A curved slit centred on `at`, bulging towards the head by 16% of its height, about 5 pixels
  // for a height of 34.
  void Gill(Vec2 at, float h, Color color) {
    c_.StrokeLine(shape::SmoothOpen({{{at.x, at.y - h * 0.5f}}, {{at.x + h * 0.16f, at.y}}, {{at.x, at.y + h * 0.5f}}}),
                  3.5f, color);
  }

  // `look` moves the pupil forward as a share of the radius. The pupil's own radius is 0.58 of the
  // eye, so a value up to about 0.4 keeps it inside the white: with r = 17 and 0.3 it reaches 5.1
  // + 9.9 = 15 pixels from the centre.
  void Eye(Vec2 at, float r, float look = 0.3f) {
    c_.Fill(shape::Circle(at, r), kWhite);
    c_.Stroke(shape::Circle(at, r), kFishOutline * 0.75f, outline_);
    Vec2 pupil = at + Vec2{r * look, r * 0.05f};
    float pr = r * 0.58f;
    c_.Fill(shape::Circle(pupil, pr), Paint::Radial(pupil, pr, {{0, Tint(kInk, 0.15f)}, {1, kInk}}));
    c_.Fill(shape::Circle(pupil + Vec2{-pr * 0.35f, -pr * 0.38f}, pr * 0.36f), kWhite);
    c_.Fill(shape::Circle(pupil + Vec2{pr * 0.4f, pr * 0.42f}, pr * 0.14f), kWhite.WithAlpha(0.9f));
  }
  // The colour fades in a circle of radius r, but the ellipse is just 0.62 as high, so the blush
  // ends softly at the sides and a little sooner above and below.
  void Cheek(Vec2 at, float r) {
    c_.Fill(shape::Ellipse(at, {r, r * 0.62f}),
            Paint::Radial(at, r, {{0, kPink.WithAlpha(0.7f)}, {1, kPink.WithAlpha(0)}}));
  }
  /// An "o" when open, a small smile when shut; `r` is the open mouth's radius.
  void Mouth(Vec2 at, float r, bool open) {
    if (open) {
      Shape m = shape::Ellipse(at, {r * 0.8f, r}, 0);
      c_.Fill(m, Paint::Radial(at + Vec2{0, -r * 0.3f}, r * 1.2f, {{0, Color::Hex(0x7A1B2E)}, {1, Color::Hex(0x3D0A18)}}));
      // The tongue reaches from 0.3 r to 1.2 r below the centre, past the lower lip at r, so it is
      // clipped to the mouth.
      c_.PushClip(m);
      c_.Fill(shape::Ellipse(at + Vec2{0, r * 0.75f}, {r * 0.7f, r * 0.45f}), kCoral);
      c_.PopClip();
      c_.Stroke(m, kFishOutline * 0.75f, outline_);
    } else {
      // y grows downward, so the middle knot with the larger y makes the line curve up at its
      // ends.
      auto smile = shape::SmoothOpen({{{at.x - r * 0.9f, at.y - r * 0.35f}}, {{at.x - r * 0.1f, at.y + r * 0.35f}},
                                      {{at.x + r * 0.7f, at.y + r * 0.05f}}});
      c_.StrokeLine(smile, kFishOutline * 0.75f, outline_);
    }
  }

 private:
  Canvas& c_;
  Shape body_;
  Box box_{};
  Color outline_ = kInk;
};

// Knots for a typical fish body: nose at `nose`, tail base at `tailX`, greatest height `h`.
std::vector<Knot> BodyKnots(float tailX, float noseX, float cy, float h, float tailH, float front = 0.6f,
                            float noseY = 0, float belly = 1.0f) {
  float len = noseX - tailX;
  // The place of greatest height, as a share of the length from the tail. For Clown, 58 + 180 *
  // 0.55 puts it at x = 157.
  float peak = tailX + len * front;
  // Runs from the nose along the belly to the tail base and back along the upper side. `belly`
  // scales the two front belly knots alone. For Clown, with h = 96 and cy = 82, the back peaks at
  // y = 34 and the belly knot lies at y = 130.
  return {{{noseX, cy + noseY}},
          {{noseX - len * 0.12f, cy + h * 0.34f * belly}},
          {{peak - len * 0.08f, cy + h * 0.5f * belly}},
          {{tailX + len * 0.25f, cy + h * 0.36f}},
          {{tailX, cy + tailH * 0.5f}},
          {{tailX, cy - tailH * 0.5f}},
          {{tailX + len * 0.25f, cy - h * 0.38f}},
          {{peak, cy - h * 0.5f}},
          {{noseX - len * 0.12f, cy - h * 0.36f}}};
}

// A forked tail from the base at (x, cy): lobes reach `len` back and `spread` up and down.
Shape ForkTail(float x, float cy, float len, float spread, float notch = 0.45f, float upperExtra = 0) {
  // Both ends of the outline lie 14 pixels in front of x, where the body painted later hides them.
  // The knots marked true are the sharp ones: the two tips and the notch between them. For Shark,
  // upperExtra = 12 puts the upper tip at y = 28 and the lower one at y = 120, so the upper lobe
  // is the longer.
  return shape::Smooth({{{x + 14, cy - 10}},
                        {{x - len * 0.55f, cy - spread * 0.55f - upperExtra * 0.5f}},
                        {{x - len - upperExtra * 0.3f, cy - spread - upperExtra}, true},
                        {{x - len * (1 - notch * 0.5f), cy - spread * 0.35f}},
                        {{x - len * notch, cy}, true},
                        {{x - len * (1 - notch * 0.5f), cy + spread * 0.35f}},
                        {{x - len, cy + spread}, true},
                        {{x - len * 0.55f, cy + spread * 0.55f}},
                        {{x + 14, cy + 10}}});
}

// A rounded fan tail.
Shape FanTail(float x, float cy, float len, float spread) {
  // The middle of the rear edge reaches back 0.86 of `len` and the corners the full `len`, which
  // gives the fan its shallow dent.
  return shape::Smooth({{{x + 14, cy - 8}},
                        {{x - len * 0.6f, cy - spread}},
                        {{x - len, cy - spread * 0.75f}},
                        {{x - len * 0.86f, cy}},
                        {{x - len, cy + spread * 0.75f}},
                        {{x - len * 0.6f, cy + spread}},
                        {{x + 14, cy + 8}}});
}

// A fin rising from the line between `a` and `b` to a tip at `tip`.
Shape SailFin(Vec2 a, Vec2 b, Vec2 tip, bool sharpTip = false, float belly = 0.25f) {
  // The difference of the two midpoints is half the way from b to tip, so this pushes the middle
  // of the front edge outward by `belly` times that. A value of 0 leaves the knot on the straight
  // line from a to tip.
  Vec2 mid1 = Vec2::Lerp(a, tip, 0.5f) + (Vec2::Lerp(a, tip, 0.5f) - Vec2::Lerp(a, b, 0.5f)) * belly;
  return shape::Smooth({{a}, {mid1}, {tip, sharpTip}, {Vec2::Lerp(tip, b, 0.5f)}, {b}});
}

// A rounded pectoral fin hanging from `root` toward `degrees` (0 = +x, 90 = down).
Shape Paddle(Vec2 root, float len, float width, float degrees) {
  // d points along the fin and n across it. With 155 degrees, as Clown uses, d is about (-0.91,
  // 0.42), so the fin trails backward and slightly down.
  Vec2 d = Vec2{1, 0}.Rotated(degrees), n{-d.y, d.x};
  return shape::Smooth({{root + n * (width * 0.3f)},
                        {root + d * (len * 0.55f) + n * (width * 0.55f)},
                        {root + d * len + n * (width * 0.15f)},
                        {root + d * (len * 0.92f) - n * (width * 0.3f)},
                        {root + d * (len * 0.45f) - n * (width * 0.35f)},
                        {root - n * (width * 0.25f)}});
}

using FishDraw = std::function<void(FishPainter&, bool open)>;

// 0: round, spiky, sunshine-yellow puffer.
void Puffer(FishPainter& p, bool open) {
  Canvas& c = p.canvas();
  Vec2 ctr{146, 82};
  Color body = kSunshine;
  // Spikes first so the body covers their roots.
  for (int i = 0; i < 18; ++i) {
    float a = (-170.0f + 340.0f * float(i) / 17.0f);
    // The angles go from -170 to 170 in steps of 20. Those beyond 140 either way are left out,
    // which drops four spikes and frees the space for the tail.
    if (std::fabs(a) > 140 && std::fabs(a) < 200) continue;
    Vec2 dir = Vec2{1, 0}.Rotated(a);
    Vec2 side = Vec2{-dir.y, dir.x};
    // The base lies on an ellipse of 68 by 56, just inside the body's 72 by 58, and the spike
    // starts another 6 pixels further in, so no gap can show at its root.
    Vec2 base = ctr + Vec2{dir.x * 68, dir.y * 56};
    Shape spike = shape::Polygon({base + side * 7 - dir * 6, base + dir * 15, base - side * 7 - dir * 6});
    c.Fill(spike, Tint(kGold, 0.2f));
    c.Stroke(spike, kFishOutline * 0.8f, Shade(kGold, 0.55f));
  }
  p.Fin(FanTail(90, 82, 68, 34), {84, 82}, kOrange, kSunshine);
  p.Fin(SailFin({120, 34}, {160, 30}, {128, 12}, false, 0.3f), {140, 34}, kOrange, kSunshine);
  Shape b = shape::Ellipse(ctr, {72, 58});
  p.BodyBegin(b, kGold, body, Tint(kSunshine, 0.7f));
  p.Spots(7, 11, 4, 7, Shade(kGold, 0.35f).WithAlpha(0.8f), 0.0f, 0.5f);
  c.Fill(shape::Ellipse({152, 124}, {60, 26}), Tint(kSunshine, 0.85f));
  p.BodyEnd();
  // Drawn after BodyEnd, so this fin lies over the body and its outline instead of being clipped
  // to them.
  p.Fin(Paddle({160, 96}, 40, 24, 160), {160, 96}, Tint(kOrange, 0.2f), Tint(kSunshine, 0.5f), false);
  p.Eye({178, 64}, 19);
  p.Cheek({188, 92}, 12);
  p.Mouth({210, 90}, 9, open);
}

// 1: long lime eel with a fin along its whole back.
void Eel(FishPainter& p, bool open) {
  Canvas& c = p.canvas();
  // Runs from head to tail, so the direction along it points to -x and the normal computed below
  // points down.
  std::vector<Knot> spine = {{{246, 76}}, {{200, 72}}, {{150, 86}}, {{96, 80}}, {{44, 70}}, {{10, 80}}};
  auto line = shape::SmoothOpen(spine);
  // The body is the spine drawn thick, tapering toward the tail.
  std::vector<Vec2> top, bottom;
  for (size_t i = 0; i < line.size(); ++i) {
    // Takes the direction from the neighbours on both sides, and at the two ends from the single
    // neighbour there is.
    Vec2 a = line[std::min(i + 1, line.size() - 1)] - line[i > 0 ? i - 1 : 0];
    Vec2 n = Vec2{a.y, -a.x}.Normalized();
    float t = float(i) / float(line.size() - 1);  // 0 at head
    // Half the thickness: it widens quickly from 14 at the snout to about 25 at t = 0.06, then
    // shrinks to 5.25 at the tail tip.
    float half = t < 0.06f ? 14 + 180 * t : 25 * (1 - t * t * 0.85f) + 1.5f;
    top.push_back(line[i] + n * -half);
    bottom.push_back(line[i] + n * half);
  }
  std::vector<Vec2> fin;
  // The fin starts a sixth of the way along, behind the head. Its height above the spine falls
  // from about 35 pixels to 15, so it stands further out from the body towards the tail.
  for (size_t i = line.size() / 6; i < line.size(); ++i) {
    Vec2 a = line[std::min(i + 1, line.size() - 1)] - line[i - 1];
    Vec2 n = Vec2{a.y, -a.x}.Normalized();
    float t = float(i) / float(line.size() - 1);
    fin.push_back(line[i] + n * -(30 * (1 - t * t * 0.7f) + 6));
  }
  // The way back runs 4 pixels below the spine, where the body painted later covers it, and closes
  // the fin into one polygon.
  for (size_t i = line.size(); i-- > line.size() / 6;) fin.push_back(line[i] + Vec2{0, 4});
  std::vector<Vec2> tailFin;
  for (size_t i = line.size() / 2; i < line.size(); ++i) {
    Vec2 a = line[std::min(i + 1, line.size() - 1)] - line[i - 1];
    Vec2 n = Vec2{a.y, -a.x}.Normalized();
    float t = float(i) / float(line.size() - 1);
    // Halfway along, this is about 22.5 pixels against the body's 21, so the lower fin seems to
    // grow out of the belly; at the tail it is 12 against 5.25.
    tailFin.push_back(line[i] + n * (20 * (1 - t * t * 0.7f) + 6));
  }
  for (size_t i = line.size(); i-- > line.size() / 2;) tailFin.push_back(line[i]);
  p.Fin(shape::Polygon(fin), {150, 80}, kGreen, kLime, false);
  p.Fin(shape::Polygon(tailFin), {80, 80}, kGreen, kLime, false);
  std::vector<Vec2> outline = top;
  // The lower side is added from tail to head. In its own order the polygon would cross itself.
  outline.insert(outline.end(), bottom.rbegin(), bottom.rend());
  Shape b = shape::Polygon(outline);
  p.BodyBegin(b, Shade(kGreen, 0.25f), kLime, Tint(kSunshine, 0.5f));
  // The sine makes the row of spots rise and fall a little, like the bent body.
  for (float x = 30; x < 220; x += 26) c.Fill(shape::Ellipse({x, 70 + 8 * std::sin(x * 0.05f)}, {6, 4}), Shade(kGreen, 0.3f).WithAlpha(0.7f));
  p.BodyEnd();
  p.Eye({222, 66}, 12, 0.35f);
  p.Cheek({222, 84}, 8);
  p.Mouth({240, 84}, 6, open);
}

// 2: angular steel-blue shark with a tall dorsal fin and white belly.
void Shark(FishPainter& p, bool open) {
  Canvas& c = p.canvas();
  p.Fin(ForkTail(62, 80, 54, 40, 0.35f, 12), {60, 80}, kSteel, Tint(kSteel, 0.2f), false);
  p.Fin(shape::Smooth({{{116, 46}}, {{136, 14}, true}, {{146, 22}}, {{164, 46}}}), {140, 46}, kSteel, Tint(kSteel, 0.1f), false);
  p.Fin(shape::Smooth({{{100, 108}}, {{92, 124}, true}, {{116, 108}}}), {104, 106}, kSteel, kSteel, false);
  Shape b = shape::Smooth({{{250, 84}, true}, {{228, 104}}, {{170, 116}}, {{110, 108}}, {{62, 88}},
                           {{62, 74}}, {{110, 50}}, {{172, 42}}, {{228, 56}}});
  p.BodyBegin(b, Shade(kSteel, 0.25f), kSteel, kSteel);
  // The white patch goes down to y = 130, below the belly, and leaves it to the body's clip to
  // give it the right edge.
  c.Fill(shape::Smooth({{{248, 86}}, {{200, 92}}, {{140, 94}}, {{80, 86}}, {{80, 130}}, {{250, 130}}}), kWhite);
  for (int i = 0; i < 3; ++i) p.Gill({176.0f - float(i) * 10, 80}, 22, Shade(kSteel, 0.5f));
  p.BodyEnd();
  p.Fin(shape::Smooth({{{150, 92}}, {{124, 132}, true}, {{170, 102}}}), {158, 96}, Shade(kSteel, 0.1f), kSteel, false);
  p.Eye({212, 68}, 13, 0.35f);
  p.Cheek({214, 88}, 9);
  p.Mouth({232, 96}, 9, open);
}

// 3: tall angelfish with long trailing fins and yellow bands on aqua.
void Angel(FishPainter& p, bool open) {
  Color fin = kSunshine, tip = Tint(kSunshine, 0.45f);
  p.Fin(FanTail(92, 80, 64, 34), {88, 80}, fin, tip);
  std::vector<Knot> dorsal = {{{128, 38}}, {{156, 24}}, {{124, 10}}, {{70, 4}, true}, {{94, 30}}, {{106, 54}}};
  p.Fin(shape::Smooth(dorsal), {130, 40}, fin, tip);
  Shape anal = shape::Smooth(dorsal);
  // Mirrors the upper fin about the line y = 80, which also takes its root from y = 40 to y = 120,
  // the value passed to Fin below.
  anal.FlipY(80);
  p.Fin(anal, {130, 120}, fin, tip);
  Shape b = shape::Smooth({{{232, 78}}, {{208, 112}}, {{150, 130}}, {{102, 106}}, {{90, 80}}, {{102, 54}},
                           {{150, 28}}, {{208, 46}}});
  p.BodyBegin(b, kTeal, kAqua, kAquaPale);
  p.Bands({126, 162, 198}, 12, kSunshine, Shade(kNavy, 0.1f).WithAlpha(0.9f), 6);
  p.BodyEnd();
  p.Fin(Paddle({178, 96}, 36, 20, 150), {178, 96}, Tint(kAqua, 0.2f), kAquaPale, false);
  p.Eye({200, 66}, 15);
  p.Cheek({206, 90}, 9);
  p.Mouth({222, 84}, 7, open);
}

// 4: the starter: an orange clownfish with white bands.
void Clown(FishPainter& p, bool open) {
  p.Fin(FanTail(60, 82, 46, 34), {58, 82}, kOrange, Tint(kOrange, 0.3f));
  p.Fin(SailFin({90, 44}, {176, 38}, {118, 16}, false, 0.6f), {130, 40}, kOrange, Tint(kOrange, 0.3f));
  p.Fin(SailFin({92, 116}, {136, 122}, {96, 138}, false, 0.3f), {112, 118}, kOrange, Tint(kOrange, 0.3f));
  // The nose sits 4 pixels below the body's middle line, at y = 86.
  Shape b = shape::Smooth(BodyKnots(58, 238, 82, 96, 30, 0.55f, 4));
  p.BodyBegin(b, Shade(kOrange, 0.05f), kOrange, Tint(kOrange, 0.35f));
  p.Bands({92, 150, 206}, 14, kWhite, kNavyDeep, 8);
  p.BodyEnd();
  p.Fin(Paddle({172, 98}, 42, 24, 155), {172, 98}, Tint(kOrange, 0.15f), Tint(kOrange, 0.55f), false);
  p.Eye({198, 66}, 17);
  p.Cheek({204, 94}, 11);
  p.Mouth({228, 88}, 9, open);
}

// 5: torpedo tuna: navy back, silver belly, yellow finlets and a sickle tail.
void Tuna(FishPainter& p, bool open) {
  Canvas& c = p.canvas();
  p.Fin(shape::Smooth({{{64, 74}}, {{30, 40}}, {{8, 16}, true}, {{26, 50}}, {{36, 80}}, {{26, 110}}, {{8, 144}, true},
                       {{30, 120}}, {{64, 86}}}),
        {56, 80}, kNavy, kBlue, false);
  // Five pairs of finlets from the tail forward. The upper tips go from y = 50 to 60 and the lower
  // ones from 110 to 100, so they get shorter towards the head. The body is painted later and
  // covers their bases.
  for (int i = 0; i < 5; ++i) {
    float x = 80.0f + float(i) * 14;
    Shape top = shape::Polygon({{x, 66 - float(i) * 0.0f}, {x + 6, 50.0f + float(i) * 2.5f}, {x + 10, 68}});
    Shape bot = shape::Polygon({{x, 94}, {x + 6, 110.0f - float(i) * 2.5f}, {x + 10, 92}});
    for (auto* s : {&top, &bot}) {
      c.Fill(*s, kSunshine);
      c.Stroke(*s, kFishOutline * 0.7f, Shade(kGold, 0.55f));
    }
  }
  p.Fin(SailFin({150, 42}, {180, 42}, {160, 14}, true), {165, 42}, kSunshine, kGold, false);
  p.Fin(SailFin({132, 42}, {148, 42}, {130, 24}, true), {140, 42}, kNavy, kBlue, false);
  Shape b = shape::Smooth(BodyKnots(58, 246, 80, 88, 14, 0.6f, 4));
  p.BodyBegin(b, kNavy, kBlue, kSilver);
  // The pale belly patch is drawn past the lower edge on purpose; the clip trims it to the body.
  c.Fill(shape::Smooth({{{246, 86}}, {{180, 88}}, {{110, 86}}, {{60, 82}}, {{60, 140}}, {{250, 140}}}), Tint(kSilver, 0.4f));
  c.StrokeLine(shape::SmoothOpen({{{230, 78}}, {{160, 80}}, {{70, 80}}}), 3, kSunshine.WithAlpha(0.7f));
  p.Gill({200, 82}, 34, Shade(kBlue, 0.4f));
  p.BodyEnd();
  p.Fin(SailFin({170, 88}, {182, 94}, {136, 102}, true, 0.1f), {176, 90}, kBlue, kSky, false);
  p.Eye({220, 70}, 13);
  p.Cheek({216, 92}, 8);
  p.Mouth({238, 88}, 7, open);
}

// 6: piranha: deep body, red belly, an underbite full of teeth and a cross brow.
void Piranha(FishPainter& p, bool open) {
  Canvas& c = p.canvas();
  p.Fin(ForkTail(64, 80, 44, 34, 0.4f), {62, 80}, Shade(kOlive, 0.1f), kOlive);
  p.Fin(SailFin({116, 36}, {150, 30}, {118, 14}, true, 0.2f), {130, 34}, kOlive, Tint(kOlive, 0.2f));
  p.Fin(SailFin({100, 118}, {136, 128}, {96, 134}, true, 0.2f), {116, 124}, kRed, kCoral);
  Shape b = shape::Smooth({{{236, 84}}, {{222, 116}}, {{170, 138}}, {{110, 122}}, {{66, 90}}, {{66, 72}},
                           {{110, 40}}, {{170, 24}}, {{222, 46}}});
  p.BodyBegin(b, Shade(kOlive, 0.25f), Tint(kSteel, 0.1f), kRed);
  c.Fill(shape::Smooth({{{238, 90}}, {{180, 100}}, {{120, 96}}, {{70, 86}}, {{70, 150}}, {{240, 150}}}),
         Paint::Linear({0, 96}, {0, 136}, {{0, kCoral}, {1, kRed}}));
  p.Spots(21, 26, 1.5f, 3, kWhite.WithAlpha(0.6f), 0.1f, 0.45f);
  p.BodyEnd();
  // Teeth along the jaw: upper ones always show, the lower jaw only when open.
  Shape jaw = shape::Smooth({{{242, 96}}, {{232, 116}}, {{206, 118}}, {{200, 104}}});
  // The gape and the upper teeth are drawn with the mouth open; the jaw and its own teeth follow
  // below for both states. The jaw is painted after the gape, so it overlaps its lower edge.
  if (open) {
    Shape gape = shape::Smooth({{{240, 84}}, {{242, 100}}, {{216, 112}}, {{204, 98}}});
    c.Fill(gape, Color::Hex(0x3D0A18));
    for (int i = 0; i < 4; ++i) {
      float x = 210.0f + float(i) * 8;
      Shape t = shape::Polygon({{x, 90.0f + float(i) * 0.5f}, {x + 7, 90.0f + float(i) * 0.5f}, {x + 3.5f, 100}});
      c.Fill(t, kWhite);
    }
    c.Stroke(gape, kFishOutline * 0.7f, p.Outline());
  }
  c.Fill(jaw, Paint::Linear({0, 100}, {0, 118}, {{0, kCoral}, {1, kRed}}));
  for (int i = 0; i < 4; ++i) {
    float x = 206.0f + float(i) * 8.5f;
    // The jaw's teeth point upward, since the tip has the smaller y. With the mouth shut they move
    // up by 3 to 4 pixels.
    Shape t = shape::Polygon({{x, open ? 104.0f : 100.0f}, {x + 7, open ? 104.0f : 100.0f}, {x + 3.5f, open ? 93.0f : 90.0f}});
    c.Fill(t, kWhite);
    c.Stroke(t, 2, p.Outline());
  }
  // Comes after the teeth so that the jaw's outline runs across their bases.
  c.Stroke(jaw, kFishOutline * 0.75f, p.Outline());
  p.Eye({196, 62}, 15, 0.35f);
  // The brow drops from y = 42 to 50 towards the snout, which gives the angry look.
  c.StrokeLine({{180, 42}, {212, 50}}, 6, p.Outline());
}

// 7: lionfish: cream and coral stripes under a fan of spiny rays.
void Lion(FishPainter& p, bool open) {
  Canvas& c = p.canvas();
  // Spines: membrane behind, striped spikes on top.
  for (int i = 0; i < 9; ++i) {
    // The angles go from -150 to -54 degrees, that is upward, as y grows downward. The roots move
    // forward by 9 pixels each time while the length falls from 58 to 34.
    float a = -150.0f + float(i) * 12.0f;
    Vec2 root{110.0f + float(i) * 9, 58};
    Vec2 tip = root + Vec2{1, 0}.Rotated(a) * (58 - float(i) * 3.0f);
    // The dark line is 3 pixels wider than the coloured one on top, which leaves a rim of 1.5
    // pixels on either side.
    c.StrokeLine({root, tip}, 6, Shade(kCoral, 0.5f));
    c.StrokeLine({root, tip}, 3, i % 2 ? kWhite : kCoral);
  }
  Shape fan = shape::Smooth({{{96, 96}}, {{60, 120}}, {{44, 150}, true}, {{86, 140}}, {{112, 156}, true}, {{124, 108}}});
  p.Fin(fan, {110, 100}, kCoral, Tint(kCoral, 0.5f));
  p.Fin(FanTail(64, 82, 40, 28), {62, 82}, Tint(kCoral, 0.2f), Tint(kCoral, 0.6f));
  Shape b = shape::Smooth(BodyKnots(62, 232, 84, 74, 22, 0.55f, 4));
  p.BodyBegin(b, kCoralDark, kCoral, Tint(kCoral, 0.6f));
  std::vector<float> xs;
  // Gives seven stripes, at x = 78 to 210 in steps of 22.
  for (float x = 78; x < 220; x += 22) xs.push_back(x);
  p.Bands(xs, 7, Tint(kBone, 0.3f), Color::Clear(), 12);
  p.BodyEnd();
  Shape pect = shape::Smooth({{{160, 96}}, {{130, 124}}, {{116, 146}, true}, {{148, 130}}, {{150, 150}, true}, {{174, 102}}});
  p.Fin(pect, {166, 100}, kCoral, Tint(kBone, 0.2f));
  p.Eye({198, 70}, 14);
  p.Cheek({200, 92}, 9);
  p.Mouth({222, 90}, 8, open);
}

// 8: a flat ray seen from above: wide wings, spots and a whip tail.
void Ray(FishPainter& p, bool open) {
  Canvas& c = p.canvas();
  // Drawn before the body, so the body hides where the tail begins. The wider dark line under the
  // purple one serves as its outline.
  c.StrokeLine(shape::SmoothOpen({{{90, 80}}, {{40, 84}}, {{4, 76}}}), 7, Shade(kPurple, 0.5f));
  c.StrokeLine(shape::SmoothOpen({{{90, 80}}, {{40, 84}}, {{4, 76}}}), 3, kPurple);
  // The outline is symmetrical about y = 80, and so are the two eyes at y = 66 and 94. A change to
  // one half needs the same change in the other.
  Shape b = shape::Smooth({{{232, 80}}, {{200, 108}}, {{150, 154}, true}, {{124, 120}}, {{84, 84}}, {{84, 76}},
                           {{124, 40}}, {{150, 6}, true}, {{200, 52}}});
  p.BodyBegin(b, kPurpleDark, kPurple, Tint(kPurple, 0.4f));
  c.Fill(shape::Ellipse({160, 80}, {60, 24}), Paint::Radial({160, 80}, 60, {{0, Tint(kPurple, 0.35f)}, {1, Tint(kPurple, 0.35f).WithAlpha(0)}}));
  p.Spots(5, 22, 3, 6, kAqua.WithAlpha(0.8f));
  p.BodyEnd();
  p.Eye({200, 66}, 11, 0.3f);
  p.Eye({200, 94}, 11, 0.3f);
  p.Cheek({214, 80}, 8);
  p.Mouth({224, 80}, 6, open);
}

// 9: goldfish with a big see-through double fan tail.
void Goldfish(FishPainter& p, bool open) {
  // Both colours are partly transparent, so where the two tail fans overlap the rear one shows
  // through the front one.
  Color fin = kOrange.WithAlpha(0.9f), tip = Tint(kSunshine, 0.4f).WithAlpha(0.8f);
  p.Fin(shape::Smooth({{{96, 74}}, {{60, 24}}, {{18, 14}}, {{6, 44}}, {{40, 70}}, {{30, 80}}, {{96, 84}}}), {92, 76}, fin, tip);
  p.Fin(shape::Smooth({{{96, 78}}, {{40, 92}}, {{8, 120}}, {{24, 150}}, {{64, 140}}, {{96, 88}}}), {92, 84}, fin, tip);
  p.Fin(SailFin({124, 40}, {176, 34}, {112, 8}, false, 0.5f), {150, 36}, kOrange, tip);
  Shape b = shape::Smooth({{{230, 80}}, {{214, 110}}, {{164, 128}}, {{112, 110}}, {{92, 84}}, {{92, 72}},
                           {{112, 46}}, {{164, 28}}, {{214, 48}}});
  p.BodyBegin(b, Shade(kOrange, 0.1f), kOrange, kSunshine);
  // The x limits keep the scales off the head, where eye and cheek are drawn.
  p.Scales(16, Shade(kOrange, 0.3f).WithAlpha(0.45f), 108, 184);
  p.BodyEnd();
  p.Fin(Paddle({170, 98}, 44, 24, 150), {170, 98}, Tint(kOrange, 0.2f), tip, false);
  p.Eye({196, 66}, 18, 0.3f);
  p.Cheek({204, 92}, 10);
  p.Mouth({222, 86}, 8, open);
}

// 10: swordfish: a long bill, sickle dorsal and sickle tail, indigo over lavender.
void Swordfish(FishPainter& p, bool open) {
  Canvas& c = p.canvas();
  // Goes down first, so the body, whose nose is at x = 214, covers the bill's base at x = 200. The
  // tip at x = 255 already uses the last column of the canvas.
  Shape bill = shape::Polygon({{200, 74}, {255, 82}, {200, 86}});
  c.Fill(bill, Tint(kSteel, 0.3f));
  c.Stroke(bill, kFishOutline * 0.8f, Shade(kPurple, 0.6f));
  p.Fin(shape::Smooth({{{60, 74}}, {{30, 44}}, {{12, 22}, true}, {{30, 60}}, {{38, 80}}, {{30, 100}}, {{12, 138}, true},
                       {{30, 116}}, {{60, 86}}}),
        {56, 80}, kPurpleDark, kPurple, false);
  p.Fin(shape::Smooth({{{120, 54}}, {{126, 24}}, {{118, 6}, true}, {{148, 30}}, {{164, 54}}}), {140, 54}, kPurpleDark, kPurple, false);
  Shape b = shape::Smooth(BodyKnots(56, 214, 80, 66, 14, 0.55f, 0));
  p.BodyBegin(b, Shade(kPurple, 0.35f), kPurple, Tint(kPurple, 0.7f));
  c.StrokeLine(shape::SmoothOpen({{{206, 82}}, {{140, 84}}, {{64, 80}}}), 3, kAqua.WithAlpha(0.7f));
  p.Gill({180, 80}, 30, Shade(kPurple, 0.45f));
  p.BodyEnd();
  p.Fin(SailFin({150, 90}, {160, 96}, {116, 112}, true, 0.1f), {156, 92}, kPurple, Tint(kPurple, 0.4f), false);
  p.Eye({194, 70}, 12);
  p.Cheek({192, 88}, 7);
  p.Mouth({208, 90}, 6, open);
}

// 11: chubby grouper: big head, thick lips, olive-brown with pale spots.
void Grouper(FishPainter& p, bool open) {
  Canvas& c = p.canvas();
  p.Fin(FanTail(50, 84, 42, 32), {48, 84}, kBrown, Tint(kBrown, 0.3f));
  p.Fin(SailFin({80, 40}, {170, 28}, {116, 12}, false, 0.4f), {120, 34}, kBrown, Tint(kBrown, 0.3f));
  p.Fin(SailFin({84, 122}, {124, 132}, {86, 144}, false, 0.3f), {104, 128}, kBrown, Tint(kBrown, 0.3f));
  Shape b = shape::Smooth({{{236, 84}}, {{226, 120}}, {{170, 146}}, {{100, 128}}, {{50, 94}}, {{50, 74}},
                           {{100, 38}}, {{170, 20}}, {{226, 46}}});
  p.BodyBegin(b, Shade(kOlive, 0.3f), kOlive, Tint(kBone, 0.1f));
  // Large dark blotches come first, then small pale spots over them. The two calls use different
  // seeds so that the spots do not follow the blotches.
  p.Spots(11, 9, 8, 13, Shade(kBrown, 0.3f).WithAlpha(0.45f), 0.05f, 0.6f);
  p.Spots(12, 30, 2, 3.5f, Tint(kBone, 0.3f).WithAlpha(0.8f), 0.1f, 0.7f);
  p.BodyEnd();
  p.Fin(Paddle({170, 104}, 44, 26, 155), {170, 104}, Tint(kOlive, 0.25f), Tint(kBone, 0.2f), false);
  p.Eye({196, 64}, 16, 0.3f);
  p.Cheek({200, 94}, 12);
  // Thick lips sit over the mouth.
  Shape lips = shape::Ellipse({234, 92}, {10, 14});
  c.Fill(lips, Tint(kCoral, 0.2f));
  c.Stroke(lips, kFishOutline * 0.75f, p.Outline());
  // Has to follow the lips, or they would cover it.
  p.Mouth({236, 92}, open ? 8.0f : 7.0f, open);
}

// The position in this table is the species number, which also indexes kBodyCentre and forms the
// sprite names. Inserting or moving an entry therefore renumbers the fish and needs the same
// change in kBodyCentre.
const FishDraw kSpecies[kFishSpecies] = {Puffer, Eel, Shark, Angel, Clown, Tuna, Piranha, Lion, Ray, Goldfish, Swordfish, Grouper};
// Where each body's centre sits in its canvas: the sprite's pivot.
const Vec2 kBodyCentre[kFishSpecies] = {{146, 82}, {128, 78}, {156, 80}, {162, 80}, {148, 82}, {152, 80},
                                        {152, 80}, {148, 84}, {158, 80}, {162, 78}, {136, 80}, {144, 84}};

// Paints one fish on a fresh canvas and turns its centre into a pivot in fractions of the canvas.
// The pivot's y counts from the bottom, hence the subtraction: Clown's (148, 82) becomes about
// (0.578, 0.488).
Sprite FishSprite(const FishDraw& draw, Vec2 centre, bool open) {
  Canvas c(kFishW, kFishH);
  FishPainter p(c);
  draw(p, open);
  return ToSprite(c, kWorldPixelsPerUnit, {centre.x / kFishW, 1.0f - centre.y / kFishH});
}

// Builds the boss from back to front: aura, spikes, tail, body with plates, helmet and scars, then
// eye and jaws. Unlike the species it has a single sprite, with its mouth open.
Sprite Boss() {
  Canvas c(kFishW, kFishH);
  FishPainter p(c);
  Color armour = Color::Hex(0x6B1530), plate = Color::Hex(0x8E2443), dark = Color::Hex(0x2A0718);
  // A dark red aura sets the boss apart from every ordinary fish at a glance.
  c.Shadow(shape::Ellipse({146, 82}, {100, 50}), {}, 22, Color::Hex(0xB0203A).WithAlpha(0.55f));
  // Spikes along the back and belly.
  for (int i = 0; i < 6; ++i) {
    float x = 84.0f + float(i) * 24;
    // Makes the middle spikes the tallest: 17.5 pixels at both ends of the row and 27.5 for the
    // two in the centre.
    float lift = 30.0f - std::fabs(float(i) - 2.5f) * 5;
    Shape s = shape::Polygon({{x - 12, 40}, {x + 2, 40 - lift}, {x + 14, 40}});
    c.Fill(s, Paint::Linear({x, 40}, {x, 40 - lift}, {{0, Color::Hex(0x4B1A4F)}, {1, kBone}}));
    c.Stroke(s, kFishOutline, dark);
  }
  for (int i = 0; i < 3; ++i) {
    float x = 110.0f + float(i) * 26;
    Shape s = shape::Polygon({{x - 10, 124}, {x - 4, 148}, {x + 12, 124}});
    c.Fill(s, Paint::Linear({x, 124}, {x, 148}, {{0, Color::Hex(0x4B1A4F)}, {1, kBone}}));
    c.Stroke(s, kFishOutline, dark);
  }
  p.Fin(ForkTail(52, 80, 46, 50, 0.4f, 4), {50, 80}, kPurpleDark, Color::Hex(0x7B2D8E), false);
  Shape b = shape::Smooth({{{250, 88}, true}, {{230, 120}}, {{170, 136}}, {{100, 126}}, {{52, 92}}, {{52, 70}},
                           {{100, 36}}, {{170, 26}}, {{232, 44}}});
  p.BodyBegin(b, dark, armour, Color::Hex(0x8A3B5C));
  // Overlapping armour plates, row upon row.
  for (int row = 0; row < 4; ++row)
    for (int i = 0; i < 6; ++i) {
      // Odd rows shift by 13, half the distance between plates. Rows are 22 pixels apart and a
      // plate is 26 high, so each row laps 4 pixels over the one before.
      float x = 70.0f + float(i) * 26 + float(row % 2) * 13, y = 40.0f + float(row) * 22;
      Shape pl = shape::Smooth({{{x, y}}, {{x + 14, y + 12}}, {{x, y + 26}}, {{x + 4, y + 12}}});
      c.Fill(pl, plate.WithAlpha(0.7f));
      c.StrokeLine(shape::SmoothOpen({{{x, y}}, {{x + 14, y + 12}}, {{x, y + 26}}}), 2.5f, dark.WithAlpha(0.8f));
    }
  // A bony helmet over the head.
  Shape helmet = shape::Smooth({{{246, 80}}, {{230, 90}}, {{196, 88}}, {{178, 60}}, {{196, 34}}, {{232, 46}}});
  // Painted before BodyEnd, so it hides the plates on the head, is trimmed to the body and still
  // gets the belly shading.
  c.Fill(helmet, Paint::Linear({0, 34}, {0, 90}, {{0, Color::Hex(0x4B1A4F)}, {1, Color::Hex(0x2E0E33)}}));
  c.Stroke(helmet, 3, dark);
  // Scars: pale slashes with stitches.
  auto scar = [&](Vec2 a, Vec2 b2) {
    c.StrokeLine({a, b2}, 5, Tint(kPink, 0.3f).WithAlpha(0.85f));
    Vec2 d = (b2 - a), n = Vec2{-d.y, d.x}.Normalized() * 6;
    // Puts stitches at a quarter, half and three quarters of the scar. n is 6 pixels long, so each
    // stitch is 12 pixels across.
    for (int k = 1; k < 4; ++k) {
      Vec2 m = Vec2::Lerp(a, b2, float(k) / 4);
      c.StrokeLine({m - n, m + n}, 2, Tint(kPink, 0.4f));
    }
  };
  scar({120, 54}, {150, 96});
  scar({176, 102}, {198, 116});
  p.BodyEnd();
  // Glowing eyes under an angry brow.
  Vec2 eye{214, 62};
  // The glow follows BodyEnd, so it lies on top of the body and is not cut off at its edge.
  c.Shadow(shape::Circle(eye, 12), {}, 16, kSunshine.WithAlpha(0.9f));
  c.Fill(shape::Circle(eye, 12), Paint::Radial(eye, 12, {{0, kWhite}, {0.4f, kSunshine}, {1, kOrange}}));
  c.Stroke(shape::Circle(eye, 12), 3.5f, dark);
  c.Fill(shape::Ellipse(eye + Vec2{3, 0}, {2.5f, 8}), kCrimsonDark);
  // The brow has to come after the eye, because it covers the top of it.
  c.Fill(shape::Polygon({{192, 42}, {236, 52}, {232, 60}, {196, 52}}), dark);
  // Jagged open jaw.
  Shape gape = shape::Polygon({{252, 92}, {206, 100}, {246, 114}});
  c.Fill(gape, Color::Hex(0x1A0410));
  for (int i = 0; i < 5; ++i) {
    float t = float(i) / 5;
    // Walks along both edges of the gape with t from 0 to 0.8, from the corner of the mouth
    // outwards. The upper teeth point down and the lower ones up.
    Vec2 up = Vec2::Lerp({208, 100}, {250, 93}, t), dn = Vec2::Lerp({210, 101}, {246, 113}, t);
    c.Fill(shape::Polygon({up, up + Vec2{7, -1}, up + Vec2{4, 7}}), kBone);
    c.Fill(shape::Polygon({dn, dn + Vec2{7, 2}, dn + Vec2{3, -6}}), kBone);
  }
  c.Stroke(gape, 3, dark);
  return ToSprite(c, kWorldPixelsPerUnit, {150.0f / kFishW, 1.0f - 82.0f / kFishH});
}

Sprite Remains() {
  Canvas c(200, 120);
  Color bone = kBone, line = Shade(kBrown, 0.3f);
  // Draw every bone twice, wide in the outline colour then narrow in bone, for one clean line.
  auto boneLine = [&](std::vector<Vec2> pts, float w) {
    c.StrokeLine(pts, w + kFishOutline, line);
  };
  auto boneFill = [&](std::vector<Vec2> pts, float w) { c.StrokeLine(pts, w, bone); };
  // Holds each bone's points and width, since the list is gone through twice.
  std::vector<std::pair<std::vector<Vec2>, float>> bones;
  bones.push_back({shape::SmoothOpen({{{140, 60}}, {{90, 62}}, {{40, 58}}}), 7});
  for (int i = 0; i < 6; ++i) {
    // The ribs move towards the tail in steps of 15 while their height falls from 32 to 14.5
    // pixels. Each step adds one rib above the spine and one below.
    float x = 130.0f - float(i) * 15;
    float h = 32.0f - float(i) * 3.5f;
    bones.push_back({shape::SmoothOpen({{{x, 60}}, {{x - 6, 60 - h * 0.6f}}, {{x - 14, 60 - h}}}), 4.5f});
    bones.push_back({shape::SmoothOpen({{{x, 61}}, {{x - 6, 61 + h * 0.6f}}, {{x - 14, 61 + h}}}), 4.5f});
  }
  bones.push_back({{{40, 58}, {12, 30}}, 5});
  bones.push_back({{{40, 58}, {10, 88}}, 5});
  bones.push_back({{{40, 58}, {16, 58}}, 4});
  // Lays down all the outlines before any bone colour; otherwise the outline of one bone would cut
  // across another where they meet.
  for (auto& [pts, w] : bones) boneLine(pts, w);
  Shape skull = shape::Smooth({{{196, 62}}, {{180, 88}}, {{150, 90}}, {{136, 62}}, {{150, 32}}, {{180, 36}}});
  c.Fill(skull, Paint::Linear({0, 32}, {0, 90}, {{0, kWhite}, {1, bone}}));
  c.Stroke(skull, kFishOutline, line);
  // Runs after the skull so that the front end of the spine covers the skull's outline and the two
  // join without a line between them.
  for (auto& [pts, w] : bones) boneFill(pts, w);
  // The eye is a hole, and an X marks the fish as gone.
  Vec2 eye{170, 54};
  c.Fill(shape::Circle(eye, 11), Shade(kBrown, 0.5f));
  c.StrokeLine({eye + Vec2{-5, -5}, eye + Vec2{5, 5}}, 3.5f, bone);
  c.StrokeLine({eye + Vec2{-5, 5}, eye + Vec2{5, -5}}, 3.5f, bone);
  c.StrokeLine(shape::SmoothOpen({{{192, 70}}, {{180, 76}}, {{168, 72}}}), 3, line);
  return ToSprite(c, kWorldPixelsPerUnit);
}

}  // namespace

// Draws one species with its mouth shut as a plain picture without a pivot. A number outside the
// table falls back to species 0.
Image FishImage(int species) {
  Canvas c(kFishW, kFishH);
  FishPainter p(c);
  kSpecies[species < 0 || species >= kFishSpecies ? 0 : species](p, false);
  return c.ToImage();
}

// Adds the species from `first` up to but not including `last`, limited to the table, so a range
// that is empty or wholly outside it adds no fish. A caller can split the work into several ranges
// and set `extras` for one of them, which adds the boss and the remains.
void AddFishArt(SpriteLibrary& library, int first, int last, bool extras) {
  for (int i = std::max(first, 0); i < std::min(last, kFishSpecies); ++i) {
    // The open mouth has the plain name and the shut one the suffix, for example "fish/4" and
    // "fish/4/closed". Both use the same centre, so swapping them does not make the fish jump.
    library.Add("fish/" + std::to_string(i), FishSprite(kSpecies[i], kBodyCentre[i], true));
    library.Add("fish/" + std::to_string(i) + "/closed", FishSprite(kSpecies[i], kBodyCentre[i], false));
  }
  if (!extras) return;
  library.Add("boss", Boss());
  library.Add("remains", Remains());
}

void AddFishArt(SpriteLibrary& library) { AddFishArt(library, 0, kFishSpecies, true); }

}  // namespace rb::art
