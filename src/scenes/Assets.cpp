#include "scenes/Assets.h"

#include "art/sounds/GameSounds.h"
#include "art/sprites/GameArt.h"

namespace rb::Assets {

SpriteLibrary& Sprites() {
  static SpriteLibrary* library = [] {
    auto* lib = new SpriteLibrary();  // lives for the run: renderers hold its sprites to the end
    BuildGameArt(*lib);
    return lib;
  }();
  return *library;
}

std::shared_ptr<rb::Sprite> Sprite(const std::string& name) { return Sprites().Find(name); }

AudioLibrary& Sounds() {
  static AudioLibrary* library = [] {
    auto* lib = new AudioLibrary();  // lives for the run: voices may still hold its buffers
    lib->AddAll(BuildGameSounds());
    return lib;
  }();
  return *library;
}

AudioClip Clip(const std::string& name) { return Sounds().Find(name); }

}  // namespace rb::Assets
