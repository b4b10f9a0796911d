/*
 * Drives a whole SdlHost through short scripted runs and checks what comes out: the picture, the
 * input state and the number of presented frames. Scene() installs a one-scene build list and
 * loads it, and a script object in that scene can call back each frame to record state or push SDL
 * events. Offscreen runs end in a PNG that is read back, while the last test reads the window's
 * own surface. Scripts record first and act second, so the effect of a step is looked for in the
 * next frame's record.
 */
#include "platform/sdl/SdlHost.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/GameObject.h"
#include "platform/device/Device.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/sdl/SdlEventPush.h"
#include "platform/sdl/SdlOffscreen.h"
#include "support/TempDir.h"

namespace rb {
namespace {

// Runs a function every frame, for scripting a scene from a test.
class EveryFrame : public Behaviour {
 public:
  std::function<void(int frame)> fn;
  // Belongs to the component, so a newly loaded scene counts from 0 again; the first update passes
  // 0.
  int frame = 0;
  void OnUpdate() override { fn(frame++); }
};

// The expected pixels below depend on this size: 180 pixels over a view 10 units high make 18
// pixels per unit, with the world origin at pixel (160, 90).
SdlHostOptions Small() {
  SdlHostOptions o;
  o.offscreenWidth = 320;
  o.offscreenHeight = 180;
  return o;
}

// A camera, and a hook run each frame.
void Scene(SdlHost& host, std::function<void(Engine&)> build, std::function<void(int)> everyFrame = {}) {
  // Both functions are captured by value because the scene definition outlives this call. What
  // they capture by reference must still live while the frames run.
  host.engine().SetBuildList({SceneDef{"Test", [build, everyFrame](Engine& e) {
                                         GameObject* cam = e.CreateObject("Camera");
                                         cam->tag = "MainCamera";
                                         cam->AddComponent<Camera>()->backgroundColor = Color::Black();
                                         // Either function may be empty, and calling an empty
                                         // std::function would throw.
                                         if (build) build(e);
                                         if (everyFrame) e.CreateObject("Script")->AddComponent<EveryFrame>()->fn = everyFrame;
                                       }}});
  host.engine().LoadSceneNow(0);
}

std::string TempPng(const char* name) {
  // One directory serves all the tests, so each test needs its own file name.
  static test::TempDir dir;  // this run's own, removed at exit
  return dir.File(name);
}

// The orientation belongs to the current device, not to a host, so it would carry over into later
// tests. A destructor restores it even when an ASSERT leaves the test early.
struct OrientationReset {
  ~OrientationReset() { CurrentDevice().SetOrientation(ScreenOrientation::LandscapeLeft); }
};

TEST(SdlHost, OffscreenFrameShowsTheSceneWhereItIs) {
  SdlHost host(Small());
  Scene(host, [](Engine& e) {
    GameObject* o = e.CreateObject("Red");
    // The view is 17.8 × 10 units: the left third's centre is at x = -5.9.
    o->transform().SetPosition({-5.9f, 0});
    auto* r = o->AddComponent<SpriteRenderer>();
    r->sprite = std::make_shared<Sprite>();
    r->sprite->image = Image(100, 100, Image::Pack(255, 0, 0, 255));
    e.render().AddOverlay([](DrawList& list) {
      DrawText& t = list.AddText();
      t.text = "Hello reef";
      t.rect = {180, 10, 130, 40};
      t.fontSize = 20;
    });
  });
  std::string path = TempPng("sdl_host_scene.png");
  ASSERT_TRUE(host.RunOffscreen(3, path));
  Image img;
  ASSERT_TRUE(LoadPng(path, img));
  ASSERT_EQ(img.width, 320);
  ASSERT_EQ(img.height, 180);
  // 160 - 5.9 × 18 is about 53.8, and the one-unit sprite covers 9 pixels to each side, so x = 53
  // lies well inside it.
  EXPECT_EQ(img.At(53, 90), Image::Pack(255, 0, 0, 255));
  EXPECT_EQ(img.At(160, 90), Image::Pack(0, 0, 0, 255));
  int light = 0, lightOutside = 0;
  for (int y = 0; y < 180; ++y)
    for (int x = 0; x < 320; ++x) {
      // Black and pure red both have no green, so only the text can count as light.
      bool isLight = Image::G(img.At(x, y)) > 180;
      bool inRect = x >= 180 && x < 310 && y >= 10 && y < 50;
      (inRect ? light : lightOutside) += isLight;
    }
  EXPECT_GT(light, 80);
  EXPECT_EQ(lightOutside, 0);
}

TEST(SdlHost, OrientationSwitchTurnsTheOutput) {
  OrientationReset reset;
  SdlHost host(Small());
  std::vector<int> widths;
  Scene(host, nullptr, [&](int frame) {
    widths.push_back(Engine::Get().screenWidth());
    if (frame == 1) CurrentDevice().SetOrientation(ScreenOrientation::Portrait);
  });
  std::string path = TempPng("sdl_host_portrait.png");
  ASSERT_TRUE(host.RunOffscreen(4, path));
  // Frame 1 notes its width before it asks for the turn, so the new width first appears in frame
  // 2.
  EXPECT_EQ(widths, (std::vector<int>{320, 320, 180, 180}));
  EXPECT_TRUE(host.portrait());
  Image img;
  ASSERT_TRUE(LoadPng(path, img));
  EXPECT_EQ(img.width, 180);
  EXPECT_EQ(img.height, 320);

  // Turned on the very last frame: the picture still comes out in the new shape.
  Scene(host, nullptr, [](int frame) {
    // This run starts in portrait, left so by the first one, and frame 1 is the last of its two
    // frames.
    if (frame == 1) CurrentDevice().SetOrientation(ScreenOrientation::LandscapeLeft);
  });
  ASSERT_TRUE(host.RunOffscreen(2, path));
  ASSERT_TRUE(LoadPng(path, img));
  EXPECT_EQ(img.width, 320);
  EXPECT_EQ(img.height, 180);
}

TEST(SdlHost, EventsReachInputAxesKeysAndPointers) {
  SdlHost host(Small());
  struct Seen {
    float h = 0, v = 0;
    bool space = false;
    std::vector<Pointer> pointers;
    std::string text;
  };
  std::vector<Seen> seen;
  Scene(host, nullptr, [&](int frame) {
    Input& in = Engine::Get().input();
    // Noted before this frame's events are pushed: what case n pushes is checked in seen[n + 1].
    seen.push_back({in.GetAxis("Horizontal"), in.GetAxis("Vertical"), in.GetKey(Key::Space), in.pointers(),
                    in.textInput()});
    switch (frame) {
      case 0:  // keyboard right, stick inside the dead zone: the key wins
        sdlpush::Key(Key::Right, true);
        sdlpush::PadStick(7, false, -0.15f);
        sdlpush::PadStick(7, true, -0.9f);  // SDL's y grows down: this is up
        sdlpush::Finger(42, {0.5f, 0.25f}, sdlpush::FingerPhase::Down);
        sdlpush::Text("é");
        break;
      case 1:  // stick left beats the key only when it is stronger: it is not (|-0.6| < 1)
        sdlpush::PadStick(7, false, -0.6f);
        sdlpush::PadButtonEvent(7, sdlpush::PadButton::South, true);
        sdlpush::Finger(42, {0.5f, 0.25f}, sdlpush::FingerPhase::Up);
        break;
      case 2:
        sdlpush::Key(Key::Right, false);
        break;
      case 3:
        sdlpush::Quit();
        break;
      default:
        break;
    }
  });
  ASSERT_TRUE(host.RunOffscreen(30, TempPng("sdl_host_input.png")));
  // Quit is pushed in frame 3 and frame 4 still updates, which gives five records out of the 30
  // frames allowed.
  ASSERT_EQ(seen.size(), 5u) << "the quit event ends the run";
  EXPECT_EQ(seen[1].h, 1.0f);
  EXPECT_NEAR(seen[1].v, 0.875f, 1e-3f);  // (0.9 - 0.2) / 0.8
  ASSERT_EQ(seen[1].pointers.size(), 1u);
  EXPECT_EQ(seen[1].pointers[0].id, 1);
  // Finger positions are fractions of the screen: 0.5 × 320 = 160 and 0.25 × 180 = 45.
  EXPECT_EQ(seen[1].pointers[0].position, (Vec2{160, 45}));
  EXPECT_TRUE(seen[1].pointers[0].pressed);
  EXPECT_EQ(seen[1].text, "é");
  EXPECT_EQ(seen[2].h, 1.0f);
  EXPECT_TRUE(seen[2].space);
  ASSERT_EQ(seen[2].pointers.size(), 1u);
  // A lifted finger stays listed for one frame with released set, and is gone in the next record.
  EXPECT_TRUE(seen[2].pointers[0].released);
  EXPECT_NEAR(seen[3].h, -0.5f, 1e-3f);  // key up: the stick alone, rescaled past the dead zone
  EXPECT_TRUE(seen[3].pointers.empty());
}

// In the window, with the software renderer: a still frame is not presented, the frame after a
// change is, and shows the change; a window event (here, exposed) brings the next frame out.
TEST(SdlHost, WindowPresentsOnlyFramesThatChangeAndTheChangeShows) {
  // Must come before the host is built, since SDL picks its video driver when video starts; the
  // dummy driver needs no display.
  sdlpush::ForcedHint video{"SDL_VIDEODRIVER", "dummy"};
  SdlHostOptions o = Small();
  o.windowWidth = 320;
  o.windowHeight = 180;
  o.vsync = false;
  o.renderer = RendererChoice::Software;
  SdlHost host(o);
  GameObject* red = nullptr;
  Scene(host, [&](Engine& e) {
    red = e.CreateObject("Red");
    red->transform().SetPosition({-5.9f, 0});  // about x = 53 of 320
    auto* r = red->AddComponent<SpriteRenderer>();
    r->sprite = std::make_shared<Sprite>();
    r->sprite->image = Image(100, 100, Image::Pack(255, 0, 0, 255));
  });
  struct Seen {
    uint64_t presented;
    bool redAtFirst, redAtSecond;
  };
  std::vector<Seen> seen;
  auto redAt = [&](int x, int y) {
    SDL_Surface* s = SDL_GetWindowSurface(host.window());
    if (!s || s->format->BytesPerPixel != 4) return false;
    // The pitch counts bytes and may include padding, so the row offset is added to a byte pointer
    // before the cast.
    Uint32 p = *reinterpret_cast<const Uint32*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4);
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(p, s->format, &r, &g, &b);
    return r > 200 && g < 40 && b < 40;
  };
  ASSERT_TRUE(host.Run([&] {
    const int frame = int(seen.size());
    // At 18 pixels per unit the sprite covers about x = 45 to 63 before the move and 81 to 99
    // after it, so the two samples can never both be red in a correct frame.
    seen.push_back({host.presentedFrames(), redAt(53, 90), redAt(89, 90)});
    if (frame == 20) red->transform().SetPosition({-3.9f, 0});  // two units right: about x = 89
    if (frame == 30) {
      SDL_Event e{};
      e.type = SDL_WINDOWEVENT;
      e.window.event = SDL_WINDOWEVENT_EXPOSED;
      e.window.windowID = SDL_GetWindowID(host.window());
      SDL_PushEvent(&e);
    }
    return frame < 40;
  }));
  // Calls 0 to 40 each add a record, including the last one, which returns false to end the run.
  ASSERT_EQ(seen.size(), 41u);
  // Counting from record 10 leaves out the frames presented while the scene starts up.
  EXPECT_EQ(seen[19].presented, seen[10].presented) << "a still scene is not presented again";
  EXPECT_TRUE(seen[19].redAtFirst && !seen[19].redAtSecond);
  EXPECT_EQ(seen[21].presented, seen[20].presented + 1) << "the frame after the move is presented";
  EXPECT_TRUE(!seen[21].redAtFirst && seen[21].redAtSecond) << "and shows the sprite where it went";
  EXPECT_EQ(seen[30].presented, seen[21].presented);
  EXPECT_EQ(seen[31].presented, seen[30].presented + 1) << "an exposed window is drawn again";
  EXPECT_TRUE(seen[40].redAtSecond);
}

}  // namespace
}  // namespace rb
