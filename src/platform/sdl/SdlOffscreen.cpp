/*
 * Draws into a memory surface through SDL's software renderer, and carries pictures between
 * surfaces, Image and PNG files. The surface is made first, then the renderer on it, then the
 * SdlRenderer that draws; teardown runs the other way. Drawing ends with a flush because reading
 * back and saving look at the surface itself, not at the renderer. SavePng encodes into memory and
 * then writes the file, while SaveImagePng leaves the file to SDL_image.
 */
#include "platform/sdl/SdlOffscreen.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/core/Log.h"
#include "platform/sdl/SdlLibraries.h"
#include "platform/sdl/SdlRenderer.h"

namespace rb {

namespace {

// Converts from whatever format `s` has; `s` stays the caller's to free. A failed conversion gives
// an empty Image.
Image FromSurface(SDL_Surface* s) {
  Image out;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  if (!rgba) return out;
  out = Image(rgba->w, rgba->h);
  SDL_LockSurface(rgba);
  // Copied row by row because a surface row may be padded: 3 pixels need 12 bytes, yet the pitch
  // may be 16. The target index counts pixels, the source offset bytes.
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(&out.pixels[size_t(y) * size_t(rgba->w)], static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch,
                size_t(rgba->w) * 4);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return out;
}

// An SDL stream into a growing buffer: the encoder's writes cannot fail, so every write error
// is the file's and is seen where the bytes go out.
struct Buffer {
  std::vector<uint8_t> bytes;
  // May lie past the end after a seek: a read there gives 0, and a write fills the gap with zeros.
  size_t at = 0;
};

Sint64 BufferSize(SDL_RWops* rw) { return Sint64(static_cast<Buffer*>(rw->hidden.unknown.data1)->bytes.size()); }

Sint64 BufferSeek(SDL_RWops* rw, Sint64 offset, int whence) {
  Buffer& b = *static_cast<Buffer*>(rw->hidden.unknown.data1);
  Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? Sint64(b.at) : Sint64(b.bytes.size());
  // Checked while still signed, since a negative position would become a huge size_t. With 100
  // bytes held, -8 from the end gives 92. SDL_SetError returns -1, the failure value of a seek.
  if (base + offset < 0) return SDL_SetError("seek before the start");
  b.at = size_t(base + offset);
  return Sint64(b.at);
}

size_t BufferRead(SDL_RWops* rw, void* out, size_t size, size_t count) {
  Buffer& b = *static_cast<Buffer*>(rw->hidden.unknown.data1);
  if (size == 0 || b.at >= b.bytes.size()) return 0;
  // Whole items only: with 10 bytes left and a size of 4, n is 2, so 8 bytes are copied and 2 stay
  // unread.
  size_t n = std::min(count, (b.bytes.size() - b.at) / size);
  std::memcpy(out, b.bytes.data() + b.at, n * size);
  b.at += n * size;
  return n;
}

size_t BufferWrite(SDL_RWops* rw, const void* in, size_t size, size_t count) {
  Buffer& b = *static_cast<Buffer*>(rw->hidden.unknown.data1);
  const size_t n = size * count;
  // Grows only past the end, so a write after seeking back replaces bytes in place. Writing 4
  // bytes at 8 in a buffer of 10 makes it 12.
  if (b.at + n > b.bytes.size()) b.bytes.resize(b.at + n);
  std::memcpy(b.bytes.data() + b.at, in, n);
  b.at += n;
  return count;
}

// Frees the stream alone; the Buffer belongs to SavePng, which reads its bytes after the close.
int BufferClose(SDL_RWops* rw) {
  SDL_FreeRW(rw);
  return 0;
}

// Writes `bytes` to `path`, flushed and closed; false with the system's reason otherwise.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& why) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    why = std::strerror(errno);
    return false;
  }
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fflush stands on the left of && so that it runs even after a short write.
  ok = std::fflush(f) == 0 && ok;
  // Taken before fclose, which may change errno. A failing fclose sets the reason only if nothing
  // failed earlier.
  if (!ok) why = std::strerror(errno);
  if (std::fclose(f) != 0 && ok) {
    why = std::strerror(errno);
    ok = false;
  }
  return ok;
}

}  // namespace

SdlOffscreen::SdlOffscreen(int width, int height) { Create(width, height); }

SdlOffscreen::~SdlOffscreen() { Destroy(); }

void SdlOffscreen::Destroy() {
  draw_.reset();  // textures belong to the renderer: free them first
  // The renderer draws into the surface, so it goes first. Both pointers are then cleared, as ok()
  // tests one of them and Destroy may run again.
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
  renderer_ = nullptr;
  surface_ = nullptr;
}

// Overwrites both pointers without freeing them, so an existing target must go through Destroy
// first.
bool SdlOffscreen::Create(int width, int height) {
  error_.clear();
  width_ = std::max(1, width);
  height_ = std::max(1, height);
  // SdlRenderer writes straight into this surface as ARGB8888 words without checking its format,
  // so the two must stay in step.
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
  draw_ = std::make_unique<SdlRenderer>(renderer_, surface_);
  return true;
}

bool SdlOffscreen::Resize(int width, int height) {
  // Includes ok() so that asking for the same size again after a failure makes another attempt.
  if (ok() && width == width_ && height == height_) return true;
  Destroy();
  return Create(width, height);
}

void SdlOffscreen::Draw(const DrawList& list) {
  if (!ok()) return;
  draw_->Draw(list);
  // SDL may queue drawing commands; without the flush the surface could lag behind the list.
  SDL_RenderFlush(renderer_);
}

bool SdlOffscreen::DrawIfChanged(const DrawList& list) {
  // A plain Draw in between, or a Resize, makes the next call here draw again, because SdlRenderer
  // then has no last picture to compare with.
  if (!ok() || !draw_->DrawIfChanged(list)) return false;
  SDL_RenderFlush(renderer_);
  return true;
}

Image SdlOffscreen::ReadPixels() const {
  if (!ok()) return {};
  return FromSurface(surface_);
}

bool SdlOffscreen::SavePng(const std::string& path) const {
  if (!ok()) return false;
  Buffer png;
  // Fetched before the stream is allocated, so this early return has nothing to free.
  const ImageLibrary* images = Images();
  if (!images) {
    Log::Error("screenshot: cannot encode the picture for {} (SDL_image could not be opened)", path);
    return false;
  }
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) {
    Log::Error("screenshot: cannot write {} ({})", path, SDL_GetError());
    return false;
  }
  rw->size = BufferSize;
  rw->seek = BufferSeek;
  rw->read = BufferRead;
  rw->write = BufferWrite;
  rw->close = BufferClose;
  rw->hidden.unknown.data1 = &png;
  // The 1 asks SDL_image to close the stream, which runs BufferClose, so rw is not touched after
  // this call. The empty check keeps a zero-length file from being written.
  if (images->SavePNG_RW(surface_, rw, 1) != 0 || png.bytes.empty()) {
    Log::Error("screenshot: cannot encode the picture for {} ({})", path, SDL_GetError());
    return false;
  }
  std::string why;
  // The file is opened only now, so a failed encode leaves an earlier file at `path` as it was.
  if (!WriteFile(path, png.bytes, why)) {
    Log::Error("screenshot: cannot write {} ({})", path, why);
    return false;
  }
  return true;
}

bool SaveImagePng(const Image& image, const std::string& path, std::string* error) {
  // The surface borrows the image's pixels without copying; the const_cast is there because SDL
  // takes a non-const pointer. Freeing the surface leaves the pixels with `image`.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(image.pixels.data()), image.width,
                                                      image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
  const ImageLibrary* images = Images();
  bool ok = s && images && images->SavePNG(s, path.c_str()) == 0;
  if (!ok && error) *error = images ? SDL_GetError() : "SDL_image could not be opened";
  if (s) SDL_FreeSurface(s);
  return ok;
}

bool LoadPng(const std::string& path, Image& out) {
  const ImageLibrary* images = Images();
  SDL_Surface* s = images ? images->Load(path.c_str()) : nullptr;
  // `out` keeps its old picture when loading fails here, but becomes empty if the conversion below
  // fails.
  if (!s) return false;
  out = FromSurface(s);
  SDL_FreeSurface(s);
  return !out.Empty();
}

}  // namespace rb
