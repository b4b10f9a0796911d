#pragma once
// Values shared across the game.
#include "common/Keys.h"

namespace rb {

struct Constants {
  static constexpr float maxFishSize = 3.0f;  // scale cap of an ordinary fish
  static constexpr float maxBossSize = 5.0f;  // scale cap of a fish tagged "Boss"
  static constexpr const char* coinsPref = Keys::coins;
  static constexpr const char* gemsPref = Keys::Gems;
  static constexpr const char* currentFishPref = Keys::Fish;
  static constexpr const char* gameplayScene = "GamePlay";
};

}  // namespace rb
