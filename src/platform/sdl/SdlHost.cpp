#include "platform/sdl/SdlHost.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/render/DrawList.h"
#include "platform/render/RenderSystem.h"
#include "platform/sdl/SdlInput.h"
#include "platform/sdl/SdlOffscreen.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/ui/InputField.h"

namespace rb {

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
// Spare time in a frame below which no text face is opened ahead (one takes about 0.7 ms).
constexpr double kRoomToPrepare = 0.004;

bool IsPortrait(ScreenOrientation o) {
  return o == ScreenOrientation::Portrait || o == ScreenOrientation::PortraitUpsideDown;
}

}  // namespace

struct SdlHost::Impl {
  SdlHost& host;
  SdlHostOptions options;
  Engine engine;
  SdlInput input{engine.input()};
  DrawList list;
  Uint32 sdlSystems = 0;  // subsystems this host started, and must stop

  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<SdlRenderer> draw;
  std::unique_ptr<SdlOffscreen> offscreen;
  bool drawOffscreenFrame = false;
  // The software renderer leaves the window's picture alone on a frame that would draw the same
  // pixels again (a still menu or panel): nothing is drawn and nothing presented.
  bool skipUnchanged = false;
  uint64_t presented = 0;

  bool portrait = false;
  bool orientationPending = false;
  bool quit = false;
  bool textInputOn = false;
  float pointerScaleX = 1, pointerScaleY = 1;

  Impl(SdlHost& h, SdlHostOptions o) : host(h), options(std::move(o)) {
    engine.input().SetTouchFirst(options.touchFirst);
    // An input method draws its own composition; only committed text reaches the field.
    SDL_SetHint(SDL_HINT_IME_INTERNAL_EDITING, "1");
    portrait = IsPortrait(CurrentDevice().GetOrientation());
    auto [w, h2] = OffscreenSize();
    engine.SetScreenSize(w, h2);
    CurrentDevice().SetOrientationChangedHandler(
        [this](ScreenOrientation orientation) { host.SetOrientationPortrait(IsPortrait(orientation)); });
  }

  ~Impl() {
    CurrentDevice().SetOrientationChangedHandler({});
    CurrentDevice().SetOpenURLHandler({});
    CloseWindow();
    offscreen.reset();
    if (sdlSystems) SDL_QuitSubSystem(sdlSystems);
  }

  bool Start(Uint32 systems) {
    if (SDL_InitSubSystem(systems) != 0) {
      Log::Error("SDL could not start ({})", SDL_GetError());
      return false;
    }
    sdlSystems |= systems;
    return true;
  }

  // The landscape size is the long side across; portrait turns it.
  static std::pair<int, int> Oriented(int w, int h, bool portrait) {
    int longSide = std::max(w, h), shortSide = std::min(w, h);
    return portrait ? std::pair{shortSide, longSide} : std::pair{longSide, shortSide};
  }
  std::pair<int, int> OffscreenSize() const {
    return Oriented(options.offscreenWidth, options.offscreenHeight, portrait);
  }

  void UpdateScreenSize() {
    if (!renderer) return;
    int pw = 0, ph = 0, ww = 0, wh = 0;
    SDL_GetRendererOutputSize(renderer, &pw, &ph);
    SDL_GetWindowSize(window, &ww, &wh);
    if (pw <= 0 || ph <= 0) return;
    // Pointers are reported in drawing pixels, the same space the UI lays out in.
    pointerScaleX = ww > 0 ? float(pw) / float(ww) : 1.0f;
    pointerScaleY = wh > 0 ? float(ph) / float(wh) : 1.0f;
    engine.SetScreenSize(pw, ph);
  }

  void ApplyOrientation() {
    PrefaultDone();  // the picture memory may be remade at the new size
    orientationPending = false;
    if (offscreen) {
      auto [w, h] = OffscreenSize();
      if (!offscreen->Resize(w, h)) Log::Error("offscreen: {}", offscreen->error());
      engine.SetScreenSize(offscreen->width(), offscreen->height());
      return;
    }
    if (!window) return;
    if (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) {
      Log::Info("orientation changed while fullscreen: the window keeps the screen's shape");
      return;
    }
    int display = SDL_GetWindowDisplayIndex(window);
    auto [w, h] = FittedWindowSize(std::max(0, display));
    SDL_SetWindowSize(window, w, h);
    SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED_DISPLAY(std::max(0, display)),
                          SDL_WINDOWPOS_CENTERED_DISPLAY(std::max(0, display)));
    UpdateScreenSize();
  }

  // The asked size in the current orientation, shrunk (keeping its shape) to fit the display.
  std::pair<int, int> FittedWindowSize(int display) const {
    auto [w, h] = Oriented(options.windowWidth, options.windowHeight, portrait);
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(display, &usable) == 0 && usable.w > 0 && usable.h > 0) {
      // Leave room for the title bar; never grow past the asked size.
      double scale = std::min({1.0, usable.w * 0.95 / w, usable.h * 0.9 / h});
      w = int(w * scale);
      h = int(h * scale);
    }
    return {w, h};
  }

  void ToggleFullscreen() {
    if (!window) return;
    bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
      Log::Error("fullscreen toggle failed ({})", SDL_GetError());
    UpdateScreenSize();
  }

  void HandleEvent(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT:
        quit = true;
        return;
      case SDL_WINDOWEVENT:
        // Shown, exposed, resized, restored: the window may no longer hold the last picture.
        if (draw) draw->Invalidate();
        switch (e.window.event) {
          case SDL_WINDOWEVENT_FOCUS_GAINED: engine.SetFocus(true); break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            input.ReleaseAll();
            engine.SetFocus(false);
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED: UpdateScreenSize(); break;
          case SDL_WINDOWEVENT_CLOSE: quit = true; break;
          default: break;
        }
        return;
      case SDL_KEYDOWN:
        if (!e.key.repeat) {
          SDL_Scancode code = e.key.keysym.scancode;
          if (code == SDL_SCANCODE_F11) ToggleFullscreen();
          if ((code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT)) {
            ToggleFullscreen();
            return;  // Alt+Enter is the window's, not the game's Enter
          }
        }
        break;
      default:
        break;
    }
    input.Handle(e, pointerScaleX, pointerScaleY, engine.screenWidth(), engine.screenHeight());
  }

  void Poll() {
    if (orientationPending) ApplyOrientation();
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e);
    input.Commit();
    if (window) {
      bool want = host.wantsTextInput && host.wantsTextInput();
      if (want != textInputOn) {
        if (want) SDL_StartTextInput();
        else SDL_StopTextInput();
        textInputOn = want;
      }
    }
    if (CurrentDevice().QuitRequested()) quit = true;
  }

  bool OpenWindow() {
    if (!Start(SDL_INIT_VIDEO | SDL_INIT_EVENTS)) return false;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    auto [w, h] = FittedWindowSize(0);
    window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
      Log::Error("cannot open the game window ({}); try --screenshot FILE.png for a run with no display",
                 SDL_GetError());
      return false;
    }
    renderer = CreateRenderer();
    if (!renderer) {
      Log::Error("cannot draw in the game window ({})", SDL_GetError());
      return false;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    Log::Info("window {}x{} on {} with the {} renderer{}", w, h, SDL_GetCurrentVideoDriver(), info.name,
              VsyncActive() ? ", vsync" : "");
    draw = std::make_unique<SdlRenderer>(renderer);
    // Only where the picture is ours to keep: a GPU renderer's frame is paced by its present.
    skipUnchanged = info.flags & SDL_RENDERER_SOFTWARE;
    if (skipUnchanged) PrefaultWindowPicture();
    presented = 0;
    SDL_StopTextInput();  // SDL starts it with the window; only a focused text field wants it
    textInputOn = false;
    UpdateScreenSize();
    CurrentDevice().SetOpenURLHandler([](const std::string& url) {
      if (SDL_OpenURL(url.c_str()) == 0) return true;
      Log::Error("cannot open {} ({})", url, SDL_GetError());
      return false;
    });
    return true;
  }

  // An OpenGL drawn by the CPU (llvmpipe and its kin, what a machine without a GPU offers) costs
  // three to four times the CPU per frame of SDL's own software renderer, so Auto takes the
  // software one there (bench_render's window frames measure both).
  static bool SoftwareRasteriser(SDL_Renderer* r) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(r, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE)) return true;
    if (std::string_view(info.name).rfind("opengl", 0) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(0x1F01 /* GL_RENDERER */) : nullptr;
    if (!name) return false;
    std::string text(reinterpret_cast<const char*>(name));
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer", "SwiftShader"})
      if (text.find(soft) != std::string::npos) return true;
    return false;
  }

  SDL_Renderer* CreateSoftwareRenderer() {
    // The picture goes to the window as it is; by default SDL may push it through an OpenGL
    // texture, which on a software rasteriser costs as much again.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }

  // Linux gives every GPU a render node; with none, OpenGL can only be the CPU's, and starting it
  // just to find that out costs a fifth of a second of start-up.
  static bool NoGpuDevice() {
#ifdef __linux__
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error))
      if (entry.path().filename().string().rfind("renderD", 0) == 0) return false;
    return true;
#else
    return false;
#endif
  }

  SDL_Renderer* CreateRenderer() {
    if (options.renderer == RendererChoice::Software) return CreateSoftwareRenderer();
    if (options.renderer == RendererChoice::Auto && NoGpuDevice()) {
      Log::Info("no GPU here: using the software renderer (--renderer gpu to override)");
      return CreateSoftwareRenderer();
    }
    Uint32 flags = SDL_RENDERER_ACCELERATED | (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, flags);
    if (r && options.renderer == RendererChoice::Auto && SoftwareRasteriser(r)) {
      Log::Info("OpenGL here is drawn by the CPU: using the cheaper software renderer (--renderer gpu to override)");
      SDL_DestroyRenderer(r);
      r = nullptr;
    }
    return r ? r : CreateSoftwareRenderer();
  }

  // The window's picture memory is new: the first frame's clear would fault its pages in
  // (about 4 ms for 1280x720 here) before the first picture is out. A worker faults them in,
  // without touching the pixels, while the first scene is made; the first draw waits for it.
  std::thread prefault;
  void PrefaultWindowPicture() {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface || !surface->pixels) return;
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t begin = uintptr_t(surface->pixels) & ~(page - 1);
    const uintptr_t end = uintptr_t(surface->pixels) + size_t(surface->pitch) * size_t(surface->h);
    prefault = std::thread([begin, end] { madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE); });
#endif
  }
  void PrefaultDone() {
    if (prefault.joinable()) prefault.join();
  }

  void CloseWindow() {
    PrefaultDone();
    draw.reset();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    renderer = nullptr;
    window = nullptr;
  }

  // Looking for gamepads (device scans) takes 1.5-2 ms that the first pictures need not wait
  // for: it is done once the first two frames are out (the boot scene's and the first of the
  // scene it hands over to).
  static constexpr uint64_t kFramesBeforeGamepads = 2;
  bool gamepadsStarted = false;
  void StartGamepads() {
    gamepadsStarted = true;
    if (Start(SDL_INIT_GAMECONTROLLER)) input.OpenConnectedGamepads();
    else Log::Info("no gamepad support on this system; keyboard, mouse and touch still work");
  }

  bool VsyncActive() const {
    // The software renderer may report vsync, but nothing holds its frames back.
    SDL_RendererInfo info{};
    return renderer && SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) &&
           !(info.flags & SDL_RENDERER_SOFTWARE);
  }

  // One line per scene, the first time it is on screen, so start-up can be timed from the log.
  void NoteSceneShown() {
    std::string scene = engine.activeSceneName();
    if (scene == lastShownScene) return;
    lastShownScene = scene;
    Log::Info("scene {} first drawn, {:.3f} s after SDL started", scene, double(SDL_GetTicks64()) / 1000.0);
  }
  std::string lastShownScene;
};

SdlHost::SdlHost(SdlHostOptions options)
    : wantsTextInput([] { return InputField::AnyFocused(); }),
      impl_(std::make_unique<Impl>(*this, std::move(options))) {}

SdlHost::~SdlHost() = default;

Engine& SdlHost::engine() { return impl_->engine; }

uint64_t SdlHost::presentedFrames() const { return impl_->presented; }

SDL_Window* SdlHost::window() const { return impl_->window; }

SdlText* SdlHost::text() const { return impl_->draw ? &impl_->draw->text() : nullptr; }

bool SdlHost::portrait() const { return impl_->portrait; }

void SdlHost::SetOrientationPortrait(bool portrait) {
  if (portrait == impl_->portrait) return;
  impl_->portrait = portrait;
  impl_->orientationPending = true;
}

bool SdlHost::OpenWindow() {
  Impl& m = *impl_;
  if (m.window) return true;
  if (m.OpenWindow()) return true;
  m.CloseWindow();
  return false;
}

bool SdlHost::Run(std::function<bool()> keepGoing) {
  Impl& m = *impl_;
  if (!OpenWindow()) return false;
  if (m.orientationPending) m.ApplyOrientation();
  m.engine.pollHook = [&m] { m.Poll(); };
  m.engine.drawHook = [&m] {
    m.PrefaultDone();
    m.engine.render().BuildDrawList(m.list);
    if (m.skipUnchanged) {
      if (!m.draw->DrawIfChanged(m.list)) return;
    } else {
      m.draw->Draw(m.list);
    }
    SDL_RenderPresent(m.renderer);
    ++m.presented;
    m.NoteSceneShown();
  };

  const double frequency = double(SDL_GetPerformanceFrequency());
  bool pace = !m.VsyncActive();
  Uint64 last = SDL_GetPerformanceCounter();
  double delta = kFrameSeconds;
  double fastFrames = 0;
  int frames = 0;
  const Uint64 began = last;
  m.quit = false;
  while (!m.quit) {
    Uint64 start = SDL_GetPerformanceCounter();
    const int scenesBefore = m.engine.sceneLoads();
    m.engine.Frame(m.options.frameDelta ? m.options.frameDelta() : delta);
    if (keepGoing && !keepGoing()) break;
    if (!m.gamepadsStarted && m.engine.clock().frameCount >= Impl::kFramesBeforeGamepads) m.StartGamepads();
    // A frame that ended in a scene load is not held back: the new scene's first frame (its
    // start hooks and first draw, the slow part of a load) follows at once.
    if (pace && m.engine.sceneLoads() == scenesBefore) {
      Uint64 end = SDL_GetPerformanceCounter();
      double spent = double(end - start) / frequency;
      const Clock& clock = m.engine.clock();
      const std::optional<int64_t> due = m.engine.scheduler().NextScheduledDue();
      const bool dueComes = due && *due > clock.gameTicks && clock.timeScale > 0;
      auto untilDue = [&] {  // seconds from `end` to the due
        return TicksToSeconds(*due - clock.gameTicks) / clock.timeScale - double(end - last) / frequency;
      };
      // Time to spare opens a face ahead for text to come (a new scene's first frame asks for
      // many sizes at once), unless a wait on schedule falls due before it would be done.
      if (kFrameSeconds - spent > kRoomToPrepare && (!dueComes || untilDue() > kRoomToPrepare) && m.draw &&
          m.draw->text().PrepareFace()) {
        end = SDL_GetPerformanceCounter();
        spent = double(end - start) / frequency;
      }
      // A wait on schedule that ends before the next paced frame would start: wake for it
      // (rounded up, so that frame's clock has reached it), not up to a frame later.
      if (dueComes) {
        double until = untilDue();
        if (until < kFrameSeconds - spent) {
          if (until > 0) SDL_Delay(Uint32(std::ceil(until * 1000.0)));
          spent = kFrameSeconds;
        }
      }
      if (spent < kFrameSeconds) SDL_Delay(Uint32((kFrameSeconds - spent) * 1000.0));
    }
    Uint64 now = SDL_GetPerformanceCounter();
    delta = double(now - last) / frequency;
    last = now;
    // Some drivers report vsync and return at once (no real display): pace by hand then.
    if (!pace && ++frames <= 60) {
      if (delta < 0.004) fastFrames += 1;
      if (frames == 60 && fastFrames > 40) {
        pace = true;
        Log::Info("the display does not hold frames back; pacing to 60 fps");
      }
    }
  }
  double seconds = double(SDL_GetPerformanceCounter() - began) / frequency;
  Log::Info("window closed after {} frames in {:.1f} s ({:.0f} fps), {} of them drawn", m.engine.clock().frameCount,
            seconds, seconds > 0 ? double(m.engine.clock().frameCount) / seconds : 0.0, m.presented);
  m.engine.pollHook = nullptr;
  m.engine.drawHook = nullptr;
  m.CloseWindow();
  return true;
}

bool SdlHost::RunOffscreen(int frames, const std::string& pngPath) {
  Impl& m = *impl_;
  // Only the event queue: no video driver and no display are needed to draw into a surface.
  if (!m.Start(SDL_INIT_EVENTS)) return false;
  auto [w, h] = m.OffscreenSize();
  m.offscreen = std::make_unique<SdlOffscreen>(w, h);
  if (!m.offscreen->ok()) {
    Log::Error("offscreen: {}", m.offscreen->error());
    m.offscreen.reset();
    return false;
  }
  m.orientationPending = false;
  m.engine.SetScreenSize(w, h);
  m.engine.pollHook = [&m] { m.Poll(); };
  bool drawn = false;
  m.engine.drawHook = [&m, &drawn] {
    if (!m.drawOffscreenFrame) return;
    if (m.orientationPending) m.ApplyOrientation();  // a change on the last frame still shows
    m.engine.render().BuildDrawList(m.list);
    m.offscreen->Draw(m.list);
    drawn = true;
  };
  m.quit = false;
  frames = std::max(1, frames);
  for (int i = 0; i < frames && !m.quit; ++i) {
    m.drawOffscreenFrame = i == frames - 1;
    m.engine.Frame(kFrameSeconds);
  }
  if (!drawn) {  // the game quit early: keep what it showed last
    m.engine.render().BuildDrawList(m.list);
    m.offscreen->Draw(m.list);
  }
  m.engine.pollHook = nullptr;
  m.engine.drawHook = nullptr;
  bool saved = m.offscreen->SavePng(pngPath);
  if (saved) Log::Info("screenshot {}x{} written to {}", m.offscreen->width(), m.offscreen->height(), pngPath);
  return saved;
}

}  // namespace rb
