#pragma once
// The real host: a window (or an offscreen surface), real time, keyboard, mouse, touch and
// gamepad, drawing each frame's DrawList. Owns the engine of the run.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Engine.h"

struct SDL_Window;

namespace rb {

class SdlText;

/// How the window draws: SDL's software renderer, the GPU's (OpenGL or the like), or whichever
/// costs less CPU here (software when the only OpenGL is a software rasteriser).
enum class RendererChoice { Auto, Software, Gpu };

struct SdlHostOptions {
  /// Landscape window size in window points; portrait swaps it.
  int windowWidth = 1280, windowHeight = 720;
  /// Runs as a touch-first platform (the on-screen joystick drives the fish).
  bool touchFirst = false;
  /// Landscape size of the offscreen surface in pixels; portrait swaps it.
  int offscreenWidth = 1280, offscreenHeight = 720;
  /// Locks frames to the display when the renderer offers it; else frames are paced to 60 fps.
  bool vsync = true;
  RendererChoice renderer = RendererChoice::Auto;
  std::string title = "Reefbite";
  /// When set, each frame runs for the seconds it returns instead of the time that really
  /// passed (a recorded run played back); frames are still paced to real time.
  std::function<double()> frameDelta;
};

class SdlHost {
 public:
  explicit SdlHost(SdlHostOptions options = {});
  ~SdlHost();
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  Engine& engine();
  /// Frames presented in the window since it opened: with the software renderer a frame whose
  /// picture is the last one's again is not drawn and not presented.
  uint64_t presentedFrames() const;
  /// The open window, or null.
  SDL_Window* window() const;
  /// The open window's text drawing (its fonts and cached runs), or null.
  SdlText* text() const;

  /// Opens the window now (Run opens it otherwise), so it can come up while the first scene is
  /// still being made. False, with an error line, when no window could be made.
  bool OpenWindow();
  /// Opens the window (unless open) and runs real-time frames until the window closes, the game quits
  /// (Device::Quit) or `keepGoing` (when given) returns false after a frame. False, with an
  /// error line, when no window could be made.
  bool Run(std::function<bool()> keepGoing = {});
  /// Runs `frames` frames of 1/60 s with no window and no display, draws the last one and
  /// writes it to `pngPath`. False, with an error line, when drawing or writing failed.
  bool RunOffscreen(int frames, const std::string& pngPath);

  /// Portrait (true) or landscape: resizes the window (fitted to the display) or remakes the
  /// offscreen surface at the swapped size, at the start of the next frame. The device's
  /// orientation-changed handler calls this.
  void SetOrientationPortrait(bool portrait);
  bool portrait() const;

  /// Asked once per frame: whether a text field wants typed text (SDL text input is started
  /// and stopped to match). By default: whether an input field has focus. None: never.
  std::function<bool()> wantsTextInput;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace rb
