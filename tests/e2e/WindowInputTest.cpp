// The game in its real window (SDL's dummy video driver, real time): typing, taps shorter than a
// frame and a gamepad plugged in and out all go through the host's own event path.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/Keys.h"
#include "fish/PlayerController.h"
#include "fish/PlayerStat.h"
#include "match/Menus.h"
#include "platform/sdl/SdlEventPush.h"
#include "platform/sdl/SdlHost.h"
#include "platform/sdl/SdlText.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "support/GameRun.h"

namespace rb {
namespace {

bool Shown(const Ref<GameObject>& o) { return o && o->activeInHierarchy(); }

// The whole game on an SdlHost with a small window. A script is a list of stages; each runs
// after a frame and returns true when it is done, and the next one starts after the next frame.
struct WindowRun {
  sdlpush::ForcedHint video{"SDL_VIDEODRIVER", "dummy"};
  // The dummy window never has focus: let the gamepad's events through anyway.
  sdlpush::ForcedHint background{"SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1"};
  FakeDevice device;
  MemoryStore store;
  std::unique_ptr<SdlHost> host;

  WindowRun() {
    test::ResetGameStatics();
    SetCurrentDevice(&device);
    device.SetReachability(NetworkReachability::NotReachable);  // straight into the match on Play
    SdlHostOptions o;
    o.windowWidth = 640;
    o.windowHeight = 360;
    o.vsync = false;
    host = std::make_unique<SdlHost>(o);
    engine().SetStore(&store);
    engine().random().Seed(3);
    InstallGame(engine());
    engine().LoadSceneNow(0);
  }
  ~WindowRun() {
    host.reset();
    AdsSdk::Shared().focusHandler = {};
    SetCurrentDevice(nullptr);
  }
  Engine& engine() { return host->engine(); }
  GameManager& gm() { return *GameManager::instance.Get(); }

  /// Runs the stages in order; false (with the stage's number) when one is not done in time.
  void Play(std::vector<std::function<bool()>> stages, double maxSeconds = 40) {
    size_t stage = 0;
    const uint64_t limit = engine().clock().frameCount + uint64_t(maxSeconds * 60);
    ASSERT_TRUE(host->Run([&] {
      if (stage < stages.size() && stages[stage]()) ++stage;
      return stage < stages.size() && engine().clock().frameCount < limit && !testing::Test::HasFatalFailure();
    }));
    EXPECT_EQ(stage, stages.size()) << "stuck in stage " << stage;
  }

  /// The menu is up and laid out (a few frames after it showed) and takes presses (the start-up
  /// layout run blocks UI input for half a game second, however many frames that is).
  std::function<bool()> MenuReady() {
    auto frames = std::make_shared<int>(0);
    return [this, frames] {
      return GameManager::instance && Shown(gm().mainMenuPanel) && EventSystem::current() && ++*frames > 10;
    };
  }
  /// The match proper runs, with its HUD up.
  std::function<bool()> InMatch() {
    auto frames = std::make_shared<int>(0);
    return [this, frames] { return Shown(gm().hudPanel) && ++*frames > 3; };
  }
};

Vec2 CenterOf(GameObject* o) {
  auto* rt = o ? o->GetComponent<RectTransform>() : nullptr;
  return rt ? rt->ScreenCenter() : Vec2{-1, -1};
}

// A key or button pressed and released between two frames.
void TapKey(Key key) {
  sdlpush::Key(key, true);
  sdlpush::Key(key, false);
}
void Click(Vec2 at) {
  sdlpush::MouseButton(at, true);
  sdlpush::MouseButton(at, false);
}

// From the menu's player card: the field opens on the current name, selected, so typing
// replaces it; text input is on only while the field has focus; Backspace, the ten-unit cut of
// a paste and of a long composed text, and Enter all work; Enter stores the name and closes
// the panel.
// The splash in the window, on real and uneven frame times: the play scene loads in the frame
// that passes 2.6 game seconds from the splash's first frame (its waits keep to one schedule),
// and the splash is on screen for at least that long in real time.
TEST(WindowStartup, TheSplashShowsForItsTimeAndThePlaySceneLoadsInTheFrameThatPassesIt) {
  WindowRun run;
  using Wall = std::chrono::steady_clock;
  const int64_t splashTicks = SecondsToTicks(2.6);
  std::vector<std::string> scenes{run.engine().activeSceneName()};
  bool splashLoaded = false;
  int64_t splashFirstFrame = -1, loadFrame = -1, loadFrameDelta = 0;
  Wall::time_point splashShown, playShown;
  run.Play({[&] {
    const Clock& clock = run.engine().clock();
    const std::string scene = run.engine().activeSceneName();
    if (scene != scenes.back()) scenes.push_back(scene);
    if (scene == "Splash" && !splashLoaded) {
      splashLoaded = true;  // loaded at the end of this frame; its first frame is the next
    } else if (scene == "Splash" && splashFirstFrame < 0) {
      splashFirstFrame = clock.gameTicks;
      splashShown = Wall::now();
    } else if (scene == "GamePlay") {
      loadFrame = clock.gameTicks;
      loadFrameDelta = clock.frameGameDelta;
      playShown = Wall::now();
      return true;
    }
    return false;
  }}, 10);
  EXPECT_EQ(scenes, (std::vector<std::string>{"Boot", "Splash", "GamePlay"}));
  ASSERT_GE(splashFirstFrame, 0);
  EXPECT_GE(loadFrame - splashFirstFrame, splashTicks) << "the play scene loaded early";
  EXPECT_LT(loadFrame - loadFrameDelta - splashFirstFrame, splashTicks)
      << "the frame before the load had already passed 2.6 s: a step of the splash lost time";
  // Both times are taken after a frame: less the splash's first frame, which is not counted.
  EXPECT_GE(std::chrono::duration<double>(playShown - splashShown).count(), 2.5);
}

// The splash's spare frame time opens text faces ahead, so the menu's first frame, which lays
// out a dozen text sizes at once, draws all of its text without opening a face.
TEST(WindowStartup, SplashFramesOpenFacesAheadAndTheMenusFirstFrameOpensNone) {
  WindowRun run;
  bool fonts = true;
  struct Count {
    uint64_t opened = 0;
    size_t spares = 0, runs = 0, held = 0;
  } beforeMenu, afterMenu;
  int playFrames = 0;
  run.Play({[&] {
    const SdlText* text = run.host->text();  // lives while the window is open
    if (!text || !text->available()) {
      fonts = false;
      return true;
    }
    // The play scene is loaded at the end of a frame; the frame after that is its first.
    if (run.engine().activeSceneName() == "GamePlay") ++playFrames;
    Count& now = playFrames < 2 ? beforeMenu : afterMenu;
    now = {text->facesOpened(), text->spareFaces(), text->cachedRuns(), text->openFonts() + text->spareFaces()};
    return playFrames == 2;
  }}, 10);
  if (!fonts) GTEST_SKIP() << "no fonts";
  EXPECT_GT(beforeMenu.spares, 0u);
  EXPECT_GE(afterMenu.runs, beforeMenu.runs + 5) << "the menu drew no text";
  EXPECT_EQ(afterMenu.opened, beforeMenu.opened) << "the menu's first frame opened faces";
  EXPECT_LE(afterMenu.held, SdlText::kMaxFonts);
}

TEST(WindowInput, NameEntryTakesTypingBackspacePasteTheCutAndEnter) {
  WindowRun run;
  NamePanel* names = nullptr;
  InputField* field = nullptr;
  bool activeBeforeFocus = true;
  run.Play({
      run.MenuReady(),
      [&] {
        EXPECT_EQ(run.gm().nameTextLandscape->text, "You");
        Transform* card = run.gm().nameTextLandscape->transform().parent();
        Click(CenterOf(card->gameObject()));
        return true;
      },
      [&] {
        Transform* t = run.gm().settings->transform().parent()->Find("NamePanel");
        if (!t || !t->gameObject()->activeInHierarchy()) return false;
        names = t->gameObject()->GetComponent<NamePanel>();
        field = names->nameField.Get();
        EXPECT_EQ(field->text(), "You");
        activeBeforeFocus = sdlpush::TextInputActive();
        Click(CenterOf(field->gameObject()));
        return true;
      },
      [&] { return field->isFocused(); },
      [&] {
        EXPECT_TRUE(sdlpush::TextInputActive()) << "the focused field switches text input on";
        EXPECT_TRUE(field->allSelected());
        sdlpush::Text("Ada");
        return true;
      },
      [&] {
        EXPECT_EQ(field->text(), "Ada") << "typing replaces the selected name";
        TapKey(Key::Backspace);
        return true;
      },
      [&] {
        EXPECT_EQ(field->text(), "Ad");
        EXPECT_TRUE(sdlpush::Paste("a Lovelace-Byron"));
        return true;
      },
      [&] {
        EXPECT_EQ(field->text(), "Ada Lovela") << "a paste is cut to the room left";
        TapKey(Key::Backspace);
        return true;
      },
      [&] {
        EXPECT_EQ(field->text(), "Ada Lovel");
        // A long composed text is committed as several events in one frame.
        sdlpush::Text("ace");
        sdlpush::Text("-Byron");
        return true;
      },
      [&] {
        EXPECT_EQ(field->text(), "Ada Lovela") << "a composed text is cut to the room left";
        TapKey(Key::Enter);
        return true;
      },
      [&] { return !names->gameObject()->activeInHierarchy(); },
      [&] {
        EXPECT_FALSE(sdlpush::TextInputActive()) << "no field, no text input";
        return true;
      },
  });
  EXPECT_FALSE(activeBeforeFocus);
  EXPECT_EQ(run.store.GetString(Keys::Name), "Ada Lovela");
  EXPECT_EQ(run.gm().nameTextLandscape->text, "Ada Lovela");
  ASSERT_TRUE(GameManager::playerStats);
  EXPECT_EQ(GameManager::playerStats->playerName, "Ada Lovela");
}

// Taps shorter than a frame still count once: Escape pauses and resumes, Space and the
// gamepad's south button boost for the frame, a mouse click presses the Pause button.
TEST(WindowInput, TapsBetweenTwoFramesCount) {
  WindowRun run;
  std::vector<std::string> missed;
  const auto expect = [&](bool ok, const char* what) {
    if (!ok) missed.push_back(what);
    return true;
  };
  PlayerController* pc = nullptr;
  run.Play({
      run.MenuReady(),
      [&] {
        run.gm().Play();
        return true;
      },
      run.InMatch(),
      [&] {
        pc = GameManager::playerController.Get();
        TapKey(Key::Escape);
        return true;
      },
      [&] { return expect(Shown(run.gm().pausePanel) && !Shown(run.gm().hudPanel), "Escape pauses"); },
      [&] {
        TapKey(Key::Escape);
        return true;
      },
      [&] { return expect(Shown(run.gm().hudPanel) && !Shown(run.gm().pausePanel), "Escape resumes"); },
      [&] {
        TapKey(Key::Space);
        return true;
      },
      [&] { return expect(pc->boosting, "Space boosts the frame it was tapped"); },
      [&] { return expect(!pc->boosting, "and only that frame"); },
      [&] {
        sdlpush::PadButtonEvent(5, sdlpush::PadButton::South, true);
        sdlpush::PadButtonEvent(5, sdlpush::PadButton::South, false);
        return true;
      },
      [&] { return expect(pc->boosting, "the south button boosts the frame it was tapped"); },
      [&] {
        Transform* pause = run.gm().hudPanel->transform().Find("Pause");
        EXPECT_TRUE(pause);
        if (pause) Click(CenterOf(pause->gameObject()));
        return true;
      },
      [&] { return expect(Shown(run.gm().pausePanel), "a click inside one frame presses Pause"); },
  });
  EXPECT_TRUE(missed.empty()) << ::testing::PrintToString(missed);
}

// A virtual gamepad: plugged in on the menu it is opened; in the match its left stick steers
// past the dead zone, the D-pad steers, the south button boosts; unplugged while all of them
// are held, the fish lets go of everything.
TEST(WindowInput, GamepadPluggedInSteersBoostsAndLetsGoWhenUnplugged) {
  WindowRun run;
  std::unique_ptr<sdlpush::VirtualPad> pad;
  PlayerController* pc = nullptr;
  using sdlpush::PadButton;
  struct Seen {
    float x, y;
    bool boost;
  };
  std::vector<Seen> seen;
  const auto look = [&] {
    seen.push_back({pc->moveX, pc->moveY, pc->boosting});
    return true;
  };
  const auto nextFrame = [] { return true; };  // SDL reads the virtual pad at its next update
  run.Play({
      run.MenuReady(),
      [&] {
        pad = std::make_unique<sdlpush::VirtualPad>();
        EXPECT_TRUE(pad->ok()) << pad->error();
        return true;
      },
      [&] { return pad->OpenedAsGamepad(); },
      [&] {
        run.gm().Play();
        return true;
      },
      run.InMatch(),
      [&] {
        pc = GameManager::playerController.Get();
        pad->SetStick(false, 0.15f);  // inside the dead zone
        return true;
      },
      nextFrame,
      look,
      [&] {
        pad->SetStick(false, 0.6f);
        pad->SetStick(true, -0.9f);  // SDL's y grows down: this is up
        return true;
      },
      nextFrame,
      look,
      [&] {
        pad->SetStick(false, 0);
        pad->SetStick(true, 0);
        pad->SetButton(PadButton::DpadLeft, true);
        pad->SetButton(PadButton::DpadDown, true);
        return true;
      },
      nextFrame,
      look,
      [&] {
        pad->SetButton(PadButton::DpadLeft, false);
        pad->SetButton(PadButton::DpadDown, false);
        pad->SetButton(PadButton::South, true);
        pad->SetButton(PadButton::DpadUp, true);
        pad->SetStick(false, 1.0f);
        return true;
      },
      nextFrame,
      look,
      [&] {
        pad->Unplug();
        return true;
      },
      nextFrame,
      look,
      [&] {
        Input& in = run.engine().input();
        EXPECT_FALSE(in.GetKey(Key::Space));
        EXPECT_EQ(in.GetAxis("Horizontal"), 0.0f);
        EXPECT_EQ(in.GetAxis("Vertical"), 0.0f);
        return true;
      },
  });
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[0].x, 0.0f) << "inside the dead zone";
  EXPECT_NEAR(seen[1].x, 0.5f, 1e-3f);    // (0.6 - 0.2) / 0.8
  EXPECT_NEAR(seen[1].y, 0.875f, 1e-3f);  // (0.9 - 0.2) / 0.8
  EXPECT_EQ(seen[2].x, -1.0f);
  EXPECT_EQ(seen[2].y, -1.0f);
  EXPECT_FALSE(seen[2].boost);
  EXPECT_EQ(seen[3].x, 1.0f);
  EXPECT_EQ(seen[3].y, 1.0f);
  EXPECT_TRUE(seen[3].boost);
  EXPECT_EQ(seen[4].x, 0.0f) << "unplugged: the stick lets go";
  EXPECT_EQ(seen[4].y, 0.0f) << "unplugged: the D-pad lets go";
  EXPECT_FALSE(seen[4].boost) << "unplugged: the south button lets go";
}

}  // namespace
}  // namespace rb
