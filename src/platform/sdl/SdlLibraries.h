#pragma once
// SDL_mixer and SDL_image, opened the first time the game needs them rather than at launch.
// Linked, they and what they pull in (decoders, synthesisers, image codecs: some forty
// libraries) cost about 9 ms of loading before main(), ahead of the first picture, for a
// mixer that opens after the splash is up and a PNG writer that only screenshots use.
#include <SDL_image.h>
#include <SDL_mixer.h>

namespace rb {

/// The SDL_mixer functions the game calls.
struct MixerLibrary {
  decltype(&::Mix_OpenAudioDevice) OpenAudioDevice = nullptr;
  decltype(&::Mix_QuerySpec) QuerySpec = nullptr;
  decltype(&::Mix_CloseAudio) CloseAudio = nullptr;
  decltype(&::Mix_AllocateChannels) AllocateChannels = nullptr;
  decltype(&::Mix_ReserveChannels) ReserveChannels = nullptr;
  decltype(&::Mix_ChannelFinished) ChannelFinished = nullptr;
  decltype(&::Mix_QuickLoad_RAW) QuickLoad_RAW = nullptr;
  decltype(&::Mix_FreeChunk) FreeChunk = nullptr;
  decltype(&::Mix_Volume) Volume = nullptr;
  decltype(&::Mix_PlayChannelTimed) PlayChannelTimed = nullptr;
  decltype(&::Mix_FadeInChannelTimed) FadeInChannelTimed = nullptr;
  decltype(&::Mix_HaltChannel) HaltChannel = nullptr;
};

/// The SDL_image functions the game calls.
struct ImageLibrary {
  decltype(&::IMG_SavePNG) SavePNG = nullptr;
  decltype(&::IMG_SavePNG_RW) SavePNG_RW = nullptr;
  decltype(&::IMG_Load) Load = nullptr;
};

/// Opened on the first call and kept for the run (any thread). Null, with one error line that
/// names the library and SDL's reason, when it cannot be opened or lacks a function.
const MixerLibrary* Mixer();
const ImageLibrary* Images();

}  // namespace rb
