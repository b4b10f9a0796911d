#pragma once
// SDL_mixer, SDL_image and SDL_ttf, opened when the game needs them rather than at launch.
// Linked, they and what they pull in (decoders, synthesisers, image codecs, the shaper: some
// forty-five libraries) cost about 9 ms of loading before main(), ahead of the first picture,
// for a mixer that opens after the splash is up, a PNG writer that only screenshots use and
// text that the window's first frame does not draw.
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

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

/// The SDL_ttf functions the game calls.
struct TextLibrary {
  decltype(&::TTF_Init) Init = nullptr;
  decltype(&::TTF_Quit) Quit = nullptr;
  decltype(&::TTF_OpenFont) OpenFont = nullptr;
  decltype(&::TTF_CloseFont) CloseFont = nullptr;
  decltype(&::TTF_SetFontHinting) SetFontHinting = nullptr;
  decltype(&::TTF_SetFontOutline) SetFontOutline = nullptr;
  decltype(&::TTF_SetFontSize) SetFontSize = nullptr;
  decltype(&::TTF_SetFontWrappedAlign) SetFontWrappedAlign = nullptr;
  decltype(&::TTF_SizeUTF8) SizeUTF8 = nullptr;
  decltype(&::TTF_RenderUTF8_Blended) RenderUTF8_Blended = nullptr;
  decltype(&::TTF_RenderUTF8_Blended_Wrapped) RenderUTF8_Blended_Wrapped = nullptr;
};

/// Opened on the first call and kept for the run (any thread). Null, with one error line that
/// names the library and SDL's reason, when it cannot be opened or lacks a function.
const MixerLibrary* Mixer();
const ImageLibrary* Images();
const TextLibrary* Fonts();
/// Starts opening SDL_ttf on a worker, so that it loads while the window opens; Fonts() then
/// waits for it. Optional.
void StartOpeningFonts();

}  // namespace rb
