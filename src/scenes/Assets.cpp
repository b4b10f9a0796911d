#include "scenes/Assets.h"

#include <future>
#include <mutex>
#include <vector>

#include "art/sounds/GameSounds.h"
#include "art/sprites/GameArt.h"

namespace rb::Assets {

namespace {
// Owned by the future until taken, so a run that ends before its first scene frees it.
std::future<std::unique_ptr<SpriteLibrary>>& ArtInProgress() {
  static std::future<std::unique_ptr<SpriteLibrary>> pending;
  return pending;
}
std::unique_ptr<SpriteLibrary> BuildArt() {
  auto lib = std::make_unique<SpriteLibrary>();
  BuildGameArt(*lib);
  return lib;
}
}  // namespace

void StartArt() {
  static std::once_flag started;
  std::call_once(started, [] { ArtInProgress() = std::async(std::launch::async, BuildArt); });
}

SpriteLibrary& Sprites() {
  // Lives for the run: renderers hold its sprites to the end.
  static SpriteLibrary* library = [] {
    auto& pending = ArtInProgress();
    return (pending.valid() ? pending.get() : BuildArt()).release();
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
