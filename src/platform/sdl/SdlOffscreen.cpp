#include "platform/sdl/SdlOffscreen.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "platform/core/Log.h"
#include "platform/sdl/SdlRenderer.h"

namespace rb {

namespace {

Image FromSurface(SDL_Surface* s) {
  Image out;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  if (!rgba) return out;
  out = Image(rgba->w, rgba->h);
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(&out.pixels[size_t(y) * size_t(rgba->w)], static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch,
                size_t(rgba->w) * 4);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return out;
}

}  // namespace

SdlOffscreen::SdlOffscreen(int width, int height) { Create(width, height); }

SdlOffscreen::~SdlOffscreen() { Destroy(); }

void SdlOffscreen::Destroy() {
  draw_.reset();  // textures belong to the renderer: free them first
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
  renderer_ = nullptr;
  surface_ = nullptr;
}

bool SdlOffscreen::Create(int width, int height) {
  error_.clear();
  width_ = std::max(1, width);
  height_ = std::max(1, height);
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface_) {
    error_ = std::string("cannot make a drawing surface: ") + SDL_GetError();
    return false;
  }
  renderer_ = SDL_CreateSoftwareRenderer(surface_);
  if (!renderer_) {
    error_ = std::string("cannot start the software renderer: ") + SDL_GetError();
    SDL_FreeSurface(surface_);
    surface_ = nullptr;
    return false;
  }
  draw_ = std::make_unique<SdlRenderer>(renderer_);
  return true;
}

bool SdlOffscreen::Resize(int width, int height) {
  if (ok() && width == width_ && height == height_) return true;
  Destroy();
  return Create(width, height);
}

void SdlOffscreen::Draw(const DrawList& list) {
  if (!ok()) return;
  draw_->Draw(list);
  SDL_RenderFlush(renderer_);
}

Image SdlOffscreen::ReadPixels() const {
  if (!ok()) return {};
  return FromSurface(surface_);
}

bool SdlOffscreen::SavePng(const std::string& path) const {
  if (!ok()) return false;
  if (IMG_SavePNG(surface_, path.c_str()) != 0) {
    Log::Error("screenshot: cannot write {} ({})", path, IMG_GetError());
    return false;
  }
  return true;
}

bool SaveImagePng(const Image& image, const std::string& path, std::string* error) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(image.pixels.data()), image.width,
                                                      image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
  bool ok = s && IMG_SavePNG(s, path.c_str()) == 0;
  if (!ok && error) *error = IMG_GetError();
  if (s) SDL_FreeSurface(s);
  return ok;
}

bool LoadPng(const std::string& path, Image& out) {
  SDL_Surface* s = IMG_Load(path.c_str());
  if (!s) return false;
  out = FromSurface(s);
  SDL_FreeSurface(s);
  return !out.Empty();
}

}  // namespace rb
