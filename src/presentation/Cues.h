#pragma once
// Who can eat whom, told the same way on every tag and arrow: the rule, and the two colour sets
// (the standard green and red, and a set that stays apart for colour-blind players).
#include "platform/core/Math.h"

namespace rb {

struct CuePalette {
  Color prey;    ///< a fish the player can eat
  Color danger;  ///< a fish that can eat the player
};

class Cues {
 public:
  static constexpr CuePalette kStandard{{0, 1, 0, 1}, {1, 0, 0, 1}};
  /// Pale aqua and lemon: both bright enough for the water behind them, and apart in hue for
  /// red-green and blue-yellow colour blindness alike.
  static constexpr CuePalette kColourSafe{Color::Hex(0x80FFFF), Color::Hex(0xFFF200)};

  /// The "Colour-safe" setting, mirrored from the store by the settings panel.
  static inline bool colourSafe = false;

  static const CuePalette& Current() { return colourSafe ? kColourSafe : kStandard; }
  /// A fish is a danger only when strictly bigger: the player eats a fish of its own level.
  static bool IsDanger(float playerLevel, float fishLevel) { return fishLevel > playerLevel; }
  static Color For(bool danger) { return danger ? Current().danger : Current().prey; }
};

}  // namespace rb
