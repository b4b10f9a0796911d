#pragma once
// Turns SDL events into the engine's input state. Keys, gamepad sticks and buttons are kept
// here from events (SDL_GetKeyboardState does not see pushed events). Key and button changes
// reach Input as they arrive, so a tap inside one frame is not lost; the axes are written once
// a frame.
#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "platform/core/Input.h"

union SDL_Event;
struct _SDL_GameController;

namespace rb {

class SdlInput {
 public:
  /// Below this stick deflection (0..1) the stick reads 0.
  static constexpr float kDeadZone = 0.2f;

  /// Writes into `input` (not owned; must outlive this object).
  explicit SdlInput(Input& input) : input_(input) {}
  ~SdlInput();
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  /// Opens the gamepads already connected (later ones arrive as events).
  void OpenConnectedGamepads();
  /// Takes one event. `pointerScale` turns window coordinates into drawing pixels (HiDPI);
  /// `screenW` × `screenH` is the drawing size that touch positions are scaled to.
  void Handle(const SDL_Event& event, float pointerScaleX, float pointerScaleY, int screenW, int screenH);
  /// Writes the combined axes to the engine's input; once per frame, after the events.
  void Commit();
  /// Forgets every held key, button and stick (focus lost: the key-ups would never come).
  void ReleaseAll();

  /// A stick reading -32768..32767 as -1..1 with the dead zone taken out.
  static float StickValue(int16_t raw);

 private:
  enum PadBit : uint8_t { kUp = 1, kDown = 2, kLeft = 4, kRight = 8, kSouth = 16 };
  struct Pad {
    float leftX = 0, leftY = 0;
    uint8_t held = 0;
    uint8_t tapped = 0;  // went down since the last Commit, so a short tap still steers a frame
  };
  int FingerPointerId(int64_t finger, bool create);
  void OpenGamepad(int deviceIndex);
  /// Writes key `k` as the keyboard and every gamepad hold it now.
  void Forward(Key k);

  Input& input_;
  std::array<bool, size_t(Key::Count)> keys_{};
  std::map<int32_t, Pad> pads_;                  // by joystick instance id
  std::map<int32_t, _SDL_GameController*> open_;  // controllers we opened
  std::map<int64_t, int> fingers_;                // SDL finger id -> pointer id (1..)
  bool mouseHeld_ = false;
};

}  // namespace rb
