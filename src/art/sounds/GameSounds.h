#pragma once
// The game's clips, synthesized at start-up in the device format: no sound files ship with the game.
#include <array>
#include <future>
#include <string_view>
#include <vector>

#include "platform/audio/AudioBuffer.h"

namespace rb {

/// Every clip's name, in the order `BuildGameSounds` returns them: two bites, the food-dot blip,
/// the boss-form transformation, the boss announcement, the boss being eaten, the looping music.
inline constexpr std::array<std::string_view, 7> kGameSoundNames = {
    "bite1", "bite2", "dot", "transform", "boss", "bosseat", "music"};

/// Synthesizes every clip, named as in `kGameSoundNames`. Effects peak at about -3 dBFS, the music
/// at about -6 dBFS (it plays under them). Deterministic; no shared state, so it may run on any
/// thread. The caller owns the buffers and must keep each alive while the mixer plays it.
std::vector<AudioBuffer> BuildGameSounds();

/// Starts `BuildGameSounds` on a worker thread (about half a second of one core), so the game
/// can show its splash meanwhile; the future hands over the clips.
std::future<std::vector<AudioBuffer>> BuildGameSoundsInBackground();

/// Synthesizes one clip of `kGameSoundNames` (e.g. the music alone on a worker thread). An unknown
/// name logs an error and gives an empty, silent clip carrying that name.
AudioBuffer BuildGameSound(std::string_view name);

/// The looping music: whole bars at 100 bpm, at least 30 s, whose last sample flows into the
/// first, so the backend can loop it with no gap. Note tails and echoes of the last bar sound over
/// the first, so its first sample is not zero: start it with a short fade-in.
AudioBuffer BuildGameMusic();

}  // namespace rb
