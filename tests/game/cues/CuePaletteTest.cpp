// The colour-safe pair stays apart for the three kinds of colour blindness, as simulated with
// the usual full-severity matrices of Machado, Oliveira and Fernandes (2009), and each colour
// stands out from the arena's water as the art code paints it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "art/sprites/GameArt.h"
#include "presentation/Cues.h"
#include "scenes/SceneValues.h"

namespace rb {
namespace {

using Vec3 = std::array<double, 3>;
using Mat3 = std::array<Vec3, 3>;

double ToLinear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
Vec3 Linear(Color c) { return {ToLinear(c.r), ToLinear(c.g), ToLinear(c.b)}; }

// Applied to linear RGB; the result is clipped to the display's gamut.
Vec3 Simulate(const Mat3& m, const Vec3& rgb) {
  Vec3 out{};
  for (int i = 0; i < 3; ++i)
    out[size_t(i)] = std::clamp(m[size_t(i)][0] * rgb[0] + m[size_t(i)][1] * rgb[1] + m[size_t(i)][2] * rgb[2], 0.0, 1.0);
  return out;
}

// CIE L*a*b* of linear sRGB under D65.
Vec3 Lab(const Vec3& rgb) {
  const double x = (0.4124564 * rgb[0] + 0.3575761 * rgb[1] + 0.1804375 * rgb[2]) / 0.95047;
  const double y = 0.2126729 * rgb[0] + 0.7151522 * rgb[1] + 0.0721750 * rgb[2];
  const double z = (0.0193339 * rgb[0] + 0.1191920 * rgb[1] + 0.9503041 * rgb[2]) / 1.08883;
  auto f = [](double t) { return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16) / 116; };
  return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

double DeltaE76(const Vec3& a, const Vec3& b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

double Luminance(const Vec3& lin) { return 0.2126 * lin[0] + 0.7152 * lin[1] + 0.0722 * lin[2]; }
double Contrast(double l1, double l2) { return (std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05); }

struct Vision {
  const char* name;
  Mat3 matrix;
};
constexpr Vision kVisions[] = {
    {"typical", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
    {"protanopia", {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}}},
    {"deuteranopia", {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}}},
    {"tritanopia", {{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}}},
};

TEST(CuePalette, ColourSafePairStaysApartForEveryKindOfColourBlindness) {
  const Vec3 prey = Linear(Cues::kColourSafe.prey), danger = Linear(Cues::kColourSafe.danger);
  for (const Vision& v : kVisions) {
    SCOPED_TRACE(v.name);
    EXPECT_GE(DeltaE76(Lab(Simulate(v.matrix, prey)), Lab(Simulate(v.matrix, danger))), 30.0);
  }
  // The standard green and red is exactly what the colour-safe set is for: a red-green eye
  // barely tells them apart.
  const Vision& deutan = kVisions[2];
  EXPECT_LT(DeltaE76(Lab(Simulate(deutan.matrix, Linear(Cues::kStandard.prey))),
                     Lab(Simulate(deutan.matrix, Linear(Cues::kStandard.danger)))),
            30.0);
}

// The water behind a tag or an arrow is the gradient sprite at the height of the fish: every
// row from the lowest wall to a tag above the highest one.
TEST(CuePalette, ColourSafeCuesStandOutFromTheWaterBehindThem) {
  using namespace SceneValues;
  SpriteLibrary library;
  art::AddBackgroundArt(library);
  const auto water = library.Find("bg/gradient");
  ASSERT_TRUE(water);
  const Image& img = water->image;
  const float top = kArenaY.y + kWaterBeyondArena, height = kArenaY.y - kArenaY.x + 2 * kWaterBeyondArena;
  const float lowest = kArenaY.x - kWallMargin, highest = kArenaY.y + kWallMargin + 3.0f;
  int rows = 0;
  for (int row = 0; row < img.height; ++row) {
    const float y = top - (float(row) + 0.5f) / float(img.height) * height;
    if (y < lowest || y > highest) continue;
    ++rows;
    const uint32_t p = img.At(img.width / 2, row);
    const double back = Luminance(Linear({Image::R(p) / 255.0f, Image::G(p) / 255.0f, Image::B(p) / 255.0f, 1}));
    for (Color c : {Cues::kColourSafe.prey, Cues::kColourSafe.danger})
      EXPECT_GE(Contrast(Luminance(Linear(c)), back), 3.0) << "row " << row << " (y " << y << ")";
  }
  EXPECT_GT(rows, img.height / 2);
}

TEST(CuePalette, EqualLevelsReadAsPreyAndTheSettingPicksTheSet) {
  EXPECT_FALSE(Cues::IsDanger(500, 500));
  EXPECT_FALSE(Cues::IsDanger(500, 499.9f));
  EXPECT_TRUE(Cues::IsDanger(500, 500.01f));
  Cues::colourSafe = true;
  EXPECT_EQ(Cues::For(true), Cues::kColourSafe.danger);
  Cues::colourSafe = false;
  EXPECT_EQ(Cues::For(true), Cues::kStandard.danger);
  EXPECT_EQ(Cues::For(false), Cues::kStandard.prey);
}

}  // namespace
}  // namespace rb
