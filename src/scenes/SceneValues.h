#pragma once
// The play scene's numbers in one place: arena, speeds, sizes, layers.
#include "platform/core/Math.h"

namespace rb::SceneValues {

// Physics layers.
inline constexpr int kFishLayer = 8;
inline constexpr int kPickupLayer = 9;
inline constexpr int kBonusLayer = 10;

// The arena rectangle (world units).
inline constexpr Vec2 kArenaX{-63, 63};
inline constexpr Vec2 kArenaY{-40.5f, 40.5f};
// The player's walls stand this far outside it; the water is drawn further still.
inline constexpr float kWallMargin = 3.0f;
inline constexpr float kWaterBeyondArena = 30.0f;

// Size rule divisor. Food makes levels grow by a share of themselves, so levels climb by
// decades in a match; with this divisor a fish reaches its size cap 3 at level 300,000, which a
// foraging player reaches after about 50 s of a timed match, the bots later.
inline constexpr float kLevelMultiplier = 150000.0f;

// Player control. A bot hunts at its speed - 1, between the player's cruise and its boost
// (x1.6): a bot catches a player who only cruises, a boosting player gets away. The meter
// lasts 15 / 4 s of boost.
inline constexpr float kPlayerMoveSpeed = 4.2f;
inline constexpr float kBoostMaximum = 15.0f;
inline constexpr float kBoostReplenishSpeed = 4.0f;

// Bots: species i swims at kBotMoveSpeed + kBotMoveSpeedStep * (i % 4). Rotation is the share of
// the turn made per physics step (the body only; bots move straight at their goal).
inline constexpr float kBotMoveSpeed = 5.8f;
inline constexpr float kBotMoveSpeedStep = 0.1f;
inline constexpr float kBotRotationSpeed = 0.12f;
inline constexpr float kBossMoveSpeed = 6.0f;
inline constexpr float kBossRotationSpeed = 0.1f;
inline constexpr int kNoOfEnemies = 36;
inline constexpr int kBonusNums = 5;

// Food field: nominal spacings (rows are laid at twice kFoodYIncrement), seconds between two
// pickups coming back, seconds between two ranking updates. The field is sparse enough that a
// magnet's pull (radius 10) cannot treble a level, and pickups come back once a frame, as fast
// as the fish eat them, so the field holds up for a whole endless match.
inline constexpr float kFoodXIncrement = 2.0f;
inline constexpr float kFoodYIncrement = 2.9f;
inline constexpr float kFoodCheckCounter = 0.015f;
inline constexpr float kRankUpdateCounter = 0.5f;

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
