#pragma once
// Input state that behaviours read. Hosts write it from their events (or tests script it).
// Edges are recorded as the writes come, so a key pressed and released between two frames
// still reads as pressed in the frame that follows.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace rb {

enum class Key { Space, Escape, Enter, Backspace, Left, Right, Up, Down, W, A, S, D, F11, Count };

/// A mouse button or finger. Positions are window pixels, origin top-left.
struct Pointer {
  int id = 0;          // 0: the mouse; touches get their own ids
  Vec2 position;
  bool held = false;
  bool pressed = false;   // went down this frame
  bool released = false;  // went up this frame
};

class Input {
 public:
  /// "Horizontal" or "Vertical", -1..1; 0 for any other name.
  float GetAxis(std::string_view axis) const;
  /// Held now, or pressed at some point since the last frame (a tap shorter than a frame).
  bool GetKey(Key key) const { return keys_[size_t(key)] || pressed_[size_t(key)]; }
  /// Went down since the last frame (at most once a frame, however often it was tapped).
  bool GetKeyDown(Key key) const { return pressed_[size_t(key)]; }
  /// Went up since the last frame.
  bool GetKeyUp(Key key) const { return released_[size_t(key)]; }
  const std::vector<Pointer>& pointers() const { return pointers_; }
  /// Text typed this frame (UTF-8), for input fields.
  const std::string& textInput() const { return text_; }
  /// Whether the app runs as a touch-first platform (phones; `--touch` on the desktop).
  bool touchFirst() const { return touchFirst_; }

  // Writers: the host or a test.
  void SetAxis(std::string_view axis, float value);
  /// Each call is one event: a change of state records the edge for this frame.
  void SetKey(Key key, bool held);
  void SetTouchFirst(bool touch) { touchFirst_ = touch; }
  /// Moves or presses pointer `id`; a pointer not held and not released is dropped next frame.
  void SetPointer(int id, Vec2 position, bool held);
  void AddText(std::string_view utf8) { text_ += utf8; }
  /// Called by the engine at the end of each frame: forgets this frame's edges and text.
  void EndFrame();
  /// Lets go of every key, axis and pointer (focus lost: their releases will never come).
  void ReleaseAll();

  /// Everything a frame's behaviours can read, as the host left it: a run is recorded by
  /// saving it at the start of each frame and played back by restoring it there.
  struct State {
    float horizontal = 0, vertical = 0;
    std::array<bool, size_t(Key::Count)> keys{};
    std::vector<Pointer> pointers;
    std::string text;
  };
  void Save(State& out) const;
  void Restore(const State& state);

 private:
  float horizontal_ = 0, vertical_ = 0;
  std::array<bool, size_t(Key::Count)> keys_{};
  std::array<bool, size_t(Key::Count)> pressed_{};
  std::array<bool, size_t(Key::Count)> released_{};
  std::vector<Pointer> pointers_;
  std::string text_;
  bool touchFirst_ = false;
};

}  // namespace rb
