/*
 * Picks a name from one of four fixed lists, using a draw function the caller supplies. RandomName
 * reports a bad type, Names turns the type into a list, and the draw turns the list's size into an
 * index. The code keeps no state between calls, so the same type and the same draw result give the
 * same name.
 */
#include "platform/services/NameGenerator.h"

#include <algorithm>
#include <array>

#include "platform/core/Log.h"

namespace rb {
namespace {

// Type 1, and the list that out-of-range types fall back to. A draw picks by position, so
// inserting, removing or reordering entries changes which names a seeded match shows. Keep entries
// within kMaxNameLength: SplashBoss already fills its 10 characters.
constexpr std::string_view kGamerTags[] = {
    "BubbleKing", "FinFury",    "ReefRider",  "WaveDash",   "GillGamer",  "SplashBoss", "TideTitan",
    "CoralChamp", "DeepDiver",  "FishyPro",   "ChompStar",  "NomNinja",   "GulpMaster", "SnackHero",
    "TurboFin",   "SpeedyGill", "SaltyAce",   "BigBiteBob", "MegaMunch",  "AquaBlaze",  "ZoomFin",
    "FlipFlash",  "TailSpin",   "WaterWiz",   "SeaRocket",  "BlueBolt",   "NeonFin",    "PixelFish",
    "GlowGill",   "CaptainFin", "LuckyLure",  "HookLine",   "JetStream",  "RippleRush", "SwirlKing",
    "FoamFury",   "CrunchTime", "BiteSize",   "NibbleNoob", "SharpFang",  "QuickChomp", "HungryHank",
    "ChewChamp",  "MunchMode",  "SlurpSquad", "GrowBig",    "FinFrenzy",  "ReefRuler",  "TideTamer",
    "SurfStorm",  "BubbleBash", "SplashZone", "KelpKnight", "DriftKing",  "GillPower",  "ChompChamp",
    "ReefRaider", "OceanAce",   "PearlHunt",  "SeaSprint",  "FinBoss",    "WaveMaker",
};

constexpr std::string_view kFirstNames[] = {
    "Mia",   "Leo",   "Noah",  "Emma",  "Liam",  "Ava",   "Oliver", "Sofia", "Lucas", "Zoe",
    "Ethan", "Lily",  "Mason", "Chloe", "Logan", "Ella",  "Jack",   "Grace", "Ryan",  "Nora",
    "Owen",  "Ruby",  "Adam",  "Ivy",   "Sam",   "Luna",  "Max",    "Clara", "Ben",   "Hazel",
    "Theo",  "Alice", "Finn",  "Maya",  "Eli",   "Rosa",  "Omar",   "Lena",  "Ivan",  "Anya",
    "Kai",   "Nina",  "Hugo",  "Iris",  "Tom",   "Sara",  "Leon",   "Ada",   "Paul",  "Amir",
    "Yuki",  "Diego", "Priya", "Ravi",  "Mei",   "Jonas", "Freya",  "Pablo", "Aria",  "Felix",
    "Nadia", "Oscar", "Elena", "Tariq",
};

constexpr std::string_view kSeaPuns[] = {
    "Krilliant",  "EelGood",    "ClamJam",    "ClamDunk",   "OhMyCod",   "Octopal",   "Squidly",
    "SoleMate",   "FinnyBone",  "ReelDeal",   "Shrimply",   "Eelectric", "Clamazing", "Shellfie",
    "Sharkasm",   "Jawsome",    "Whalecome",  "PufferPal",  "CrabCake",  "Crabsolute","Urchinly",
    "Seahorsey",  "BettaLuck",  "TunaMelt",   "SalmonSays", "CodSquad",  "GuppyLove", "SnappyFish",
    "Turtlely",   "ShellYeah",  "Fishstick",  "Sealious",   "SealDeal",  "Orcanized", "Anchovee",
    "Lobstar",    "MusselMan",  "BassBoost",  "Troutrage",  "PikeSpike", "KelpMeOut", "AwShucks",
    "Cuttlebug",  "Seaweedy",   "TideyUp",    "WaveHello",  "SeaYaLater", "Clamity",  "FishyBiz",
    "Gillty",     "Finito",     "Reefresh",   "Scallopini", "Pearlfect", "Krilljoy",  "Eelusion",
    "Shrimpster", "Barnacool",  "Squidding",  "Finfluence", "Orcastra",  "Crabulous", "Octoplus",
    "Minnowtaur",
};

constexpr std::string_view kHandles[] = {
    "Ace_Fin",   "Sky.Ray",   "Kai_Foam",  "Nova_Wave", "Jay.Cove",  "Zed_Reef",   "Rex_Kelp",  "Moe.Drift",
    "Bo_Gill",   "Lea_Bay",   "Pip.Tide",  "Tam_Surf",  "Vex_Fin",   "Ivy.Ray",    "Roo_Foam",  "Sol_Wave",
    "Ari.Cove",  "Bex_Reef",  "Cy_Kelp",   "Dax.Drift", "Eve_Gill",  "Gus_Bay",    "Hal.Tide",  "Ike_Surf",
    "Jo_Fin",    "Kit.Ray",   "Lou_Foam",  "Mo_Wave",   "Ned.Cove",  "Oz_Reef",    "Pia_Kelp",  "Quin.Drift",
    "Ace_Ray",   "Sky_Foam",  "Kai.Wave",  "Nova_Cove", "Jay_Reef",  "Zed.Kelp",   "Rex_Drift", "Moe_Gill",
    "Bo.Bay",    "Lea_Tide",  "Pip_Surf",  "Tam.Fin",   "Vex_Ray",   "Ivy_Foam",   "Roo.Wave",  "Sol_Cove",
    "Ari_Reef",  "Bex.Kelp",  "Cy_Drift",  "Dax_Gill",  "Eve.Bay",   "Gus_Tide",   "Hal_Surf",  "Ike.Fin",
    "Jo_Ray",    "Kit_Foam",  "Lou.Wave",  "Mo_Cove",   "Ned_Reef",  "Oz.Kelp",    "Pia_Drift", "Quin_Gill",
};

// The position here is the type less kFirstType, so type 3 reads element 2, kSeaPuns. A new list
// needs a place here, a larger array size and a new kLastType together, since ValidType lets
// through every type up to kLastType.
const std::array<std::span<const std::string_view>, 4> kLists = {
    std::span<const std::string_view>(kGamerTags), std::span<const std::string_view>(kFirstNames),
    std::span<const std::string_view>(kSeaPuns), std::span<const std::string_view>(kHandles)};

bool ValidType(int nameType) { return nameType >= NameGenerator::kFirstType && nameType <= NameGenerator::kLastType; }

}  // namespace

std::span<const std::string_view> NameGenerator::Names(int nameType) {
  // An invalid type takes element 0 without a log line; the subtraction is reached with types 1 to
  // 4 alone, giving 0 to 3.
  return kLists[ValidType(nameType) ? nameType - kFirstType : 0];
}

std::string NameGenerator::RandomName(int nameType, const RangeDraw& draw) {
  if (!ValidType(nameType)) {
    Log::Error("name type {} is not one of {} to {}; using type {}", nameType, kFirstType, kLastType, kFirstType);
  }
  auto names = Names(nameType);
  // Both draw bounds are inclusive, so the last index is the size less one: the 62 gamer tags give
  // 61. Each list must hold at least one name, or last would be -1 and the clamp's range invalid.
  const int last = int(names.size()) - 1;
  int index = 0;
  // With last at 61, a draw of 70 becomes 61 and one of -2 becomes 0. The draw function is called
  // once per name, so each name advances a seeded sequence by one call.
  if (draw) index = std::clamp(draw(0, last), 0, last);
  else Log::Error("RandomName called without a draw function; using the first name");
  return std::string(names[size_t(index)]);
}

}  // namespace rb
