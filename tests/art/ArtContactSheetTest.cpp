// Writes every generated sprite onto one picture for a person to look over. Set
// REEFBITE_DUMP_ART to a directory to get art_sheet.png there; without it the test skips.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "art/sprites/GameArt.h"
#include "support/PngWriter.h"

namespace rb {
namespace {

void Blit(Image& dst, const Image& src, int ox, int oy) {
  for (int y = 0; y < src.height; ++y)
    for (int x = 0; x < src.width; ++x) {
      int dx = ox + x, dy = oy + y;
      if (dx < 0 || dy < 0 || dx >= dst.width || dy >= dst.height) continue;
      uint32_t s = src.At(x, y), d = dst.At(dx, dy);
      float a = Image::A(s) / 255.0f;
      auto mix = [&](uint8_t sc, uint8_t dc) { return uint8_t(std::lround(sc * a + dc * (1 - a))); };
      dst.At(dx, dy) = Image::Pack(mix(Image::R(s), Image::R(d)), mix(Image::G(s), Image::G(d)),
                                   mix(Image::B(s), Image::B(d)), 255);
    }
}

// Shelf packing in the given order; a two-tone checker shows what is see-through.
Image Sheet(const SpriteLibrary& library, const std::vector<std::string>& names, int width) {
  constexpr int kPad = 12;
  std::vector<std::pair<std::string, Vec2>> placed;
  int x = kPad, y = kPad, shelf = 0;
  for (const std::string& name : names) {
    const Image& img = library.Find(name)->image;
    int w = std::max(img.width, 24), h = std::max(img.height, 24);
    if (x + w + kPad > width) {
      x = kPad;
      y += shelf + kPad;
      shelf = 0;
    }
    placed.push_back({name, {float(x), float(y)}});
    x += w + kPad;
    shelf = std::max(shelf, h);
  }
  Image sheet(width, y + shelf + kPad);
  for (int py = 0; py < sheet.height; ++py)
    for (int px = 0; px < sheet.width; ++px)
      sheet.At(px, py) = ((px / 16 + py / 16) % 2) ? Image::Pack(38, 92, 120, 255) : Image::Pack(30, 78, 104, 255);
  for (auto& [name, at] : placed) Blit(sheet, library.Find(name)->image, int(at.x), int(at.y));
  return sheet;
}

TEST(ArtContactSheet, WritesEverySpriteWhenAsked) {
  const char* dir = std::getenv("REEFBITE_DUMP_ART");
  if (!dir || !*dir) GTEST_SKIP() << "set REEFBITE_DUMP_ART to a directory to get the contact sheet";
  SpriteLibrary library;
  BuildGameArt(library);

  std::vector<std::string> all = library.Names(), fish;
  for (const std::string& name : all)
    if (name.rfind("fish/", 0) == 0 || name == "boss" || name == "remains") fish.push_back(name);
  // The whole set, and the fish alone at full size to judge their faces.
  for (auto& [file, names, width] : {std::tuple{"art_sheet.png", all, 1600}, {"art_fish.png", fish, 1100}}) {
    std::string path = std::string(dir) + "/" + file;
    ASSERT_TRUE(test::WritePng(path, Sheet(library, names, width))) << path;
  }
}

}  // namespace
}  // namespace rb
