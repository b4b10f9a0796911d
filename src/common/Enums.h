#pragma once
// Enumerations shared by the game's subsystems, with their stored values.

namespace rb {

enum class DeviceCaliber { lowDevice = 0, midDevice = 1, highDevice = 2 };

enum class DifficulltyLevel { Easy = 0, Medium = 1, Hard = 2, VeryHard = 3 };

enum class RewardType {
  Continue = 0,
  DoubleReward = 1,
  upgrade = 2,
  FishBuy = 3,
  IOTime = 4,
  IOPower3X = 5,
  Endless = 6,
  TWoThousandFiveHundrerCoins = 7,
};

namespace EnumTypes {
enum class FoodTypes { coins = 0, gems = 1 };
}

enum class FishRarity { coins = 0, gems = 1, video = 2 };

}  // namespace rb
