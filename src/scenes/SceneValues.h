#pragma once
// The play scene's numbers in one place: arena, speeds, sizes, layers.
#include "platform/core/Math.h"

namespace rb::SceneValues {

// Physics layers.
inline constexpr int kFishLayer = 8;
inline constexpr int kPickupLayer = 9;
inline constexpr int kBonusLayer = 10;

// The arena rectangle (world units).
inline constexpr Vec2 kArenaX{-70, 70};
inline constexpr Vec2 kArenaY{-45, 45};
// The player's walls stand this far outside it; the water is drawn further still.
inline constexpr float kWallMargin = 3.0f;
inline constexpr float kWaterBeyondArena = 30.0f;

// Size rule divisor: a fish grows from scale 1.5 at level 200 to its cap 3 at level 800, so
// the early levels show; the default 0.25 would cap every fish at once.
inline constexpr float kLevelMultiplier = 400.0f;

// Player control.
inline constexpr float kPlayerMoveSpeed = 3.4f;
inline constexpr float kBoostMaximum = 100.0f;
inline constexpr float kBoostReplenishSpeed = 4.0f;

// Camera.
inline constexpr float kCamSizeSpeed = 1.5f;
inline constexpr float kPlayerSizeFactor = 1.6f;
inline constexpr float kMenuPortraitSize = 7.0f;

// Fish body: collider radius in body units (a body is about 1.6 units long at scale 1).
inline constexpr float kBodyRadius = 0.42f;
inline constexpr float kPickupRadius = 0.16f;

// No text in the arena is drawn smaller than this, in window pixels, at any zoom.
inline constexpr float kMinArenaTextPixels = 13.0f;
// Nor an off-screen arrow smaller than this.
inline constexpr float kMinArrowPixels = 30.0f;

// Sorting orders.
inline constexpr int kBackgroundOrder = -100;
inline constexpr int kPickupOrder = 0;
inline constexpr int kRemainsOrder = 2;
inline constexpr int kTrailOrder = 4;
inline constexpr int kFishOrder = 10;
inline constexpr int kTagOrder = 30;

}  // namespace rb::SceneValues
