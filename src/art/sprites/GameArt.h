#pragma once
// Every sprite the game shows, drawn by code at start-up; no picture files ship with the game.
#include "art/sprites/Canvas.h"
#include "platform/render/SpriteLibrary.h"

namespace rb {

/// Draws the whole sprite set and adds it to `library` under fixed names ("fish/0" .. "fish/11",
/// "fish/N/closed", "boss", "food/0" .. "food/5", "gem", "magnet", "crown", "shield", "remains",
/// "flag/0" .. "flag/15", "bg/gradient", "bg/caustic", "ui/...", "particle/bubble").
/// Headless and deterministic; call once at start-up, before any scene looks sprites up.
void BuildGameArt(SpriteLibrary& library);

namespace art {

/// How many fish species, flags and food colours the set draws.
constexpr int kFishSpecies = 12;
constexpr int kFlagCount = 16;
constexpr int kFoodColours = 6;
/// World sprites share one pixel density so a fish is about 1.6 units long.
constexpr float kWorldPixelsPerUnit = 150.0f;
/// UI sprites are laid out in canvas pixels; this keeps their world size readable if placed in the world.
constexpr float kUiPixelsPerUnit = 100.0f;

/// The canvas as a sprite; `pivot` runs 0..1 from the lower-left corner.
Sprite ToSprite(const Canvas& canvas, float pixelsPerUnit, Vec2 pivot = {0.5f, 0.5f});

/// A faceted gem filling a `size` × `size` square at the canvas origin (pickup and icon).
void DrawGem(Canvas& canvas, float size);

/// Species `species`' body (mouth closed) as straight RGBA, 256 × 160 pixels, nose to the right.
Image FishImage(int species);

/// The parts of the set, each adding its own names to `library`.
void AddFishArt(SpriteLibrary& library);
/// The fish of species `first` up to (not including) `last`, open and closed; with `extras`
/// also the boss and the remains. AddFishArt is all species with the extras.
void AddFishArt(SpriteLibrary& library, int first, int last, bool extras);
void AddPickupArt(SpriteLibrary& library);
void AddFlagArt(SpriteLibrary& library);
void AddBackgroundArt(SpriteLibrary& library);
void AddUiArt(SpriteLibrary& library);

}  // namespace art
}  // namespace rb
