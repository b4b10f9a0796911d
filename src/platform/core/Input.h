#pragma once
// Input state that behaviours read. Hosts write it from their events (or tests script it);
// edges (pressed this frame) are derived at the start of every frame.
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
  bool GetKey(Key key) const { return keys_[size_t(key)]; }
  bool GetKeyDown(Key key) const { return keys_[size_t(key)] && !previousKeys_[size_t(key)]; }
  bool GetKeyUp(Key key) const { return !keys_[size_t(key)] && previousKeys_[size_t(key)]; }
  const std::vector<Pointer>& pointers() const { return pointers_; }
  /// Text typed this frame (UTF-8), for input fields.
  const std::string& textInput() const { return text_; }
  /// Whether the app runs as a touch-first platform (phones; `--touch` on the desktop).
  bool touchFirst() const { return touchFirst_; }

  // Writers: the host or a test.
  void SetAxis(std::string_view axis, float value);
  void SetKey(Key key, bool held) { keys_[size_t(key)] = held; }
  void SetTouchFirst(bool touch) { touchFirst_ = touch; }
  /// Moves or presses pointer `id`; a pointer not held and not released is dropped next frame.
  void SetPointer(int id, Vec2 position, bool held);
  void AddText(std::string_view utf8) { text_ += utf8; }
  /// Called by the engine at the start of each frame: derives edges from the last frame.
  void BeginFrame();
  /// Called by the engine at the end of each frame: forgets this frame's edges and text.
  void EndFrame();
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
  std::array<bool, size_t(Key::Count)> previousKeys_{};
  std::vector<Pointer> pointers_;
  std::vector<bool> previousHeld_;
  std::string text_;
  bool touchFirst_ = false;
};

}  // namespace rb
