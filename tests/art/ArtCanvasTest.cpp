/*
 * Checks the canvas by painting simple shapes and comparing the result with figures worked out
 * from geometry or from the compositing formula. Areas are measured by summing alpha over the
 * canvas, while single pixels settle whether a spot is inside, outside or in a hole. Colours are
 * read from the converted image or straight from a paint. Every test builds its own canvases, so
 * no state passes between them and their order does not matter.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "art/sprites/Canvas.h"

namespace rb::art {
namespace {

// Each pixel counts as one unit of area, so a rim pixel covered by half adds 0.5 and the sum
// approximates the true area of the shape.
float Coverage(const Canvas& c) {
  double sum = 0;
  for (int y = 0; y < c.Height(); ++y)
    for (int x = 0; x < c.Width(); ++x) sum += c.AlphaAt(x, y);
  return float(sum);
}

struct CircleCase {
  Vec2 centre;
  float radius;
  float expectedArea;  // of the part that lies on the 128 x 128 canvas
};

TEST(ArtCanvas, FilledCircleCoversItsAreaWithSoftEdges) {
  const float pi = kPi;
  const CircleCase cases[] = {
      {{64, 64}, 3.3f, pi * 3.3f * 3.3f},
      {{64.37f, 63.81f}, 10, pi * 100},
      {{40.5f, 70.25f}, 25.5f, pi * 25.5f * 25.5f},
      {{64, 64}, 60, pi * 3600},
      // Cut by the canvas edges: the left half, the top half, a quarter at the corner.
      {{0, 64}, 30, pi * 900 / 2},
      {{64, 0}, 30, pi * 900 / 2},
      {{128, 128}, 40, pi * 1600 / 4},
  };
  for (const CircleCase& k : cases) {
    SCOPED_TRACE(testing::Message() << "centre " << k.centre.x << "," << k.centre.y << " r " << k.radius);
    Canvas c(128, 128);
    c.Fill(shape::Circle(k.centre, k.radius), Color::White());
    EXPECT_NEAR(Coverage(c), k.expectedArea, k.expectedArea * 0.01f);
    int partial = 0;
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 128; ++x) {
        float a = c.AlphaAt(x, y);
        if (a > 0.05f && a < 0.95f) ++partial;
        // Pixels are judged at their centres, hence the 0.5. A centre is at most 0.71 from its
        // pixel's corners, so beyond a margin of 1 the rim cannot touch the pixel and its alpha
        // must be full or zero.
        float d = Vec2::Distance({x + 0.5f, y + 0.5f}, k.centre);
        if (d < k.radius - 1) {
          ASSERT_GT(a, 0.999f) << x << "," << y;
        }
        if (d > k.radius + 1) {
          ASSERT_EQ(a, 0.0f) << x << "," << y;
        }
      }
    // The rim crosses roughly as many pixels as it is long. Even the quarter circle of radius 40
    // has an arc of about 63, well over the 40 asked for.
    EXPECT_GT(partial, int(k.radius)) << "the rim should be anti-aliased";
  }
}

TEST(ArtCanvas, ContoursWoundBackwardsCutHolesAndStrokesCoverTheirBand) {
  Canvas ring(128, 128);
  ring.Fill(shape::Ring({64, 64}, 20, 40), Color::White());
  EXPECT_NEAR(Coverage(ring), kPi * (1600 - 400), kPi * 1200 * 0.01f);
  EXPECT_EQ(ring.AlphaAt(64, 64), 0.0f);

  Canvas stroke(128, 128);
  stroke.Stroke(shape::Circle({64, 64}, 40), 6, Color::White());
  // The stroke straddles its path, 3 to each side: radii 37 to 43 give pi * (1849 - 1369) = 480
  // pi, the same as 2 pi * 40 * 6.
  EXPECT_NEAR(Coverage(stroke), 2 * kPi * 40 * 6, 2 * kPi * 40 * 6 * 0.02f);
  EXPECT_EQ(stroke.AlphaAt(64, 64), 0.0f);

  // Overlapping parts of one shape wound alike stay a plain union, never a hole.
  Canvas both(128, 128);
  // (64, 64) is 10 away from both centres and so inside both circles; an even-odd fill rule would
  // leave it clear.
  Shape two = shape::Circle({54, 64}, 20);
  two.Add(shape::Circle({74, 64}, 20));
  both.Fill(two, Color::White());
  EXPECT_GT(both.AlphaAt(64, 64), 0.999f);
}

TEST(ArtCanvas, ClipLimitsFillsToTheShapeAndErasingCutsOut) {
  Canvas c(128, 128);
  c.PushClip(shape::Circle({64, 64}, 30));
  c.Fill(shape::Rect(0, 0, 128, 128), Color::White());
  c.PopClip();
  EXPECT_NEAR(Coverage(c), kPi * 900, kPi * 9);
  c.Fill(shape::Rect(0, 0, 10, 10), Color::White());  // no clip any more
  EXPECT_GT(c.AlphaAt(2, 2), 0.999f);
  c.Erase(shape::Circle({64, 64}, 10));
  // Erasing takes 100 pi from the clipped disc's 900 pi. The 10 x 10 corner square lies clear of
  // the disc and adds its full 100.
  EXPECT_NEAR(Coverage(c), kPi * 800 + 100, kPi * 9);
}

TEST(ArtCanvas, OverCompositingAndStraightAlphaOutput) {
  struct Case {
    Color under, over, expected;
  };
  // Third case: alpha is 0.5 + 0.5 * 0.5 = 0.75, red 0.5 / 0.75 = 2/3 and blue 0.25 / 0.75 = 1/3,
  // since the output is not premultiplied.
  const Case cases[] = {
      {Color::Clear(), {1, 0, 0, 0.5f}, {1, 0, 0, 0.5f}},  // colour kept exact, not darkened
      {{0, 0, 1, 1}, {1, 0, 0, 0.5f}, {0.5f, 0, 0.5f, 1}},
      {{0, 0, 1, 0.5f}, {1, 0, 0, 0.5f}, {2.0f / 3, 0, 1.0f / 3, 0.75f}},
      {{0, 1, 0, 1}, {1, 1, 1, 0}, {0, 1, 0, 1}},
  };
  for (const Case& k : cases) {
    Canvas c(4, 4);
    if (k.under.a > 0) c.Fill(shape::Rect(0, 0, 4, 4), k.under);
    c.Fill(shape::Rect(0, 0, 4, 4), k.over);
    uint32_t p = c.ToImage().At(1, 1);
    EXPECT_NEAR(Image::R(p), k.expected.r * 255, 1.5);
    EXPECT_NEAR(Image::G(p), k.expected.g * 255, 1.5);
    EXPECT_NEAR(Image::B(p), k.expected.b * 255, 1.5);
    EXPECT_NEAR(Image::A(p), k.expected.a * 255, 1.5);
  }
}

TEST(ArtCanvas, GradientsRunBetweenTheirStops) {
  Canvas c(100, 10);
  c.Fill(shape::Rect(0, 0, 100, 10), Paint::Linear({0, 0}, {100, 0}, {{0, Color::Black()}, {1, Color::White()}}));
  Image img = c.ToImage();
  EXPECT_LE(Image::R(img.At(0, 5)), 3);
  EXPECT_NEAR(Image::R(img.At(50, 5)), 128, 3);
  EXPECT_GE(Image::R(img.At(99, 5)), 252);

  Paint radial = Paint::Radial({0, 0}, 10, {{0, Color::Red()}, {0.5f, Color::Green()}, {1, Color::White()}});
  EXPECT_EQ(radial.At({0, 0}), Color::Red());
  // Stops are placed by distance over radius: 5 / 10 = 0.5 hits the green stop, and 30 lies past
  // the end, so it takes the last colour.
  EXPECT_EQ(radial.At({0, 5}), Color::Green());
  EXPECT_EQ(radial.At({30, 0}), Color::White());
}

TEST(ArtCanvas, ShadowIsASoftSpreadOfTheShape) {
  Canvas c(128, 128);
  c.Shadow(shape::Circle({64, 64}, 20), {10, 0}, 12, Color::Black());
  // Centred on the offset, soft beyond the shape's rim, and about as much ink as the shape.
  EXPECT_GT(c.AlphaAt(74, 64), 0.9f);
  EXPECT_GT(c.AlphaAt(74 + 24, 64), 0.01f);
  EXPECT_LT(c.AlphaAt(74 + 18, 64), 0.6f);
  // Pixel centres 54.5 and 93.5 are both 19.5 from the shadow's centre at x = 74, so a symmetric
  // blur gives them equal alpha.
  EXPECT_NEAR(c.AlphaAt(54, 64), c.AlphaAt(93, 64), 0.03f);
  EXPECT_NEAR(Coverage(c), kPi * 400, kPi * 400 * 0.05f);
}

}  // namespace
}  // namespace rb::art
