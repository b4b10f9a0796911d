#pragma once
// Object templates of the play scene: fish bodies per species, the boss body, the remains of
// an eaten fish, food dots, gems and the magnet bonus.
#include <vector>

#include "platform/core/Scene.h"

namespace rb::Templates {

inline constexpr int kSpeciesCount = 12;

/// Body template of species `index` (0..11); the player and the bots share them.
const Template& Body(int index);
const Template& BossBody();
const Template& DeadBody();
const Template& Food(int colour);
const Template& Gem();
const Template& Magnet();

}  // namespace rb::Templates
