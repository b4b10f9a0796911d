#include "platform/sdl/SdlEventPush.h"

#include <SDL.h>

#include <cmath>
#include <cstring>

namespace rb::sdlpush {

namespace {

bool Push(SDL_Event& e) { return SDL_PushEvent(&e) == 1; }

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
  e.key.keysym.sym = SDL_GetKeyFromScancode(e.key.keysym.scancode);
  return Push(e);
}

bool Finger(int64_t fingerId, Vec2 normalized, FingerPhase phase) {
  SDL_Event e{};
  e.type = phase == FingerPhase::Down ? SDL_FINGERDOWN : phase == FingerPhase::Up ? SDL_FINGERUP : SDL_FINGERMOTION;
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
  e.caxis.which = instanceId;
  e.caxis.axis = vertical ? SDL_CONTROLLER_AXIS_LEFTY : SDL_CONTROLLER_AXIS_LEFTX;
  e.caxis.value = Sint16(std::lround(std::clamp(value, -1.0f, 1.0f) * 32767.0f));
  return Push(e);
}

bool PadButtonEvent(int32_t instanceId, PadButton button, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  e.cbutton.which = instanceId;
  e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
  switch (button) {
    case PadButton::South: e.cbutton.button = SDL_CONTROLLER_BUTTON_A; break;
    case PadButton::DpadUp: e.cbutton.button = SDL_CONTROLLER_BUTTON_DPAD_UP; break;
    case PadButton::DpadDown: e.cbutton.button = SDL_CONTROLLER_BUTTON_DPAD_DOWN; break;
    case PadButton::DpadLeft: e.cbutton.button = SDL_CONTROLLER_BUTTON_DPAD_LEFT; break;
    case PadButton::DpadRight: e.cbutton.button = SDL_CONTROLLER_BUTTON_DPAD_RIGHT; break;
  }
  return Push(e);
}

bool Text(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::strncpy(e.text.text, utf8, sizeof(e.text.text) - 1);
  return Push(e);
}

bool Quit() {
  SDL_Event e{};
  e.type = SDL_QUIT;
  return Push(e);
}

}  // namespace rb::sdlpush
