#include "scenes/Assets.h"

#include <future>
#include <mutex>
#include <vector>

#include "art/sounds/GameSounds.h"
#include "art/sprites/GameArt.h"

namespace rb::Assets {

namespace {
std::future<SpriteLibrary*>& ArtInProgress() {
  static std::future<SpriteLibrary*> pending;
  return pending;
}
SpriteLibrary* BuildArt() {
  auto* lib = new SpriteLibrary();  // lives for the run: renderers hold its sprites to the end
  BuildGameArt(*lib);
  return lib;
}
}  // namespace

void StartArt() {
  static std::once_flag started;
  std::call_once(started, [] { ArtInProgress() = std::async(std::launch::async, BuildArt); });
}

SpriteLibrary& Sprites() {
  static SpriteLibrary* library = [] {
    auto& pending = ArtInProgress();
    return pending.valid() ? pending.get() : BuildArt();
  }();
  return *library;
}

std::shared_ptr<rb::Sprite> Sprite(const std::string& name) { return Sprites().Find(name); }

namespace {
std::future<std::vector<AudioBuffer>>& SoundsInProgress() {
  static std::future<std::vector<AudioBuffer>> pending;
  return pending;
}
}  // namespace

void StartSounds() {
  static std::once_flag started;
  std::call_once(started, [] { SoundsInProgress() = BuildGameSoundsInBackground(); });
}

AudioLibrary& Sounds() {
  static AudioLibrary* library = [] {
    auto* lib = new AudioLibrary();  // lives for the run: voices may still hold its buffers
    auto& pending = SoundsInProgress();
    lib->AddAll(pending.valid() ? pending.get() : BuildGameSounds());
    return lib;
  }();
  return *library;
}

AudioClip Clip(const std::string& name) { return Sounds().Find(name); }

}  // namespace rb::Assets
