/*
 * Turns SDL events into the key, pointer, text and axis state the game reads from Input. Handle
 * takes events one at a time: keys, text and pointers go to Input at once, while stick and d-pad
 * readings are kept per gamepad. Commit, run after the event queue is drained, merges those
 * readings with the held keys into the two movement axes. ReleaseAll drops everything held, as the
 * host needs when the window loses focus.
 */
#include "platform/sdl/SdlInput.h"

#include <SDL.h>

#include <cmath>

#include "platform/core/Log.h"

namespace rb {

namespace {

// Matches by scancode, the key's place on the board, so W, A, S and D keep their positions on
// other layouts. On false, out is left unset and must not be read.
bool KeyFor(SDL_Scancode code, Key& out) {
  switch (code) {
    case SDL_SCANCODE_SPACE: out = Key::Space; return true;
    case SDL_SCANCODE_ESCAPE: out = Key::Escape; return true;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: out = Key::Enter; return true;
    case SDL_SCANCODE_BACKSPACE: out = Key::Backspace; return true;
    case SDL_SCANCODE_LEFT: out = Key::Left; return true;
    case SDL_SCANCODE_RIGHT: out = Key::Right; return true;
    case SDL_SCANCODE_UP: out = Key::Up; return true;
    case SDL_SCANCODE_DOWN: out = Key::Down; return true;
    case SDL_SCANCODE_W: out = Key::W; return true;
    case SDL_SCANCODE_A: out = Key::A; return true;
    case SDL_SCANCODE_S: out = Key::S; return true;
    case SDL_SCANCODE_D: out = Key::D; return true;
    case SDL_SCANCODE_F11: out = Key::F11; return true;
    default: return false;
  }
}

// Ctrl+V (Cmd+V) or Shift+Insert: the desktop's paste chords.
bool IsPaste(const SDL_Keysym& k) {
  // V goes by keysym, so it follows the keyboard layout; Insert goes by its physical place.
  return (k.sym == SDLK_v && (k.mod & (KMOD_CTRL | KMOD_GUI))) || (k.scancode == SDL_SCANCODE_INSERT && (k.mod & KMOD_SHIFT));
}

// The stronger of two readings wins, so a resting stick never cancels a held key.
float Stronger(float a, float b) { return std::fabs(b) > std::fabs(a) ? b : a; }

}  // namespace

SdlInput::~SdlInput() {
  for (auto& [id, pad] : open_) SDL_GameControllerClose(pad);
}

float SdlInput::StickValue(int16_t raw) {
  // The raw range is lopsided: -32768 / 32767 falls just below -1, hence the clamp.
  float v = std::clamp(float(raw) / 32767.0f, -1.0f, 1.0f);
  float m = std::fabs(v);
  if (m < kDeadZone) return 0.0f;
  // Rescaled past the dead zone, so the stick still reaches every speed from zero.
  return std::copysign((m - kDeadZone) / (1.0f - kDeadZone), v);
}

void SdlInput::OpenGamepad(int deviceIndex) {
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER) || !SDL_IsGameController(deviceIndex)) return;
  // A pad can be reported twice, by the start-up scan and by its own added event. SDL counts
  // opens, so a second one would need a second close.
  if (open_.count(SDL_JoystickGetDeviceInstanceID(deviceIndex))) return;
  SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
  if (!pad) {
    Log::Error("gamepad {} could not be opened ({})", deviceIndex, SDL_GetError());
    return;
  }
  open_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
  Log::Info("gamepad connected: {}", SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "unnamed");
}

void SdlInput::OpenConnectedGamepads() {
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) OpenGamepad(i);
}

// Space has several sources, the keyboard and the south button of each pad. It is worked out again
// from all of them, so letting go of one does not release it while another is still down.
void SdlInput::Forward(Key k) {
  bool held = keys_[size_t(k)];
  if (k == Key::Space)
    for (auto& [id, pad] : pads_) held = held || (pad.held & kSouth);
  input_.SetKey(k, held);
}

// Pointer 0 is the mouse, so finger ids start at 1. Without create, an unknown finger gives -1.
int SdlInput::FingerPointerId(int64_t finger, bool create) {
  auto it = fingers_.find(finger);
  if (it != fingers_.end()) return it->second;
  if (!create) return -1;
  // The smallest free id, so ids stay small and a lifted finger's id is reused.
  int id = 1;
  // The map is not ordered by pointer id, so each clash restarts the scan with the next id. With 1
  // and 3 in use, 1 clashes, 2 does not, and the new finger gets 2.
  for (bool taken = true; taken; ) {
    taken = false;
    for (auto& [f, used] : fingers_)
      if (used == id) {
        taken = true;
        ++id;
        break;
      }
  }
  fingers_[finger] = id;
  return id;
}

void SdlInput::Handle(const SDL_Event& e, float scaleX, float scaleY, int screenW, int screenH) {
  Key key;
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // A paste reaches a text field as typed text would (the field cuts what does not fit).
      if (e.type == SDL_KEYDOWN && !e.key.repeat && IsPaste(e.key.keysym) && SDL_IsTextInputActive()) {
        if (char* clip = SDL_GetClipboardText()) {
          input_.AddText(clip);
          SDL_free(clip);
        }
      }
      if (KeyFor(e.key.keysym.scancode, key)) {
        keys_[size_t(key)] = e.type == SDL_KEYDOWN;
        Forward(key);
      }
      break;
    case SDL_TEXTINPUT:
      input_.AddText(e.text.text);
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // fingers arrive as their own events
      // Window points become drawing pixels: in a 1280 wide window drawn at 2560, the scale is 2
      // and x 100 becomes 200.
      input_.SetPointer(0, {float(e.motion.x) * scaleX, float(e.motion.y) * scaleY}, mouseHeld_);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      mouseHeld_ = e.type == SDL_MOUSEBUTTONDOWN;
      input_.SetPointer(0, {float(e.button.x) * scaleX, float(e.button.y) * scaleY}, mouseHeld_);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      bool down = e.type != SDL_FINGERUP;
      // Down and motion may both create an id; a lift may not, so the lift of a finger forgotten
      // by ReleaseAll is dropped.
      int id = FingerPointerId(int64_t(e.tfinger.fingerId), down);
      if (id < 0) break;
      input_.SetPointer(id, {e.tfinger.x * float(screenW), e.tfinger.y * float(screenH)}, down);
      // Freed only after the release has been sent under this id, since the next finger may take
      // it.
      if (!down) fingers_.erase(int64_t(e.tfinger.fingerId));
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
      // Here which is a device index; in the removed, axis and button events it is the instance id
      // that keys both maps.
      OpenGamepad(e.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED: {
      auto it = open_.find(e.cdevice.which);
      if (it != open_.end()) {
        SDL_GameControllerClose(it->second);
        open_.erase(it);
        Log::Info("gamepad disconnected");
      }
      // Its buttons and stick let go with it.
      pads_.erase(e.cdevice.which);
      // Must follow the erase, or a pad unplugged with its south button down would keep Space
      // held.
      Forward(Key::Space);
      break;
    }
    case SDL_CONTROLLERAXISMOTION: {
      Pad& pad = pads_[e.caxis.which];
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) pad.leftX = StickValue(e.caxis.value);
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) pad.leftY = StickValue(e.caxis.value);
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      uint8_t bit = 0;
      switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP: bit = kUp; break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: bit = kDown; break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: bit = kLeft; break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: bit = kRight; break;
        case SDL_CONTROLLER_BUTTON_A: bit = kSouth; break;
        default: break;
      }
      if (!bit) break;
      Pad& pad = pads_[e.cbutton.which];
      if (e.type == SDL_CONTROLLERBUTTONDOWN) {
        pad.held |= bit;
        // Kept until Commit, so a d-pad press and release within one poll still steers for a
        // frame.
        pad.tapped |= bit;
      } else {
        pad.held &= uint8_t(~bit);
      }
      if (bit == kSouth) Forward(Key::Space);
      break;
    }
    default:
      break;
  }
}

void SdlInput::Commit() {
  // Input's keys read as held for a frame after a tap, so a quick arrow tap still steers.
  auto held = [this](Key k) { return input_.GetKey(k); };
  // Opposite keys cancel out to 0.
  float h = float(held(Key::Right) || held(Key::D)) - float(held(Key::Left) || held(Key::A));
  float v = float(held(Key::Up) || held(Key::W)) - float(held(Key::Down) || held(Key::S));
  // The larger magnitude wins and a tie keeps the earlier reading: keys, then stick, then d-pad.
  // With D held (1), a stick at -0.4 changes nothing; with no key held, it gives -0.4.
  for (auto& [id, pad] : pads_) {
    const uint8_t on = pad.held | pad.tapped;
    pad.tapped = 0;
    // SDL's stick y grows downward; the game's "Vertical" grows upward.
    h = Stronger(Stronger(h, pad.leftX), float(bool(on & kRight)) - float(bool(on & kLeft)));
    v = Stronger(Stronger(v, -pad.leftY), float(bool(on & kUp)) - float(bool(on & kDown)));
  }
  input_.SetAxis("Horizontal", h);
  input_.SetAxis("Vertical", v);
}

void SdlInput::ReleaseAll() {
  keys_.fill(false);
  // Pads stay open and only their readings are cleared, so a stick still pushed counts as centred
  // until its next motion event.
  for (auto& [id, pad] : pads_) pad = Pad{};
  mouseHeld_ = false;
  fingers_.clear();
  input_.ReleaseAll();
}

}  // namespace rb
