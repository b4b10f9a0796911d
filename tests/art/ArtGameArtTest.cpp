#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "art/sprites/GameArt.h"

namespace rb {
namespace {

class ArtGameArt : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    library_ = new SpriteLibrary();
    BuildGameArt(*library_);
  }
  static void TearDownTestSuite() {
    delete library_;
    library_ = nullptr;
  }
  static const Image& Img(const std::string& name) {
    auto s = library_->Find(name);
    static const Image empty;
    return s ? s->image : empty;
  }
  static std::string Fish(int i) { return "fish/" + std::to_string(i); }
  static SpriteLibrary* library_;
};
SpriteLibrary* ArtGameArt::library_ = nullptr;

std::vector<std::string> ExpectedNames() {
  std::vector<std::string> n = {"boss", "gem", "magnet", "crown", "shield", "remains", "bg/gradient", "bg/caustic",
                                "ui/indicator", "ui/coin", "ui/gem", "ui/video", "ui/panel", "ui/button",
                                "ui/button_round", "ui/joystick_base", "ui/joystick_handle", "ui/boost", "ui/white",
                                "ui/circle", "particle/bubble", "ui/pause", "ui/trophy", "ui/gear", "ui/star",
                                "ui/cart", "ui/fish", "ui/quit", "ui/indicator_prey", "ui/indicator_danger",
                                "ui/jaw", "player_ring"};
  for (int i = 0; i < art::kFishSpecies; ++i) {
    n.push_back("fish/" + std::to_string(i));
    n.push_back("fish/" + std::to_string(i) + "/closed");
  }
  for (int i = 0; i < art::kFoodColours; ++i) n.push_back("food/" + std::to_string(i));
  for (int i = 0; i < art::kFlagCount; ++i) n.push_back("flag/" + std::to_string(i));
  return n;
}

float Alpha(const Image& img, int x, int y) { return Image::A(img.At(x, y)) / 255.0f; }

// Mean per-pixel difference of two same-sized sprites: where only one is painted that pixel
// counts fully; where both are, by how far apart their colours are.
float Difference(const Image& a, const Image& b) {
  if (a.width != b.width || a.height != b.height) return 1;
  double sum = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i) {
    uint32_t p = a.pixels[i], q = b.pixels[i];
    float aa = Image::A(p) / 255.0f, ab = Image::A(q) / 255.0f;
    float dc = (std::abs(Image::R(p) - Image::R(q)) + std::abs(Image::G(p) - Image::G(q)) +
                std::abs(Image::B(p) - Image::B(q))) / (3 * 255.0f);
    sum += std::max(std::fabs(aa - ab), std::min(aa, ab) * dc);
  }
  return float(sum / double(a.pixels.size()));
}

TEST_F(ArtGameArt, EveryNameIsPresentAndPainted) {
  for (const std::string& name : ExpectedNames()) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(library_->Has(name));
    const Image& img = Img(name);
    ASSERT_FALSE(img.Empty());
    ASSERT_EQ(img.pixels.size(), size_t(img.width) * size_t(img.height));
    float ink = 0;
    for (uint32_t p : img.pixels) ink += Image::A(p) / 255.0f;
    EXPECT_GT(ink, 0.01f * float(img.pixels.size())) << "blank sprite";
    EXPECT_GT(library_->Find(name)->pixelsPerUnit, 0);
  }
}

TEST_F(ArtGameArt, ShapesLeaveTheirCornersClear) {
  std::vector<std::string> shaped = {"boss", "gem", "magnet", "crown", "shield", "remains", "ui/indicator", "ui/coin",
                                     "ui/gem", "ui/button_round", "ui/joystick_base", "ui/joystick_handle",
                                     "ui/boost", "ui/circle", "particle/bubble", "ui/trophy", "ui/gear", "ui/star",
                                     "ui/fish", "ui/quit", "ui/indicator_prey", "ui/indicator_danger", "ui/jaw",
                                     "player_ring"};
  for (int i = 0; i < art::kFishSpecies; ++i) shaped.push_back(Fish(i));
  for (int i = 0; i < art::kFoodColours; ++i) shaped.push_back("food/" + std::to_string(i));
  for (const std::string& name : shaped) {
    SCOPED_TRACE(name);
    const Image& img = Img(name);
    int w = img.width - 1, h = img.height - 1;
    for (auto [x, y] : {std::pair{0, 0}, {w, 0}, {0, h}, {w, h}}) EXPECT_EQ(Alpha(img, x, y), 0.0f) << x << "," << y;
    int opaque = 0;
    for (uint32_t p : img.pixels) opaque += Image::A(p) == 255;
    EXPECT_LT(opaque, int(img.pixels.size() * 9 / 10)) << "looks like a filled rectangle";
  }
  // The shield is a bubble: nearly see-through in the middle.
  const Image& shield = Img("shield");
  EXPECT_LT(Alpha(shield, shield.width / 2, shield.height / 2), 0.1f);
}

TEST_F(ArtGameArt, FishFaceRightAboutOneAndAHalfUnitsLongPivotOnTheBody) {
  for (int i = 0; i < art::kFishSpecies; ++i) {
    SCOPED_TRACE(Fish(i));
    auto s = library_->Find(Fish(i));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->image.width, 256);
    EXPECT_EQ(s->image.height, 160);
    int x0 = s->image.width, x1 = -1;
    double massLeft = 0, massRight = 0;
    for (int y = 0; y < s->image.height; ++y)
      for (int x = 0; x < s->image.width; ++x)
        if (Alpha(s->image, x, y) > 0.5f) {
          x0 = std::min(x0, x);
          x1 = std::max(x1, x);
        }
    float length = float(x1 - x0 + 1) / s->pixelsPerUnit;
    EXPECT_GT(length, 1.35f);
    EXPECT_LT(length, 1.75f);
    // The pivot is painted: it sits on the body, not in empty water.
    int px = int(s->pivot.x * float(s->image.width)), py = int((1 - s->pivot.y) * float(s->image.height));
    EXPECT_GT(Alpha(s->image, px, py), 0.99f);
    // Facing +x: the eye, the whitest spot of the fish, lies in the front half.
    for (int y = 0; y < s->image.height; ++y)
      for (int x = 0; x < s->image.width; ++x) {
        uint32_t p = s->image.At(x, y);
        if (Image::A(p) == 255 && Image::R(p) > 250 && Image::G(p) > 250 && Image::B(p) > 250)
          (x > s->image.width / 2 ? massRight : massLeft) += 1;
      }
    EXPECT_GT(massRight, massLeft);
  }
}

TEST_F(ArtGameArt, EverySpeciesLooksDifferentFromEveryOther) {
  float least = 1;
  std::string pair;
  for (int i = 0; i < art::kFishSpecies; ++i)
    for (int j = i + 1; j < art::kFishSpecies; ++j) {
      float d = Difference(Img(Fish(i)), Img(Fish(j)));
      if (d < least) {
        least = d;
        pair = Fish(i) + " vs " + Fish(j);
      }
    }
  EXPECT_GT(least, 0.12f) << pair;
}

TEST_F(ArtGameArt, ClosedMouthChangesOnlyTheFrontOfTheFish) {
  for (int i = 0; i < art::kFishSpecies; ++i) {
    SCOPED_TRACE(Fish(i));
    const Image& open = Img(Fish(i));
    const Image& closed = Img(Fish(i) + "/closed");
    ASSERT_EQ(open.width, closed.width);
    ASSERT_EQ(open.height, closed.height);
    int changed = 0, changedBehind = 0;
    for (int y = 0; y < open.height; ++y)
      for (int x = 0; x < open.width; ++x)
        if (open.At(x, y) != closed.At(x, y)) {
          ++changed;
          changedBehind += x < open.width * 3 / 5;
        }
    EXPECT_GT(changed, 20);
    EXPECT_EQ(changedBehind, 0);
  }
}

TEST_F(ArtGameArt, CausticTextureTilesSeamlessly) {
  const Image& img = Img("bg/caustic");
  ASSERT_EQ(img.width, 256);
  ASSERT_EQ(img.height, 256);
  auto colDiff = [&](int a, int b) {
    double s = 0;
    for (int y = 0; y < img.height; ++y) s += std::abs(Image::A(img.At(a, y)) - Image::A(img.At(b, y)));
    return s / img.height;
  };
  auto rowDiff = [&](int a, int b) {
    double s = 0;
    for (int x = 0; x < img.width; ++x) s += std::abs(Image::A(img.At(x, a)) - Image::A(img.At(x, b)));
    return s / img.width;
  };
  // Across the wrap, the last and first lines must be neighbours, not strangers: closer than
  // halfway between truly adjacent lines and lines half a texture apart.
  double adjacent = 0;
  for (int i = 1; i < 255; ++i) adjacent += colDiff(i, i + 1) + rowDiff(i, i + 1);
  adjacent /= 2 * 254;
  double far = (colDiff(0, 128) + rowDiff(0, 128) + colDiff(60, 190) + rowDiff(60, 190)) / 4;
  EXPECT_LT(colDiff(255, 0), (adjacent + far) / 2);
  EXPECT_LT(rowDiff(255, 0), (adjacent + far) / 2);
  // A light net over the water, not a sheet: mostly transparent, with some bright lines.
  double mean = 0;
  int bright = 0;
  for (uint32_t p : img.pixels) {
    mean += Image::A(p) / 255.0;
    bright += Image::A(p) > 120;
  }
  mean /= double(img.pixels.size());
  EXPECT_LT(mean, 0.3);
  EXPECT_GT(bright, 500);
}

TEST_F(ArtGameArt, FlagsAreDistinctAndFramed) {
  for (int i = 0; i < art::kFlagCount; ++i) {
    const Image& a = Img("flag/" + std::to_string(i));
    EXPECT_EQ(a.width, 60);
    EXPECT_EQ(a.height, 40);
    for (int j = i + 1; j < art::kFlagCount; ++j)
      EXPECT_GT(Difference(a, Img("flag/" + std::to_string(j))), 0.05f) << i << " vs " << j;
    // The thin dark frame: the top edge is darker than the field just inside it.
    auto sum = [](uint32_t p) { return Image::R(p) + Image::G(p) + Image::B(p); };
    EXPECT_LT(sum(a.At(30, 1)) + 40, sum(a.At(30, 4))) << i;
  }
}

// Prey and danger must read apart by outline alone (a colour-blind player, a tint gone wrong):
// the danger arrow covers clearly more and has another silhouette, and both keep a white core
// for the tint over a dark rim.
TEST_F(ArtGameArt, PreyAndDangerArrowsDifferInShape) {
  const Image& prey = Img("ui/indicator_prey");
  const Image& danger = Img("ui/indicator_danger");
  auto coverage = [](const Image& img) {
    float sum = 0;
    for (uint32_t p : img.pixels) sum += Image::A(p) / 255.0f;
    return sum / float(img.pixels.size());
  };
  EXPECT_GT(coverage(danger), coverage(prey) * 1.5f) << "the danger marker is the heavier one";
  EXPECT_GT(Difference(prey, danger), 0.15f);
  // The chevron is open: its inside, between the arms, is clear; the danger head is filled there.
  EXPECT_EQ(Alpha(prey, 44, 32) > 0.5f, true) << "the chevron's tip";
  EXPECT_LT(Alpha(prey, 30, 32), 0.05f) << "the chevron is open behind its tip";
  EXPECT_GT(Alpha(danger, 40, 32), 0.95f);
  for (const Image* img : {&prey, &danger, &Img("ui/jaw")}) {
    int white = 0, dark = 0;
    for (uint32_t p : img->pixels) {
      const int sum = Image::R(p) + Image::G(p) + Image::B(p);
      white += Image::A(p) == 255 && sum == 3 * 255;
      dark += Image::A(p) > 128 && sum < 200;
    }
    EXPECT_GT(white, 100);
    EXPECT_GT(dark, 50);
  }
}

TEST_F(ArtGameArt, IconsAreWhiteForTintingAndPanelsStretchByTheirCorners) {
  for (const char* name : {"ui/indicator", "ui/video", "ui/pause", "ui/trophy", "ui/gear", "ui/star", "ui/cart",
                           "ui/fish", "ui/quit", "ui/white", "ui/circle"}) {
    SCOPED_TRACE(name);
    for (uint32_t p : Img(name).pixels) {
      if (Image::A(p) > 0) {
        ASSERT_EQ(Image::R(p) + Image::G(p) + Image::B(p), 3 * 255);
      }
    }
  }
  for (const char* name : {"ui/panel", "ui/button"}) {
    SCOPED_TRACE(name);
    auto s = library_->Find(name);
    for (float b : s->border) {
      EXPECT_GT(b, 8);
      EXPECT_LT(b * 2, float(s->image.width));
    }
    // Every edge row and column inside the corners is the same, so stretching shows no seam.
    const Image& img = s->image;
    int b = int(s->border[0]);
    for (int x = b; x < img.width - b; ++x) ASSERT_EQ(img.At(x, img.height / 2), img.At(b, img.height / 2));
  }
}

}  // namespace
}  // namespace rb
