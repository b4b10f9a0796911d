#pragma once
// A drawing target with no window and no video driver: an SDL surface under the software
// renderer. Output is the same on every machine, so tests and screenshots pin to it.
#include <memory>
#include <string>

#include "platform/render/DrawList.h"
#include "platform/render/Image.h"

struct SDL_Surface;
struct SDL_Renderer;

namespace rb {

class SdlRenderer;

class SdlOffscreen {
 public:
  /// A `width` × `height` pixel target; check ok() before use.
  SdlOffscreen(int width, int height);
  ~SdlOffscreen();
  SdlOffscreen(const SdlOffscreen&) = delete;
  SdlOffscreen& operator=(const SdlOffscreen&) = delete;

  bool ok() const { return renderer_ != nullptr; }
  /// Why the target could not be made; empty when ok().
  const std::string& error() const { return error_; }
  int width() const { return width_; }
  int height() const { return height_; }
  /// Remakes the target at a new size; cached textures are dropped. Returns ok().
  bool Resize(int width, int height);

  /// Clears and draws `list` (what is drawn stays until the next Draw).
  void Draw(const DrawList& list);
  /// Draws `list` unless it would leave the same pixels as the last DrawIfChanged (false then).
  bool DrawIfChanged(const DrawList& list);
  /// The drawn pixels as straight RGBA8.
  Image ReadPixels() const;
  /// Writes the drawn pixels as PNG; false (with an error line) when the file cannot be written.
  bool SavePng(const std::string& path) const;
  /// The drawing backend, for statistics.
  SdlRenderer* backend() const { return draw_.get(); }

 private:
  void Destroy();
  bool Create(int width, int height);

  int width_ = 0, height_ = 0;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SdlRenderer> draw_;
  std::string error_;
};

/// Writes `image` (straight RGBA8) to a PNG file; false, with the reason in `error`, when it cannot.
bool SaveImagePng(const Image& image, const std::string& path, std::string* error);

/// Reads a PNG file into `out` (straight RGBA8); false when it cannot be read.
bool LoadPng(const std::string& path, Image& out);

}  // namespace rb
