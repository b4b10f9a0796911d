/*
 * Feeds made-up input to SDL so that the program's event loop meets it like real input. The free
 * functions fill a zeroed SDL_Event and queue it through one helper, which changes the queue but
 * not the key or button state SDL keeps itself. VirtualPad works a level lower: it attaches a
 * joystick whose axes and buttons SDL reads and turns into events. ForcedHint overrides an SDL
 * hint for as long as the object lives.
 */
#include "platform/sdl/SdlEventPush.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace rb::sdlpush {

namespace {

// SDL_PushEvent returns 1 when queued, 0 when a filter drops the event and a negative number on
// error, so a filtered event counts as failure too.
bool Push(SDL_Event& e) { return SDL_PushEvent(&e) == 1; }

SDL_GameControllerButton ButtonFor(PadButton button) {
  switch (button) {
    case PadButton::South: return SDL_CONTROLLER_BUTTON_A;
    case PadButton::DpadUp: return SDL_CONTROLLER_BUTTON_DPAD_UP;
    case PadButton::DpadDown: return SDL_CONTROLLER_BUTTON_DPAD_DOWN;
    case PadButton::DpadLeft: return SDL_CONTROLLER_BUTTON_DPAD_LEFT;
    case PadButton::DpadRight: return SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
  }
  return SDL_CONTROLLER_BUTTON_INVALID;
}

// Clamping first keeps the cast in range: 2.0 gives 32767, 0.5 gives 16384, and -1.0 gives -32767,
// so -32768 is never sent.
Sint16 StickRaw(float value) { return Sint16(std::lround(std::clamp(value, -1.0f, 1.0f) * 32767.0f)); }

SDL_Scancode ScancodeFor(rb::Key key) {
  switch (key) {
    case rb::Key::Space: return SDL_SCANCODE_SPACE;
    case rb::Key::Escape: return SDL_SCANCODE_ESCAPE;
    case rb::Key::Enter: return SDL_SCANCODE_RETURN;
    case rb::Key::Backspace: return SDL_SCANCODE_BACKSPACE;
    case rb::Key::Left: return SDL_SCANCODE_LEFT;
    case rb::Key::Right: return SDL_SCANCODE_RIGHT;
    case rb::Key::Up: return SDL_SCANCODE_UP;
    case rb::Key::Down: return SDL_SCANCODE_DOWN;
    case rb::Key::W: return SDL_SCANCODE_W;
    case rb::Key::A: return SDL_SCANCODE_A;
    case rb::Key::S: return SDL_SCANCODE_S;
    case rb::Key::D: return SDL_SCANCODE_D;
    case rb::Key::F11: return SDL_SCANCODE_F11;
    default: return SDL_SCANCODE_UNKNOWN;
  }
}

}  // namespace

bool Key(rb::Key key, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = ScancodeFor(key);
  // The scancode is a physical position, while the keycode follows the current keyboard layout. A
  // key without a mapping is still pushed, with both unknown.
  e.key.keysym.sym = SDL_GetKeyFromScancode(e.key.keysym.scancode);
  return Push(e);
}

bool Finger(int64_t fingerId, Vec2 normalized, FingerPhase phase) {
  SDL_Event e{};
  e.type = phase == FingerPhase::Down ? SDL_FINGERDOWN : phase == FingerPhase::Up ? SDL_FINGERUP : SDL_FINGERMOTION;
  // One fixed touch device for every finger, so fingerId alone tells simultaneous fingers apart.
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = SDL_FingerID(fingerId);
  e.tfinger.x = normalized.x;
  e.tfinger.y = normalized.y;
  e.tfinger.pressure = phase == FingerPhase::Up ? 0.0f : 1.0f;
  return Push(e);
}

bool MouseButton(Vec2 p, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = int(std::lround(p.x));
  e.button.y = int(std::lround(p.y));
  return Push(e);
}

bool PadStick(int32_t instanceId, bool vertical, float value) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  // SDL wants the joystick's instance id here, not its device index.
  e.caxis.which = instanceId;
  e.caxis.axis = vertical ? SDL_CONTROLLER_AXIS_LEFTY : SDL_CONTROLLER_AXIS_LEFTX;
  e.caxis.value = StickRaw(value);
  return Push(e);
}

bool PadButtonEvent(int32_t instanceId, PadButton button, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  e.cbutton.which = instanceId;
  e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.cbutton.button = Uint8(ButtonFor(button));
  return Push(e);
}

bool Text(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  // Copies at most one byte less than the array holds; the zeroed event supplies the terminator
  // when longer text is cut.
  std::strncpy(e.text.text, utf8, sizeof(e.text.text) - 1);
  return Push(e);
}

bool Paste(const char* utf8) {
  // The clipboard is filled before the key press is queued, so a handler that reads it on Ctrl+V
  // finds this text.
  if (SDL_SetClipboardText(utf8) != 0) return false;
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.scancode = SDL_SCANCODE_V;
  e.key.keysym.sym = SDLK_v;
  e.key.keysym.mod = KMOD_LCTRL;
  if (!Push(e)) return false;
  e.type = SDL_KEYUP;
  e.key.state = SDL_RELEASED;
  return Push(e);
}

bool Quit() {
  SDL_Event e{};
  e.type = SDL_QUIT;
  return Push(e);
}

bool TextInputActive() { return SDL_IsTextInputActive() == SDL_TRUE; }

ForcedHint::ForcedHint(const char* name, const char* value) : name_(name) {
  if (const char* old = SDL_GetHint(name)) {
    had_ = true;
    saved_ = old;
  }
  SDL_SetHintWithPriority(name, value, SDL_HINT_OVERRIDE);
}

ForcedHint::~ForcedHint() {
  // The reset must come first: SDL_SetHint has normal priority and cannot replace an override.
  SDL_ResetHint(name_.c_str());
  if (had_) SDL_SetHint(name_.c_str(), saved_.c_str());
}

VirtualPad::VirtualPad() {
  const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                              SDL_CONTROLLER_BUTTON_MAX, 0);
  SDL_Joystick* j = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
  if (!j) {
    // Read before the detach below, which could overwrite SDL's error text.
    error_ = SDL_GetError();
    if (index >= 0) SDL_JoystickDetachVirtual(index);
    return;
  }
  joystick_ = j;
  instanceId_ = SDL_JoystickInstanceID(j);
}

VirtualPad::~VirtualPad() { Unplug(); }

// The constructor opens the device just as a joystick, so this turns true once other code opens it
// as a game controller.
bool VirtualPad::OpenedAsGamepad() const { return ok() && SDL_GameControllerFromInstanceID(instanceId_) != nullptr; }

void VirtualPad::SetStick(bool vertical, float value) {
  if (!ok()) return;
  SDL_JoystickSetVirtualAxis(static_cast<SDL_Joystick*>(joystick_),
                             vertical ? SDL_CONTROLLER_AXIS_LEFTY : SDL_CONTROLLER_AXIS_LEFTX, StickRaw(value));
}

void VirtualPad::SetButton(PadButton button, bool down) {
  if (!ok()) return;
  SDL_JoystickSetVirtualButton(static_cast<SDL_Joystick*>(joystick_), ButtonFor(button),
                               down ? SDL_PRESSED : SDL_RELEASED);
}

void VirtualPad::Unplug() {
  if (!ok()) return;
  // Detaching takes a device index, which moves as other devices come and go.
  for (int i = 0; i < SDL_NumJoysticks(); ++i)
    if (SDL_JoystickGetDeviceInstanceID(i) == instanceId_) {
      // Detaching renumbers the devices, so the loop ends at the match.
      SDL_JoystickDetachVirtual(i);
      break;
    }
  SDL_JoystickClose(static_cast<SDL_Joystick*>(joystick_));
  joystick_ = nullptr;
}

}  // namespace rb::sdlpush
