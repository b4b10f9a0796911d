#pragma once
// Object tags the game's behaviours test.

namespace rb::Tags {
inline constexpr const char* Boss = "Boss";          // the boss and any fish in its form
inline constexpr const char* Untagged = "Untagged";  // a fish that left the boss form
inline constexpr const char* Food = "Food";
inline constexpr const char* Gem = "Gem";
inline constexpr const char* MainCamera = "MainCamera";
}  // namespace rb::Tags
