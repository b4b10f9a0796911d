/*
 * Opens SDL_mixer and SDL_image at run time and fills tables of function pointers from them. Each
 * accessor builds its table once, in the initialiser of a local static: a Loader opens the file,
 * is called once per function, and Done then decides between the table and null. That answer is
 * kept even when it is null, so a failed open is neither tried nor logged again.
 */
#include "platform/sdl/SdlLibraries.h"

#include <SDL.h>

#include <string>

#include "platform/core/Log.h"

namespace rb {

namespace {

#if defined(_WIN32)
constexpr const char* kMixerFile = "SDL2_mixer.dll";
constexpr const char* kImageFile = "SDL2_image.dll";
#elif defined(__APPLE__)
constexpr const char* kMixerFile = "libSDL2_mixer-2.0.0.dylib";
constexpr const char* kImageFile = "libSDL2_image-2.0.0.dylib";
#else
constexpr const char* kMixerFile = "libSDL2_mixer-2.0.so.0";
constexpr const char* kImageFile = "libSDL2_image-2.0.so.0";
#endif

// Fills `slot` from the open library; false once a function is missing (the first one is named).
class Loader {
 public:
  explicit Loader(const char* file) : file_(file), handle_(SDL_LoadObject(file)) {
    // Copied into a string now, because later SDL calls may overwrite SDL's error text.
    if (!handle_) why_ = SDL_GetError();
  }
  template <class F>
  void operator()(F& slot, const char* name) {
    // After the first failure the remaining calls do nothing, so why_ keeps the first cause.
    if (!handle_ || !why_.empty()) return;
    // The cast takes its type from the slot, so the compiler cannot notice a name that belongs to
    // another function.
    slot = reinterpret_cast<F>(SDL_LoadFunction(handle_, name));
    if (!slot) why_ = std::string("no ") + name + " in it";
  }
  // The library stays open for the run once everything was found.
  bool Done() {
    if (why_.empty()) return true;
    Log::Error("cannot open {} ({}); install the package that has it", file_, why_);
    // Slots filled so far point into the unloaded library from here on, which is why the accessors
    // return null instead of a partly filled table.
    if (handle_) SDL_UnloadObject(handle_);
    return false;
  }

 private:
  const char* file_;
  void* handle_;
  std::string why_;
};

}  // namespace

const MixerLibrary* Mixer() {
  static const MixerLibrary* const library = [] {
    // Static because the pointer handed out outlives this lambda.
    static MixerLibrary m;
    Loader load(kMixerFile);
    load(m.OpenAudioDevice, "Mix_OpenAudioDevice");
    load(m.QuerySpec, "Mix_QuerySpec");
    load(m.CloseAudio, "Mix_CloseAudio");
    load(m.AllocateChannels, "Mix_AllocateChannels");
    load(m.ReserveChannels, "Mix_ReserveChannels");
    load(m.ChannelFinished, "Mix_ChannelFinished");
    load(m.QuickLoad_RAW, "Mix_QuickLoad_RAW");
    load(m.FreeChunk, "Mix_FreeChunk");
    load(m.Volume, "Mix_Volume");
    load(m.PlayChannelTimed, "Mix_PlayChannelTimed");
    load(m.FadeInChannelTimed, "Mix_FadeInChannelTimed");
    load(m.HaltChannel, "Mix_HaltChannel");
    return load.Done() ? &m : nullptr;
  }();
  return library;
}

const ImageLibrary* Images() {
  static const ImageLibrary* const library = [] {
    static ImageLibrary m;
    Loader load(kImageFile);
    load(m.SavePNG, "IMG_SavePNG");
    load(m.SavePNG_RW, "IMG_SavePNG_RW");
    load(m.Load, "IMG_Load");
    return load.Done() ? &m : nullptr;
  }();
  return library;
}

}  // namespace rb
