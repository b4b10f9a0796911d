#pragma once
// The one palette every generated sprite draws from, so fish, pickups and UI read as one game.
#include "platform/core/Math.h"

namespace rb::palette {

constexpr Color kNavyDeep = Color::Hex(0x0B1B3A);
constexpr Color kNavy = Color::Hex(0x16305E);
constexpr Color kTealDark = Color::Hex(0x0E6E7A);
constexpr Color kTeal = Color::Hex(0x18A5A7);
constexpr Color kAqua = Color::Hex(0x6FE3E0);
constexpr Color kAquaPale = Color::Hex(0xC9FBF6);
constexpr Color kCoral = Color::Hex(0xFF6F59);
constexpr Color kCoralDark = Color::Hex(0xC8402F);
constexpr Color kOrange = Color::Hex(0xFF9A2E);
constexpr Color kSunshine = Color::Hex(0xFFD23F);
constexpr Color kGold = Color::Hex(0xF5B82E);
constexpr Color kGoldDark = Color::Hex(0xB7791F);
constexpr Color kLime = Color::Hex(0x9BE35A);
constexpr Color kGreen = Color::Hex(0x3FA34D);
constexpr Color kPurple = Color::Hex(0x8A4FD8);
constexpr Color kPurpleDark = Color::Hex(0x4B2178);
constexpr Color kPink = Color::Hex(0xFF8FC7);
constexpr Color kRed = Color::Hex(0xE63946);
constexpr Color kCrimsonDark = Color::Hex(0x5E0F22);
constexpr Color kSky = Color::Hex(0x4DA6FF);
constexpr Color kBlue = Color::Hex(0x2F6FDE);
constexpr Color kSilver = Color::Hex(0xC9D3DD);
constexpr Color kSteel = Color::Hex(0x7D8FA3);
constexpr Color kBone = Color::Hex(0xF1E9D2);
constexpr Color kBrown = Color::Hex(0x8C5A3C);
constexpr Color kOlive = Color::Hex(0x7C8A3A);
constexpr Color kWhite = Color::White();
constexpr Color kInk = Color::Hex(0x101828);  // pupils and the darkest lines

/// Stroke widths in pixels, shared so every sprite carries the same line weight.
constexpr float kFishOutline = 5.0f;
constexpr float kIconOutline = 4.0f;

constexpr Color Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
/// Outlines are the fill pulled toward the navy ink, not black, so they stay colourful.
constexpr Color Shade(Color c, float t) { return Mix(c, kNavyDeep, t).WithAlpha(c.a); }
constexpr Color Tint(Color c, float t) { return Mix(c, kWhite, t).WithAlpha(c.a); }

}  // namespace rb::palette
