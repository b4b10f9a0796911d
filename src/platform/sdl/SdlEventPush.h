#pragma once
// Puts synthetic events on SDL's queue, as a real keyboard, finger or gamepad would: tests
// drive the host's whole event path with these. Needs SDL's event queue to be running (the
// host starts it).
#include <cstdint>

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

}  // namespace rb::sdlpush
