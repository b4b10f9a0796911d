#pragma once
// Puts synthetic events on SDL's queue, as a real keyboard, finger or gamepad would: tests
// drive the host's whole event path with these. Needs SDL's event queue to be running (the
// host starts it).
#include <cstdint>
#include <string>

#include "platform/core/Input.h"
#include "platform/core/Math.h"

namespace rb::sdlpush {

enum class FingerPhase { Down, Move, Up };
enum class PadButton { South, DpadUp, DpadDown, DpadLeft, DpadRight };

/// Each returns false when SDL refused the event (queue not running).
bool Key(rb::Key key, bool down);
bool Finger(int64_t fingerId, Vec2 normalized, FingerPhase phase);
bool MouseButton(Vec2 windowPosition, bool down);
/// `value` -1..1 on the left stick of gamepad `instanceId`; `vertical` picks the y axis (SDL's: down is +).
bool PadStick(int32_t instanceId, bool vertical, float value);
bool PadButtonEvent(int32_t instanceId, PadButton button, bool down);
bool Text(const char* utf8);
bool Quit();
/// Puts `utf8` on the clipboard and presses Ctrl+V.
bool Paste(const char* utf8);

/// Whether SDL delivers typed text now (the host switches it on for a focused text field).
bool TextInputActive();

/// Forces an SDL hint (over the environment) for its lifetime, then restores it.
class ForcedHint {
 public:
  ForcedHint(const char* name, const char* value);
  ~ForcedHint();
  ForcedHint(const ForcedHint&) = delete;
  ForcedHint& operator=(const ForcedHint&) = delete;

 private:
  std::string name_, saved_;
  bool had_ = false;
};

/// A gamepad plugged in through SDL's virtual joystick driver, with every standard button and
/// axis; unplugged when destroyed. Needs the game controller subsystem running (the host
/// starts it with its window) and, with no focused window, the hint
/// SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS=1.
class VirtualPad {
 public:
  VirtualPad();
  ~VirtualPad();
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;

  /// False, with SDL's reason in error(), when it could not be plugged in.
  bool ok() const { return joystick_ != nullptr; }
  const std::string& error() const { return error_; }
  /// Whether someone (the host) has it open as a game controller.
  bool OpenedAsGamepad() const;
  /// The left stick, -1..1 (`vertical`: SDL's y, down is +). Applied at SDL's next update.
  void SetStick(bool vertical, float value);
  void SetButton(PadButton button, bool down);
  /// Pulls the plug now (the host sees it at its next event poll).
  void Unplug();

 private:
  void* joystick_ = nullptr;
  int32_t instanceId_ = -1;
  std::string error_;
};

}  // namespace rb::sdlpush
