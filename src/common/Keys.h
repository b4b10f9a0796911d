#pragma once
// Every key the game keeps in the persistent store, named once. Integers default to 0 and
// strings to "" when a key was never written; where another default is needed the code that
// owns the key writes it when absent (see each comment).
#include <string>

namespace rb::Keys {

inline constexpr const char* coins = "coins";                 // coin balance, never stored below 0
inline constexpr const char* Gems = "Gems";                   // gem balance
inline constexpr const char* Fish = "Fish";                   // selected species; 4 written when absent at app start
inline constexpr const char* EnemiesKilled = "EnemiesKilled"; // fish eaten over all matches
inline constexpr const char* gameLevel = "gameLevel";         // finished matches
inline constexpr const char* Name = "Name";                   // the player's display name
inline constexpr const char* IOTime = "IOTime";               // seconds added to every timed match
inline constexpr const char* EndlessLevel = "EndlessLevel";   // the current or next match is endless
inline constexpr const char* PowerUp3x = "3xPowerUp";         // triple power-up for the current match
inline constexpr const char* Killedboss = "Killedboss";       // a boss was eaten; its bonus is still due
inline constexpr const char* Sound = "Sound";                 // 1 written when absent by the settings
inline constexpr const char* Music = "Music";                 // 1 written when absent by the settings
inline constexpr const char* isLeft = "isLeft";               // 1 written when absent by the settings
inline constexpr const char* isPortrait = "isPortrait";       // 0 written when absent at app start
inline constexpr const char* ListMade = "ListMade";           // the stored leaderboard exists
inline constexpr const char* ReviewShown = "ReviewShown";     // the review flow has run
inline constexpr const char* playerRank = "playerRank";       // last value set by the upgrade reward
inline constexpr const char* UserSession = "UserSession";     // app starts
inline constexpr const char* ColourSafe = "ColourSafe";     // 1: the colour-safe cue palette; off when absent
inline constexpr const char* levelCompletedForIO = "levelCompletedForIO";  // a fill bar's step

/// "Fish" + index: 1 when that species is owned ("Fish4").
inline std::string FishOwned(int index) { return std::string(Fish) + std::to_string(index); }
/// "Rank" + n + "Name" and "Rank" + n + "Value", n = 1..10: the stored leaderboard rows.
inline std::string RankName(int n) { return "Rank" + std::to_string(n) + "Name"; }
inline std::string RankValue(int n) { return "Rank" + std::to_string(n) + "Value"; }

}  // namespace rb::Keys
